#pragma once
// A glyph source for the fuzz targets: every character is a box whose size,
// origin and advance follow from its code (the advance from none to twice
// the height, as fonts give for control, half-width and full-width
// characters), so that fuzzed text moves the pen in every way a real font
// can without the cost of rendering outlines.
#include <cstring>
#include <memory>

#include "platform/Glyph.h"

namespace fuzzing {

class BoxGlyphFont final : public platform::GlyphFont {
public:
    explicit BoxGlyphFont(int height) : height_(height) {}
    int Height() const override { return height_; }
    int Ascent() const override { return height_ * 3 / 4; }
    platform::GlyphResult Render(uint32_t code, platform::GlyphFormat format, uint8_t* buffer, size_t bufferSize,
                                 platform::GlyphMetrics& m) override {
        m = platform::GlyphMetrics{};
        m.cellIncX = code % 7 == 0 ? 0 : int(code % (2 * height_ + 1));
        if (code % 61 == 0) return platform::GlyphResult::Failed;
        m.blackBoxWidth = 1 + int(code % unsigned(height_ + 2));
        m.blackBoxHeight = 1 + int(code / 3 % unsigned(height_ + 2));
        m.originX = int(code % 5) - 2;
        m.originY = Ascent() - int(code / 7 % 4);
        const size_t pitch = size_t(platform::GlyphPitch(m.blackBoxWidth));
        if (pitch * size_t(m.blackBoxHeight) > bufferSize) return platform::GlyphResult::TooLarge;
        const uint8_t level = format == platform::GlyphFormat::Gray8 ? uint8_t(code % 65) : uint8_t(code % 17);
        std::memset(buffer, level, pitch * size_t(m.blackBoxHeight));
        return platform::GlyphResult::Ok;
    }

private:
    int height_;
};

class BoxGlyphSource final : public platform::GlyphSource {
public:
    std::unique_ptr<platform::GlyphFont> CreateFont(int height, bool, int* error) override {
        if (error) *error = 0;
        return std::make_unique<BoxGlyphFont>(height > 0 ? height : 1);
    }
};

}  // namespace fuzzing
