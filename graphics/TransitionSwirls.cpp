// Swirls: 16, 17 and 18. Each pixel of the rectangle samples the moving
// picture at a point turned around the centre by an angle that grows toward
// the centre.

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Transition.h"
#include "graphics/TransitionInternal.h"
#include "graphics/TransitionTable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

namespace {

enum class SwirlMix {
    Replace,   // dst takes S's colour
    FadeOver,  // dst = (dst * p + S * (256 - p)) >> 8
    FadeIn,    // dst = (S * p + dst * (256 - p)) >> 8
};

// The colour bytes of the sample s mixed into dst's pixel d, which keeps its
// alpha.
inline uint32_t MixPixel(uint32_t d, uint32_t s, SwirlMix mix, int p) {
    if (mix == SwirlMix::Replace) return (d & 0xFF000000u) | (s & 0x00FFFFFFu);
    uint32_t mixed = d & 0xFF000000u;
    for (int k = 0; k < 3; ++k) {
        const int dc = int((d >> (8 * k)) & 0xFF), sc = int((s >> (8 * k)) & 0xFF);
        const int v = mix == SwirlMix::FadeOver ? (dc * p + sc * (256 - p)) >> 8 : (sc * p + dc * (256 - p)) >> 8;
        mixed |= uint32_t(v & 0xFF) << (8 * k);
    }
    return mixed;
}

// The mix over a row of gathered samples; entries whose sample lies outside
// the moving picture (mask 0) keep dst's pixel.
void MixRow(uint32_t* dp, const uint32_t* sampled, const uint32_t* mask, int n, SwirlMix mix, int p) {
    int j = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const __m128i z = _mm_setzero_si128();
    // dst weight and sample weight as 16-bit pairs for madd: FadeOver weighs
    // dst by p, FadeIn the sample.
    const int wd = mix == SwirlMix::FadeOver ? p : 256 - p, ws = 256 - wd;
    const __m128i weights = _mm_set1_epi32(int(uint32_t(uint16_t(wd)) | uint32_t(uint16_t(ws)) << 16));
    for (; j + 4 <= n; j += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + j));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sampled + j));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + j));
        __m128i out;
        if (mix == SwirlMix::Replace) {
            out = _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, s));
        } else {
            // Bytes d0 s0 d1 s1 ... widened to words, then d w_d + s w_s per channel.
            const __m128i lo = _mm_unpacklo_epi8(d, s), hi = _mm_unpackhi_epi8(d, s);
            const __m128i a = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(lo, z), weights), 8);
            const __m128i b = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(lo, z), weights), 8);
            const __m128i c = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(hi, z), weights), 8);
            const __m128i e = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(hi, z), weights), 8);
            // Each 32-bit lane holds one channel (0 ... 255): pack to bytes.
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, e));
            out = _mm_or_si128(_mm_and_si128(d, alpha), _mm_andnot_si128(alpha, bytes));
        }
        out = _mm_or_si128(_mm_and_si128(m, out), _mm_andnot_si128(m, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dp + j), out);
    }
#endif
    for (; j < n; ++j) {
        if (mask[j] != 0) dp[j] = MixPixel(dp[j], sampled[j], mix, p);
    }
}

// The sampling of one swirl frame over the w x h rectangle at (x, y) of dst;
// S is read at (x + X, y + Y). K is the turn factor; q the scale divisor (0
// for no scaling). Pixels whose distance lies beyond the table are skipped.
// Each row is done in passes: the sample positions, then the gather of the
// samples, then the mix, so that the gather's loads overlap.
void Swirl(const TransitionTable& t, Image* dst, Image* moving, int x, int y, int w, int h, int64_t cx, int64_t cy,
           int64_t K, int64_t q, SwirlMix mix, int64_t p) {
    PixelRows d = PixelsOf(dst);
    SourceRows s = SourcePixelsOf(moving);
    if (!d || !s) return;
    if (!TransitionTable::CoversDistance(cy, cx)) return;
    const int64_t D0 = t.distance[cy][cx];
    Span cols{0, w}, rows{0, h};
    cols.Within(x, d.width);
    rows.Within(y, d.height);
    // Columns and rows beyond the distance table are skipped.
    cols.lo = std::max<int64_t>(cols.lo, cx - (TransitionTable::kDistanceColumns - 1));
    cols.hi = std::min<int64_t>(cols.hi, cx + TransitionTable::kDistanceColumns);
    rows.lo = std::max<int64_t>(rows.lo, cy - (TransitionTable::kDistanceRows - 1));
    rows.hi = std::min<int64_t>(rows.hi, cy + TransitionTable::kDistanceRows);
    if (cols.Empty() || rows.Empty()) return;
    const size_t n = static_cast<size_t>(cols.hi - cols.lo);
    // The samples are read from the picture being written only when the two
    // are one picture: then each pixel is sampled and mixed in turn.
    const int32_t* cosine = t.cosine;
    const int64_t baseX = x + cx, baseY = y + cy;
    if (s.base == d.base) {
        // The spread u = dx * 256 / q depends on the column only.
        std::vector<int64_t> spread(n);
        for (int64_t j = cols.lo; j < cols.hi; ++j) spread[j - cols.lo] = q != 0 ? ((j - cx) * 256) / q : j - cx;
        for (int64_t i = rows.lo; i < rows.hi; ++i) {
            const int64_t dy = i - cy;
            const int64_t ady = dy < 0 ? -dy : dy;
            const int64_t v = q != 0 ? (dy * 256) / q : dy;
            const int32_t* distRow = t.distance[ady];
            uint32_t* dp = reinterpret_cast<uint32_t*>(d.At(x + cols.lo, y + i));
            for (int64_t j = cols.lo; j < cols.hi; ++j) {
                const int64_t dx = j - cx;
                const int64_t rad = distRow[dx < 0 ? -dx : dx];
                const int64_t a = (((D0 - rad) >> 16) * K) >> 7;
                const int64_t C = cosine[uint64_t(-a) & 511], Sn = cosine[uint64_t(-a - 128) & 511];
                const int64_t u = spread[j - cols.lo];
                const int64_t X = baseX + ((C * u) >> 16) - ((Sn * v) >> 16);
                const int64_t Y = baseY + ((Sn * u) >> 16) + ((C * v) >> 16);
                if (X < 0 || Y < 0 || X >= s.width || Y >= s.height) continue;
                uint32_t sample;
                std::memcpy(&sample, s.base + Y * s.pitch + X * 4, 4);
                dp[j - cols.lo] = MixPixel(dp[j - cols.lo], sample, mix, int(p));
            }
        }
        return;
    }
    // The angle depends on the distance alone and the spreads u(dx), v(dy)
    // are odd (the divisions truncate toward zero), so the four pixels at
    // (cx +- adx, cy +- ady) share the turn and the products C u, S v, S u,
    // C v up to their signs: each product is formed once, and the floor of
    // its negation is (-P) >> 16.
    const int64_t maxAdx = std::max(std::abs(cols.lo - cx), std::abs(cols.hi - 1 - cx));
    const int64_t maxAdy = std::max(std::abs(rows.lo - cy), std::abs(rows.hi - 1 - cy));
    // Per row the byte offset of each sample and its mask (all ones when the
    // sample lies inside the picture; outside, offset 0 and mask 0), so that
    // the gather runs without branches.
    std::vector<int64_t> offTop(n), offBottom(n);
    std::vector<uint32_t> maskTop(n), maskBottom(n), sampled(n);
    std::vector<int64_t> spread(size_t(maxAdx) + 1);  // u at +adx
    for (int64_t adx = 0; adx <= maxAdx; ++adx) spread[adx] = q != 0 ? (adx * 256) / q : adx;
    const uint64_t width = uint64_t(s.width), height = uint64_t(s.height);
    auto place = [&](int64_t* off, uint32_t* mask, int64_t j, int64_t X, int64_t Y) {
        const bool inside = uint64_t(X) < width && uint64_t(Y) < height;
        off[j - cols.lo] = inside ? Y * s.pitch + X * 4 : 0;
        mask[j - cols.lo] = inside ? 0xFFFFFFFFu : 0;
    };
    auto finishRow = [&](const int64_t* off, const uint32_t* mask, int64_t i) {
        const uint8_t* base = s.base;
        uint32_t* out = sampled.data();
        for (size_t k = 0; k < n; ++k) std::memcpy(out + k, base + off[k], 4);
        MixRow(reinterpret_cast<uint32_t*>(d.At(x + cols.lo, y + i)), out, mask, int(n), mix, int(p));
    };
    for (int64_t ady = 0; ady <= maxAdy; ++ady) {
        const int64_t iTop = cy - ady, iBottom = cy + ady;
        const bool top = iTop >= rows.lo && iTop < rows.hi;
        const bool bottom = ady != 0 && iBottom >= rows.lo && iBottom < rows.hi;
        if (!top && !bottom) continue;
        const int64_t v = q != 0 ? (ady * 256) / q : ady;  // v at +ady; -v at -ady
        const int32_t* distRow = t.distance[ady];
        for (int64_t adx = 0; adx <= maxAdx; ++adx) {
            const int64_t jLeft = cx - adx, jRight = cx + adx;
            const bool left = jLeft >= cols.lo && jLeft < cols.hi;
            const bool right = adx != 0 && jRight >= cols.lo && jRight < cols.hi;
            if (!left && !right) continue;
            const int64_t a = (((D0 - distRow[adx]) >> 16) * K) >> 7;
            const int64_t C = cosine[uint64_t(-a) & 511], Sn = cosine[uint64_t(-a - 128) & 511];
            const int64_t u = spread[adx];
            const int64_t Cu = C * u, Sv = Sn * v, Su = Sn * u, Cv = C * v;
            const int64_t cuP = Cu >> 16, cuN = (-Cu) >> 16, svP = Sv >> 16, svN = (-Sv) >> 16;
            const int64_t suP = Su >> 16, suN = (-Su) >> 16, cvP = Cv >> 16, cvN = (-Cv) >> 16;
            if (bottom) {
                if (right) place(offBottom.data(), maskBottom.data(), jRight, baseX + cuP - svP, baseY + suP + cvP);
                if (left) place(offBottom.data(), maskBottom.data(), jLeft, baseX + cuN - svP, baseY + suN + cvP);
            }
            if (top) {
                if (right) place(offTop.data(), maskTop.data(), jRight, baseX + cuP - svN, baseY + suP + cvN);
                if (left) place(offTop.data(), maskTop.data(), jLeft, baseX + cuN - svN, baseY + suN + cvN);
            }
        }
        if (top) finishRow(offTop.data(), maskTop.data(), iTop);
        if (bottom) finishRow(offBottom.data(), maskBottom.data(), iBottom);
    }
}

int SwirlAway(Image* dst, Image* next, Image* current, int x, int y, int w, int h, int p, int flag, bool zoom) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Image* moving;
    int64_t K, q;
    SwirlMix mix;
    if (flag == 0) {
        Blit(dst, x, y, next, x, y, w, h);
        moving = current;
        K = 2 * int64_t(p);
        q = 256 - p;
        mix = SwirlMix::FadeOver;
    } else {
        Blit(dst, x, y, current, x, y, w, h);
        moving = next;
        K = 2 * (256 - int64_t(p));
        q = p;
        mix = SwirlMix::FadeIn;
    }
    if (zoom) {
        mix = SwirlMix::Replace;
    } else {
        q = 0;
    }
    Swirl(*table, dst, moving, x, y, w, h, w / 2, h / 2, K, q, mix, p);
    return 0;
}

}  // namespace

int TransitionSwirlZoom(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, true);
}

int TransitionSwirlFade(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                        int flag) {
    return SwirlAway(dst, next, current, x, y, w, h, p, flag & 0xFF, false);
}

int TransitionSwirlBlendIn(Image* dst, Image* next, Image*, int x, int y, int, int, int w, int h, int p, int) {
    if (transition::StepEndsAtOnce(dst, next, x, y, w, h, p, 255)) return 0;
    const TransitionTable* table = EnsureTransitionTable();
    if (table == nullptr) return 0;
    Swirl(*table, dst, next, x, y, w, h, w >> 1, h >> 1, 2 * (255 - int64_t(p)), 0, SwirlMix::FadeIn, p);
    return 0;
}
