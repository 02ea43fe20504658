// Block flights: 19, 20 and 21. The rectangle is cut into small blocks that
// fly along the direction from the centre. The blocks are drawn straight
// into the rows, with the clipping and the row kernels one blit per block
// would use, and the direction's division by the distance is a
// multiplication by its reciprocal.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"
#include "graphics/transitions/Transition.h"
#include "graphics/transitions/TransitionInternal.h"
#include "graphics/transitions/TransitionTable.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define SORVANE_BLOCKS_AVX2 1
#define SORVANE_AVX2 __attribute__((target("avx2")))
#endif

#include "graphics/BlitKernels.h"

namespace {

int Limit(int64_t v) { return int(transition::Clamp64(v, -(int64_t(1) << 24), int64_t(1) << 24)); }

// The block positions 0, step, 2 step ... below size whose offset from the
// centre (size >> 1) the distance table covers (|offset| < extent).
transition::Span BlockRange(int size, int step, int extent) {
    const int64_t centre = int64_t(size) >> 1;
    int64_t lo = std::max<int64_t>(0, centre - (extent - 1));
    lo = (lo + step - 1) / step * step;
    return transition::Span{lo, std::min<int64_t>(size, centre + extent)};
}

// Visits the blocks of colStep x rowStep pixels of a w x h rectangle whose
// offset from the centre the distance table covers, row by row from the top:
// visit(r, c, dx, dy, R) with the block's row and column, its offset from the
// centre and the table's distance R (whole pixels).
template <typename Visit>
void ForEachBlockByDistance(const TransitionTable& t, int w, int h, int rowStep, int colStep, Visit visit) {
    const transition::Span rows = BlockRange(h, rowStep, TransitionTable::kDistanceRows);
    const transition::Span cols = BlockRange(w, colStep, TransitionTable::kDistanceColumns);
    for (int64_t r = rows.lo; r < rows.hi; r += rowStep) {
        const int64_t dy = r - (h >> 1);
        const int64_t ady = dy < 0 ? -dy : dy;
        if (ady >= TransitionTable::kDistanceRows) continue;
        for (int64_t c = cols.lo; c < cols.hi; c += colStep) {
            const int64_t dx = c - (w >> 1);
            const int64_t adx = dx < 0 ? -dx : dx;
            if (adx >= TransitionTable::kDistanceColumns) continue;
            visit(r, c, dx, dy, int64_t{t.distance[ady][adx] >> 16});
        }
    }
}

// n / d truncated toward zero for |n| < 2^22 and 1 <= d < 1024, by the
// reciprocal m = floor(2^32 / d) + 1: its error m d - 2^32 is below d, so the
// product's high word is floor(|n| / d) while |n| d < 2^32.
class DistanceDivider {
public:
    DistanceDivider() {
        for (int d = 1; d < kCount; ++d) m_[d] = (uint64_t(1) << 32) / uint64_t(d) + 1;
    }
    int64_t Divide(int64_t n, int64_t d) const {
        const uint64_t q = (uint64_t(n < 0 ? -n : n) * m_[d]) >> 32;
        return n < 0 ? -int64_t(q) : int64_t(q);
    }

private:
    // Distances of the table stay below sqrt(450^2 + 600^2) = 750.
    static constexpr int kCount = 1024;
    uint64_t m_[kCount] = {};
};
const DistanceDivider kDivider;

// The part of a one-to-one blit of src's block (sx, sy, bw, bh) to (dx, dy)
// of dst that Blit draws: the destination cut to dst, and nothing when the
// cut source reaches outside src.
struct BlockSpan {
    int64_t dl, dt, sl, st, cols, rows;
};
inline bool ClipLikeBlit(int64_t dx, int64_t dy, int64_t sx, int64_t sy, int64_t bw, int64_t bh, int64_t dstW,
                         int64_t dstH, int64_t srcW, int64_t srcH, BlockSpan& out) {
    int64_t sl = sx, st = sy, sr = sx + bw, sb = sy + bh, dl = dx, dt = dy;
    if (dx < 0) {
        sl -= dx;
        dl = 0;
    }
    if (dy < 0) {
        st -= dy;
        dt = 0;
    }
    if (dx + bw > dstW) sr -= dx + bw - dstW;
    if (dy + bh > dstH) sb -= dy + bh - dstH;
    if (sl >= sr || st >= sb) return false;
    if (sl < 0 || st < 0 || sr > srcW || sb > srcH) return false;
    out = BlockSpan{dl, dt, sl, st, sr - sl, sb - st};
    return true;
}

// c = min(255, (d (255 - L) >> 8) + (s L >> 8)) per colour byte, alpha 0: the
// weighted blit's row at level L.
inline void FadePixels(uint8_t* d, const uint8_t* s, int n, int level) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    const __m128i wd = _mm_setr_epi16(int16_t(255 - level), int16_t(255 - level), int16_t(255 - level), 0,
                                      int16_t(255 - level), int16_t(255 - level), int16_t(255 - level), 0);
    const __m128i ws = _mm_setr_epi16(int16_t(level), int16_t(level), int16_t(level), 0, int16_t(level),
                                      int16_t(level), int16_t(level), 0);
    for (; i + 4 <= n; i += 4) {
        const __m128i vd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * i));
        const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vd, z), wd), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(vs, z), ws), 8));
        const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vd, z), wd), 8),
                                         _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(vs, z), ws), 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int v = ((d[4 * i + k] * (255 - level)) >> 8) + ((s[4 * i + k] * level) >> 8);
            d[4 * i + k] = uint8_t(v > 255 ? 255 : v);
        }
        d[4 * i + 3] = 0;
    }
}

// The rows [lo, hi) of a block drawn with the clipping b, as source and
// destination row offsets 0 ... b.rows - 1 of the block.
inline transition::Span BandRowsOf(const BlockSpan& b, int64_t lo, int64_t hi) {
    return transition::Span{std::max<int64_t>(0, lo - b.dt), std::min<int64_t>(b.rows, hi - b.dt)};
}

// The small blocks of one frame drawn straight into dst's rows, in the
// order and with the clipping of one blit per block; a block's rows outside
// [lo, hi) of dst are left out (a band of the frame's rows). A picture drawn
// onto itself goes through the blits, which read before they write, and
// then the band is the whole picture.
class BlockPainter {
public:
    BlockPainter(Image* dst, Image* src)
        : dst_(dst), src_(src), d_(transition::PixelsOf(dst)), s_(transition::SourcePixelsOf(src)),
          self_(dst == src) {}
    static constexpr int64_t kAll = int64_t(1) << 40;
    // Blit(dst, dx, dy, src, sx, sy, bw, bh).
    void Copy(int dx, int dy, int sx, int sy, int bw, int bh, int64_t lo = -kAll, int64_t hi = kAll) {
        if (self_) {
            Blit(dst_, dx, dy, src_, sx, sy, bw, bh);
            return;
        }
        BlockSpan b;
        if (!d_ || !s_ || !ClipLikeBlit(dx, dy, sx, sy, bw, bh, d_.width, d_.height, s_.width, s_.height, b)) return;
        const transition::Span band = BandRowsOf(b, lo, hi);
        if (b.cols == 4) {
            for (int64_t i = band.lo; i < band.hi; ++i) std::memcpy(d_.At(b.dl, b.dt + i), s_.At(b.sl, b.st + i), 16);
        } else {
            for (int64_t i = band.lo; i < band.hi; ++i)
                std::memcpy(d_.At(b.dl, b.dt + i), s_.At(b.sl, b.st + i), size_t(b.cols) * 4);
        }
    }
    // BlitFade(dst, dx, dy, bw, bh, src, 0, sx, sy, bw, bh, level), level 1-255.
    void Fade(int dx, int dy, int sx, int sy, int bw, int bh, int level, int64_t lo = -kAll, int64_t hi = kAll) {
        if (self_) {
            BlitFade(dst_, dx, dy, bw, bh, src_, 0, sx, sy, bw, bh, level);
            return;
        }
        BlockSpan b;
        if (!d_ || !s_ || !ClipLikeBlit(dx, dy, sx, sy, bw, bh, d_.width, d_.height, s_.width, s_.height, b)) return;
        const transition::Span band = BandRowsOf(b, lo, hi);
        for (int64_t i = band.lo; i < band.hi; ++i)
            FadePixels(d_.At(b.dl, b.dt + i), s_.At(b.sl, b.st + i), int(b.cols), level);
    }

private:
    Image* dst_;
    Image* src_;
    transition::PixelRows d_;
    transition::SourceRows s_;
    bool self_;
};

// The blocks of colStep x rowStep pixels row by row as ForEachBlockByDistance
// visits them, in the same order (later blocks cover earlier ones), for a
// source that is not dst, in one pass on the calling thread: under(0,
// height) first, what lies under the blocks, then each row of blocks, its
// targets worked out (target(r, c, dx, dy, R, px, py), or rowTargets(r, dy,
// distRow, count, px, py) for the whole row when it returns true) and each
// block drawn (draw(px, py, c, r, bw, bh, 0, height)). The targets of the
// next row are worked out, and the lines they land on fetched into the
// cache, while a row is drawn, since the targets scatter over the picture.
// BlockRange keeps every block's offset inside the distance table, so block
// k of a row is at column cols.lo + k colStep.
//
// The rows are not shared out among the row workers: the blocks of a row
// land on rows all over the frame, so every band of rows had to walk and
// test every block for the few that land in it, and the bands together cost
// many times the pass while the frame took no less time on a quiet machine
// and longer on a busy one.
// Bit j set when above < v[j] < below, for j = 0 ... 7.
inline unsigned BetweenMask8(const int32_t* v, int32_t above, int32_t below) {
#if defined(__SSE2__)
    const __m128i a = _mm_set1_epi32(above), b = _mm_set1_epi32(below);
    const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v));
    const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + 4));
    const __m128i m0 = _mm_and_si128(_mm_cmpgt_epi32(x0, a), _mm_cmplt_epi32(x0, b));
    const __m128i m1 = _mm_and_si128(_mm_cmpgt_epi32(x1, a), _mm_cmplt_epi32(x1, b));
    return unsigned(_mm_movemask_ps(_mm_castsi128_ps(m0))) | unsigned(_mm_movemask_ps(_mm_castsi128_ps(m1))) << 4;
#else
    unsigned mask = 0;
    for (int j = 0; j < 8; ++j) mask |= unsigned(v[j] > above && v[j] < below) << j;
    return mask;
#endif
}

template <typename Target, typename RowTargets, typename Draw, typename Under>
void DrawBlocks(const TransitionTable& t, const transition::PixelRows& d, const transition::SourceRows& s,
                       int w, int h, int rowStep, int colStep, Target target, RowTargets rowTargets, Draw draw,
                       Under under) {
    const transition::Span rows = BlockRange(h, rowStep, TransitionTable::kDistanceRows);
    const transition::Span cols = BlockRange(w, colStep, TransitionTable::kDistanceColumns);
    if (rows.Empty() || cols.Empty()) {
        rowworkers::ForEachRowBand(0, d.height, d.width, under);
        return;
    }
    const int count = int((cols.hi - cols.lo + colStep - 1) / colStep);
    // Each row of targets is padded to a multiple of eight entries and eight
    // more: room for the row functions' lanes and for the tests of eight
    // blocks at a time (the entries past the last block are 0 or what
    // the lanes left, and never drawn).
    const size_t stride = size_t(count + 7) / 8 * 8 + 8;
    auto placeRow = [&](int64_t r, int32_t* px, int32_t* py) {
        std::fill(px + count, px + stride, 0);
        std::fill(py + count, py + stride, 0);
        const int64_t dy = r - (h >> 1);
        const int64_t ady = dy < 0 ? -dy : dy;
        const int32_t* distRow = t.distance[ady];
        if (rowTargets(r, dy, distRow, count, px, py)) return;
        for (int k = 0; k < count; ++k) {
            const int64_t c = cols.lo + int64_t(k) * colStep;
            const int64_t dx = c - (w >> 1);
            const int64_t adx = dx < 0 ? -dx : dx;
            int bx, by;
            target(r, c, dx, dy, int64_t{distRow[adx] >> 16}, bx, by);
            px[k] = bx;
            py[k] = by;
        }
    };
    const unsigned lastGroup = count % 8 == 0 ? 0xFFu : (1u << (count % 8)) - 1;
    under(0, d.height);
    std::vector<int32_t> now(2 * stride), next(2 * stride);
    auto prefetchRow = [&](const int32_t* px, const int32_t* py) {
        for (int k = 0; k < count; ++k) {
            const int32_t bx = px[k], by = py[k];
            if (bx < 0 || by < 0 || bx >= d.width) continue;
            for (int i = 0; i < rowStep && by + i < d.height; ++i) __builtin_prefetch(d.At(bx, by + i), 1);
        }
    };
    placeRow(rows.lo, now.data(), now.data() + stride);
    for (int64_t r = rows.lo; r < rows.hi; r += rowStep) {
        if (r + rowStep < rows.hi) {
            placeRow(r + rowStep, next.data(), next.data() + stride);
            prefetchRow(next.data(), next.data() + stride);
        }
        const int bh = int(std::min<int64_t>(rowStep, h - r));
        const int32_t *px = now.data(), *py = now.data() + stride;
        // Eight blocks at a time, the ones that land wholly outside dst
        // left out before any of them is clipped.
        for (int k0 = 0; k0 < count; k0 += 8) {
            unsigned mask = BetweenMask8(px + k0, -colStep, d.width) & BetweenMask8(py + k0, -rowStep, d.height);
            if (k0 + 8 > count) mask &= lastGroup;
            while (mask != 0) {
                const int k = k0 + __builtin_ctz(mask);
                mask &= mask - 1;
                const int64_t c = cols.lo + int64_t(k) * colStep;
                draw(int(px[k]), int(py[k]), int(c), int(r), int(std::min<int64_t>(colStep, w - c)), bh, 0,
                     d.height);
            }
        }
        std::swap(now, next);
    }
}

#if defined(SORVANE_BLOCKS_AVX2)
// Blocks k ... k + 7 of a row: their columns c = c0 + 4 k ..., dx = c -
// halfW, and R = distRow[|dx|] >> 16 (none where it is 0, fR as a float),
// as the spiral and the flying blocks both need them.
struct BlockLanes {
    __m256i c, dx, R, none;
    __m256 fR;
};

[[gnu::always_inline]] SORVANE_AVX2 inline BlockLanes LoadBlockLanes(const int32_t* distRow, int c0, int k,
                                                                    int halfW) {
    const __m256i lanes = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
    const __m256i lastColumn = _mm256_set1_epi32(TransitionTable::kDistanceColumns - 1);
    BlockLanes l;
    l.c = _mm256_add_epi32(_mm256_set1_epi32(c0 + 4 * k), lanes);
    l.dx = _mm256_sub_epi32(l.c, _mm256_set1_epi32(halfW));
    const int dx0 = c0 + 4 * k - halfW;
    constexpr int kColumns = TransitionTable::kDistanceColumns;
    __m256i dist;
    if (dx0 >= 0 ? dx0 + 32 <= kColumns : (dx0 + 28 <= 0 && 3 - dx0 < kColumns)) {
        // All eight blocks on one side of the centre: their distances are
        // every fourth entry of 32 neighbouring ones, from the first (right)
        // or the last (left). Four loads and a shuffle beat the gather.
        const int32_t* at = distRow + (dx0 >= 0 ? dx0 : -dx0 - 28);
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 8));
        const __m256i v2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 16));
        const __m256i v3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 24));
        // Entries 0, 8, 16, 24 in the low half, 4, 12, 20, 28 in the high.
        const __m256i w = _mm256_unpacklo_epi64(_mm256_unpacklo_epi32(v0, v1), _mm256_unpacklo_epi32(v2, v3));
        const __m256i order = dx0 >= 0 ? _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7) : _mm256_setr_epi32(7, 3, 6, 2, 5, 1, 4, 0);
        dist = _mm256_permutevar8x32_epi32(w, order);
    } else {
        // Lanes past the last block may lie beyond the row: they read its end.
        const __m256i adx = _mm256_min_epi32(_mm256_abs_epi32(l.dx), lastColumn);
        dist = _mm256_i32gather_epi32(distRow, adx, 4);
    }
    l.R = _mm256_srai_epi32(dist, 16);
    l.none = _mm256_cmpeq_epi32(l.R, _mm256_setzero_si256());
    l.fR = _mm256_cvtepi32_ps(l.R);
    return l;
}

// The targets of blocks k ... k + 7, each coordinate limited to -2^24 ... 2^24.
[[gnu::always_inline]] SORVANE_AVX2 inline void StoreBlockTargets(__m256i tx, __m256i ty, int k, int32_t* px,
                                                                 int32_t* py) {
    const __m256i lo = _mm256_set1_epi32(-(1 << 24)), hi = _mm256_set1_epi32(1 << 24);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + k), _mm256_max_epi32(lo, _mm256_min_epi32(hi, tx)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(py + k), _mm256_max_epi32(lo, _mm256_min_epi32(hi, ty)));
}

// The spiral's targets of one row of blocks (row r, offset dy from the
// centre), eight blocks at a time: block k at column c = c0 + 4 k, dx = c -
// halfW, R = distRow[|dx|] >> 16, u = ((cosU dx) >> 8) / R and v = ((cosV dy)
// >> 8) / R truncated (dx and dy themselves where R is 0) by float divisions,
// exact for numerators below 2^24 in magnitude, and the target (c + x + (u g
// >> 8), r + y + (v g >> 8)). Every product fits 32 bits: |cos| <= 2^16,
// |dx| < 600, |u| and |v| <= 256 (R >= |dx|, |dy|) and g <= 2^21.
SORVANE_AVX2 void SpiralRowTargetsAvx2(const int32_t* distRow, int count, int c0, int halfW, int dy, int r, int x,
                                       int y, int cosU, int nV, int g, int32_t* px, int32_t* py) {
    const __m256i vcosU = _mm256_set1_epi32(cosU), vg = _mm256_set1_epi32(g);
    const __m256i vdy = _mm256_set1_epi32(dy);
    const __m256 fnV = _mm256_set1_ps(float(nV));
    const __m256i rowY = _mm256_set1_epi32(r + y);
    for (int k = 0; k < count; k += 8) {
        const BlockLanes l = LoadBlockLanes(distRow, c0, k, halfW);
        const __m256i nU = _mm256_srai_epi32(_mm256_mullo_epi32(vcosU, l.dx), 8);
        __m256i u = _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(nU), l.fR));
        __m256i v = _mm256_cvttps_epi32(_mm256_div_ps(fnV, l.fR));
        u = _mm256_blendv_epi8(u, l.dx, l.none);
        v = _mm256_blendv_epi8(v, vdy, l.none);
        const __m256i tx = _mm256_add_epi32(_mm256_add_epi32(l.c, _mm256_set1_epi32(x)),
                                            _mm256_srai_epi32(_mm256_mullo_epi32(u, vg), 8));
        const __m256i ty = _mm256_add_epi32(rowY, _mm256_srai_epi32(_mm256_mullo_epi32(v, vg), 8));
        StoreBlockTargets(tx, ty, k, px, py);
    }
}

// The targets of one row of flying blocks (row r, offset dy), eight at a
// time: block k at c = c0 + 4 k, dx = c - halfW, R as for the spiral, the
// direction (dx 256 / R, dy 256 / R) truncated (0 where R is 0; float
// divisions, exact below 2^24), and the target (c + x + (rx ux m >> 16), r + y
// + (ry uy m >> 16)) with rx, ry the table's random bytes (10 r + c) and (16 r
// + c) mod 256. |rx ux| <= 255 * 256, so the products fit 32 bits for m <
// 2^15. c0 is a multiple of 4, so the eight blocks' bytes are entries j, j +
// 4, ... j + 28 (mod 256) of the table: eight neighbouring entries of the
// table by phase, one load.
struct RandomByPhase {
    // entries[j % 4][n] = random[(4 n + j % 4) % 256], n < 64 + 8.
    int32_t entries[4][TransitionTable::kRandomCount / 4 + 8];
    explicit RandomByPhase(const TransitionTable& t) {
        for (int phase = 0; phase < 4; ++phase)
            for (int n = 0; n < TransitionTable::kRandomCount / 4 + 8; ++n)
                entries[phase][n] = t.random[(4 * n + phase) % TransitionTable::kRandomCount];
    }
    // Entries j, j + 4, ... j + 28 (mod 256) for 0 <= j < 256.
    SORVANE_AVX2 __m256i Eight(int j) const {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&entries[j & 3][j >> 2]));
    }
};

SORVANE_AVX2 void FlyRowTargetsAvx2(const int32_t* distRow, const RandomByPhase& random, int count, int c0,
                                    int halfW, int dy, int r, int x, int y, int m, int32_t* px, int32_t* py) {
    const __m256i vm = _mm256_set1_epi32(m);
    const __m256 fdy = _mm256_set1_ps(float(dy * 256));
    const __m256i rowY = _mm256_set1_epi32(r + y);
    for (int k = 0; k < count; k += 8) {
        const BlockLanes l = LoadBlockLanes(distRow, c0, k, halfW);
        const __m256i ux = _mm256_andnot_si256(
            l.none, _mm256_cvttps_epi32(_mm256_div_ps(_mm256_cvtepi32_ps(_mm256_slli_epi32(l.dx, 8)), l.fR)));
        const __m256i uy = _mm256_andnot_si256(l.none, _mm256_cvttps_epi32(_mm256_div_ps(fdy, l.fR)));
        const __m256i rx = random.Eight((10 * r + c0 + 4 * k) & 255);
        const __m256i ry = random.Eight((16 * r + c0 + 4 * k) & 255);
        const __m256i tx = _mm256_add_epi32(_mm256_add_epi32(l.c, _mm256_set1_epi32(x)),
                                            _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(rx, ux), vm), 16));
        const __m256i ty =
            _mm256_add_epi32(rowY, _mm256_srai_epi32(_mm256_mullo_epi32(_mm256_mullo_epi32(ry, uy), vm), 16));
        StoreBlockTargets(tx, ty, k, px, py);
    }
}
#endif

// Blocks of 4 x 4 pixels of `moving`, each faded at `level` and displaced by
// a random share of distance m along its direction from the centre, over a
// copy of base's w x h block at (0, 0) (as Blit(dst, 0, 0, base, 0, 0, w,
// h) draws it). Where DrawBlocks draws them, it copies base's rows itself
// (its `under`) before the blocks.
void FlyBlocks(const TransitionTable& t, Image* dst, Image* moving, Image* base, int x, int y, int w, int h,
               int64_t m, int level) {
    level &= 0xFFFF;
    const transition::SourceRows b = transition::SourcePixelsOf(base);
    const bool banded = level != 0 && dst != moving && dst != base && b && transition::SourcePixelsOf(dst) &&
                        transition::SourcePixelsOf(moving);
    if (!banded) Blit(dst, 0, 0, base, 0, 0, w, h);
    if (level == 0) return;
    auto target = [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R, int& px, int& py) {
        const int64_t ux = R != 0 ? kDivider.Divide(dx * 256, R) : 0;
        const int64_t uy = R != 0 ? kDivider.Divide(dy * 256, R) : 0;
        const int64_t rx = t.random[(10 * r + c) % 256];
        const int64_t ry = t.random[(16 * r + c) % 256];
        px = Limit(c + x + ((rx * ux * m) >> 16));
        py = Limit(r + y + ((ry * uy * m) >> 16));
    };
    BlockPainter painter(dst, moving);
    transition::PixelRows d = transition::PixelsOf(dst);
    if (dst == moving || !d || !transition::SourcePixelsOf(moving)) {
        ForEachBlockByDistance(t, w, h, 4, 4, [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R) {
            int px, py;
            target(r, c, dx, dy, R, px, py);
            const int bw = int(std::min<int64_t>(4, w - c)), bh = int(std::min<int64_t>(4, h - r));
            if (level < 256)
                painter.Fade(px, py, int(c), int(r), bw, bh, level);
            else
                painter.Copy(px, py, int(c), int(r), bw, bh);
        });
        return;
    }
#if defined(SORVANE_BLOCKS_AVX2)
    const RandomByPhase random(t);
    const bool avx2 = CurrentBlitSimdPath() == BlitSimdPath::Avx2;
#endif
    auto rowTargets = [&](int64_t r, int64_t dy, const int32_t* distRow, int count, int32_t* px, int32_t* py) {
#if defined(SORVANE_BLOCKS_AVX2)
        if (avx2 && w < (1 << 20) && h < (1 << 20) && m < (1 << 15)) {
            const int c0 = int(BlockRange(w, 4, TransitionTable::kDistanceColumns).lo);
            FlyRowTargetsAvx2(distRow, random, count, c0, w >> 1, int(dy), int(r), x, y, int(m), px, py);
            return true;
        }
#else
        (void)r, (void)dy, (void)distRow, (void)count, (void)px, (void)py;
#endif
        return false;
    };
    // The copy of base: cut to dst, and nothing when the cut block reaches
    // outside base.
    const int64_t baseCols = std::min<int64_t>(w, d.width), baseRows = std::min<int64_t>(h, d.height);
    const bool baseDrawn = baseCols > 0 && baseRows > 0 && baseCols <= b.width && baseRows <= b.height;
    const transition::SourceRows s = transition::SourcePixelsOf(moving);
    DrawBlocks(
        t, d, s, w, h, 4, 4, target, rowTargets,
        [&](int px, int py, int c, int r, int bw, int bh, int64_t lo, int64_t hi) {
            // A whole block inside both pictures: its four 16-byte rows
            // within the band, without the blit's clipping.
            if (bw == 4 && bh == 4 && px >= 0 && py >= 0 && int64_t(px) + 4 <= d.width &&
                int64_t(py) + 4 <= d.height && int64_t(c) + 4 <= s.width && int64_t(r) + 4 <= s.height) {
                const int64_t first = std::max<int64_t>(0, lo - py), last = std::min<int64_t>(4, hi - py);
                for (int64_t i = first; i < last; ++i) {
                    if (level < 256)
                        FadePixels(d.At(px, py + i), s.At(c, r + i), 4, level);
                    else
                        std::memcpy(d.At(px, py + i), s.At(c, r + i), 16);
                }
                return;
            }
            if (level < 256)
                painter.Fade(px, py, c, r, bw, bh, level, lo, hi);
            else
                painter.Copy(px, py, c, r, bw, bh, lo, hi);
        },
        [&](int64_t lo, int64_t hi) {
            if (!baseDrawn) return;
            for (int64_t r = lo; r < std::min(hi, baseRows); ++r)
                std::memcpy(d.At(0, r), b.At(0, r), size_t(baseCols) * 4);
        });
}

}  // namespace

int TransitionBlocksScatter(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                            int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const int64_t wh = int64_t(w) + h;
    FlyBlocks(*table, dst, current, next, x, y, w, h, wh - (((256 - p) * wh) >> 8), 255 - p);
    return 0;
}

int TransitionBlocksGather(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                           int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const int64_t wh = int64_t(w) + h;
    FlyBlocks(*table, dst, next, current, x, y, w, h, wh - ((wh * p) >> 8), p);
    return 0;
}

int TransitionBlocksSpiralIn(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    const TransitionTable& t = *table;
    const int64_t wh = int64_t(w) + h;
    const int64_t g = wh - ((wh * p) >> 8);
    const int64_t A = 2 * (256 - int64_t(p));
    const int64_t cosU = t.Cos(A - 128), cosV = t.Cos(A);
    // Where block (r, c) lands.
    auto target = [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R, int& px, int& py) {
        int64_t u = dx, v = dy;
        if (R != 0) {
            u = kDivider.Divide((cosU * dx * 256) >> 16, R);
            v = kDivider.Divide((cosV * dy * 256) >> 16, R);
        }
        px = Limit(c + x + ((u * g) >> 8));
        py = Limit(r + y + ((v * g) >> 8));
    };
    transition::PixelRows d = transition::PixelsOf(dst);
    transition::SourceRows s = transition::SourcePixelsOf(next);
    if (dst == next || !d || !s) {
        BlockPainter painter(dst, next);
        ForEachBlockByDistance(t, w, h, 2, 4, [&](int64_t r, int64_t c, int64_t dx, int64_t dy, int64_t R) {
            int px, py;
            target(r, c, dx, dy, R, px, py);
            const int bw = int(std::min<int64_t>(4, w - c)), bh = int(std::min<int64_t>(2, h - r));
            painter.Copy(px, py, int(c), int(r), bw, bh);
        });
        return 0;
    }
#if defined(SORVANE_BLOCKS_AVX2)
    const bool avx2 = CurrentBlitSimdPath() == BlitSimdPath::Avx2;
#endif
    auto rowTargets = [&](int64_t r, int64_t dy, const int32_t* distRow, int count, int32_t* px, int32_t* py) {
#if defined(SORVANE_BLOCKS_AVX2)
        // The lanes' arithmetic stays within 32 bits for sizes below 2^20.
        if (avx2 && w < (1 << 20) && h < (1 << 20)) {
            const int c0 = int(BlockRange(w, 4, TransitionTable::kDistanceColumns).lo);
            SpiralRowTargetsAvx2(distRow, count, c0, w >> 1, int(dy), int(r), x, y, int(cosU),
                                 int((cosV * dy * 256) >> 16), int(g), px, py);
            return true;
        }
#else
        (void)r, (void)dy, (void)distRow, (void)count, (void)px, (void)py;
#endif
        return false;
    };
    DrawBlocks(t, d, s, w, h, 2, 4, target, rowTargets,
                      [&](int px, int py, int c, int r, int bw, int bh, int64_t lo, int64_t hi) {
        // A whole block inside both pictures is two 16-byte rows.
        if (bw == 4 && bh == 2 && px >= 0 && py >= 0 && int64_t(px) + 4 <= d.width && int64_t(py) + 2 <= d.height &&
            c + 4 <= s.width && r + 2 <= s.height) {
            if (py >= lo) std::memcpy(d.At(px, py), s.At(c, r), 16);
            if (py + 1 < hi) std::memcpy(d.At(px, py + 1), s.At(c, r + 1), 16);
            return;
        }
        BlockSpan span;
        if (!ClipLikeBlit(px, py, c, r, bw, bh, d.width, d.height, s.width, s.height, span)) return;
        const transition::Span band = BandRowsOf(span, lo, hi);
        for (int64_t i = band.lo; i < band.hi; ++i)
            std::memcpy(d.At(span.dl, span.dt + i), s.At(span.sl, span.st + i), size_t(span.cols) * 4);
    }, [](int64_t, int64_t) {});
    return 0;
}
