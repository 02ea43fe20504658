// The notebook's paper and inks, shared by the pictures drawn for it and by
// the layouts of the words written on them (which the layout tests measure
// against the same paper).

#pragma once

#include <cstdint>

namespace demo::palette {

constexpr uint32_t kPaper = 0xFFEEE6D4u;  // opaque: the game does not show through the page
constexpr uint32_t kInk = 0xFF2F2F2Fu;
constexpr uint32_t kSoftInk = 0xFF6A5E50u;
constexpr uint32_t kRed = 0xFFB82820u;
constexpr uint32_t kGold = 0xFFE8C878u;

}  // namespace demo::palette
