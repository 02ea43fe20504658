#pragma once
// Shared helpers of the transition effects: raw pixel access with clipping,
// and the small arithmetic conventions the effects share.

#include <algorithm>
#include <cstddef>
#include <cstdint>

class Image;

namespace transition {

// A picture's pixel rows. Empty (base null) for a null or empty image.
template <typename Byte>
struct Rows {
    Byte* base = nullptr;
    int width = 0;
    int height = 0;
    ptrdiff_t pitch = 0;

    explicit operator bool() const { return base != nullptr && width > 0 && height > 0; }
    Byte* At(int64_t x, int64_t y) const { return base + static_cast<ptrdiff_t>(y) * pitch + x * 4; }
};
using PixelRows = Rows<uint8_t>;
using SourceRows = Rows<const uint8_t>;

// The rows of the picture an effect draws into: the whole picture counts as
// written (see Surface's write record).
PixelRows PixelsOf(Image* image);
// The rows of a picture an effect only reads; the write record is left alone.
SourceRows SourcePixelsOf(const Image* image);

// A half-open range [lo, hi) of loop indices.
struct Span {
    int64_t lo = 0;
    int64_t hi = 0;
    bool Empty() const { return lo >= hi; }
    // Narrows the range so that offset + i stays within [0, size).
    Span& Within(int64_t offset, int64_t size) {
        lo = std::max(lo, -offset);
        hi = std::min(hi, size - offset);
        return *this;
    }
};

// a >> n on a signed value, rounding toward minus infinity.
inline int64_t Shr(int64_t a, int n) { return a >> n; }

// The low byte of a value, as the effects store their per-channel results.
inline uint8_t ToByte(int64_t v) { return static_cast<uint8_t>(static_cast<uint64_t>(v) & 0xFF); }

inline int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The opening most effects share. At progress 0 or below nothing is drawn;
// at `done` or above, the rectangle (x, y, w, h) of next is copied to the
// same place of dst. True when the step ended there.
bool StepEndsAtOnce(Image* dst, Image* next, int x, int y, int w, int h, int p, int done = 256);

// CrossFadeImages with a base picture, for one block: base's block (sx, sy, w,
// h) is copied to (dx, dy) of dst, then dst's own block (sx, sy, w, h) is
// copied to (dx, dy) and src's block blended over it at `level`. The self copy
// reads all of its source before it writes, so a copy shifted within a row
// gives the same pixels on both kernel columns.
void CrossFadeWithBase(Image* dst, int dx, int dy, Image* src, Image* base, int sx, int sy, int w, int h,
                       int level);

}  // namespace transition
