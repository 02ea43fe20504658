#pragma once
// The one rectangle of the engine: four int32 (left, top, right, bottom;
// right and bottom exclusive), as the frame's records, the picture interface
// and the window's update region store them.

#include <cstdint>

struct Rect32 {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    friend bool operator==(const Rect32&, const Rect32&) = default;

    // Grows this rectangle to the smallest one that also holds r; an empty r
    // adds nothing, and an empty rectangle becomes r.
    void Include(const Rect32& r) {
        if (r.IsEmpty()) return;
        if (IsEmpty()) {
            *this = r;
            return;
        }
        if (r.left < left) left = r.left;
        if (r.top < top) top = r.top;
        if (r.right > right) right = r.right;
        if (r.bottom > bottom) bottom = r.bottom;
    }
};
