// The notebook's text page: laying out and drawing a page of the largest
// size accepted (1 MiB) costs what a full page area costs, whatever the
// length beyond it; a short page for comparison. The glyphs come from the
// real font, as in the game.

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "investigation/notebook/NoteTextPage.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string Page(size_t bytes) {
    std::string text;
    while (text.size() + 2 <= bytes) text += "\x82\xA0";
    return text;
}

void DrawPage(benchmark::State& state, size_t bytes) {
    platform::SetHeadless(true);
    static GlyphRenderer* glyphs = new GlyphRenderer(nullptr);
    gGlyphRenderer = glyphs;
    Image back;
    back.Create(nullptr, 800, 600, 24);
    const std::string text = Page(bytes);
    for (auto _ : state) {
        DrawNotePageText(text.c_str(), &back, 297);
        benchmark::DoNotOptimize(back.PixelAddress(436, 297));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_NotePageFull(benchmark::State& state) { DrawPage(state, 2 * 19 * 11); }
void BM_NotePage1MiB(benchmark::State& state) { DrawPage(state, kNotePageSizeLimit); }

}  // namespace

BENCHMARK(BM_NotePageFull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NotePage1MiB)->Unit(benchmark::kMicrosecond);
