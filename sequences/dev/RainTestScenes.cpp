// The rain test scenes: a far layer of thin streaks that land on ground
// lines by their depth and splash, and a near layer of wider, faster streaks
// in front of the characters. RainTestScene shows the rain around a fixed
// layer of two character pictures; RainExpressionTestScene around two
// characters whose faces the mouse buttons step through a sheet of
// expression cells, under a message window with a typed line.

#include "sequences/dev/DevScenes.h"

#include "frame/InputState.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"
#include "screens/ScreenConventions.h"
#include "sequences/dev/DevSceneCommon.h"

#include <string>

namespace {

constexpr int kBackgroundSlot = 1;
constexpr int kStreakSlot = 2;    // "bmp\\rain.bmp": the first one or two columns
constexpr int kCharacterASlot = 3;
constexpr int kSplashSlot = 4;    // "bmp\\rain-drop01.bmp": three 20 x 16 cells
constexpr int kCharacterBSlot = 7;
constexpr int kFaceASlot = 8;
constexpr int kFaceBSlot = 9;
constexpr int kWindowSlot = 10;   // "system\\window.bmp"
constexpr int kLayerSlot = 20;    // the 800 x 600 character layer with alpha

constexpr int kWindowY = 480;
constexpr int kFarFall = 48;   // pixels per frame
constexpr int kNearFall = 64;
constexpr int kNearLevel = 128;
constexpr uint32_t kSplashCellMs = 100;

// A character of the expression scene: its body centred on x bodyX at the
// top of the layer, and its face, a sheet of expression cells five to a row,
// at (faceX - the body's width / 2, faceY).
struct Character {
    int bodySlot;
    int bodyX;
    int faceSlot;
    int faceX, faceY;
    int faceWidth, faceHeight;
    int expressions;
};
constexpr Character kCharacterA{kCharacterASlot, 200, kFaceASlot, 424, 160, 120, 84, 11};
constexpr Character kCharacterB{kCharacterBSlot, 600, kFaceBSlot, 770, 176, 106, 94, 14};

// The narration line typed into the expression scene's window: 43
// full-width characters, 28 to a row.
constexpr const char* kNarrationUtf8 =
    "雨は夜更けになっても止まず、窓を叩く音だけが静かな事務所の中に、いつまでも響いていた。";
constexpr int kCharactersPerRow = 28;
constexpr int kRowStep = 34;

struct RainScene {
    RainSceneState state;
    BlendOps* blend = nullptr;
};
RainScene gRain;
RainScene gRainFaces;

// Every random value of the rain: the generator's next value times the
// millisecond clock, as an unsigned 32-bit product.
uint32_t RainRandom() {
    return static_cast<uint32_t>(platform::NextRandom()) * platform::TimeGetTime();
}

void SpawnAll(RainSceneState& s) {
    for (RainDrop& drop : s.drops) SpawnRainDrop(drop, true);
}

void DrawRain(RainSceneState& s, bool far) {
    Image* back = devscene::Back();
    Image* streak = devscene::Slot(kStreakSlot);
    if (far) {
        for (int i = kFarDropFirst; i < kFarDropFirst + kLayerDropCount; ++i)
            FarRainDropFrame(s.drops[i], back, streak, devscene::Slot(kSplashSlot));
    } else {
        for (int i = kNearDropFirst; i < kNearDropFirst + kLayerDropCount; ++i)
            NearRainDropFrame(s.drops[i], back, streak);
    }
}

void LoadCommon(platform::Window* window, const char* background) {
    devscene::Load(kBackgroundSlot, background, window);
    devscene::Load(kStreakSlot, "bmp\\rain.bmp", window);
}

Image* NewLayer(platform::Window* window) {
    Image* layer = devscene::Create(kLayerSlot, screen::kScreenWidth, screen::kScreenHeight, window);
    if (layer) layer->Fill(-1, nullptr);
    return layer;
}

void Over(BlendOps* blend, Image* layer, int x, int y, Image* picture, int sx, int sy, int w, int h) {
    if (blend && picture) blend->AlphaOver(layer, x, y, picture, sx, sy, w, h, 0);
}

int WidthOf(Image* image) { return image ? image->Width() : 0; }

// ---- RainTestScene

void BuildRain(platform::Window* window) {
    LoadCommon(window, "bmp\\bg13a.bmp");
    Image* a = devscene::Load(kCharacterASlot, "bmp\\chy0101.bmp", window);
    Image* b = devscene::Load(kCharacterBSlot, "chara\\tkt0101.bmp", window);
    devscene::Load(kSplashSlot, "bmp\\rain-drop01.bmp", window);
    devscene::Load(kWindowSlot, "system\\window.bmp", window);
    delete gRain.blend;
    gRain.blend = new BlendOps;
    Image* layer = NewLayer(window);
    Over(gRain.blend, layer, 100, 0, a, 0, 0, WidthOf(a), a ? a->Height() : 0);
    Over(gRain.blend, layer, 300, 0, b, 0, 0, WidthOf(b), b ? b->Height() : 0);
    SpawnAll(gRain.state);
    gRain.state.step = 1;
}

void DrawRainFrame() {
    Image* back = devscene::Back();
    if (!back) return;
    back->BlitOpaque(devscene::Slot(kBackgroundSlot), 0, 0, nullptr, nullptr, nullptr);
    if (gRain.state.farRain) DrawRain(gRain.state, true);
    back->BlitAlpha(devscene::Slot(kLayerSlot), 0, 0, nullptr, nullptr, nullptr);
    if (gRain.state.nearRain) DrawRain(gRain.state, false);
    back->BlitAlpha(devscene::Slot(kWindowSlot), 0, kWindowY, nullptr, nullptr, nullptr);
}

// ---- RainExpressionTestScene

void Compose(Image* layer, const Character& c, int expression) {
    Image* body = devscene::Slot(c.bodySlot);
    const int w = WidthOf(body);
    Over(gRainFaces.blend, layer, c.bodyX - w / 2, 0, body, 0, 0, w, body ? body->Height() : 0);
    Over(gRainFaces.blend, layer, c.faceX - w / 2, c.faceY, devscene::Slot(c.faceSlot), (expression % 5) * c.faceWidth,
         (expression / 5) * c.faceHeight, c.faceWidth, c.faceHeight);
}

void TypeNarration(Image* window) {
    if (!gGlyphRenderer || !window) return;
    gGlyphRenderer->SetFont(24, 0);
    const std::string line = platform::Utf8ToCp932(kNarrationUtf8);
    int penX = 0, penY = 0, count = 0;
    for (size_t i = 0; i + 1 < line.size();) {
        if (!(static_cast<uint8_t>(line[i]) & 0x80)) {
            ++i;  // the line holds double-byte characters only
            continue;
        }
        penX += gGlyphRenderer->DrawGlyph(window, 52 + penX, 16 + penY, line.c_str() + i, 0xFFFFFF);
        i += 2;
        if (++count % kCharactersPerRow == 0) {
            penX = 0;
            penY += kRowStep;
        }
    }
}

void BuildRainFaces(platform::Window* window) {
    LoadCommon(window, "bmp\\bg01a.bmp");
    devscene::Load(kCharacterASlot, "chara\\chy0201.bmp", window);
    devscene::Load(kFaceASlot, "chara\\chy0202.bmp", window);
    devscene::Load(kCharacterBSlot, "chara\\tkt0201.bmp", window);
    devscene::Load(kFaceBSlot, "chara\\tkt0202.bmp", window);
    devscene::Load(kSplashSlot, "bmp\\rain-drop01.bmp", window);
    Image* windowPicture = devscene::Load(kWindowSlot, "system\\window.bmp", window);
    delete gRainFaces.blend;
    gRainFaces.blend = new BlendOps;
    Image* layer = NewLayer(window);
    gRainFaces.state.expressionA = 0;
    gRainFaces.state.expressionB = 0;
    Compose(layer, kCharacterA, gRainFaces.state.expressionA);
    SpawnAll(gRainFaces.state);
    TypeNarration(windowPicture);
    gRainFaces.state.step = 1;
}

void DrawRainFacesFrame() {
    RainSceneState& s = gRainFaces.state;
    Image* back = devscene::Back();
    if (!back) return;
    back->BlitOpaque(devscene::Slot(kBackgroundSlot), 0, 0, nullptr, nullptr, nullptr);
    if (s.farRain) DrawRain(s, true);
    // Only the left 400 columns of the layer: character A and whatever of
    // character B reaches into them.
    const Rect32 left{0, 0, 400, 600};
    back->BlitAlpha(devscene::Slot(kLayerSlot), 0, 0, &left, nullptr, nullptr);
    if (s.nearRain) DrawRain(s, false);
    Image* windowPicture = devscene::Slot(kWindowSlot);
    BlitAlpha(back, 0, kWindowY, windowPicture, 0, 0, WidthOf(windowPicture),
              windowPicture ? windowPicture->Height() : 0);
    InputState* in = gInputState;
    if (!in) return;
    if (in->click) {
        in->click = 0;
        s.expressionA = static_cast<uint8_t>((s.expressionA + 1) % kCharacterA.expressions);
        if (Image* layer = devscene::Slot(kLayerSlot)) layer->Fill(-1, nullptr);
        s.step = 2;
    }
    if (in->cancel) {
        in->cancel = 0;
        s.expressionB = static_cast<uint8_t>((s.expressionB + 1) % kCharacterB.expressions);
        if (Image* layer = devscene::Slot(kLayerSlot)) layer->Fill(-1, nullptr);
        s.step = 2;
    }
}

}  // namespace

void SpawnRainDrop(RainDrop& d, bool atBuild) {
    d.x = static_cast<int16_t>(RainRandom() % 800);
    if (atBuild) d.y = static_cast<int16_t>(static_cast<int32_t>(RainRandom() % 960) - 480);
    d.depth = static_cast<int16_t>(RainRandom() % 128);
    d.length = static_cast<int16_t>(d.depth / 2 + 240);
    d.groundSpan = d.length;
    if (!atBuild) d.y = static_cast<int16_t>(-(d.depth / 2 + 240));
    d.splashing = 0;
    d.splashFrame = 0;
    d.splashTime = 0;
}

void FarRainDropFrame(RainDrop& d, Image* back, Image* streak, Image* splash) {
    BlitAlphaFade(back, d.x, d.y, streak, 0, 0, 1, d.length, d.depth);
    d.y = static_cast<int16_t>(d.y + kFarFall);
    if (d.y + d.groundSpan < d.depth + 472) return;  // still falling
    // Landed on its ground line: the streak sinks into the ground with its
    // bottom edge in place.
    d.length = static_cast<int16_t>(d.length - kFarFall);
    if (d.length < 1) {
        SpawnRainDrop(d, false);
    } else if (d.splashing && d.splashFrame < 3) {
        const int w = ((10 * d.depth) >> 6) + 10;
        const int h = (d.depth >> 3) + 8;
        BlitAlphaFadeStretch(back, d.x - w / 2, 464 + d.depth - (d.depth >> 3), w, h, splash, 20 * d.splashFrame, 0,
                             20, 16, d.depth + 100);
        const uint32_t now = platform::TimeGetTime();
        if (now - static_cast<uint32_t>(d.splashTime) > kSplashCellMs) {
            d.splashTime = static_cast<int32_t>(now);
            if (d.splashFrame < 3) ++d.splashFrame;
        }
    }
    if (!d.splashing) {
        d.splashing = 1;
        d.splashTime = static_cast<int32_t>(platform::TimeGetTime());
    }
}

void NearRainDropFrame(RainDrop& d, Image* back, Image* streak) {
    BlitAlphaFade(back, d.x, d.y, streak, 0, 0, 2, d.length, kNearLevel);
    d.y = static_cast<int16_t>(d.y + kNearFall);
    if (d.y >= 600) SpawnRainDrop(d, false);
}

void RainTestScene(platform::Window* window) {
    switch (gRain.state.step) {
        case 0: BuildRain(window); break;
        case 1: DrawRainFrame(); break;
        case 2:
            // Reached by none of the scene's own steps: a click (left set)
            // builds everything anew.
            if (gInputState && gInputState->click) {
                delete gRain.blend;
                gRain.blend = nullptr;
                gRain.state.step = 0;
            }
            break;
        default: break;
    }
}

void RainExpressionTestScene(platform::Window* window) {
    switch (gRainFaces.state.step) {
        case 0: BuildRainFaces(window); break;
        case 1: DrawRainFacesFrame(); break;
        case 2: {
            Image* layer = devscene::Slot(kLayerSlot);
            Compose(layer, kCharacterA, gRainFaces.state.expressionA);
            Compose(layer, kCharacterB, gRainFaces.state.expressionB);
            gRainFaces.state.step = 1;
            break;
        }
        default: break;
    }
}

const RainSceneState& RainTestSceneState() { return gRain.state; }
const RainSceneState& RainExpressionTestSceneState() { return gRainFaces.state; }

namespace devscene {
void ResetRain() {
    delete gRain.blend;
    delete gRainFaces.blend;
    gRain = RainScene{};
    gRainFaces = RainScene{};
}
}  // namespace devscene
