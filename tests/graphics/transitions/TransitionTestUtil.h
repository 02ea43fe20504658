#pragma once
// Pictures for the transition tests: coordinate-coded images whose pixels
// tell which picture and which (x, y) they came from, and small comparisons.

#include "graphics/CpuFeatureLevel.h"
#include "graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ttest {

// Picture tags, kept in the alpha byte and the top bits of red.
enum Tag : uint32_t { kDst = 1, kNext = 2, kCurrent = 3, kOther = 4 };

// x in blue and the low bits of red, y in green and red; the tag in red's top
// nibble and in alpha. Unique for x < 1024 and y < 1024.
inline uint32_t Coded(uint32_t tag, int x, int y) {
    uint32_t red = uint32_t((x >> 8) & 3) | uint32_t((y >> 8) & 3) << 2 | tag << 4;
    return uint32_t(tag * 0x30) << 24 | red << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF);
}
inline int CodedX(uint32_t p) { return int(p & 0xFF) | int((p >> 16) & 3) << 8; }
inline int CodedY(uint32_t p) { return int((p >> 8) & 0xFF) | int((p >> 18) & 3) << 8; }
inline uint32_t CodedTag(uint32_t p) { return (p >> 20) & 0xF; }

inline std::unique_ptr<Image> MakeImage(int w, int h, const std::function<uint32_t(int, int)>& pixel) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    uint8_t* pixels = image->Pixels();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(image->Pitch()));
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    return image;
}

inline std::unique_ptr<Image> MakeCoded(uint32_t tag, int w = 800, int h = 600) {
    return MakeImage(w, h, [tag](int x, int y) { return Coded(tag, x, y); });
}

inline std::unique_ptr<Image> MakeFlat(uint32_t colour, int w = 800, int h = 600) {
    return MakeImage(w, h, [colour](int, int) { return colour; });
}

// Reads through the read-only accessor, which leaves the write record alone.
inline uint32_t Pixel(const Image* image, int x, int y) {
    return *reinterpret_cast<const uint32_t*>(image->ReadPixelAddress(x, y));
}

inline std::unique_ptr<Image> CopyOf(Image* src) {
    return MakeImage(src->Width(), src->Height(), [src](int x, int y) { return Pixel(src, x, y); });
}

// Number of pixels that differ in the masked bytes.
inline long CountDifferent(Image* a, Image* b, uint32_t mask = 0xFFFFFFFFu) {
    long count = 0;
    for (int y = 0; y < a->Height(); ++y)
        for (int x = 0; x < a->Width(); ++x)
            if ((Pixel(a, x, y) & mask) != (Pixel(b, x, y) & mask)) ++count;
    return count;
}

// New images of the scope use the plain (level 2) or the MMX kernels (4).
class LevelScope {
public:
    explicit LevelScope(int level) : saved_(CpuFeatureLevel()) { SetCpuFeatureLevel(level); }
    ~LevelScope() { SetCpuFeatureLevel(saved_); }

private:
    int saved_;
};

// Cosine entry k (mod 512) as 16.16 fixed point, truncated toward zero.
int32_t Cos16(int64_t k);
// floor(sqrt(r^2 + c^2)) in 16.16, truncated.
int32_t Dist16(int64_t r, int64_t c);

}  // namespace ttest
