#pragma once
// A 64-bit hash of what the window shows: the 800 x 600 contents, each pixel
// taken as its red, green and blue bytes (the alpha byte, which the window
// ignores, left out). It is plain integer arithmetic over the pixels in row
// order, so a picture hashes alike in every build and on every processor.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tooling {

uint64_t HashFramePixels(const uint32_t* pixels, size_t count);

// The hash as 16 lower-case hexadecimal digits.
std::string FrameHashText(uint64_t hash);

}  // namespace tooling
