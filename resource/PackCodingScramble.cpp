#include "resource/PackCoding.h"

#include <cstring>

namespace {

uint32_t RotateLeft(uint32_t v, uint32_t n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}

}  // namespace

uint32_t ScrambleInitialKey(uint32_t wordCount) { return 0x3C6EF372u ^ (wordCount * 0x9E3779B1u); }

uint32_t ScrambleNextKey(uint32_t key, uint32_t plainWord) {
    return RotateLeft(key, plainWord & 31) ^ (plainWord + 0x7F4A7C15u);
}

namespace {

// One word of the walk in place: the stored word at p becomes the plain one.
inline void DescrambleWord(uint8_t* p, uint32_t& key) {
    uint32_t stored;
    std::memcpy(&stored, p, 4);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    stored = __builtin_bswap32(stored);
#endif
    const uint32_t plain = stored ^ key;
    key = ScrambleNextKey(key, plain);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const uint32_t out = __builtin_bswap32(plain);
#else
    const uint32_t out = plain;
#endif
    std::memcpy(p, &out, 4);
}

// How far ahead of the walk its cache lines are fetched.
constexpr ptrdiff_t kDescramblePrefetch = 4096;

}  // namespace

void DescrambleDwords(uint8_t* data, uint32_t size) {
    // Each key depends on the word before it, so the walk is one chain of an
    // XOR, a rotation and an XOR per word (three cycles), which no wider
    // arithmetic shortens. What the chain leaves to spare goes to memory:
    // the lines a few kilobytes ahead are fetched for writing while the
    // chain runs, so that a large buffer walks as fast as one in the cache.
    const uint32_t words = size / 4;
    uint32_t key = ScrambleInitialKey(words);
    uint8_t* p = data;
    uint8_t* const end = data + 4 * static_cast<size_t>(words);
    while (end - p >= 64) {
        if (end - p > kDescramblePrefetch) __builtin_prefetch(p + kDescramblePrefetch, 1, 3);
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) DescrambleWord(p + 4 * i, key);
        p += 64;
    }
    for (; p != end; p += 4) DescrambleWord(p, key);
}
