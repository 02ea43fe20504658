#pragma once
// Pictures of the save tests' scenes, each pixel telling where it lies: the
// street scene (800 x 600) and the key sprite (64 x 64), which differ in
// every channel.

#include <cstdint>

inline uint32_t StreetPixel(int x, int y) {
    return (uint32_t(x / 4) & 0xFF) << 16 | (uint32_t(y * 255 / 599) & 0xFF) << 8 | 0x21;
}
inline uint32_t KeyPixel(int x, int y) { return 0x800000u | uint32_t(x * 4) << 8 | uint32_t(y * 4); }
