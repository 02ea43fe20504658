#include "graphics/QuadMapEngine.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kShift = 20;

// Neighbours (in this order) and opposite of each corner.
constexpr int kNeighbours[4][2] = {{1, 2}, {0, 3}, {0, 3}, {1, 2}};
constexpr int kOpposite[4] = {3, 2, 1, 0};

int64_t Fix(int32_t v) { return static_cast<int64_t>(v) * (int64_t{1} << kShift); }
int64_t IntPart(int64_t v) { return v >> kShift; }  // arithmetic: toward minus infinity

// One edge of the destination shape with its source position. Each row
// subtracts the steps, so the edge moves from its start corner to its end.
struct Edge {
    int64_t x = 0, u = 0, v = 0;
    int64_t dx = 0, du = 0, dv = 0;

    // Starts the edge at corner a toward corner b. keepX: the x position
    // carries on from the edge this one replaces.
    void Start(const QuadPoint* dst, const QuadPoint* src, int a, int b, bool keepX) {
        if (!keepX) x = Fix(dst[a].x);
        u = Fix(src[a].x);
        v = Fix(src[a].y);
        int64_t h = static_cast<int64_t>(dst[b].y) - dst[a].y;
        if (h == 0) {
            dx = du = dv = 0;
            return;
        }
        dx = (Fix(dst[a].x) - Fix(dst[b].x)) / h;
        du = (Fix(src[a].x) - Fix(src[b].x)) / h;
        dv = (Fix(src[a].y) - Fix(src[b].y)) / h;
    }
    void Step(int64_t rows) {
        x -= dx * rows;
        u -= du * rows;
        v -= dv * rows;
    }
};

struct Channels {
    uint32_t b, g, r;
};
Channels Split(uint32_t w) { return {w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF}; }

inline uint32_t Blend(uint32_t d, uint32_t s, const Channels& dw, const Channels& sw) {
    uint32_t b = std::min<uint32_t>(255, ((d & 0xFF) * dw.b >> 8) + ((s & 0xFF) * sw.b >> 8));
    uint32_t g = std::min<uint32_t>(255, (((d >> 8) & 0xFF) * dw.g >> 8) + (((s >> 8) & 0xFF) * sw.g >> 8));
    uint32_t r = std::min<uint32_t>(255, (((d >> 16) & 0xFF) * dw.r >> 8) + (((s >> 16) & 0xFF) * sw.r >> 8));
    return b | (g << 8) | (r << 16);
}

inline uint32_t Load(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void Store(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Draws count destination pixels from out, sampling the source at (u, v)
// and stepping by (du, dv) after each one.
template <bool kKeyed, bool kWeighted>
void DrawSpan(uint8_t* out, int64_t count, int64_t u, int64_t v, int64_t du, int64_t dv, const QuadPixels& src,
              const Channels& dw, const Channels& sw) {
    const uint64_t width = static_cast<uint64_t>(src.width), height = static_cast<uint64_t>(src.height);
    const uint32_t key = src.colourKey;
    for (int64_t i = 0; i < count; ++i, out += 4, u -= du, v -= dv) {
        const uint64_t sx = static_cast<uint64_t>(IntPart(u)), sy = static_cast<uint64_t>(IntPart(v));
        if (sx >= width || sy >= height) continue;  // also catches negative positions
        const uint32_t sp = Load(src.pixels + static_cast<ptrdiff_t>(sy) * src.pitch + static_cast<ptrdiff_t>(sx) * 4);
        if (kKeyed && sp == key) continue;
        Store(out, kWeighted ? Blend(Load(out), sp, dw, sw) : sp);
    }
}

struct SpanFn {
    void (*fn)(uint8_t*, int64_t, int64_t, int64_t, int64_t, int64_t, const QuadPixels&, const Channels&,
               const Channels&) = nullptr;
    const QuadPixels* src = nullptr;
    Channels dw{}, sw{};
    void operator()(uint8_t* out, int64_t count, int64_t u, int64_t v, int64_t du, int64_t dv) const {
        if (src->pixels) fn(out, count, u, v, du, dv, *src, dw, sw);
    }
};

template <bool kKeyed, bool kWeighted>
SpanFn MakeSpan(const QuadPixels& src, const Channels& dw, const Channels& sw) {
    return SpanFn{&DrawSpan<kKeyed, kWeighted>, &src, dw, sw};
}

}  // namespace

void QuadCornersOfRect(const QuadRect& r, QuadPoint out[4]) {
    // An edge at the lowest int32 has no pixel before it; it stays where it
    // is (the rectangle is empty) instead of wrapping round to the highest.
    const auto last = [](int32_t edge) { return edge == INT32_MIN ? edge : edge - 1; };
    out[0] = {r.left, r.top};
    out[1] = {last(r.right), r.top};
    out[2] = {r.left, last(r.bottom)};
    out[3] = {last(r.right), last(r.bottom)};
}

int MapQuadEngine(const QuadPixels& dst, const QuadPixels& src, const QuadPoint srcQuad[4],
                  const QuadPoint dstQuad[4], const QuadRect* clip, int direction, QuadOp op,
                  uint32_t dstWeights, uint32_t srcWeights) {
    // Corners sorted top to bottom, equal rows left to right.
    int s[4] = {0, 1, 2, 3};
    std::stable_sort(s, s + 4, [&](int a, int b) {
        if (dstQuad[a].y != dstQuad[b].y) return dstQuad[a].y < dstQuad[b].y;
        return dstQuad[a].x < dstQuad[b].x;
    });
    const int top = s[0];
    int p = kNeighbours[top][0], q = kNeighbours[top][1];
    const int opposite = kOpposite[top];
    const QuadPoint& t = dstQuad[top];
    // Differences of int32 need 33 bits, their products 66.
    using Wide = __int128;
    Wide cross = Wide(int64_t{dstQuad[p].y} - t.y) * Wide(int64_t{dstQuad[q].x} - t.x) -
                 Wide(int64_t{dstQuad[q].y} - t.y) * Wide(int64_t{dstQuad[p].x} - t.x);
    if (cross >= 0) std::swap(p, q);
    const int right = p, left = q;
    if (s[1] != left && s[1] != right) return 1;

    // The clip: the destination's bounds, narrowed by the given rectangle.
    QuadRect c{0, 0, dst.width, dst.height};
    if (clip) {
        c.left = std::max(c.left, clip->left);
        c.top = std::max(c.top, clip->top);
        c.right = std::min(c.right, clip->right);
        c.bottom = std::min(c.bottom, clip->bottom);
    }
    if (!dst.pixels || c.left >= c.right || c.top >= c.bottom) return 0;

    const int64_t bands[3] = {static_cast<int64_t>(dstQuad[s[1]].y) - dstQuad[s[0]].y,
                              static_cast<int64_t>(dstQuad[s[2]].y) - dstQuad[s[1]].y,
                              static_cast<int64_t>(dstQuad[s[3]].y) - dstQuad[s[2]].y};
    Edge le, re;
    le.Start(dstQuad, srcQuad, top, left, false);
    re.Start(dstQuad, srcQuad, top, right, false);
    if (bands[0] == 0) re.x = Fix(dstQuad[right].x);

    const Channels dw = Split(dstWeights), sw = Split(srcWeights);
    SpanFn span;
    switch (op) {
        case QuadOp::Keyed: span = MakeSpan<true, false>(src, dw, sw); break;
        case QuadOp::Opaque: span = MakeSpan<false, false>(src, dw, sw); break;
        case QuadOp::WeightedKeyed: span = MakeSpan<true, true>(src, dw, sw); break;
        default: span = MakeSpan<false, true>(src, dw, sw); break;
    }

    int64_t y = static_cast<int64_t>(t.y) - 1;  // the row last drawn
    for (int band = 0; band < 3; ++band) {
        if (band == 1) {
            if (s[1] == left) le.Start(dstQuad, srcQuad, left, opposite, true);
            else re.Start(dstQuad, srcQuad, right, opposite, true);
        } else if (band == 2) {
            if (s[1] == left && s[2] == right) re.Start(dstQuad, srcQuad, right, opposite, true);
            else if (s[1] == left && s[2] == opposite) le.Start(dstQuad, srcQuad, opposite, right, true);
            else if (s[1] == right && s[2] == left) le.Start(dstQuad, srcQuad, left, opposite, true);
            else if (s[1] == right && s[2] == opposite) re.Start(dstQuad, srcQuad, opposite, left, true);
        }
        int64_t rows = bands[band];
        if (rows <= 0) continue;
        // Rows above the clip are stepped over at once: the edges land where
        // row-by-row stepping would have put them.
        int64_t skip = std::min<int64_t>(rows, std::max<int64_t>(0, c.top - (y + 1)));
        if (skip > 0) {
            le.Step(skip);
            re.Step(skip);
            y += skip;
            rows -= skip;
        }
        for (; rows > 0; --rows) {
            le.Step(1);
            re.Step(1);
            ++y;
            if (y >= c.bottom) return 0;  // every later row lies below the clip
            int64_t xl = IntPart(le.x);
            int64_t n = IntPart(re.x) - xl;
            if (n <= 0 || y < c.top) continue;
            int64_t du = 0, dv = 0;
            if (n > 1) {
                int64_t m = direction == 1 ? n : n - 1;
                du = (le.u - re.u) / m;
                dv = (le.v - re.v) / m;
            }
            int64_t u = le.u, v = le.v;
            int64_t xEnd = std::min<int64_t>(xl + n, c.right);
            int64_t x = xl;
            if (x < c.left) {
                int64_t skipped = c.left - x;
                if (skipped >= n) continue;
                u -= du * skipped;
                v -= dv * skipped;
                x = c.left;
            }
            if (x >= xEnd) continue;
            uint8_t* row = dst.pixels + static_cast<ptrdiff_t>(y) * dst.pitch + x * 4;
            span(row, xEnd - x, u, v, du, dv);
        }
    }
    return 0;
}
