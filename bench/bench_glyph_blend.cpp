// Text and blend costs of one frame: a 46-character line of text at height
// 24, the weighted quadrilateral mapping of an 800 x 600 picture, and the two
// blends that cover the whole screen.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/BlendOps.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/TextCodec.h"

namespace {

std::unique_ptr<Image> MakePicture(int w, int h, uint32_t seed) {
    auto image = std::make_unique<Image>();
    image->Create(nullptr, w, h, 24);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image->PixelAddress(0, y));
        for (int x = 0; x < w; ++x) row[x] = (uint32_t(x) * 2654435761u) ^ (uint32_t(y) * 40503u) ^ seed;
    }
    return image;
}

void BM_DrawGlyphLine(benchmark::State& state) {
    // 46 characters, kana and kanji with punctuation, as the bottom window draws them.
    const std::string line = platform::Utf8ToCp932(
        "今日は朝から雨が降っていた。探偵事務所の窓から見える街は、灰色の霧に包まれて静かだった。私は机の上の古い手紙を");
    GlyphRenderer renderer(nullptr);
    renderer.SetFont(24, 0);
    auto layer = MakePicture(800, 160, 0);
    int characters = 0;
    for (auto _ : state) {
        int x = 52;
        characters = 0;
        for (size_t i = 0; i < line.size() && characters < 46; ++characters) {
            x += renderer.DrawGlyph(layer.get(), x % 760, 16, line.c_str() + i, 0xFFFFFF);
            i += static_cast<uint8_t>(line[i]) >= 0x80 ? 2 : 1;
        }
        benchmark::DoNotOptimize(layer->PixelAddress(0, 0));
    }
    state.counters["chars"] = characters;
    state.SetItemsProcessed(state.iterations() * characters);
}
BENCHMARK(BM_DrawGlyphLine);

void BM_MapQuadWeighted(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 1), src = MakePicture(800, 600, 2);
    const ImagePoint srcQuad[4] = {{0, 0}, {799, 0}, {0, 599}, {799, 599}};
    // A gently turned quad that covers most of the screen.
    const ImagePoint dstQuad[4] = {{40, 10}, {790, 60}, {10, 560}, {760, 590}};
    for (auto _ : state) {
        dst->MapQuadWeighted(src.get(), srcQuad, dstQuad, 0x808080, 0x7F7F7F, nullptr, 0);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_MapQuadWeighted);

void BM_AlphaOverFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 3), src = MakePicture(800, 600, 4);
    BlendOps ops;
    for (auto _ : state) {
        ops.AlphaOver(dst.get(), 0, 0, src.get(), 0, 0, 800, 600, 255);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_AlphaOverFullScreen);

void BM_AddAlphaStretchedFullScreen(benchmark::State& state) {
    auto dst = MakePicture(800, 600, 5), src = MakePicture(400, 300, 6);
    BlendOps ops;
    for (auto _ : state) {
        ops.AddAlphaStretched(dst.get(), 0, 0, 800, 600, src.get(), 0, 0, 400, 300, 128);
        benchmark::DoNotOptimize(dst->PixelAddress(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_AddAlphaStretchedFullScreen);

}  // namespace
