// The picture sequence: a fixed timeline of about two and a half minutes to
// one piece of music. An opening picture, a full-screen picture, eight
// framed panels and four more full-screen pictures each come out of black
// and go back to it. A panel is built in four moves: a picture pans inside a
// frame while it fades in, a thin line grows across the screen, two halves
// of a picture open out of the line, and the panel holds.
//
// The step is SceneEngine::modeStep, the step's start time
// SceneEngine::panDuration and the running level SceneEngine::fadeLevel.
// The right button, Escape or Ctrl skip to the end at any time.

#include <cstring>
#include <new>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sequences/CardSteps.h"
#include "sequences/PictureSequence.h"
#include "sequences/SequenceMusic.h"
#include "screens/ScreenConventions.h"
#include "sound/SoundPlayers.h"

namespace {

constexpr int kComposedSlot = 0;   // the composed screen; black between pictures
constexpr int kIncomingSlot = 1;  // the picture being brought in
constexpr int kSecondSlot = 2;  // a panel's frame overlay, then the lower half
constexpr int kLastWorkSlot = 63;

constexpr const char* kMusic = "bgm046b.ogg";
constexpr int kSeenFlag = 0;  // the opening picture's cell, row 0 column 0

constexpr uint32_t kWaitMs = 2000;
constexpr uint32_t kPanFadeMs = 2000;
constexpr uint32_t kPanMs = 6000;
constexpr uint32_t kLineFadeMs = 150;
constexpr uint32_t kLineMs = 300;
constexpr int kLineH = 6;
constexpr uint32_t kOpenFadeMs = 300;
constexpr uint32_t kOpenMs = 550;
constexpr int kOpenRestoreH = 100;
constexpr uint32_t kPanelHoldMs = 4500;
constexpr uint32_t kPanelOutMs = 1000;
constexpr uint32_t kMusicFadeMs = 3000;

using picture_sequence::kEndStep;

// Each panel's steps from its first: load, pan, line, opening, hold, to black.
enum PanelMove { kLoad = 0, kPan, kLine, kOpening, kHold, kToBlack, kPanelSteps };

uint16_t Level(uint32_t t, uint32_t d) { return static_cast<uint16_t>(screen::Scaled(t, 255, d)); }

// A coordinate that moves from a to b over the pan: the distance x t / 6000,
// truncated, added or taken away.
int PanCoordinate(int a, int b, uint32_t t) {
    const int64_t moved = static_cast<int64_t>(t) * (b > a ? b - a : a - b) / kPanMs;
    return static_cast<int>(b > a ? a + moved : a - moved);
}

}  // namespace

namespace picture_sequence {

const Panel kPanels[kPanelCount] = {
    {10, "bmp\\f002a.bmp", "bmp\\f002a_1.bmp", "bmp\\f002a_2.bmp", "bmp\\f002a_3.bmp", "bmp\\f002a_4.bmp",
     {40, 50, 720, 250}, 0, 615, 348, 50, 140, 430, 520, 560, 336, 128, 44, 430, 436},
    {16, "bmp\\f002b.bmp", "bmp\\f002b_1.bmp", "bmp\\f002b_2.bmp", "bmp\\f002b_3.bmp", "bmp\\f002b_4.bmp",
     {90, 10, 300, 580}, 340, 0, 0, 0, 380, 313, 420, 420, 530, 138, 45, 313, 319},
    // Panel c draws panel b's line.
    {26, "bmp\\f002c.bmp", "bmp\\f002c_1.bmp", "bmp\\f002b_2.bmp", "bmp\\f002c_3.bmp", "bmp\\f002c_4.bmp",
     {410, 10, 300, 580}, 434, 0, 0, 0, 0, 313, 420, 420, 146, 110, 43, 313, 319},
    {32, "bmp\\f002d.bmp", "bmp\\f002d_1.bmp", "bmp\\f002d_2.bmp", "bmp\\f002d_3.bmp", "bmp\\f002d_4.bmp",
     {90, 10, 300, 580}, 0, 10, 394, 10, 380, 313, 420, 420, 534, 126, 45, 313, 319},
    {42, "bmp\\f002e.bmp", "bmp\\f002e_1.bmp", "bmp\\f002e_2.bmp", "bmp\\f002e_3.bmp", "bmp\\f002e_4.bmp",
     {40, 260, 720, 250}, 0, 280, 0, 0, 140, 159, 520, 560, 340, 120, 43, 159, 165},
    {48, "bmp\\f002f.bmp", "bmp\\f002f_1.bmp", "bmp\\f002f_2.bmp", "bmp\\f002f_3.bmp", "bmp\\f002f_4.bmp",
     {420, 10, 300, 580}, 314, 0, 0, 0, 0, 313, 420, 420, 146, 108, 43, 313, 319},
    {58, "bmp\\f002g.bmp", "bmp\\f002g_1.bmp", "bmp\\f002g_2.bmp", "bmp\\f002g_3.bmp", "bmp\\f002g_4.bmp",
     {90, 10, 300, 580}, 0, 0, 262, 0, 380, 313, 420, 420, 532, 128, 43, 313, 319},
    {64, "bmp\\f002h.bmp", "bmp\\f002h_1.bmp", "bmp\\f002h_2.bmp", "bmp\\f002h_3.bmp", "bmp\\f002h_4.bmp",
     {420, 10, 300, 580}, 0, 0, 264, 0, 0, 313, 420, 420, 140, 120, 43, 313, 319},
};

void PanWindow(const Panel& p, uint32_t t, int& sx, int& sy) {
    sx = PanCoordinate(p.panStartX, p.panEndX, t);
    sy = PanCoordinate(p.panStartY, p.panEndY, t);
}

}  // namespace picture_sequence

namespace {

using picture_sequence::kPanels;
using picture_sequence::Panel;

// The full-screen pictures between the panels: a black + load step, then
// crossfade, hold and crossfade to black.
struct Picture {
    uint8_t step;  // the black + load step
    const char* path;
    uint32_t inMs, holdMs, outMs;
};
constexpr Picture kPictures[] = {
    {1, "bmp\\e001a.bmp", 1000, 4200, 1000}, {5, "bmp\\f002n.bmp", 1500, 4500, 1500},
    {22, "bmp\\f002j.bmp", 1000, 5000, 1000}, {38, "bmp\\f002k.bmp", 1000, 5000, 1000},
    {54, "bmp\\f002l.bmp", 1000, 5000, 1000}, {70, "bmp\\f002m.bmp", 1000, 4500, 3000},
};

// The step that follows each picture's and panel's last step.
uint8_t After(uint8_t last) { return last == 8 ? 10 : static_cast<uint8_t>(last + 1); }

}  // namespace

void SceneEngine::RunPictureSequence() {
    InputState* in = gInputState;
    if (in && (in->ctrlHeld || in->cancel)) {
        in->ctrlHeld = 0;
        in->cancel = 0;
        modeStep = kEndStep;
    }

    Image* back = screen::BackSurface();
    const uint32_t t = screen::Elapsed(static_cast<uint32_t>(panDuration));
    auto next = [this](uint8_t step) {
        modeStep = step;
        panDuration = static_cast<int32_t>(screen::Now());
    };
    auto slot = [](int s) { return card::Slot(s); };

    // Black + load, or load alone.
    auto load = [&](const char* first, const char* second, bool black) {
        if (black) {
            screen::FillSlot(kComposedSlot, 0, hwnd);
            screen::ShowWhole(slot(kComposedSlot));
        }
        screen::LoadSlot(kIncomingSlot, first, hwnd);
        if (second) screen::LoadSlot(kSecondSlot, second, hwnd);
    };
    // True at the end of the step.
    auto crossfade = [&](uint32_t d) {
        fadeLevel = static_cast<int16_t>(Level(t, d));
        if (fadeLevel < 255) {
            screen::CrossfadeFrame(slot(kComposedSlot), slot(kIncomingSlot), fadeLevel);
            return false;
        }
        Blit(slot(kComposedSlot), 0, 0, slot(kIncomingSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        screen::ShowWhole(slot(kComposedSlot));
        fadeLevel = 255;
        return true;
    };
    auto hold = [&](uint32_t d) {
        fadeLevel = static_cast<int16_t>(Level(t, d));
        if (fadeLevel < 255) {
            screen::ShowWhole(slot(kComposedSlot));
            return false;
        }
        fadeLevel = 255;
        screen::FillSlot(kIncomingSlot, 0, hwnd);
        return true;
    };

    const uint8_t step = modeStep;
    switch (step) {
        case 0:
            screen::FreeSlots(0, kLastWorkSlot);
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            sequence::StartMusicOnce(kMusic);
            next(100);
            return;

        case 100:
            if (Level(t, kWaitMs) >= 255) next(1);
            return;

        case kEndStep:
            screen::FreeSlots(1, kLastWorkSlot);
            gSystemData.cgSeenFlags[kSeenFlag] = 1;
            screen::FillSlot(kComposedSlot, 0, hwnd);
            // Nothing plays any more, so no piece is recorded as playing.
            screen::StopNamedMusic();
            card::BackToScript(*this);
            return;

        default: break;
    }

    for (const Picture& p : kPictures) {
        if (step < p.step || step > p.step + 3) continue;
        switch (step - p.step) {
            case 0:
                load(p.path, nullptr, true);
                if (step == 1) gSystemData.cgSeenFlags[kSeenFlag] = 1;
                next(static_cast<uint8_t>(step + 1));
                break;
            case 1:
                if (crossfade(p.inMs)) next(static_cast<uint8_t>(step + 1));
                break;
            case 2:
                if (hold(p.holdMs)) {
                    if (step == 72 && gBgmPlayer) {
                        gBgmPlayer->FadeOut(kMusicFadeMs);
                        bgmActive = 0;
                    }
                    next(static_cast<uint8_t>(step + 1));
                }
                break;
            case 3:
                if (crossfade(p.outMs)) next(After(step));
                break;
        }
        return;
    }

    for (const Panel& p : kPanels) {
        if (step < p.firstStep || step >= p.firstStep + kPanelSteps) continue;
        const int fx = p.frame.x, fy = p.frame.y, fw = p.frame.w, fh = p.frame.h;
        switch (step - p.firstStep) {
            case kLoad:
                load(p.picture, p.overlay, step == kPanels[0].firstStep);
                next(static_cast<uint8_t>(step + 1));
                break;

            case kPan: {
                if (t < kPanMs) {
                    const uint16_t q = Level(t, kPanFadeMs);
                    fadeLevel = static_cast<int16_t>(q);
                    int sx = 0, sy = 0;
                    picture_sequence::PanWindow(p, t, sx, sy);
                    Blit(back, fx, fy, slot(kComposedSlot), fx, fy, fw, fh);
                    BlitFade(back, fx, fy, fw, fh, slot(kIncomingSlot), 0, sx, sy, fw, fh, q);
                    BlitAlphaFadeStretch(back, fx, fy, fw, fh, slot(kSecondSlot), 0, 0, fw, fh, 255);
                    break;
                }
                fadeLevel = 255;
                Image* scene = slot(kComposedSlot);
                BlitFade(scene, fx, fy, fw, fh, slot(kIncomingSlot), 0, p.panEndX, p.panEndY, fw, fh, 255);
                BlitAlphaFadeStretch(scene, fx, fy, fw, fh, slot(kSecondSlot), 0, 0, fw, fh, 255);
                screen::ShowWhole(scene);
                screen::LoadSlot(kIncomingSlot, p.line, hwnd);
                next(static_cast<uint8_t>(step + 1));
                break;
            }

            case kLine: {
                const uint16_t q = Level(t, kLineFadeMs);
                const int n = static_cast<int>(screen::Scaled(t, p.lineLength, kLineMs));
                fadeLevel = static_cast<int16_t>(q);
                if (n < p.lineLength) {
                    Blit(back, p.lineX, p.lineY, slot(kComposedSlot), p.lineX, p.lineY, p.lineRestoreW, kLineH);
                    BlitAlphaFadeStretch(back, p.lineX, p.lineY, n, kLineH, slot(kIncomingSlot), 0, 0, n, kLineH, q);
                    break;
                }
                Image* scene = slot(kComposedSlot);
                BlitAlphaFadeStretch(scene, p.lineX, p.lineY, p.lineLength, kLineH, slot(kIncomingSlot), 0, 0,
                                     p.lineLength, kLineH, 255);
                screen::ShowWhole(scene);
                screen::LoadSlot(kIncomingSlot, p.upper, hwnd);
                screen::LoadSlot(kSecondSlot, p.lower, hwnd);
                next(static_cast<uint8_t>(step + 1));
                break;
            }

            case kOpening: {
                const uint16_t q = Level(t, kOpenFadeMs);
                const int h = static_cast<int>(screen::Scaled(t, p.halfH, kOpenMs));
                fadeLevel = static_cast<int16_t>(q);
                const int top = p.edgeY - p.halfH;
                if (h < p.halfH) {
                    Blit(back, p.openX, top, slot(kComposedSlot), p.openX, top, p.openW, kOpenRestoreH);
                    BlitAlphaFadeStretch(back, p.openX, p.edgeY - h, p.openW, h, slot(kIncomingSlot), 0, 0, p.openW,
                                         h, q);
                    BlitAlphaFadeStretch(back, p.openX, p.lowerY, p.openW, h, slot(kSecondSlot), 0, p.halfH - h,
                                         p.openW, h, q);
                    break;
                }
                Image* scene = slot(kComposedSlot);
                BlitAlphaFadeStretch(scene, p.openX, top, p.openW, p.halfH, slot(kIncomingSlot), 0, 0, p.openW,
                                     p.halfH, 255);
                BlitAlphaFadeStretch(scene, p.openX, p.lowerY, p.openW, p.halfH, slot(kSecondSlot), 0, 0, p.openW,
                                     p.halfH, 255);
                screen::ShowWhole(scene);
                next(static_cast<uint8_t>(step + 1));
                break;
            }

            case kHold:
                if (hold(kPanelHoldMs)) next(static_cast<uint8_t>(step + 1));
                break;

            case kToBlack:
                if (crossfade(kPanelOutMs)) next(After(step));
                break;
        }
        return;
    }
    // Steps 9 and 75 to 99 are never entered and do nothing.
    return;
}
