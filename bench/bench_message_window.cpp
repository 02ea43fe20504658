// The message window's per-frame cost: composing the bottom window over the
// 800 x 600 scene while a message is typed, the same window at a click wait
// (its body kept from the pass before), and typing a
// full 255-byte message into the text layer at once, with the glyph cache
// (BM_TypeFullMessage/1) and without it, FreeType rendering every glyph
// (BM_TypeFullMessage/0, the reference: also timed at start, so that both
// report x_uncached, their CPU time over the uncached typing's).

#include "bench/BenchRatio.h"
#include "tools/lib/EngineWorld.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Glyph.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

Image* Solid(int w, int h, int colour, uint8_t alpha) {
    Image* img = new Image();
    img->Create(nullptr, w, h, 32);
    img->FillRect(0, 0, w, h, colour);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img->PixelAddress(x, y)[3] = alpha;
    return img;
}

struct World {
    World() {
        platform::SetHeadless(true);
        CreateEngineWorld();
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(24, 0);
        auto replace = [](Image*& slot, Image* img) {
            delete slot;
            slot = img;
        };
        replace(gWindowBaseImage, Solid(800, 120, 0x142040, 255));
        replace(gWindowFrameImage, Solid(800, 120, 0xB8C8E8, 40));
        replace(gTextLayerTemplate, Solid(800, 120, 0, 0));
        replace(gTextLayerImage, Solid(800, 120, 0, 0));
        replace(gButtonBarImage, Solid(80, 158, 0xB8C8E8, 128));
        replace(gNamePlateBaseImage, Solid(160, 38, 0x283858, 255));
        replace(gSpeakerNameCellsImage, Solid(640, 260, 0xFFFFFF, 200));
        replace(gWindowPartsImage, Solid(600, 62, 0xE8C070, 200));
        replace(gClickWaitIconImage, Solid(480, 60, 0x4080FF, 180));
        gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, 0x305070);
        gSceneManager->mode = GameMode::Message;
        gSceneEngine->messageWindowShown = 1;
        gSceneEngine->speakerIndex = 2;
        gSceneEngine->modeStep = 3;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// The whole window composed over the scene, as on every frame while a
// message is typed: the text layer is written before each pass (one pixel,
// as a new glyph would), so the pass cannot copy the body it kept.
void BM_DrawMessageWindow(benchmark::State& state) {
    TheWorld();
    uint32_t value = 0;
    for (auto _ : state) {
        gTextLayerImage->SetPixel(0, 0, ++value & 0xFF);
        gSceneEngine->DrawMessageWindow();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMessageWindow)->Unit(benchmark::kMicrosecond);

// The window at a click wait, nothing written between the passes: the kept
// body stands and only the click-wait icon steps.
void BM_DrawMessageWindowKept(benchmark::State& state) {
    TheWorld();
    gSceneEngine->DrawMessageWindow();
    for (auto _ : state) {
        gSceneEngine->DrawMessageWindow();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMessageWindowKept)->Unit(benchmark::kMicrosecond);

const std::string& FullMessage() {
    static const std::string text = [] {
        std::string t;
        const std::string a = platform::Utf8ToCp932("雨");
        while (t.size() + a.size() <= 255) t += a;
        return t;
    }();
    return text;
}

void TypeFullMessage() {
    gSceneEngine->SetCurrentMessage(FullMessage().c_str());
    gSceneEngine->modeStep = 0;
    for (int i = 0; i < 3; ++i) gSceneEngine->TypeMessageWindowed(gSceneEngine->currentMessage);
}

double UncachedTypingSeconds() {
    static const double seconds = [] {
        TheWorld();
        gSystemData.textSpeed = 100;
        platform::SetGlyphCacheEnabled(false);
        const double t = benchratio::ReferenceSeconds(TypeFullMessage, 3);
        platform::SetGlyphCacheEnabled(true);
        return t;
    }();
    return seconds;
}

// Arg 1: with the glyph cache; 0: without.
void BM_TypeFullMessage(benchmark::State& state) {
    TheWorld();
    const double reference = UncachedTypingSeconds();
    gSystemData.textSpeed = 100;
    platform::SetGlyphCacheEnabled(state.range(0) == 1);
    for (auto _ : state) TypeFullMessage();
    platform::SetGlyphCacheEnabled(true);
    benchratio::ReportRatio(state, "x_uncached", reference);
}
BENCHMARK(BM_TypeFullMessage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
