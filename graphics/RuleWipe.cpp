// Mask wipes over gRuleImage (32, 40-59, 69, 70) and the gradient wipes
// (62-67).

#include "graphics/RuleWipe.h"

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/TransitionInternal.h"

#include <cstring>

using transition::PixelRows;
using transition::PixelsOf;
using transition::SourcePixelsOf;
using transition::SourceRows;
using transition::Span;

Image* gRuleImage = nullptr;

namespace {

const char* const kMaskFiles[] = {
    "bmp\\mask01.bmp", "bmp\\mask02.bmp", "bmp\\mask03.bmp", "bmp\\mask04.bmp", "bmp\\mask05.bmp",
    "bmp\\mask06.bmp", "bmp\\mask07.bmp", "bmp\\mask08.bmp", "bmp\\mask09.bmp", "bmp\\mask10.bmp",
    "bmp\\mask11.bmp", "bmp\\mask12.bmp", "bmp\\mask13.bmp", "bmp\\mask14.bmp", "bmp\\mask15.bmp",
    "bmp\\mask16.bmp", "bmp\\mask17.bmp", "bmp\\mask18.bmp", "bmp\\mask19.bmp", "bmp\\mask20.bmp",
    "bmp\\mask30.bmp", "bmp\\mask31.bmp", "bmp\\mask32.bmp", "bmp\\mask33.bmp", "bmp\\mask34.bmp",
    "bmp\\mask35.bmp", "bmp\\mask36.bmp", "bmp\\mask37.bmp",
};

// The pixels a mask wipe may touch: the rectangle cut to dst, next and
// current. The rule image must cover all of it, or the wipe draws nothing.
struct MaskArea {
    PixelRows d;
    SourceRows n, c, rule;
    Span cols, rows;
};

bool PrepareMaskArea(Image* dst, Image* next, Image* current, int x, int y, int w, int h, MaskArea* area) {
    area->d = PixelsOf(dst);
    area->n = SourcePixelsOf(next);
    area->c = SourcePixelsOf(current);
    area->rule = SourcePixelsOf(gRuleImage);
    if (!area->d || !area->n || !area->c || !area->rule) return false;
    area->cols = Span{0, w};
    area->rows = Span{0, h};
    area->cols.Within(x, area->d.width).Within(x, area->n.width).Within(x, area->c.width);
    area->rows.Within(y, area->d.height).Within(y, area->n.height).Within(y, area->c.height);
    if (area->cols.Empty() || area->rows.Empty()) return false;
    // A rule image smaller than the area it must shape draws nothing.
    Span ruleCols = area->cols, ruleRows = area->rows;
    ruleCols.Within(x, area->rule.width);
    ruleRows.Within(y, area->rule.height);
    return ruleCols.lo == area->cols.lo && ruleCols.hi == area->cols.hi && ruleRows.lo == area->rows.lo &&
           ruleRows.hi == area->rows.hi;
}

// Calls pixel(dst, next, current, rule value) for each pixel of the area, row
// by row; (x, y) is where the area's rectangle stands in all four pictures.
template <typename PixelFn>
inline void ForEachMaskPixel(const MaskArea& a, int x, int y, PixelFn pixel) {
    for (int64_t j = a.rows.lo; j < a.rows.hi; ++j) {
        uint8_t* dp = a.d.At(x + a.cols.lo, y + j);
        const uint8_t* np = a.n.At(x + a.cols.lo, y + j);
        const uint8_t* cp = a.c.At(x + a.cols.lo, y + j);
        const uint8_t* rp = a.rule.At(x + a.cols.lo, y + j);
        for (int64_t i = a.cols.lo; i < a.cols.hi; ++i, dp += 4, np += 4, cp += 4, rp += 4) pixel(dp, np, cp, rp[0]);
    }
}

// m is 0 ... 255 here, so the product fits an int; >> is arithmetic.
inline uint8_t Mix(int current, int next, int m) { return uint8_t(current + (((next - current) * m) >> 8)); }

}  // namespace

const char* RuleMaskFileForTransition(int type) {
    if (type >= 40 && type <= 59) return kMaskFiles[type - 40];
    if (type == 69) return kMaskFiles[20];
    if (type == 70) return kMaskFiles[21];
    return nullptr;
}

const char* RuleMaskFileForSprite(int number) {
    if (number >= 1 && number <= 28) return kMaskFiles[number - 1];
    return nullptr;
}

int TransitionRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p, int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t P = (320 * int64_t(p)) / 256;
    int weight[256];
    for (int k = 0; k < 256; ++k) {
        const int64_t v = 256 - k;
        weight[k] = P <= v ? 0 : (P >= v + 64 ? 255 : int(4 * (P - v)));
    }
    ForEachMaskPixel(a, x, y, [&weight](uint8_t* dp, const uint8_t* np, const uint8_t* cp, uint8_t rule) {
        // Whole pixels are read and written at once; dst keeps its alpha.
        uint32_t d, n, c;
        std::memcpy(&d, dp, 4);
        std::memcpy(&n, np, 4);
        std::memcpy(&c, cp, 4);
        const int m = weight[rule];
        const uint32_t out = (d & 0xFF000000u) | Mix(int(c & 0xFF), int(n & 0xFF), m) |
                             uint32_t(Mix(int((c >> 8) & 0xFF), int((n >> 8) & 0xFF), m)) << 8 |
                             uint32_t(Mix(int((c >> 16) & 0xFF), int((n >> 16) & 0xFF), m)) << 16;
        std::memcpy(dp, &out, 4);
    });
    return 0;
}

int TransitionSoftRuleWipe(Image* dst, Image* next, Image* current, int x, int y, int, int, int w, int h, int p,
                           int) {
    MaskArea a;
    if (!PrepareMaskArea(dst, next, current, x, y, w, h, &a)) return 0;
    const int64_t K = (int64_t(p) * p) >> 8;
    int64_t weight[256];
    for (int v = 0; v < 256; ++v) weight[v] = ((v * int64_t(p)) >> 8) + K;
    ForEachMaskPixel(a, x, y, [&weight](uint8_t* dp, const uint8_t* np, const uint8_t* cp, uint8_t rule) {
        const int64_t m = weight[rule];
        if (m > 255) {
            std::memcpy(dp, np, 4);
        } else if (m > 0) {
            dp[0] = Mix(cp[0], np[0], int(m));
            dp[1] = Mix(cp[1], np[1], int(m));
            dp[2] = Mix(cp[2], np[2], int(m));
        }
    });
    return 0;
}

namespace {

// Blends next's row r over dst's own at level 1-255, as a weighted blit of
// the 800 x 1 row; level 0 draws nothing.
void BlendRow(Image* dst, Image* next, int64_t r, int level) {
    if (r < 0 || r >= kClientHeight || level <= 0) return;
    BlitFade(dst, 0, int(r), kClientWidth, 1, next, 0, 0, int(r), kClientWidth, 1, level);
}

// The soft edge of the column wipes: columns (c, level) blended in order,
// each as a weighted blit of next's 1 x 600 column over dst's at the same
// place would: c = min(255, (d x (255 - level) >> 8) + (s x level >> 8)) per
// colour byte, alpha 0. Done row by row over all the columns at once, as one
// blit per column costs a kernel call per pixel.
class ColumnBlend {
public:
    ColumnBlend(Image* dst, Image* next) : d_(PixelsOf(dst)), n_(SourcePixelsOf(next)) {
        // The column's rows cut to dst; a column whose cut source reaches
        // outside next draws nothing, as the blit would.
        rows_ = d_ ? std::min(kClientHeight, d_.height) : 0;
        if (!n_ || rows_ > n_.height) rows_ = 0;
    }
    void Add(int64_t c, int level) {
        if (c < 0 || c >= kClientWidth || level <= 0 || c >= d_.width || c >= n_.width) return;
        columns_[count_++] = Column{int(c), level};
    }
    void Draw() const {
        for (int r = 0; r < rows_; ++r) {
            uint8_t* drow = d_.At(0, r);
            const uint8_t* nrow = n_.At(0, r);
            for (int i = 0; i < count_; ++i) {
                uint8_t* dp = drow + columns_[i].c * 4;
                const uint8_t* np = nrow + columns_[i].c * 4;
                const int level = columns_[i].level;
                for (int k = 0; k < 3; ++k) {
                    const int v = ((dp[k] * (255 - level)) >> 8) + ((np[k] * level) >> 8);
                    dp[k] = uint8_t(v > 255 ? 255 : v);
                }
                dp[3] = 0;
            }
        }
    }

private:
    struct Column {
        int c;
        int level;
    };
    PixelRows d_;
    SourceRows n_;
    int rows_ = 0;
    Column columns_[512];
    int count_ = 0;
};

bool GradientEnds(Image* dst, Image* next, int p) {
    if (p <= 0) return true;
    if (p >= 255) {
        Blit(dst, 0, 0, next, 0, 0, kClientWidth, kClientHeight);
        return true;
    }
    return false;
}

}  // namespace

int TransitionGradientWipeRight(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t n = (1056 * int64_t(p)) >> 8;
    ColumnBlend blend(dst, next);
    for (int i = 0; i < 256; ++i) blend.Add(n - i, i);
    blend.Draw();
    return 0;
}

int TransitionGradientWipeLeft(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t m = ((1056 * int64_t(p)) >> 8) + 512;
    ColumnBlend blend(dst, next);
    for (int i = 0; i < 256; ++i) blend.Add(1312 - m + i, i);
    blend.Draw();
    return 0;
}

int TransitionGradientWipeDown(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t n = (856 * int64_t(p)) >> 8;
    for (int i = 0; i < 256; ++i) BlendRow(dst, next, n - i, i);
    return 0;
}

int TransitionGradientWipeUp(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t m = ((856 * int64_t(p)) >> 8) + 512;
    for (int i = 0; i < 256; ++i) BlendRow(dst, next, 1112 - m + i, i);
    return 0;
}

int TransitionGradientSplitColumns(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t s = (1056 * int64_t(p)) >> 9;
    ColumnBlend blend(dst, next);
    for (int64_t i = 0; i <= std::min<int64_t>(s, 255); ++i) {
        blend.Add(kClientWidth / 2 - s + i, int(i));
        blend.Add(kClientWidth / 2 + s - i, int(i));
    }
    blend.Draw();
    return 0;
}

int TransitionGradientSplitRows(Image* dst, Image* next, Image*, int, int, int, int, int, int, int p, int) {
    if (GradientEnds(dst, next, p)) return 0;
    const int64_t s = (856 * int64_t(p)) >> 9;
    for (int64_t i = 0; i <= std::min<int64_t>(s, 255); ++i) {
        BlendRow(dst, next, kClientHeight / 2 - s + i, int(i));
        BlendRow(dst, next, kClientHeight / 2 + s - i, int(i));
    }
    return 0;
}
