// Row and column displacements: 2, 3, 22-29, 60 and 61. All but 28 and 29
// are incremental.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Random.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using transition::Span;

namespace {

// Rows i of the rectangle whose destination row y + i lies inside dst; the
// others cannot show anything.
Span DstRows(Image* dst, int y, int h) {
    Span rows{0, h};
    rows.Within(y, dst->Height());
    return rows;
}

// Jittered rows of next: each row draws one generator value, also the rows
// that land outside dst, so the sequence does not depend on the rectangle.
void JitterRows(Image* dst, Image* next, int x, int y, int w, int h, int64_t range) {
    Span rows = DstRows(dst, y, h);
    for (int64_t i = 0; i < h; ++i) {
        const int64_t off = platform::NextRandom() % range - (range >> 1);
        if (i < rows.lo || i >= rows.hi) continue;
        Blit(dst, int(x + off), int(y + i), next, 0, int(y + i), w, 1);
    }
}

}  // namespace

int TransitionRowJitterSettle(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    // Building the table restarts the shared generator the first time.
    if (EnsureTransitionTable() == nullptr) return 0;
    JitterRows(dst, next, x, y, w, h, 256 - p);
    return 0;
}

int TransitionRowJitterGrow(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    JitterRows(dst, next, x, y, w, h, p);
    return 0;
}

namespace {

// One period of a cosine over 512 rows with an amplitude of 2 * (255 - p).
void WaveRows(Image* dst, Image* next, int x, int y, int w, int h, int p, int phase) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t off = ((int64_t(table->Cos(i + phase)) * (255 - p)) * 2) >> 16;
        Blit(dst, int(x + off), int(y + i), next, 0, int(i), w, 1);
    }
}

}  // namespace

int TransitionRowWave(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    WaveRows(dst, next, x, y, w, h, p, 0);
    return 0;
}

int TransitionRowWaveInverted(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    WaveRows(dst, next, x, y, w, h, p, -256);
    return 0;
}

int TransitionWaveFadeIn(Image* dst, Image* next, Image* current, int x, int y, int, int, int, int h, int p, int) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t off = (int64_t(table->Cos(8 * (i % 64))) * (255 - p)) >> 16;
        transition::CrossFadeWithBase(dst, int(x + off), int(y + i), next, current, 0, int(i), kClientWidth, 1, p);
    }
    return 0;
}

int TransitionWaveFadeOut(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                          int) {
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const int64_t level = 255 - (int64_t(p) * p) / 256;
    Span rows = DstRows(dst, y, h);
    for (int64_t i = rows.lo; i < rows.hi; ++i) {
        const int64_t s = (int64_t(table->Cos(8 * (i % 64))) * p) >> 16;
        Blit(dst, x, int(y + i), next, 0, int(i), s >= 0 ? int(s) : w, 1);
        transition::CrossFadeWithBase(dst, int(x + s), int(y + i), current, next, 0, int(i), kClientWidth, 1,
                                      int(level));
    }
    return 0;
}

namespace {

// The random streak lengths of one frame: count values 16 ... 25, each from
// one generator value times a clock read, as an unsigned 32-bit product.
std::vector<int64_t> StreakLengths(int count, int p) {
    std::vector<int64_t> lengths(count);
    const int64_t k = ((40 * int64_t(p)) >> 8) + 1;
    for (int i = 0; i < count; ++i) {
        uint32_t product = uint32_t(platform::NextRandom()) * platform::TimeGetTime();
        lengths[i] = int64_t(product % 10 + 16) * k;
    }
    return lengths;
}

int Limit(int64_t v) { return int(transition::Clamp64(v, -(int64_t(1) << 24), int64_t(1) << 24)); }

}  // namespace

int TransitionStreaksFromLeft(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientHeight, p);
    for (int i = 0; i < kClientHeight; ++i) Blit(dst, 0, i, next, 0, i, Limit(len[i]), 1);
    return 0;
}

namespace {

// Column i of next copied to the same place of dst over the rows
// [top[i], bottom[i]), as a blit of that 1-pixel-wide block would: the rows
// cut to dst, and nothing in a column whose cut block reaches outside next.
// Done row by row over all the columns at once.
void CopyColumnSpans(Image* dst, Image* next, const std::vector<int64_t>& top, const std::vector<int64_t>& bottom) {
    transition::PixelRows d = transition::PixelsOf(dst);
    transition::SourceRows n = transition::SourcePixelsOf(next);
    if (!d || !n) return;
    const int columns = std::min<int>(int(top.size()), d.width);
    std::vector<int32_t> lo(size_t(columns), 0), hi(size_t(columns), 0);
    int64_t first = d.height, last = 0;
    for (int i = 0; i < columns; ++i) {
        const int64_t t = std::max<int64_t>(top[i], 0), b = std::min<int64_t>(bottom[i], d.height);
        if (t >= b || i >= n.width || b > n.height) continue;
        lo[i] = int32_t(t);
        hi[i] = int32_t(b);
        first = std::min(first, t);
        last = std::max(last, b);
    }
    for (int64_t r = first; r < last; ++r) {
        uint32_t* dp = reinterpret_cast<uint32_t*>(d.At(0, r));
        const uint32_t* np = reinterpret_cast<const uint32_t*>(n.At(0, r));
        const int32_t row = int32_t(r);
        int i = 0;
#if defined(__SSE2__)
        // Four columns at a time: next's pixel where lo <= row < hi. Only
        // over the columns next has: its row is read whole, and columns past
        // its width copy nothing anyway (their spans are empty).
        const __m128i vrow = _mm_set1_epi32(row);
        const int wide = std::min(columns, n.width);
        for (; i + 4 <= wide; i += 4) {
            const __m128i vlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo.data() + i));
            const __m128i vhi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi.data() + i));
            const __m128i take = _mm_andnot_si128(_mm_cmpgt_epi32(vlo, vrow), _mm_cmpgt_epi32(vhi, vrow));
            const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + i));
            const __m128i vn = _mm_loadu_si128(reinterpret_cast<const __m128i*>(np + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + i),
                             _mm_or_si128(_mm_and_si128(take, vn), _mm_andnot_si128(take, vd)));
        }
#endif
        for (; i < columns; ++i) dp[i] = row >= lo[i] && row < hi[i] ? np[i] : dp[i];
    }
}

}  // namespace

int TransitionStreaksFromTop(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientWidth, p);
    if (dst == next) {
        for (int i = 0; i < kClientWidth; ++i) Blit(dst, i, 0, next, i, 0, 1, Limit(len[i]));
        return 0;
    }
    std::vector<int64_t> top(kClientWidth, 0), bottom(kClientWidth);
    for (int i = 0; i < kClientWidth; ++i) bottom[i] = Limit(len[i]);
    CopyColumnSpans(dst, next, top, bottom);
    return 0;
}

int TransitionStreaksFromRight(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientHeight, p);
    for (int i = 0; i < kClientHeight; ++i) {
        const int64_t b = std::min<int64_t>(len[i], int64_t(1) << 24);
        Blit(dst, int(kClientWidth - b), i, next, int(kClientWidth - b), i, int(b), 1);
    }
    return 0;
}

int TransitionStreaksFromBottom(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    std::vector<int64_t> len = StreakLengths(kClientWidth, p);
    std::vector<int64_t> top(kClientWidth), bottom(kClientWidth);
    for (int i = 0; i < kClientWidth; ++i) {
        const int64_t b = len[i];
        top[i] = std::max<int64_t>(kClientHeight - b, 0);
        bottom[i] = top[i] + (kClientHeight - b > 0 ? b : kClientHeight);
    }
    if (dst == next) {
        for (int i = 0; i < kClientWidth; ++i) Blit(dst, i, int(top[i]), next, i, int(top[i]), 1, int(bottom[i] - top[i]));
        return 0;
    }
    CopyColumnSpans(dst, next, top, bottom);
    return 0;
}

int TransitionRowSmear(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (599 * int64_t(p)) >> 8;
    for (int i = 0; i < kClientHeight; ++i) Blit(dst, 0, i, next, 0, Limit(std::max<int64_t>(i, n)), kClientWidth, 1);
    return 0;
}

int TransitionColumnSmear(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    const int64_t n = (799 * int64_t(p)) >> 8;
    transition::PixelRows d = transition::PixelsOf(dst);
    transition::SourceRows s = transition::SourcePixelsOf(next);
    if (dst == next || !d || !s) {
        for (int i = 0; i < kClientWidth; ++i)
            Blit(dst, i, 0, next, Limit(std::max<int64_t>(i, n)), 0, 1, kClientHeight);
        return 0;
    }
    // Column i of dst takes next's column max(i, n) over the frame's rows cut
    // to dst, as the blit of each column would; a column whose source lies
    // outside next stays as it is.
    const int64_t rows = std::min<int64_t>(kClientHeight, d.height);
    if (rows > s.height) return 0;
    const int64_t columns = std::min<int64_t>(kClientWidth, d.width);
    // Columns below n all take column n; from n on, each its own.
    const int64_t filled = std::min(n, columns);
    const int64_t copied = std::min<int64_t>(columns, s.width);
    for (int64_t r = 0; r < rows; ++r) {
        uint32_t* dp = reinterpret_cast<uint32_t*>(d.At(0, r));
        const uint32_t* sp = reinterpret_cast<const uint32_t*>(s.At(0, r));
        if (n < s.width) std::fill_n(dp, filled, sp[n]);
        if (copied > n) std::memcpy(dp + n, sp + n, size_t(copied - n) * 4);
    }
    return 0;
}
