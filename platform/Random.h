#pragma once
// The process-wide pseudo-random generator:
//   state := state * 214013 + 2531011 (mod 2^32), result = (state >> 16) & 0x7FFF.
// Used instead of the C library's rand so that every platform yields the same
// sequence.

#include <cstdint>

namespace platform {

void SeedRandom(uint32_t seed);
int NextRandom();  // 0 .. 32767
uint32_t RandomState();

}  // namespace platform
