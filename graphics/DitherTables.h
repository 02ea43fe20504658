#pragma once
// The 4 x 4 ordered dither of the dither transition. Pattern L has 2L + 2 set
// bits and contains pattern L - 1; pixel (c, r) of a cell is bit
// 15 - 4 * (c mod 4) - (r mod 4), picked out by the column and row masks.

#include <cstdint>

inline constexpr uint16_t DitherPatternTable[8] = {
    0x2080, 0xA0A0, 0xA1A4, 0xA5A5, 0xADA7, 0xAFAF, 0xEFBF, 0xFFFF};
inline constexpr uint32_t DitherColumnMaskTable[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
inline constexpr uint32_t DitherRowMaskTable[4] = {0x8888, 0x4444, 0x2222, 0x1111};
