#pragma once
// Small helpers of the graphics tests: images filled by a rule, and scopes
// that pick the kernel column and the SIMD path for one test.

#include <cstdint>
#include <functional>
#include <memory>

#include "graphics/BlitKernels.h"
#include "graphics/CpuFeatureLevel.h"
#include "graphics/Image.h"

// New images of the scope use the plain column (level 2) or the MMX column (4).
class ColumnScope {
public:
    explicit ColumnScope(KernelColumn column) : saved_(CpuFeatureLevel()) {
        SetCpuFeatureLevel(column == KernelColumn::Plain ? 2 : 4);
    }
    ~ColumnScope() { SetCpuFeatureLevel(saved_); }

private:
    int saved_;
};

class SimdScope {
public:
    explicit SimdScope(BlitSimdPath path) : saved_(CurrentBlitSimdPath()) { SetBlitSimdPath(path); }
    ~SimdScope() { SetBlitSimdPath(saved_); }

private:
    BlitSimdPath saved_;
};

inline std::unique_ptr<Image> MakeImage(int w, int h, uint32_t fill = 0) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->SetPixel(x, y, fill);
    return image;
}

inline std::unique_ptr<Image> MakeImage(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    auto image = MakeImage(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->SetPixel(x, y, pixel(x, y));
    return image;
}

// A pixel that tells where it came from: x in blue, y in green, a tag in red.
inline uint32_t CoordPixel(int x, int y) { return uint32_t(x & 0xFF) | uint32_t(y & 0xFF) << 8 | 0x00AA0000u; }
inline int CoordX(uint32_t p) { return int(p & 0xFF); }
inline int CoordY(uint32_t p) { return int((p >> 8) & 0xFF); }
