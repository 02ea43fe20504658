// The effect sequence test: one long, hand-timed run of picture effects with
// sound effects: flash wipes through rule pictures, a run of panels cut
// from one sheet, a squeeze that opens and closes a picture (flat, then
// turned), chains of crossfades and rule wipes, a slow pan with three fades,
// an eye glint that leaves a falling trail of 64 after-images, slides,
// overlay flashes and a zooming crossfade into white. It holds its last
// frame, and a click there plays it again from the build.

#include "sequences/dev/DevScenes.h"

#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "graphics/Trig.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "sequences/dev/DevSceneCommon.h"
#include "sound/SoundPlayers.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr int kW = screen::kScreenWidth;
constexpr int kH = screen::kScreenHeight;
constexpr int kLargeW = 1024;  // the work pictures of the turned squeeze
constexpr int kLargeH = 768;

constexpr int kPlayers = 4;
constexpr const char* kSounds[kPlayers] = {"se056.ogg", "se057.ogg", "se058.ogg", "se005.ogg"};

// Panels of the sheet in slot 3, stretched over the screen.
constexpr int kPanelW = 454;
constexpr int kPanelH = 340;

// The eye sprite: 64 x 64, its glow centred on (476, 134).
constexpr int kEye = 64;
constexpr int kEyeX = 476;
constexpr int kEyeY = 134;

EffectSequenceState gSeq;
platform::Window* gWindow = nullptr;

Image* S(int slot) { return devscene::Slot(slot); }
Image* Back() { return devscene::Back(); }

uint32_t E() { return screen::Now() - static_cast<uint32_t>(gSeq.stepStart); }
int64_t Over(int64_t k, uint32_t duration) { return devscene::Over(E(), k, duration); }
// The table sine of whole degrees.
double Sin(int64_t degrees) { return LookupSin(static_cast<int>(degrees % 180)); }
using devscene::Trunc;

void Next(uint8_t step) {
    gSeq.stepStart = static_cast<int32_t>(screen::Now());
    gSeq.step = step;
}

// Copy A to B.
void Copy(Image* a, Image* b) { Blit(b, 0, 0, a, 0, 0, kW, kH); }
Image* NewBlack(int slot, int w = kW, int h = kH) { return devscene::CreateBlack(slot, w, h, gWindow); }
// A new 800 x 600 picture holding a copy of a. The copy is made before the
// slot is replaced, so a may be the slot's own picture.
Image* NewHolding(int slot, Image* a) {
    auto* image = new Image;
    image->Create(gWindow, kW, kH, 24);
    Copy(a, image);
    ReplaceImageSlot(slot, image);
    return image;
}
void Load(int slot, const char* path) { devscene::Load(slot, path, gWindow); }
void Rule(const char* path) {
    delete gRuleImage;
    gRuleImage = new Image;
    gRuleImage->LoadFile(gWindow, path);
}
void FillBackBlack() {
    if (Image* back = Back()) back->FillRect(0, 0, kW, kH, 0);
}

void Wipe(int effect, Image* next, Image* current, int64_t progress) {
    RunTransition(effect, Back(), next, current, 0, 0, 0, 0, kW, kH, static_cast<int>(progress), 0);
}

void Se(int k) {
    if (SePlayer* player = gSePlayers[k]) player->Play(false);
}

void DeletePlayers() {
    for (int k = 0; k < kPlayers; ++k) StopAndDeleteSe(k);
}

BlendOps* Blend() { return gBlendOps; }

void Panel(int x, int y, int level) {
    if (BlendOps* b = Blend()) b->AddAlphaStretched(Back(), 0, 0, kW, kH, S(3), x, y, kPanelW, kPanelH, level);
}

// ---- Step 0

// The pictures the build loads, in its order, and its rule picture.
constexpr screen::SlotPicture kBuildPictures[] = {
    {2, "bmp\\f036bk3.bmp"},  {3, "bmp\\01f.bmp"},     {4, "bmp\\f036bk3-1.bmp"},
    {11, "bmp\\test001.bmp"}, {12, "bmp\\test002.bmp"}, {13, "bmp\\test003.bmp"},
    {14, "bmp\\test004.bmp"}, {15, "bmp\\test005.bmp"},
};
constexpr const char* kBuildRule = "bmp\\mask32.bmp";

void ReadBuildPicturesAhead() {
    screen::PrefetchSlots(kBuildPictures);
    PrefetchPicture(kBuildRule);
}

void Build() {
    NewBlack(0);
    Copy(NewBlack(1), Back());
    for (const screen::SlotPicture& p : kBuildPictures) Load(p.slot, p.path);
    Rule(kBuildRule);
    DeletePlayers();
    for (int k = 0; k < kPlayers; ++k) {
        SePlayer* player = new (std::nothrow) SePlayer();
        gSePlayers[k] = player;
        if (!player) continue;
        player->Open(kSounds[k]);
        player->SetVolume(gSystemData.seVolume);
    }
    Se(1);
    gSeq.phaseFlag = 0;
    Next(1);
}

// ---- Steps 1 to 4: flash wipes from black through the rule picture

void FlashWipe(int flashSlot, bool multiply, uint32_t D, uint32_t W) {
    const int64_t u = Over(180, D);
    if (u <= 180) {
        Image* flash = S(flashSlot);
        Image* work = S(1);
        Copy(flash, work);
        const int level = std::min(Trunc(255 * Sin(u)), 255);
        if (BlendOps* b = Blend()) {
            if (multiply) b->Multiply(work, 0, 0, flash, 0, 0, kW, kH, level);
            else b->AddScaled(work, 0, 0, flash, 0, 0, kW, kH, level);
        }
        Wipe(40, work, S(0), std::min<int64_t>(Over(255, W), 255));
        return;
    }
    switch (gSeq.step) {
        case 1:
            Rule("bmp\\mask34.bmp");
            Copy(NewHolding(1, S(2)), Back());
            Se(1);
            Next(2);
            break;
        case 2:
            Rule("bmp\\mask33.bmp");
            Copy(NewHolding(1, S(4)), Back());
            Se(0);
            Next(3);
            break;
        case 3:
            Rule("bmp\\Mask35.bmp");
            Copy(NewHolding(1, S(3)), Back());
            Load(3, "bmp\\f036bk2-1.bmp");
            Se(2);
            Next(4);
            break;
        case 4:
            Copy(NewHolding(1, S(3)), Back());
            Load(2, "bmp\\f036bk2-1.bmp");
            Load(3, "bmp\\sample003.bmp");
            NewBlack(4);
            Se(3);
            Next(5);
            break;
        default: break;
    }
}

// ---- Steps 5 to 10: the panels of the sheet, each in 80 ms

struct PanelStep {
    int outX, outY;  // -1: none
    int inX, inY;
};
constexpr PanelStep kPanels[6] = {
    {-1, -1, 0, 0}, {0, 0, 454, 0}, {454, 0, 0, 340}, {0, 340, 454, 340}, {454, 340, 0, 680}, {0, 680, -1, -1},
};

void PanelRun() {
    const PanelStep& p = kPanels[gSeq.step - 5];
    const int I = static_cast<int>(std::min<int64_t>(Over(255, 80), 255));
    if (Over(90, 80) <= 90) {
        Copy(S(4), Back());
        if (p.outX >= 0) Panel(p.outX, p.outY, 255 - I);
        if (p.inX >= 0) Panel(p.inX, p.inY, I);
        return;
    }
    if (gSeq.step < 10) {
        Copy(S(4), Back());
        Panel(p.inX, p.inY, I);
        Next(static_cast<uint8_t>(gSeq.step + 1));
        return;
    }
    Load(2, "bmp\\sample004.bmp");
    NewBlack(4, kLargeW, kLargeH);
    NewBlack(0, kLargeW, kLargeH);
    FillBackBlack();
    Se(2);
    Next(11);
}

// ---- Steps 11 and 12: the squeeze, two halves each

// The right half of slot 2 opened from a line across the middle (first
// half), then closed toward the middle while its source window slides to
// the picture's left edge (second half), added twice into dst.
void Squeeze(Image* dst, int fullW, int fullH, int64_t b, int64_t c, int64_t cSource, int level) {
    BlendOps* blend = Blend();
    if (!blend) return;
    for (int pass = 0; pass < 2; ++pass) {
        const int L = pass == 0 ? 255 : level;
        if (gSeq.phaseFlag == 0)
            blend->AddStretched(dst, 0, static_cast<int>(fullH / 2 - (b >> 1)), static_cast<int>(c),
                                static_cast<int>(b), S(2), 400, 0, 400, 600, L);
        else
            blend->AddStretched(dst, 0, static_cast<int>(b >> 1), fullW, static_cast<int>(fullH - b), S(2),
                                static_cast<int>(400 - (cSource >> 1)), 0, 400, 600, L);
    }
}

// The two halves of a squeeze step, each ms long: draw(ms, level) draws every
// frame of either half, the level rising and falling with the sine of the
// half's progress, and the end of the first half starts the second. The end
// of the second clears the back surface and slot 0 and loads the next rule
// picture; only then is the result true.
bool SqueezeHalves(uint32_t ms, void (*draw)(uint32_t ms, int level)) {
    const int64_t K = Over(180, ms);
    if (K <= 180) {
        draw(ms, std::min(Trunc(255 * Sin(K)), 255));
        return false;
    }
    if (gSeq.phaseFlag == 0) {
        gSeq.phaseFlag = 1;
        gSeq.stepStart = static_cast<int32_t>(screen::Now());
        return false;
    }
    FillBackBlack();
    NewBlack(0, kLargeW, kLargeH);
    Rule("bmp\\Mask03.bmp");
    gSeq.phaseFlag = 0;
    return true;
}

void DrawSqueezeFlat(uint32_t ms, int level) {
    const int64_t c = Over(800, ms);
    FillBackBlack();
    Squeeze(Back(), kW, kH, Over(600, ms), c, c, level);
}

void DrawSqueezeTurned(uint32_t ms, int level) {
    Image* work = S(4);
    Image* turned = S(0);
    if (work) work->FillRect(0, 0, work->Width(), work->Height(), 0);
    Squeeze(work, kLargeW, kLargeH, Over(768, ms), Over(1024, ms), Over(800, ms), level);
    if (work && turned) {
        const Rect32 whole{0, 0, work->Width(), work->Height()};
        turned->RotateZoomOpaque(work, &whole, (turned->Width() - work->Width()) / 2 + 35,
                                 (turned->Height() - work->Height()) / 2 - 60, 46, 0x10000, 4, nullptr);
    }
    Blit(Back(), 0, 0, turned, 124, 84, kW, kH);
}

void SqueezeFlat() {
    if (!SqueezeHalves(100, DrawSqueezeFlat)) return;
    Se(0);
    Next(12);
}

void SqueezeTurned() {
    if (SqueezeHalves(150, DrawSqueezeTurned)) Next(13);
}

// ---- Steps 13 to 18 and 25 to 33: wipes and crossfades between slots

struct WipeStep {
    uint8_t step;
    uint8_t effect;
    uint32_t ms;
    int next;
    int current;
};
constexpr WipeStep kWipes[] = {
    {13, 0, 150, 11, 0},   {14, 0, 300, 12, 0},    {15, 40, 3000, 13, 0},  {16, 0, 1000, 14, 0},
    {17, 0, 1000, 15, 0},  {18, 40, 1000, 1, 15},  {25, 40, 2000, 11, 1},  {26, 40, 1000, 12, 11},
    {27, 0, 100, 12, 11},  {28, 0, 100, 13, 12},   {29, 0, 100, 14, 13},   {30, 0, 100, 15, 14},
    {31, 0, 100, 15, 14},  {33, 0, 100, 17, 15},
};

const WipeStep* FindWipe(uint8_t step) {
    for (const WipeStep& w : kWipes)
        if (w.step == step) return &w;
    return nullptr;
}

void WipeRun(const WipeStep& w) {
    // Step 18 runs by its quarter-turn clock, which ends at the same moment.
    const bool running = w.step == 18 ? Over(90, w.ms) <= 90 : Over(255, w.ms) <= 255;
    if (running) {
        Wipe(w.effect, S(w.next), S(w.current), Over(255, w.ms));
        return;
    }
    if (w.step >= 13 && w.step <= 17) {
        Copy(S(w.next), S(0));
        Copy(S(w.next), Back());
    }
    switch (w.step) {
        case 17:
            NewBlack(1);
            Rule("bmp\\Mask17.bmp");
            Next(18);
            break;
        case 18:
            Copy(S(1), S(0));
            Copy(S(1), Back());
            Load(11, "bmp\\test006.bmp");
            Load(12, "bmp\\test007.bmp");
            Load(13, "bmp\\test008.bmp");
            Next(19);
            break;
        case 25:
            Copy(S(11), S(0));
            Copy(S(11), Back());
            Next(26);
            break;
        case 26:
            Load(12, "bmp\\f003b01.bmp");
            Next(27);
            break;
        case 31: Next(33); break;  // the crossfade of step 30 plays once more
        case 33: Next(34); break;
        default: Next(static_cast<uint8_t>(w.step + 1)); break;
    }
}

// ---- Step 19: the pan with three fades

void Pan() {
    if (Over(90, 9000) < 90) {
        const int x = static_cast<int>(std::min<int64_t>(Over(206, 9000), 206));
        const int L1 = Trunc(255 * Sin(std::min<int64_t>(Over(90, 500), 90)));
        const int L2 = Trunc(255 * Sin(std::min<int64_t>(Over(90, 6000), 90)));
        const int L3 = std::min(Trunc(255 * Sin(Over(90, 9000))), 255);
        Copy(S(1), Back());
        CrossFadeImages(Back(), 0, 0, S(12), S(1), x, 0, kW, kH, L1);
        CrossFadeImages(Back(), 0, 0, S(11), nullptr, x, 0, kW, kH, L2);
        CrossFadeImages(Back(), 0, 0, S(13), nullptr, x, 0, kW, kH, L3);
        return;
    }
    Blit(Back(), 0, 0, S(13), 206, 0, kW, kH);
    auto* block = new Image;
    block->Create(gWindow, kW, kH, 24);
    Blit(block, 0, 0, S(13), 206, 0, kW, kH);
    ReplaceImageSlot(11, block);
    Load(12, "bmp\\red_eye.bmp");
    Next(20);
}

// ---- Steps 21 and 22: the eye lights up, then the scene fades out

void AddEye(int size, int centreX, int centreY, int level) {
    if (BlendOps* b = Blend())
        b->AddAlphaStretched(Back(), centreX - size / 2, centreY - size / 2, size, size, S(12), 0, 0, kEye, kEye,
                             level);
}

void EyeLights() {
    const int64_t a = Over(90, 300);
    if (a >= 90) {
        Next(22);
        return;
    }
    const int A = Trunc(255 * Sin(a));
    const int s1 = Trunc(24 * Sin(a));
    const int s2 = Trunc(48 * Sin(Over(135, 300)));
    Copy(S(11), Back());
    AddEye(s1, kEyeX, kEyeY, A);
    AddEye(s2, kEyeX, kEyeY, A);
}

void SceneFades() {
    const int64_t a = Over(90, 500);
    if (a < 90) {
        const int64_t c = (a + 90) % 180;
        const int F = Trunc(255 * Sin(c));
        const int z = Trunc(24 * Sin(c));
        FillBackBlack();
        CrossFadeImages(Back(), 0, 0, S(11), nullptr, 0, 0, kW, kH, F);
        if (BlendOps* b = Blend()) b->AddAlphaStretched(Back(), 464, 122, 24, 24, S(12), 0, 0, kEye, kEye, F);
        AddEye(z, kEyeX, kEyeY, 255);
        return;
    }
    FillBackBlack();
    for (int i = 0; i < kGlintCount; ++i) {
        gSeq.glints[i] = Glint{};
        gSeq.glints[i].alpha = static_cast<int16_t>(255 - 4 * i);
    }
    gSeq.glints[0].started = 1;
    gSeq.glints[0].startTime = static_cast<int32_t>(screen::Now());
    Next(23);
}

// ---- Step 23: the glint trail

void GlintTrail() {
    const double deg = 3.14159265358979323846 / 180;
    const uint32_t now = screen::Now();
    FillBackBlack();
    for (int i = 0; i < kGlintCount; ++i) {
        Glint& g = gSeq.glints[i];
        if (g.started) {
            if (g.phase >= 180 && i != 0) {
                g.phase = 180;  // at the end of its path: gone
            } else {
                BlitAlphaFadeStretch(Back(), 464 - g.inset - g.x, 122 + g.y, g.size, g.size, S(12), 0, 0, kEye, kEye,
                                     g.alpha);
                const int p = g.phase;
                const double r = std::sin((p >> 1) * deg);
                g.x = static_cast<int16_t>(Trunc(g.reach * std::sin(2 * p * deg)));
                g.y = static_cast<int16_t>(Trunc(g.reach * r));
                g.inset = static_cast<int16_t>(Trunc(13 * r));
                g.size = static_cast<int16_t>(Trunc(64 * r));
                g.reach = static_cast<int16_t>(Trunc(75 * r));
                const int64_t phase = devscene::Over(now - static_cast<uint32_t>(g.startTime), 180, 500);
                g.phase = static_cast<int16_t>(std::min<int64_t>(phase, 32767));
                if (i == 0 && g.phase > 180) g.phase = 180;  // glint 0 stays at its end point
            }
        }
        if (i != 0 && !g.started && gSeq.glints[i - 1].phase > 1) {
            g.started = 1;
            g.startTime = static_cast<int32_t>(now);
        }
    }
    if (gSeq.glints[kGlintCount - 1].phase >= 180) {
        Image* end = NewBlack(1);
        BlitAlphaFadeStretch(end, 451, 197, kEye, kEye, S(12), 0, 0, kEye, kEye, 255);
        Next(24);
    }
}

// ---- Steps 35 to 37: the slides and the jolt

void SlideIn() {
    const int64_t P = Over(255, 300);
    if (P > 255) {
        Next(36);
        return;
    }
    const int64_t a = Over(90, 300) % 180;
    Copy(S(10), Back());
    CrossFadeImages(Back(), Trunc(32 * Sin(a)), 0, S(11), nullptr, 0, 400 - Trunc(200 * Sin(a)), kW, kH,
                    static_cast<int>(P));
}

void SlideOn() {
    const int64_t P = Over(255, 300);
    if (P > 255) {
        Next(37);
        return;
    }
    const int64_t a = Over(90, 300);
    const int dx = Trunc(32 * Sin((a + 90) % 180));
    const int sy = 200 - Trunc(200 * Sin(a % 180));
    Blit(Back(), dx, 0, S(11), 0, sy, kW, kH);
    CrossFadeImages(Back(), dx, 0, S(12), nullptr, 0, sy, kW, kH, static_cast<int>(P));
}

void Jolt() {
    const int64_t P = Over(255, 500);
    if (P <= 255) {
        const int o = -Trunc(16 * Sin(Over(180, 500) % 180));
        Blit(Back(), o, o, S(12), 0, 0, kW, kH);
        CrossFadeImages(Back(), o, o, S(13), nullptr, 0, 0, kW, kH, static_cast<int>(P));
        return;
    }
    Copy(S(13), Back());
    Load(11, "bmp\\sample0007.bmp");
    Load(12, "bmp\\sample0006.bmp");
    Load(13, "bmp\\f003c01.bmp");
    Load(14, "bmp\\f003c02.bmp");
    Load(15, "bmp\\f003c03.bmp");
    Load(16, "bmp\\f003c04.bmp");
    if (Image* white = devscene::Create(17, kW, kH, gWindow)) white->FillRect(0, 0, kW, kH, 0xFFFFFF);
    Rule("bmp\\mask34.bmp");
    NewBlack(1);
    Se(0);
    Next(38);
}

// ---- Steps 38 and 39: overlay flashes

void OverlayFlash(int overlaySlot) {
    const int64_t u = Over(180, 350);
    if (u <= 180) {
        const int L1 = Trunc(255 * Sin(Over(90, 350) % 180));
        const int L2 = std::min(Trunc(255 * Sin(u)), 255);
        const int64_t w = std::min<int64_t>(Over(255, 150), 255);
        Copy(S(13), S(1));
        if (BlendOps* b = Blend()) {
            b->AddAlphaStretched(S(1), 0, 0, kW, kH, S(overlaySlot), 0, 0, kW, kH, L1);
            b->AddAlphaStretched(S(1), 0, 0, kW, kH, S(overlaySlot), 0, 0, kW, kH, L2);
        }
        Wipe(40, S(1), S(13), w);
        return;
    }
    if (BlendOps* b = Blend()) b->AddAlphaStretched(S(13), 0, 0, kW, kH, S(overlaySlot), 0, 0, kW, kH, 255);
    Copy(S(13), S(1));
    Copy(S(13), Back());
    if (gSeq.step == 38) {
        Rule("bmp\\mask33.bmp");
        Se(0);
        Next(39);
    } else {
        Next(40);
    }
}

// ---- Steps 40 to 42

void QuickCrossfade() {
    const int64_t P = Over(255, 100);
    if (P <= 255) {
        Wipe(0, S(14), S(13), P);
        return;
    }
    Copy(S(14), Back());
    Se(1);
    Next(41);
}

void SlidingCrossfade() {
    const int64_t P = Over(255, 300);
    const int dx = Trunc(32 * Sin(Over(180, 300) % 180));
    const int sy = Trunc(100 * Sin(Over(90, 300) % 180));
    if (P <= 255) {
        Blit(Back(), dx, 0, S(14), 0, sy, kW, kH);
        CrossFadeImages(Back(), dx, 0, S(15), nullptr, 0, sy, kW, kH, static_cast<int>(P));
        return;
    }
    Blit(S(1), 0, 0, S(15), 0, sy, kW, kH);
    Blit(Back(), 0, 0, S(15), 0, sy, kW, kH);
    Next(42);
}

void ZoomIntoWhite() {
    const int64_t a = Over(90, 300);
    if (a > 90) {
        Next(43);
        return;
    }
    const double s = Sin(a % 180);
    const double k = Sin((a + 90) % 180);
    const int zw = Trunc(360 * s);
    const int zh = Trunc(280 * s);
    BlitFade(Back(), 0, 0, kW, kH, S(15), 0, zw / 2, zh / 2, kW - zw, kH - zh, Trunc(255 * k));
    BlitFade(Back(), 0, 0, kW, kH, S(16), 0, zw / 2, zh / 2, kW - zw, kH - zh, Trunc(255 * s));
    // The white rises with the logarithm of the zoom; it starts only once
    // 10 s exceeds 1 (below, the logarithm is 0 or less, or undefined at 0).
    if (10 * s > 1) {
        const int W = std::min(Trunc(255 * std::log10(10 * s)), 255);
        CrossFadeImages(Back(), 0, 0, S(17), nullptr, 0, 0, kW, kH, W);
    }
}

void Restart() {
    DeletePlayers();
    if (Image* black = S(1)) black->FillRect(0, 0, black->Width(), black->Height(), 0);
    Copy(S(1), Back());
    gSeq.step = 0;
    // The next frame builds again.
    ReadBuildPicturesAhead();
}

}  // namespace

void EffectSequenceTestScene(platform::Window* window) {
    gWindow = window;
    // The click is read as the button's level: a press released before the
    // last step is gone by the time the step looks.
    const bool click = devscene::ClickHeld();
    const uint8_t step = gSeq.step;
    if (const WipeStep* w = FindWipe(step)) {
        WipeRun(*w);
        return;
    }
    switch (step) {
        case 0: Build(); break;
        case 1: FlashWipe(2, false, 350, 150); break;
        case 2: FlashWipe(4, false, 350, 150); break;
        case 3: FlashWipe(3, false, 350, 150); break;
        case 4: FlashWipe(3, true, 250, 100); break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: PanelRun(); break;
        case 11: SqueezeFlat(); break;
        case 12: SqueezeTurned(); break;
        case 19: Pan(); break;
        case 20:
            if (Over(90, 1000) >= 90) Next(21);
            break;
        case 21: EyeLights(); break;
        case 22: SceneFades(); break;
        case 23: GlintTrail(); break;
        case 24:
            Load(11, "bmp\\f003b.bmp");
            Load(12, "bmp\\f003b01-1.bmp");
            Load(13, "bmp\\f003b02.bmp");
            Load(14, "bmp\\f003b03.bmp");
            Load(15, "bmp\\f003b04.bmp");
            Load(16, "bmp\\f003b05.bmp");
            NewBlack(17);
            Rule("bmp\\Mask36.bmp");
            Next(25);
            break;
        case 34:
            NewBlack(10);
            Load(11, "bmp\\f003c01-01.bmp");
            Load(12, "bmp\\f003c01-02.bmp");
            Load(13, "bmp\\f003c01.bmp");
            Next(35);
            break;
        case 35: SlideIn(); break;
        case 36: SlideOn(); break;
        case 37: Jolt(); break;
        case 38: OverlayFlash(11); break;
        case 39: OverlayFlash(12); break;
        case 40: QuickCrossfade(); break;
        case 41: SlidingCrossfade(); break;
        case 42: ZoomIntoWhite(); break;
        case 43:
            if (click) Restart();
            break;
        default: break;
    }
}

const EffectSequenceState& EffectSequenceTestSceneState() { return gSeq; }

bool ReadEffectSequenceBuildAhead() {
    if (gSeq.step != 0) return false;
    ReadBuildPicturesAhead();
    return true;
}

namespace devscene {
void ResetEffectSequence() {
    gSeq = EffectSequenceState{};
    gWindow = nullptr;
}
}  // namespace devscene
