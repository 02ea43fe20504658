/*
 * Hands out fonts that copy glyphs from a table the test fills in, without rasterizing anything.
 * CreateFont ties each font to its source, and Render looks the code up there at every call, so a
 * glyph set later also shows in existing fonts. Fonts hold a reference to the source and update
 * its counters, so the source must outlive them.
 */
#include "platform/GlyphFake.h"

#include <cstring>

namespace platform {
namespace {

class FakeGlyphFont final : public GlyphFont {
public:
    FakeGlyphFont(FakeGlyphSource& source, int height, bool vertical)
        : source_(source), height_(height), vertical_(vertical) {
        ++source_.fontsAlive;
    }
    ~FakeGlyphFont() override { --source_.fontsAlive; }

    int Height() const override { return height_; }
    int Ascent() const override { return source_.AscentFor(height_); }

    GlyphResult Render(uint32_t code, GlyphFormat format, uint8_t* buffer, size_t bufferSize,
                       GlyphMetrics& metrics) override {
        // Logged before the lookup, so failed and too large requests count as well.
        source_.requests.push_back({height_, vertical_, code, format});
        const FakeGlyphSource::Glyph* glyph = source_.Find(code);
        if (!glyph || glyph->result == GlyphResult::Failed) {
            metrics = GlyphMetrics{};
            // A code with no glyph still gets an advance: at height 15, 15 for a two-byte code and
            // 7 for a one-byte code.
            metrics.cellIncX = code > 0xFF ? height_ : height_ / 2;
            if (glyph) metrics.cellIncX = glyph->metrics.cellIncX;
            return GlyphResult::Failed;
        }
        metrics = glyph->metrics;
        int w = metrics.blackBoxWidth, h = metrics.blackBoxHeight;
        int pitch = GlyphPitch(w);
        // The metrics are already set here, so the caller learns the box size although no pixel is
        // written.
        if (glyph->result == GlyphResult::TooLarge || static_cast<size_t>(pitch) * h > bufferSize)
            return GlyphResult::TooLarge;
        for (int r = 0; r < h; ++r) {
            std::memset(buffer + static_cast<size_t>(r) * pitch, 0, static_cast<size_t>(pitch));
            for (int c = 0; c < w; ++c) {
                size_t i = static_cast<size_t>(r) * w + c;
                // The source rows are w apart but the output rows pitch apart; levels missing from
                // a short vector read as 0.
                buffer[static_cast<size_t>(r) * pitch + c] = i < glyph->levels.size() ? glyph->levels[i] : 0;
            }
        }
        return GlyphResult::Ok;
    }

private:
    FakeGlyphSource& source_;
    int height_;
    bool vertical_;
};

}  // namespace

void FakeGlyphSource::SetSolidGlyph(uint32_t code, int w, int h, uint8_t level, int advance, int originX,
                                    int originY) {
    Glyph g;
    g.metrics.blackBoxWidth = w;
    g.metrics.blackBoxHeight = h;
    g.metrics.originX = originX;
    g.metrics.originY = originY;
    g.metrics.cellIncX = advance;
    g.levels.assign(static_cast<size_t>(w) * h, level);
    SetGlyph(code, std::move(g));
}

std::unique_ptr<GlyphFont> FakeGlyphSource::CreateFont(int height, bool vertical, int* error) {
    // A refused creation leaves the counters and the last height and direction as they were.
    if (createError) {
        if (error) *error = createError;
        return nullptr;
    }
    if (error) *error = 0;
    ++fontsCreated;
    lastHeight = height;
    lastVertical = vertical;
    return std::make_unique<FakeGlyphFont>(*this, height, vertical);
}

}  // namespace platform
