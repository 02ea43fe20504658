#include "graphics/Blit.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "graphics/Image.h"

namespace {

// The source rectangle (sx, sy, sx + w, sy + h). False when the far edge does
// not fit in 32 bits: such a rectangle lies outside every image.
bool SourceRect(int sx, int sy, int w, int h, Rect32& out) {
    const int64_t r = int64_t(sx) + w, b = int64_t(sy) + h;
    if (r > std::numeric_limits<int32_t>::max() || r < std::numeric_limits<int32_t>::min() ||
        b > std::numeric_limits<int32_t>::max() || b < std::numeric_limits<int32_t>::min())
        return false;
    out = Rect32{sx, sy, int32_t(r), int32_t(b)};
    return true;
}

inline uint32_t Packed(int level) { return uint32_t(level) * 0x010101u; }
inline uint32_t Complement(int level) { return 0xFFFFFFu - Packed(level); }

// Walks the part of the w x h block that lies inside both images, handing
// rowOp(destination row, source row, pixel count) each row of it.
template <typename RowOp>
void ForEachRow(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, RowOp rowOp) {
    if (!dst || !src || w <= 0 || h <= 0) return;
    const Surface* d = dst->GetSurface();
    const Surface* s = src->GetSurface();
    if (!d->pixels || !s->pixels) return;
    const int64_t j0 = std::max<int64_t>({0, -int64_t(dx), -int64_t(sx)});
    const int64_t j1 = std::min<int64_t>({w, int64_t(d->Width()) - dx, int64_t(s->Width()) - sx});
    const int64_t i0 = std::max<int64_t>({0, -int64_t(dy), -int64_t(sy)});
    const int64_t i1 = std::min<int64_t>({h, int64_t(d->Height()) - dy, int64_t(s->Height()) - sy});
    if (j0 >= j1 || i0 >= i1) return;
    dst->GetSurface()->MarkWrittenArea(int(dx + j0), int(dy + i0), int(dx + j1), int(dy + i1));
    for (int64_t i = i0; i < i1; ++i)
        rowOp(d->Row(int(dy + i)) + dx + j0, s->Row(int(sy + i)) + sx + j0, static_cast<size_t>(j1 - j0));
}

// The same, calling op(source pixel) for each pixel and storing its result.
template <typename Op>
void ForEachPixel(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, Op op) {
    ForEachRow(dst, dx, dy, src, sx, sy, w, h, [op](uint32_t* out, const uint32_t* in, size_t n) {
        for (size_t j = 0; j < n; ++j) out[j] = op(in[j]);
    });
}

// One row of the negative: the colour bytes complemented, alpha 0. Eight
// pixels a step where SSE2 is there (every x86-64 processor), the rest one
// at a time; both give ~s & 0x00FFFFFF. A destination that starts inside
// the source row, past its start, reads pixels already written, so it goes
// one pixel at a time as well.
void NegativeRow(uint32_t* out, const uint32_t* in, size_t n) {
    size_t j = 0;
#if defined(__SSE2__)
    const uintptr_t o = reinterpret_cast<uintptr_t>(out), i = reinterpret_cast<uintptr_t>(in);
    const size_t blocks = o > i && o - i < n * sizeof(uint32_t) ? 0 : n / 8 * 8;
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; j < blocks; j += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j) + 1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_andnot_si128(a, colour));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j) + 1, _mm_andnot_si128(b, colour));
    }
#endif
    for (; j < n; ++j) out[j] = ~in[j] & 0x00FFFFFFu;
}

}  // namespace

bool Blit(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    Rect32 r;
    if (!dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    dst->BlitOpaque(src, dx, dy, &r, nullptr, nullptr);
    return true;
}

bool BlitStretch(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h) {
    Rect32 r;
    if (!dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    const ImageSize size{dw, dh};
    dst->BlitOpaque(src, dx, dy, &r, &size, nullptr);
    return true;
}

bool BlitAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    Rect32 r;
    if (!dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    dst->BlitAlpha(src, dx, dy, &r, nullptr, nullptr);
    return true;
}

bool BlitFade(Image* dst, int dx, int dy, int dw, int dh, Image* src, int, int sx, int sy, int w, int h,
              int level) {
    level &= 0xFFFF;
    Rect32 r;
    if (level == 0 || !dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    const ImageSize size{dw, dh};
    if (level < 256)
        dst->BlitWeighted(src, dx, dy, Complement(level), Packed(level), &r, &size, nullptr);
    else
        dst->BlitOpaque(src, dx, dy, &r, &size, nullptr);
    return true;
}

bool BlitAlphaFade(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    level &= 0xFFFF;
    Rect32 r;
    if (level == 0 || !dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    if (level < 255)
        dst->BlitAlphaWeighted(src, dx, dy, Complement(level), Packed(level), &r, nullptr, nullptr);
    else
        dst->BlitAlpha(src, dx, dy, &r, nullptr, nullptr);
    return true;
}

bool BlitAlphaFadeStretch(Image* dst, int dx, int dy, int dw, int dh, Image* src, int sx, int sy, int w, int h,
                          int level) {
    level &= 0xFFFF;
    Rect32 r;
    if (level == 0 || !dst || !src || !SourceRect(sx, sy, w, h, r)) return true;
    const ImageSize size{dw, dh};
    if (level < 255)
        dst->BlitAlphaWeighted(src, dx, dy, Complement(level), Packed(level), &r, &size, nullptr);
    else
        dst->BlitAlpha(src, dx, dy, &r, &size, nullptr);
    return true;
}

bool CrossFadeInto(Image* dst, Image* a, int dx, int dy, Image* b, int sx, int sy, int w, int h, int level) {
    level &= 0xFFFF;
    Rect32 r;
    if (level == 0 || !dst || !a || !b || !SourceRect(sx, sy, w, h, r)) return true;
    if (level < 256) {
        dst->BlitOpaque(a, dx, dy, &r, nullptr, nullptr);
        dst->BlitWeighted(b, dx, dy, Complement(level), Packed(level), &r, nullptr, nullptr);
    } else {
        dst->BlitOpaque(b, dx, dy, &r, nullptr, nullptr);
    }
    return true;
}

bool CrossFadeImages(Image* dst, int dx, int dy, Image* src, Image* base, int sx, int sy, int w, int h, int level) {
    if (!dst || !src) return true;
    if (base) {
        Rect32 r;
        if (SourceRect(sx, sy, w, h, r)) dst->BlitOpaque(base, dx, dy, &r, nullptr, nullptr);
    }
    return dst->CrossFade(dst, dx, dy, src, sx, sy, w, h, level, 0);
}

bool BlitNegative(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    ForEachRow(dst, dx, dy, src, sx, sy, w, h, NegativeRow);
    return true;
}

bool BlitBrightness(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    // Levels above 256 would carry into the next byte; 256 reproduces the
    // source, so higher levels are held there.
    const uint32_t l = std::min<uint32_t>(uint32_t(level) & 0xFFFFu, 256);
    ForEachPixel(dst, dx, dy, src, sx, sy, w, h, [l](uint32_t s) {
        uint32_t out = 0;
        for (int sh = 0; sh < 32; sh += 8) out |= (((s >> sh) & 0xFF) * l >> 8) << sh;
        return out;
    });
    return true;
}

bool BlitFilterStub(Image*, int, int, Image*, int, int, int, int) { return true; }

namespace {

// Whether the one-to-one blit draws anything over the whole of dst, and the
// clip to hand its kernel (clamped to dst by the kernel's preparation).
bool ClippedBlitDraws(Image* dst, int dx, int dy, Image* src, const Rect32& r, const Rect32* clip, Rect32& out) {
    if (dst->GetSurface()->PrepareBlit(src, dx, dy, &r, nullptr, nullptr) != 0) return false;
    out = clip ? *clip : *dst->GetSurface()->Bounds();
    return out.left < out.right && out.top < out.bottom;
}

}  // namespace

bool BlitClipped(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, const Rect32* clip) {
    Rect32 r, c;
    if (!dst || !src || !SourceRect(sx, sy, w, h, r) || !ClippedBlitDraws(dst, dx, dy, src, r, clip, c)) return true;
    dst->BlitOpaque(src, dx, dy, &r, nullptr, &c);
    return true;
}

bool BlitAlphaFadeClipped(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level,
                          const Rect32* clip) {
    level &= 0xFFFF;
    Rect32 r, c;
    if (level == 0 || !dst || !src || !SourceRect(sx, sy, w, h, r) || !ClippedBlitDraws(dst, dx, dy, src, r, clip, c))
        return true;
    if (level < 255)
        dst->BlitAlphaWeighted(src, dx, dy, Complement(level), Packed(level), &r, nullptr, &c);
    else
        dst->BlitAlpha(src, dx, dy, &r, nullptr, &c);
    return true;
}
