// The announcement card: a slow sequence on white. The first picture fades in
// and out again, the second fades in and a third is laid over it, then the
// base turns white while the text fades in over it; the text holds and fades
// to white. At its end the game is marked cleared for the second time
// (SystemData::clearFlag 2; "Config.dat" is written when the program ends or
// when the script sets the flag itself). A click does not shorten it.

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sequences/CardSteps.h"

namespace {

constexpr int kFirstSlot = 1;    // "system\\ann_base.bmp"
constexpr int kSecondSlot = 2;   // "system\\ann_base02.bmp"
constexpr int kOverlaySlot = 3;  // "system\\ann_base03.bmp", laid over the second
constexpr int kTextSlot = 4;     // "system\\ann_moji.bmp", 510 x 484 at (140, 56)

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kFadeMs = 4500;
constexpr uint32_t kOverlayMs = 2000;
constexpr uint32_t kTextMs = 3000;
constexpr uint32_t kHoldMs = 4500;

constexpr int kTextX = 140;
constexpr int kTextY = 56;
constexpr int kTextW = 510;
constexpr int kTextH = 484;

constexpr uint8_t kClearedTwice = 2;
constexpr uint8_t kSkip = card::kSkipWithoutClick;

}  // namespace

bool SceneEngine::RunAnnouncementCard() {
    Image* back = screen::BackSurface();
    Image* white = card::Slot(card::kScreenSlot);
    Image* text = card::Slot(kTextSlot);
    const uint32_t start = static_cast<uint32_t>(panDuration);  // the step's start time here
    auto next = [this](uint8_t step) {
        modeStep = step;
        panDuration = static_cast<int32_t>(screen::Now());
    };
    // A crossfade step; at its end the level is 255 and the next step begins.
    auto fade = [&](Image* from, Image* to, uint8_t following) {
        if (card::Crossfade(*this, from, to, start, kFadeMs, kSkip).finished) {
            fadeLevel = 255;
            next(following);
        }
    };

    // The steps run in the order 0, 1, 8, 2, 3, 4, 5, 6, 7.
    switch (modeStep) {
        case 0:
            // The whole window is repainted while the card runs, whatever
            // area the scene before it last marked.
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            screen::FillSlot(card::kScreenSlot, kWhite, hwnd);
            screen::LoadSlot(kFirstSlot, "system\\ann_base.bmp", hwnd);
            screen::LoadSlot(kSecondSlot, "system\\ann_base02.bmp", hwnd);
            screen::LoadSlot(kOverlaySlot, "system\\ann_base03.bmp", hwnd);
            screen::LoadSlot(kTextSlot, "system\\ann_moji.bmp", hwnd);
            next(1);
            break;

        case 1: fade(white, card::Slot(kFirstSlot), 8); break;
        case 8: fade(card::Slot(kFirstSlot), white, 2); break;
        case 2: fade(white, card::Slot(kSecondSlot), 3); break;

        case 3: {
            Image* second = card::Slot(kSecondSlot);
            Image* overlay = card::Slot(kOverlaySlot);
            const card::Step s = card::TimedStep(*this, start, kOverlayMs, kSkip);
            if (!s.finished) {
                const int g = static_cast<int>(screen::Scaled(s.elapsed, 254, kOverlayMs));
                screen::ShowWhole(second);
                BlitAlphaFade(back, 0, 0, overlay, 0, 0, screen::kScreenWidth, screen::kScreenHeight, g);
                break;
            }
            BlitAlphaFade(second, 0, 0, overlay, 0, 0, screen::kScreenWidth, screen::kScreenHeight, 254);
            screen::ShowWhole(second);
            fadeLevel = 254;
            next(4);
            break;
        }

        case 4: {
            // The base turns white in about 1.5 s while the text fades in
            // over the whole 3 s.
            const uint32_t e = screen::Elapsed(start);
            const int c = static_cast<int>(screen::Scaled(e, 127, kTextMs));
            const int b = static_cast<int>(screen::Scaled(e, 512, kTextMs));
            fadeLevel = static_cast<int16_t>(c);
            if (c < 127 && !screen::EndedEarly(kSkip)) {
                if (b < 255) screen::CrossfadeFrame(card::Slot(kSecondSlot), white, b);
                else screen::ShowWhole(white);
                BlitAlphaFade(back, kTextX, kTextY, text, 0, 0, kTextW, kTextH, 2 * c);
                break;
            }
            screen::ShowWhole(white);
            BlitAlphaFade(back, kTextX, kTextY, text, 0, 0, kTextW, kTextH, 254);
            fadeLevel = 254;
            next(5);
            break;
        }

        case 5: {
            // The text holds; nothing is drawn.
            const uint32_t e = screen::Elapsed(start);
            if (screen::Scaled(e, 254, kHoldMs) >= 254 || screen::EndedEarly(kSkip)) {
                // What the window shows becomes the picture that fades out.
                screen::CopyBackSurfaceToSlot(kFirstSlot, hwnd);
                next(6);
            }
            break;
        }

        case 6: fade(card::Slot(kFirstSlot), white, 7); break;

        case 7:
            screen::FreeSlots(kFirstSlot, kTextSlot);
            gSystemData.clearFlag = kClearedTwice;
            card::BackToScript(*this);
            break;

        default:
            modeStep = 0;
            break;
    }
    return true;
}
