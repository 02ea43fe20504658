// The day card: the current day announced between scenes. The screen fades
// to the card, a line grows from the centre, the day's picture opens out of
// the line (its upper half rising, its lower half dropping) under a label,
// holds, and the card fades to black. The script sets the next scene itself.

#include <cstdio>
#include <string>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"
#include "sequences/CardSteps.h"
#include "sequences/DayCard.h"

namespace {

constexpr int kCardSlot = 1;   // "system\\daydisp_base.bmp"
constexpr int kPartsSlot = 2;  // "system\\day_p.bmp": the line and the label
constexpr int kDaySlot = 3;    // "system\\daydisp_NN.bmp"

// The line cell (0, 0, 760, 6) of the parts, laid at (20, 310) of the card.
constexpr int kLineX = 20;
constexpr int kLineY = 310;
constexpr int kLineW = 760;
constexpr int kLineH = 6;
// The label cell (0, 6, 210, 40), laid at (308, 190).
constexpr int kLabelSourceY = 6;
constexpr int kLabelX = 308;
constexpr int kLabelY = 190;
constexpr int kLabelW = 210;
constexpr int kLabelH = 40;
// The day picture, 760 x 124: rows 0-79 above the line, rows 80-123 below it.
constexpr int kUpperRows = 80;
constexpr int kLowerRows = 44;
constexpr int kDayRows = kUpperRows + kLowerRows;
constexpr int kLowerY = kLineY + kLineH;
// The area the opening redraws: from the label's top to the lower half's end.
constexpr int kOpenY = kLabelY;
constexpr int kOpenH = kLowerY + kLowerRows - kOpenY;

constexpr uint32_t kFadeInMs = 500;
constexpr uint32_t kLineMs = 300;
constexpr uint32_t kOpenMs = 800;
constexpr uint32_t kHoldMs = 1700;
constexpr uint32_t kFadeOutMs = 800;

constexpr uint8_t kSkip = card::kSkipByAnyInput;

}  // namespace

std::string DayPictureName(uint8_t day) {
    // The day is printed as a signed byte, whatever the processor's char.
    char name[40];
    std::snprintf(name, sizeof name, "system\\daydisp_%02d.bmp", static_cast<int>(static_cast<int8_t>(day)));
    return name;
}

bool SceneEngine::RunDayCard() {
    Image* back = screen::BackSurface();
    Image* scene = card::Slot(card::kScreenSlot);
    Image* cardPicture = card::Slot(kCardSlot);
    Image* parts = card::Slot(kPartsSlot);
    Image* dayPicture = card::Slot(kDaySlot);
    auto next = [this](uint8_t step) {
        modeStep = step;
        effectStartTime = screen::Now();
    };

    switch (modeStep) {
        case 0:
            messageWindowShown = 0;
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            screen::CopyBackSurfaceToSlot(card::kScreenSlot, hwnd);
            screen::LoadSlot(kCardSlot, "system\\daydisp_base.bmp", hwnd);
            screen::LoadSlot(kPartsSlot, "system\\day_p.bmp", hwnd);
            screen::LoadSlot(kDaySlot, DayPictureName(day).c_str(), hwnd);
            fadeLevel = 0;
            next(1);
            break;

        case 1:
            if (card::Crossfade(*this, scene, cardPicture, effectStartTime, kFadeInMs, kSkip).finished) next(2);
            break;

        case 2: {
            // The line grows from the centre of the card.
            const card::Step s = card::TimedStep(*this, effectStartTime, kLineMs, kSkip);
            if (!s.finished) {
                const int w = static_cast<int>(screen::Scaled(s.elapsed, kLineW, kLineMs));
                Blit(back, kLineX, kLineY, cardPicture, kLineX, kLineY, kLineW, kLineH);
                BlitAlphaFadeStretch(back, screen::kScreenWidth / 2 - w / 2, kLineY, w, kLineH, parts, 0, 0, kLineW,
                                     kLineH, 254);
                break;
            }
            BlitAlpha(cardPicture, kLineX, kLineY, parts, 0, 0, kLineW, kLineH);
            Blit(back, kLineX, kLineY, cardPicture, kLineX, kLineY, kLineW, kLineH);
            next(3);
            break;
        }

        case 3: {
            // The day opens out of the line under the label.
            const card::Step s = card::TimedStep(*this, effectStartTime, kOpenMs, kSkip);
            if (!s.finished) {
                const int t1 = static_cast<int>(screen::Scaled(s.elapsed, kUpperRows, kOpenMs));
                const int t2 = static_cast<int>(screen::Scaled(s.elapsed, kLowerRows, kOpenMs));
                Blit(back, kLineX, kOpenY, cardPicture, kLineX, kOpenY, kLineW, kOpenH);
                BlitAlphaFade(back, kLabelX, kLabelY, parts, 0, kLabelSourceY, kLabelW, kLabelH, s.level);
                BlitAlphaFadeStretch(back, kLineX, kLineY - t1, kLineW, t1, dayPicture, 0, 0, kLineW, t1, 255);
                BlitAlphaFadeStretch(back, kLineX, kLowerY, kLineW, t2, dayPicture, 0, kDayRows - t2, kLineW, t2,
                                     255);
                break;
            }
            BlitAlpha(cardPicture, kLabelX, kLabelY, parts, 0, kLabelSourceY, kLabelW, kLabelH);
            BlitAlpha(cardPicture, kLineX, kLineY - kUpperRows, dayPicture, 0, 0, kLineW, kUpperRows);
            BlitAlpha(cardPicture, kLineX, kLowerY, dayPicture, 0, kUpperRows, kLineW, kLowerRows);
            Blit(back, kLineX, kOpenY, cardPicture, kLineX, kOpenY, kLineW, kOpenH);
            card::ClearClick();
            next(4);
            break;
        }

        case 4:
            screen::ShowWhole(cardPicture);
            if (card::TimedStep(*this, effectStartTime, kHoldMs, kSkip).finished) {
                if (scene) scene->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
                next(5);
            }
            break;

        case 5:
            if (card::Crossfade(*this, cardPicture, scene, effectStartTime, kFadeOutMs, kSkip).finished) next(6);
            break;

        case 6:
            screen::FreeSlots(kCardSlot, kDaySlot);
            card::ClearClick();
            card::BackToScript(*this);
            break;

        default:  // a step no card writes: start over cleanly
            modeStep = 0;
            break;
    }
    return true;
}
