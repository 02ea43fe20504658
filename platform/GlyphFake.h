#pragma once
// A glyph source of fixed, hand-made glyphs for tests: each code gets the
// levels and metrics the test gives it, so the pixels a renderer draws can be
// worked out exactly. Every font created and every glyph asked for is
// recorded.

#include "platform/Glyph.h"

#include <map>
#include <vector>

namespace platform {

class FakeGlyphSource final : public GlyphSource {
public:
    struct Glyph {
        GlyphMetrics metrics;          // blackBoxWidth x blackBoxHeight levels below
        std::vector<uint8_t> levels;   // row-major, unpadded, in the format's scale
        GlyphResult result = GlyphResult::Ok;
    };
    struct Request {
        int height;
        bool vertical;
        uint32_t code;
        GlyphFormat format;
    };

    // Ascent of every font: by default three quarters of the height.
    int ascent = -1;
    // Nonzero: font creation fails with this error number.
    int createError = 0;

    void SetGlyph(uint32_t code, Glyph glyph) { glyphs_[code] = std::move(glyph); }
    // A w x h block of one level with the given advance and origin.
    void SetSolidGlyph(uint32_t code, int w, int h, uint8_t level, int advance, int originX = 0,
                       int originY = 0);

    std::unique_ptr<GlyphFont> CreateFont(int height, bool vertical, int* error) override;

    std::vector<Request> requests;
    int fontsCreated = 0;
    int fontsAlive = 0;
    int lastHeight = 0;
    bool lastVertical = false;

    const Glyph* Find(uint32_t code) const {
        auto it = glyphs_.find(code);
        return it == glyphs_.end() ? nullptr : &it->second;
    }
    int AscentFor(int height) const { return ascent >= 0 ? ascent : height * 3 / 4; }

private:
    std::map<uint32_t, Glyph> glyphs_;
};

}  // namespace platform
