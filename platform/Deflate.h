#pragma once
// Lossless compression of byte blocks (zlib's deflate stream) and the CRC-32
// checksum, for files the game writes beside its own records.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// The bytes compressed as one zlib stream; empty only when compression failed.
std::vector<uint8_t> Deflate(const uint8_t* data, size_t size);
// A zlib stream decompressed into exactly `size` bytes at out: false when the
// stream is damaged, ends early or holds more or fewer bytes than that.
bool Inflate(const uint8_t* stream, size_t streamSize, uint8_t* out, size_t size);
// CRC-32 (the polynomial of zlib and PNG) of the bytes, continuing from crc.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

}  // namespace platform
