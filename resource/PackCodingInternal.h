#pragma once
// Helpers that the coding stages' decoders share.

#include <cstdint>

#include "resource/PackCoding.h"

inline uint32_t GetBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// A buffer of size bytes and a NUL after them. A stage that writes every
// byte of what it returns asks for it uncleared, so that a large buffer is
// not cleared first only to be overwritten.
bool NewStageBuffer(StageBuffer* buffer, uint64_t size, bool cleared);
