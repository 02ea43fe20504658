#include "tools/lib/FrameHash.h"

#include <cstdio>

namespace tooling {

namespace {

constexpr uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;
constexpr uint64_t kPrime3 = 0x165667B19E3779F9ull;

constexpr uint64_t RotateLeft(uint64_t v, int n) { return v << n | v >> (64 - n); }

constexpr uint64_t Round(uint64_t acc, uint64_t word) { return RotateLeft(acc + word * kPrime2, 31) * kPrime1; }

constexpr uint64_t Word(const uint32_t* p) { return uint64_t(p[0] & 0xFFFFFFu) | uint64_t(p[1] & 0xFFFFFFu) << 32; }

}  // namespace

uint64_t HashFramePixels(const uint32_t* pixels, size_t count) {
    // Four independent lanes, each taking every fourth pair of pixels, so
    // that the multiplications of a step do not wait for each other.
    uint64_t lane[4] = {kPrime1 + kPrime2, kPrime2, 0, 0 - kPrime1};
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        lane[0] = Round(lane[0], Word(pixels + i));
        lane[1] = Round(lane[1], Word(pixels + i + 2));
        lane[2] = Round(lane[2], Word(pixels + i + 4));
        lane[3] = Round(lane[3], Word(pixels + i + 6));
    }
    uint64_t h = RotateLeft(lane[0], 1) + RotateLeft(lane[1], 7) + RotateLeft(lane[2], 12) + RotateLeft(lane[3], 18);
    for (uint64_t l : lane) h = (h ^ Round(0, l)) * kPrime1 + kPrime3;
    h += uint64_t(count);
    for (; i < count; ++i) h = RotateLeft(h ^ (uint64_t(pixels[i] & 0xFFFFFFu) * kPrime1), 23) * kPrime2 + kPrime3;
    // The final mix spreads every input bit over the whole value.
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return h;
}

std::string FrameHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace tooling
