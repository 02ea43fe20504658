#include "graphics/BlendOps.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "graphics/BlendKernels.h"
#include "graphics/Blit.h"
#include "graphics/BlurKernels.h"
#include "graphics/BlitKernels.h"
#include "graphics/Image.h"
#include "graphics/RowWorkers.h"
#include "platform/Window.h"

BlendOps* gBlendOps = nullptr;

namespace {

constexpr int kScreenWidth = platform::kClientWidth;
constexpr int kScreenHeight = platform::kClientHeight;

// Raw rows of an image. The operations write their destination and some
// also the source's alpha: unless the caller marks the rows it writes
// itself (precise), the whole image counts as written.
enum class Marks { WholeImage, ByCaller };
struct Pixels {
    Image* image = nullptr;
    uint8_t* base = nullptr;
    int64_t width = 0, height = 0, pitch = 0;
    explicit Pixels(Image* im, Marks marks = Marks::WholeImage) : image(im) {
        if (!image) return;
        base = image->GetSurface()->PixelAddress(0, 0);
        if (!base) return;
        if (marks == Marks::WholeImage) image->GetSurface()->MarkAllWritten();
        width = image->Width();
        height = image->Height();
        pitch = image->Pitch();
    }
    uint8_t* At(int64_t x, int64_t y) const { return base + y * pitch + x * 4; }
    // The w x h block at (x, y), already cut to the image.
    void MarkBlock(int64_t x, int64_t y, int64_t w, int64_t h) const {
        image->GetSurface()->MarkWrittenArea(int(x), int(y), int(x + w), int(y + h));
    }
    explicit operator bool() const { return base != nullptr; }
};

// A block of w x h pixels from (sx, sy) of the source to (dx, dy) of the
// destination, cut to what lies inside both (extra: a limit on the
// destination's right and bottom). False when nothing is left.
struct Block {
    int64_t dx, dy, sx, sy, w, h;
};
bool ClipBlock(Block& b, int64_t dstW, int64_t dstH, int64_t srcW, int64_t srcH) {
    if (b.dx < 0) {
        b.sx -= b.dx;
        b.w += b.dx;
        b.dx = 0;
    }
    if (b.dy < 0) {
        b.sy -= b.dy;
        b.h += b.dy;
        b.dy = 0;
    }
    if (b.sx < 0) {
        b.dx -= b.sx;
        b.w += b.sx;
        b.sx = 0;
    }
    if (b.sy < 0) {
        b.dy -= b.sy;
        b.h += b.sy;
        b.sy = 0;
    }
    b.w = std::min({b.w, dstW - b.dx, srcW - b.sx});
    b.h = std::min({b.h, dstH - b.dy, srcH - b.sy});
    return b.w > 0 && b.h > 0;
}

Block MakeBlock(int dx, int dy, int sx, int sy, int w, int h) {
    return {static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<int16_t>(sx),
            static_cast<int16_t>(sy), static_cast<int16_t>(w), static_cast<int16_t>(h)};
}

inline uint8_t Sat(uint32_t v) { return static_cast<uint8_t>(v > 255 ? 255 : v); }

// A pixel step that takes its source pixel as const only reads the source,
// which then keeps its write record; one that may write it (clearing its
// alpha) marks the rows it went over.
template <class F>
inline constexpr bool WritesSource = !std::is_invocable_v<F&, uint8_t*, const uint8_t*>;

// Runs f(d, s) on the four-byte pixels of a block clipped to both images.
template <class F>
bool ForEachPixel(Image* dst, Image* src, Block b, F f) {
    Pixels d(dst, Marks::ByCaller), s(src, Marks::ByCaller);
    if (!d || !s) return false;
    if (!ClipBlock(b, d.width, d.height, s.width, s.height)) return true;
    d.MarkBlock(b.dx, b.dy, b.w, b.h);
    if constexpr (WritesSource<F>) s.MarkBlock(b.sx, b.sy, b.w, b.h);
    for (int64_t j = 0; j < b.h; ++j) {
        uint8_t* dp = d.At(b.dx, b.dy + j);
        uint8_t* sp = s.At(b.sx, b.sy + j);
        for (int64_t i = 0; i < b.w; ++i, dp += 4, sp += 4) f(dp, sp);
    }
    return true;
}

// Runs a row kernel over the rows of a block clipped to both images; only
// the destination's rows are marked (the kernels read the source only).
// Rows of two images are independent (each writes its own destination row
// and reads only the source), so a large block's rows are shared out in
// bands among the row workers.
bool ForEachRow(Image* dst, Image* src, Block b, BlendRow kind, uint32_t level) {
    Pixels d(dst, Marks::ByCaller), s(src, Marks::ByCaller);
    if (!d || !s) return false;
    if (!ClipBlock(b, d.width, d.height, s.width, s.height)) return true;
    d.MarkBlock(b.dx, b.dy, b.w, b.h);
    // A block blended onto itself goes a pixel at a time and in order, so
    // that a pixel written before it is read is read as written.
    if (dst == src) {
        const BlendRowFn row = SelectBlendRow(kind, BlitSimdPath::Scalar);
        for (int64_t j = 0; j < b.h; ++j) {
            uint8_t* dp = d.At(b.dx, b.dy + j);
            const uint8_t* sp = s.At(b.sx, b.sy + j);
            for (int64_t i = 0; i < b.w; ++i) row(dp + 4 * i, sp + 4 * i, 1, level);
        }
        return true;
    }
    const BlendRowFn row = SelectBlendRow(kind, CurrentBlitSimdPath());
    rowworkers::ForEachRowBand(0, b.h, b.w, [&](int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) row(d.At(b.dx, b.dy + j), s.At(b.sx, b.sy + j), int(b.w), level);
    });
    return true;
}

// The copy case: an opaque copy of the same block.
bool CopyBlock(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    Blit(dst, static_cast<int16_t>(dx), static_cast<int16_t>(dy), src, static_cast<int16_t>(sx),
         static_cast<int16_t>(sy), static_cast<int16_t>(w), static_cast<int16_t>(h));
    return true;
}

// Source positions of a stretched block, stepped with the integer error
// terms of the stretched blits, after clipping the destination to the screen
// and to the destination image. Each destination column and row maps to a
// source column and row, or to -1 where that lies outside the source image.
struct Stretch {
    int64_t dx = 0, dy = 0;  // first destination pixel drawn
    std::vector<int64_t> columns, rows;
    std::vector<int64_t> columnError, rowError;  // the error term at each position
};

void StepAxis(int64_t d, int64_t dstN, int64_t s, int64_t srcN, int64_t limit, int64_t srcImageN, int64_t& first,
              std::vector<int64_t>& out, std::vector<int64_t>& errors) {
    int64_t error = -dstN;
    int64_t pos = s;
    int64_t count = dstN;
    if (d < 0) {
        int64_t n = -d;
        error = -dstN + srcN * n;
        if (error > 0) {
            int64_t k = error / dstN + 1;
            pos += k;
            error -= dstN * k;
        }
        count -= n;
        d = 0;
    }
    count = std::min(count, limit - d);
    first = d;
    out.clear();
    errors.clear();
    if (count <= 0) return;
    int64_t step = srcN / dstN, remainder = srcN % dstN;
    error -= 1;
    out.reserve(static_cast<size_t>(count));
    errors.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) {
        out.push_back(pos >= 0 && pos < srcImageN ? pos : -1);
        errors.push_back(error);
        pos += step;
        error += remainder;
        if (error >= 0) {
            pos += 1;
            error -= dstN;
        }
    }
}

bool PrepareStretch(Stretch& st, const Pixels& d, const Pixels& s, int dx, int dy, int dstW, int dstH, int sx,
                    int sy, int srcW, int srcH) {
    int64_t dw = static_cast<int16_t>(dstW), dh = static_cast<int16_t>(dstH);
    int64_t sw = static_cast<int16_t>(srcW), sh = static_cast<int16_t>(srcH);
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || !d || !s) return false;
    int64_t limitX = std::min<int64_t>(kScreenWidth, d.width);
    int64_t limitY = std::min<int64_t>(kScreenHeight, d.height);
    StepAxis(static_cast<int16_t>(dx), dw, static_cast<int16_t>(sx), sw, limitX, s.width, st.dx, st.columns,
             st.columnError);
    StepAxis(static_cast<int16_t>(dy), dh, static_cast<int16_t>(sy), sh, limitY, s.height, st.dy, st.rows,
             st.rowError);
    return !st.columns.empty() && !st.rows.empty();
}

template <class F>
bool ForEachStretched(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                      int srcH, F f) {
    Pixels d(dst, Marks::ByCaller), s(src, WritesSource<F> ? Marks::WholeImage : Marks::ByCaller);
    if (!d || !s) return false;
    Stretch st;
    if (!PrepareStretch(st, d, s, dx, dy, dstW, dstH, sx, sy, srcW, srcH)) return true;
    d.MarkBlock(st.dx, st.dy, int64_t(st.columns.size()), int64_t(st.rows.size()));
    for (size_t j = 0; j < st.rows.size(); ++j) {
        if (st.rows[j] < 0) continue;
        uint8_t* dp = d.At(st.dx, st.dy + static_cast<int64_t>(j));
        for (size_t i = 0; i < st.columns.size(); ++i, dp += 4) {
            if (st.columns[i] < 0) continue;
            f(dp, s.At(st.columns[i], st.rows[j]));
        }
    }
    return true;
}

inline void AddAlphaPixel(uint8_t* d, const uint8_t* s, uint32_t level) {
    uint32_t a = s[3];
    if (a == 0) return;
    for (int c = 0; c < 3; ++c) {
        uint32_t t = (s[c] * a) >> 8;
        t = (t * level) >> 8;
        d[c] = Sat(d[c] + t);
    }
    d[3] = 0;
}

inline uint8_t ScreenChannel(uint32_t d, uint32_t s) { return static_cast<uint8_t>(255 - (((255 - d) * (255 - s)) >> 8)); }
inline uint8_t DodgeChannel(uint32_t d, uint32_t s) { return s == 255 ? 255 : Sat(d * 255 / (255 - s)); }

// n pixels' colour bytes from `from` to `to` (which may be the same), alpha 0.
void CopyColour(uint8_t* to, const uint8_t* from, int64_t n) {
    for (int64_t i = 0; i < n; ++i) {
        uint32_t v;
        std::memcpy(&v, from + 4 * i, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(to + 4 * i, &v, 4);
    }
}

// The source's alpha is cleared over the block a blur read.
void ClearAlpha(const Pixels& s, const Block& b) {
    for (int64_t j = 0; j < b.h; ++j) CopyColour(s.At(b.sx, b.sy + j), s.At(b.sx, b.sy + j), b.w);
}

// A box blur along one axis: axis 0 rows, 1 columns.
//
// The samples of a pixel at position t of its line are the pixel itself
// `centre` times and the samples at t - before .. t - 1 and t + 1 .. t + after;
// a sample outside [lo, hi) is replaced by the pixel. So the sum is the sum
// of the samples inside [lo, hi) over t - before .. t + after (the pixel
// once among them), plus the pixel once for every other sample. That window
// sum is kept running along the line, so a pixel costs the same whatever the
// level. This is the reference, run on the Scalar path; the SSE2 and AVX2
// paths run the lines of BlurKernels, which give the same bytes.
//   plain (L samples at offsets 0, 0, -1, +1, -2, +2 ...): centre 2 (1 for
//   L = 1), before (L - 1) / 2, after (L - 2) / 2, divided by L;
//   symmetric (L pairs at -k and +k, each counted twice): twice the sum of
//   centre 2, before and after L - 1, divided by 4 L.
bool Blur(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, uint32_t level, int axis,
          bool symmetric) {
    Pixels d(dst), s(src);
    if (!d || !s) return false;
    Block b = MakeBlock(dx, dy, sx, sy, w, h);
    // The block as given bounds the samples; clipping moves only what is drawn.
    Block whole = b;
    if (!ClipBlock(b, d.width, d.height, s.width, s.height)) return true;
    const int64_t lo = axis == 0 ? std::max<int64_t>(whole.sx, 0) : std::max<int64_t>(whole.sy, 0);
    const int64_t hi =
        axis == 0 ? std::min<int64_t>(whole.sx + whole.w, s.width) : std::min<int64_t>(whole.sy + whole.h, s.height);
    // The source rows are read while the destination is written: when both
    // are one image, blur from a copy.
    std::vector<uint8_t> copy;
    const uint8_t* sbase = s.base;
    if (dst == src) {
        copy.assign(s.base, s.base + s.pitch * s.height);
        sbase = copy.data();
    }
    auto sample = [&](int64_t x, int64_t y) { return sbase + y * s.pitch + x * 4; };

    const int64_t L = level;
    const int64_t centre = symmetric ? 2 : (L >= 2 ? 2 : 1);
    const int64_t before = symmetric ? L - 1 : (L - 1) / 2;
    const int64_t after = symmetric ? L - 1 : (L >= 2 ? (L - 2) / 2 : 0);
    const uint32_t scale = symmetric ? 2 : 1;
    const uint64_t divisor = symmetric ? 4 * uint64_t(L) : uint64_t(L);
    // sum / divisor as a multiplication: with m = ceil(2^32 / divisor) the
    // error of (sum m) >> 32 stays below one step for every sum below
    // 2^32 / divisor, far above the largest (4 x 255 x 255).
    const uint64_t reciprocal = ((uint64_t{1} << 32) + divisor - 1) / divisor;
    const BlitSimdPath path = CurrentBlitSimdPath();
    if (path != BlitSimdPath::Scalar) {
        BlurShape shape;
        shape.lo = lo;
        shape.hi = hi;
        shape.before = before;
        shape.after = after;
        shape.weight = uint32_t(centre + before + after);
        if (before == 0 && after == 0) {
            // Every sample is the pixel itself: its colour, alpha 0.
            for (int64_t j = 0; j < b.h; ++j) CopyColour(d.At(b.dx, b.dy + j), sample(b.sx, b.sy + j), b.w);
        } else if (axis == 0) {
            BlurRowScratch scratch;
            for (int64_t j = 0; j < b.h; ++j)
                BlurRowAlong(path, d.At(b.dx, b.dy + j), sample(0, b.sy + j), b.sx, b.w, shape, scratch);
        } else {
            struct Context {
                const uint8_t* sbase;
                int64_t spitch, sx;
                const Pixels* d;
                int64_t dx, dy, sy;
            } const context{sbase, s.pitch, b.sx, &d, b.dx, b.dy, b.sy};
            BlurColumns lines;
            lines.context = &context;
            lines.row = [](const void* c, int64_t p) {
                const auto* k = static_cast<const Context*>(c);
                return k->sbase + p * k->spitch + k->sx * 4;
            };
            lines.out = [](const void* c, int64_t t) {
                const auto* k = static_cast<const Context*>(c);
                return k->d->At(k->dx, k->dy + (t - k->sy));
            };
            BlurColumnsDown(path, lines, b.w, b.sy, b.sy + b.h - 1, shape);
        }
        ClearAlpha(s, b);
        return true;
    }
    auto put = [&](uint8_t* dp, const uint32_t* window, const uint8_t* pixel, uint32_t extra) {
        for (int c = 0; c < 3; ++c) {
            const uint64_t sum = uint64_t(scale) * (window[c] + extra * pixel[c]);
            dp[c] = Sat(uint32_t((sum * reciprocal) >> 32));
        }
        dp[3] = 0;
    };
    // The samples of position t inside [lo, hi): first .. last.
    auto firstIn = [&](int64_t t) { return std::max(lo, t - before); };
    auto lastIn = [&](int64_t t) { return std::min(hi - 1, t + after); };
    auto extraOf = [&](int64_t t) { return uint32_t(centre + before + after - (lastIn(t) - firstIn(t) + 1)); };

    if (axis == 0) {
        for (int64_t j = 0; j < b.h; ++j) {
            const int64_t y = b.sy + j;
            const uint8_t* line = sample(0, y);
            int64_t t = b.sx;
            uint32_t window[3] = {0, 0, 0};
            for (int64_t p = firstIn(t); p <= lastIn(t); ++p)
                for (int c = 0; c < 3; ++c) window[c] += line[p * 4 + c];
            uint8_t* dp = d.At(b.dx, b.dy + j);
            for (int64_t i = 0; i < b.w; ++i, ++t, dp += 4) {
                if (i > 0) {
                    const int64_t enter = t + after, leave = t - 1 - before;
                    if (enter < hi)
                        for (int c = 0; c < 3; ++c) window[c] += line[enter * 4 + c];
                    if (leave >= lo)
                        for (int c = 0; c < 3; ++c) window[c] -= line[leave * 4 + c];
                }
                put(dp, window, line + t * 4, extraOf(t));
            }
        }
    } else {
        // Every column of the block keeps its window; the rows slide down
        // together, so each step adds and drops whole rows.
        const size_t n = size_t(b.w) * 3;
        std::vector<uint32_t> windows(n, 0);
        auto addRow = [&](int64_t y, bool add) {
            const uint8_t* q = sample(b.sx, y);
            uint32_t* wp = windows.data();
            if (add)
                for (size_t i = 0; i < size_t(b.w); ++i, q += 4, wp += 3)
                    for (int c = 0; c < 3; ++c) wp[c] += q[c];
            else
                for (size_t i = 0; i < size_t(b.w); ++i, q += 4, wp += 3)
                    for (int c = 0; c < 3; ++c) wp[c] -= q[c];
        };
        int64_t t = b.sy;
        for (int64_t p = firstIn(t); p <= lastIn(t); ++p) addRow(p, true);
        for (int64_t j = 0; j < b.h; ++j, ++t) {
            if (j > 0) {
                const int64_t enter = t + after, leave = t - 1 - before;
                if (enter < hi) addRow(enter, true);
                if (leave >= lo) addRow(leave, false);
            }
            const uint32_t extra = extraOf(t);
            const uint8_t* q = sample(b.sx, t);
            const uint32_t* wp = windows.data();
            uint8_t* dp = d.At(b.dx, b.dy + j);
            for (int64_t i = 0; i < b.w; ++i, q += 4, wp += 3, dp += 4) put(dp, wp, q, extra);
        }
    }
    ClearAlpha(s, b);
    return true;
}

}  // namespace

bool BlendOps::AddAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    return ForEachRow(dst, src, MakeBlock(dx, dy, sx, sy, w, h), BlendRow::AddAlpha, L);
}

bool BlendOps::AddStretched(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy, int srcW,
                            int srcH, int level) {
    if (static_cast<uint16_t>(level) == 0 || static_cast<int16_t>(dstW) <= 0 || static_cast<int16_t>(dstH) <= 0)
        return false;
    return ForEachStretched(dst, dx, dy, dstW, dstH, src, sx, sy, srcW, srcH, [](uint8_t* d, uint8_t* s) {
        for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + s[c]);
        d[3] = 0;
        s[3] = 0;
    });
}

bool BlendOps::AddAlphaStretched(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy,
                                 int srcW, int srcH, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0 || static_cast<int16_t>(dstW) <= 0 || static_cast<int16_t>(dstH) <= 0) return false;
    if (dst == src)
        return ForEachStretched(dst, dx, dy, dstW, dstH, src, sx, sy, srcW, srcH,
                                [L](uint8_t* d, const uint8_t* s) { AddAlphaPixel(d, s, L); });
    Pixels d(dst, Marks::ByCaller), s(src, Marks::ByCaller);
    if (!d || !s) return false;
    Stretch st;
    if (!PrepareStretch(st, d, s, dx, dy, dstW, dstH, sx, sy, srcW, srcH)) return true;
    d.MarkBlock(st.dx, st.dy, int64_t(st.columns.size()), int64_t(st.rows.size()));
    // When every column lies inside the source and each group of eight
    // destination columns reads within eight source columns (an enlarged
    // source, as the glows are), the AVX2 rows scale each source row once
    // into a line and spread it over its destination rows (AddAlphaSpread).
    // Otherwise each row's source pixels are gathered first, once for
    // destination rows that read the same source row; a column outside the
    // source takes a pixel of alpha 0, which the blend skips, and the AVX2
    // rows read the source row itself (AddAlphaGathered) when every column
    // lies inside it. Column numbers lie inside the source image, so they
    // fit 32 bits. The destination rows are shared out in bands among the
    // row workers, each band with lines of its own.
    const BlitSimdPath path = CurrentBlitSimdPath();
    const BlendRowFn row = SelectBlendRow(BlendRow::AddAlpha, path);
    const GatherRowFn gather = SelectGatherRow(path);
    const size_t count = st.columns.size();
    std::vector<uint32_t> columns(count);
    bool allInside = true;
    for (size_t i = 0; i < count; ++i) {
        columns[i] = static_cast<uint32_t>(st.columns[i]);
        allInside &= st.columns[i] >= 0;
    }
    const int64_t rows = static_cast<int64_t>(st.rows.size());
    AddAlphaSpread spread;
    if (allInside && spread.Prepare(path, columns.data(), int(count), s.width, L)) {
        const SpreadRows spreadRows{d.At(st.dx, st.dy), d.pitch, s.base, s.pitch, st.rows.data()};
        rowworkers::ForEachRowBand(0, rows, int64_t(count),
                                   [&](int64_t first, int64_t last) { spread.Rows(spreadRows, first, last); });
        return true;
    }
    const int64_t* sourceRows = st.rows.data();
    const int64_t* sourceColumns = st.columns.data();
    const uint32_t* inside = columns.data();
    rowworkers::ForEachRowBand(0, rows, int64_t(count), [&](int64_t first, int64_t last) {
        std::vector<uint32_t> line(count);
        uint32_t* out = line.data();
        int64_t gathered = -1;
        for (int64_t j = first; j < last; ++j) {
            const int64_t sy = sourceRows[j];
            if (sy < 0) continue;
            const bool twice = j + 1 < last && sourceRows[j + 1] == sy;
            if (allInside &&
                AddAlphaGathered(path, d.At(st.dx, st.dy + j), twice ? d.At(st.dx, st.dy + j + 1) : nullptr,
                                 reinterpret_cast<const uint32_t*>(s.At(0, sy)), s.width, inside, int(count), L)) {
                j += twice;
                continue;
            }
            if (sy != gathered) {
                const uint32_t* sr = reinterpret_cast<const uint32_t*>(s.At(0, sy));
                if (allInside) {
                    gather(out, sr, s.width, inside, count);
                } else {
                    for (size_t i = 0; i < count; ++i) out[i] = sourceColumns[i] < 0 ? 0 : sr[inside[i]];
                }
                gathered = sy;
            }
            // Two rows that read the same source row go together.
            if (twice) {
                AddAlphaRowTwice(path, d.At(st.dx, st.dy + j), d.At(st.dx, st.dy + j + 1),
                                 reinterpret_cast<const uint8_t*>(out), int(count), L);
                ++j;
                continue;
            }
            row(d.At(st.dx, st.dy + j), reinterpret_cast<const uint8_t*>(out), int(count), L);
        }
    });
    return true;
}

bool BlendOps::Multiply(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachRow(dst, src, MakeBlock(dx, dy, sx, sy, w, h), BlendRow::Multiply, L);
}

bool BlendOps::AddTwoScaled(Image* dst, int dx, int dy, Image* a, Image* b, int sx, int sy, int w, int h,
                            int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, a, sx, sy, w, h);
    Pixels d(dst), pa(a), pb(b);
    if (!d || !pa || !pb) return false;
    Block blk = MakeBlock(dx, dy, sx, sy, w, h);
    if (!ClipBlock(blk, d.width, d.height, std::min(pa.width, pb.width), std::min(pa.height, pb.height))) return true;
    for (int64_t j = 0; j < blk.h; ++j) {
        uint8_t* dp = d.At(blk.dx, blk.dy + j);
        const uint8_t* ap = pa.At(blk.sx, blk.sy + j);
        const uint8_t* bp = pb.At(blk.sx, blk.sy + j);
        for (int64_t i = 0; i < blk.w; ++i, dp += 4, ap += 4, bp += 4)
            for (int c = 0; c < 3; ++c) dp[c] = Sat(dp[c] + ((ap[c] * L) >> 8) + ((bp[c] * L) >> 8));
    }
    return true;
}

bool BlendOps::ScreenMasked(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachRow(dst, src, MakeBlock(dx, dy, sx, sy, w, h), BlendRow::ScreenMasked, L);
}

bool BlendOps::AlphaOver(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int ignored) {
    Block b = MakeBlock(dx, dy, sx, sy, w, h);
    if (b.dx < 0) {
        b.sx -= b.dx;
        b.w += b.dx;
        b.dx = 0;
    }
    if (b.dx + b.w >= kScreenWidth) b.w = kScreenWidth - b.dx;
    ForEachRow(dst, src, b, BlendRow::AlphaOver, 0);
    return true;
}

bool BlendOps::AddScaled(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [L](uint8_t* d, uint8_t* s) {
        for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + ((s[c] * L) >> 8));
        d[3] = 0;
        s[3] = 0;
    });
}

bool BlendOps::Add(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [](uint8_t* d, uint8_t* s) {
        for (int c = 0; c < 3; ++c) d[c] = Sat(d[c] + s[c]);
        d[3] = 0;
        s[3] = 0;
    });
}

bool BlendOps::MultiplyAlpha(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    int32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [L](uint8_t* d, const uint8_t* s) {
        int32_t a = s[3];
        if (a == 0) return;
        for (int c = 0; c < 3; ++c) {
            int32_t dc = d[c];
            int32_t m = ((((s[c] * a) >> 8) * dc) >> 8) + (((255 - a) * dc) >> 8);
            d[c] = static_cast<uint8_t>(((m * L) >> 8) + ((dc * (255 - L)) >> 8));
        }
    });
}

bool BlendOps::Dodge(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [](uint8_t* d, uint8_t* s) {
        for (int c = 0; c < 3; ++c) d[c] = DodgeChannel(d[c], s[c]);
        d[3] = 0;
        s[3] = 0;
    });
}

bool BlendOps::DodgeMasked(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [](uint8_t* d, const uint8_t* s) {
        if (s[3] == 0) return;
        for (int c = 0; c < 3; ++c) d[c] = DodgeChannel(d[c], s[c]);
        d[3] = 0;
    });
}

bool BlendOps::Screen(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [](uint8_t* d, uint8_t* s) {
        for (int c = 0; c < 3; ++c) d[c] = ScreenChannel(d[c], s[c]);
        d[3] = 0;
        s[3] = 0;
    });
}

bool BlendOps::Overlay(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return ForEachPixel(dst, src, MakeBlock(dx, dy, sx, sy, w, h), [](uint8_t* d, const uint8_t* s) {
        for (int c = 0; c < 3; ++c) {
            uint32_t dc = d[c], sc = s[c];
            d[c] = static_cast<uint8_t>(dc < 128 ? (2 * dc * sc) / 255 : 255 - (2 * (255 - dc) * (255 - sc)) / 255);
        }
    });
}

bool BlendOps::Copy(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h) {
    Pixels d(dst), s(src);
    if (!d || !s) return false;
    Block b = MakeBlock(dx, dy, sx, sy, w, h);
    if (!ClipBlock(b, d.width, d.height, s.width, s.height)) return true;
    // Rows move whole, in the order that keeps an overlapping block intact.
    bool upward = dst == src && b.dy > b.sy;
    for (int64_t n = 0; n < b.h; ++n) {
        int64_t j = upward ? b.h - 1 - n : n;
        std::memmove(d.At(b.dx, b.dy + j), s.At(b.sx, b.sy + j), static_cast<size_t>(b.w) * 4);
    }
    return true;
}

bool BlendOps::BlurHorizontal(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return Blur(dst, dx, dy, src, sx, sy, w, h, L, 0, false);
}

bool BlendOps::BlurVertical(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return Blur(dst, dx, dy, src, sx, sy, w, h, L, 1, false);
}

bool BlendOps::BlurVerticalSymmetric(Image* dst, int dx, int dy, Image* src, int sx, int sy, int w, int h,
                                     int level) {
    uint32_t L = static_cast<uint16_t>(level);
    if (L == 0) return false;
    if (L > 255) return CopyBlock(dst, dx, dy, src, sx, sy, w, h);
    return Blur(dst, dx, dy, src, sx, sy, w, h, L, 1, true);
}

bool BlendOps::BlendStretchedSmooth(Image* dst, int dx, int dy, int dstW, int dstH, Image* src, int sx, int sy,
                                    int srcW, int srcH, int level) {
    uint32_t L = static_cast<uint16_t>(level);
    int64_t dw = static_cast<int16_t>(dstW), dh = static_cast<int16_t>(dstH);
    if (L == 0 || dw <= 0 || dh <= 0) return false;
    Pixels d(dst), s(src);
    if (!d || !s) return false;
    Stretch st;
    if (!PrepareStretch(st, d, s, dx, dy, dstW, dstH, sx, sy, srcW, srcH)) return true;
    // The neighbour of a position is the next column (row) of the source
    // block, held inside the block and the image. The error term, running
    // from -dstN to -1, gives the weight of the neighbour.
    int64_t lastColumn = std::min<int64_t>(static_cast<int16_t>(sx) + static_cast<int16_t>(srcW), s.width) - 1;
    int64_t lastRow = std::min<int64_t>(static_cast<int16_t>(sy) + static_cast<int16_t>(srcH), s.height) - 1;
    std::vector<uint32_t> wx(st.columns.size()), wy(st.rows.size());
    for (size_t i = 0; i < wx.size(); ++i)
        wx[i] = static_cast<uint32_t>(((st.columnError[i] + dw + 1) * 256) / dw) & 0x1FF;
    for (size_t j = 0; j < wy.size(); ++j)
        wy[j] = static_cast<uint32_t>(((st.rowError[j] + dh + 1) * 256) / dh) & 0x1FF;
    for (size_t j = 0; j < st.rows.size(); ++j) {
        int64_t r0 = st.rows[j];
        if (r0 < 0) continue;
        int64_t r1 = std::min(r0 + 1, lastRow);
        if (r1 < r0) r1 = r0;
        uint8_t* dp = d.At(st.dx, st.dy + static_cast<int64_t>(j));
        for (size_t i = 0; i < st.columns.size(); ++i, dp += 4) {
            int64_t c0 = st.columns[i];
            if (c0 < 0) continue;
            int64_t c1 = std::min(c0 + 1, lastColumn);
            if (c1 < c0) c1 = c0;
            const uint8_t* p00 = s.At(c0, r0);
            const uint8_t* p01 = s.At(c1, r0);
            const uint8_t* p10 = s.At(c0, r1);
            const uint8_t* p11 = s.At(c1, r1);
            uint32_t fx = std::min<uint32_t>(wx[i], 256), fy = std::min<uint32_t>(wy[j], 256);
            uint32_t v[4];
            for (int c = 0; c < 4; ++c) {
                uint32_t top = (p00[c] * (256 - fx) + p01[c] * fx) >> 8;
                uint32_t bottom = (p10[c] * (256 - fx) + p11[c] * fx) >> 8;
                v[c] = (top * (256 - fy) + bottom * fy) >> 8;
            }
            uint32_t weight = std::min<uint32_t>((v[3] * L) >> 8, 256);
            for (int c = 0; c < 3; ++c) dp[c] = static_cast<uint8_t>((v[c] * weight + dp[c] * (256 - weight)) >> 8);
        }
    }
    return true;
}
