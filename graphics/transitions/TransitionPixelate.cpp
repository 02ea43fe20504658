// Pixelation and dither: 15, 38 and 39.

#include "graphics/DitherTables.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

namespace {

// Covers the w x h rectangle with n x n blocks from its top-left corner; each
// block takes next's whole pixel at its top-left corner. Blocks are cut to the
// rectangle and to dst; a block whose corner lies outside next is skipped.
void Pixelate(Image* dst, Image* next, int x, int y, int sx, int sy, int w, int h, int64_t n) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(next);
    if (!d || !s || n < 1) return;
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width);
    rows.Within(y, d.height);
    if (cols.Empty() || rows.Empty()) return;
    // The first block that reaches into the visible part.
    const int64_t firstRow = (rows.lo / n) * n, firstCol = (cols.lo / n) * n;
    for (int64_t by = firstRow; by < rows.hi; by += n) {
        const int64_t srcY = sy + by;
        if (srcY < 0 || srcY >= s.height) continue;
        const int64_t r0 = std::max(by, rows.lo), r1 = std::min(by + n, rows.hi);
        for (int64_t bx = firstCol; bx < cols.hi; bx += n) {
            const int64_t srcX = sx + bx;
            if (srcX < 0 || srcX >= s.width) continue;
            uint32_t pixel;
            std::memcpy(&pixel, s.At(srcX, srcY), 4);
            const int64_t c0 = std::max(bx, cols.lo), c1 = std::min(bx + n, cols.hi);
            for (int64_t r = r0; r < r1; ++r) {
                uint8_t* dp = d.At(x + c0, y + r);
                for (int64_t c = c0; c < c1; ++c, dp += 4) std::memcpy(dp, &pixel, 4);
            }
        }
    }
}

}  // namespace

int TransitionPixelateOut(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p, int) {
    Pixelate(dst, next, x, y, sx, sy, w, h, (32 * int64_t(p)) / 256 + 1);
    return 0;
}

int TransitionPixelateIn(Image* dst, Image* next, Image*, int x, int y, int sx, int sy, int w, int h, int p, int) {
    // Past 255 the blocks would shrink below one pixel: they stay at 1.
    Pixelate(dst, next, x, y, sx, sy, w, h, std::max<int64_t>(((256 - int64_t(p)) * 32) / 256 + 1, 1));
    return 0;
}

int TransitionDither(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(next);
    if (!d || !s) return 0;
    const int level = int(std::min<int64_t>(p / 32, 7));
    const uint32_t pattern = DitherPatternTable[level];
    const int64_t width = std::min({kClientWidth, d.width, s.width});
    const int64_t height = std::min({kClientHeight, d.height, s.height});
    for (int64_t r = 0; r < height; ++r) {
        const uint32_t rowBits = pattern & DitherRowMaskTable[r % 4];
        uint8_t* dp = d.At(0, r);
        const uint8_t* np = s.At(0, r);
        int64_t c = 0;
#if defined(__SSE2__)
        // Four columns, one of each phase, at a time: next's colour bytes
        // where the row's pattern has the column's bit.
        const auto colourIf = [rowBits](int k) { return (rowBits & DitherColumnMaskTable[k]) ? 0x00FFFFFF : 0; };
        const __m128i take = _mm_setr_epi32(colourIf(0), colourIf(1), colourIf(2), colourIf(3));
        for (; c + 4 <= width; c += 4, dp += 16, np += 16) {
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp));
            const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp),
                             _mm_or_si128(_mm_and_si128(take, vn), _mm_andnot_si128(take, vd)));
        }
#endif
        for (; c < width; ++c, dp += 4, np += 4) {
            if (rowBits & DitherColumnMaskTable[c % 4]) {
                dp[0] = np[0];
                dp[1] = np[1];
                dp[2] = np[2];
            }
        }
    }
    return 0;
}
