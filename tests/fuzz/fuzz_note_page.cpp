// Notebook and inference text pages on any bytes: byte 0 chooses the page
// (bit 0: the notebook's page or the inference choice's, bit 1: the top at
// y 297 or at y 255); the rest is the member as stored. The text is laid out
// once with a checking pen, which must stay inside the page area (no pen
// below its last line, none left of its left edge), then drawn into the
// 800 x 600 back surface through the glyph renderer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "investigation/notebook/NoteTextPage.h"
#include "platform/Platform.h"
#include "script/SceneEngine.h"
#include "tests/fuzz/FuzzGlyphs.h"

namespace {

struct World {
    fuzzing::BoxGlyphSource glyphs;
    Image back;
    NoteTextPage page;
    World() {
        platform::SetHeadless(true);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gSceneEngine = new SceneEngine(nullptr);
        back.Create(nullptr, 800, 600, 24);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    const uint8_t choice = size ? data[0] : 0;
    if (size) {
        ++data;
        --size;
    }
    if (size > kNotePageSizeLimit) return 0;
    // The buffer a load makes: the member's bytes and one zero byte.
    char* text = new char[size + 1]();
    if (size) std::memcpy(text, data, size);
    const int top = (choice & 2) ? 255 : 297;

    const int lastLine = kNotePageBottom - kNotePageFontHeight;
    LayOutNotePage(text, top, [&](int16_t x, int16_t y, const char* ch) {
        if (y < top || y > lastLine || x < kNotePageLeft) std::abort();
        if (ch < text || ch >= text + size + 1) std::abort();
        return int(uint8_t(ch[0]) % 40);
    });

    if (choice & 1) {
        delete[] gSceneEngine->inferenceTextPage;
        gSceneEngine->inferenceTextPage = text;
        InferenceTextPage::Draw(&w.back, top);
    } else {
        delete[] w.page.text;
        w.page.text = text;
        w.page.Draw(&w.back, top);
    }
    if (gGlyphRenderer->height != 24) std::abort();
    return 0;
}
