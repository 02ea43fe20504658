// The eyecatch: a title card between scenes, in two designs. The screen goes
// black and fades to the card; the title assembles from pieces that slide
// together while they fade in (four columns on the right half in design 0,
// five rows on the left half in design 1) with a subtitle strip beside it;
// it holds, and the card fades to black.

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "script/SceneEngine.h"
#include "sequences/CardSteps.h"

namespace {

constexpr int kCardSlot = 1;   // "system\\eye_base.bmp" or "system\\eye_base02.bmp"
constexpr int kTitleSlot = 2;  // "system\\eye_t.bmp" or "system\\eye_t02.bmp"

constexpr uint32_t kStepMs = 1000;  // every timed step
constexpr uint32_t kOpaqueAfterMs = 750;
constexpr int kTravel = 32;          // how far the title's pieces move
constexpr int kSubtitleTravel = 20;  // how far the subtitle moves

constexpr uint8_t kSkip = card::kSkipByAnyInput;

// Where a design's pieces are cut from the title picture and where they go.
// The title is its first 110 rows, the subtitle a strip at y 110.
struct Design {
    const char* card;
    const char* title;
    int halfX;  // the half of the card the title is on: x 400 (right) or 0 (left)
    int subtitleW, subtitleH;
    int titleX, titleY;  // where the assembled title stands
    int subtitleX, subtitleY;  // where the subtitle ends
};
constexpr Design kDesigns[2] = {
    {"system\\eye_base.bmp", "system\\eye_t.bmp", 400, 200, 24, 430, 250, 580, 226},
    {"system\\eye_base02.bmp", "system\\eye_t02.bmp", 0, 198, 22, 20, 245, 36, 356},
};
constexpr int kHalfW = 400;
constexpr int kTitleW = 360;
constexpr int kTitleH = 110;
// Design 0 cuts the title into four 90 x 110 columns, design 1 into five
// 360 x 22 rows.
constexpr int kColumnW = 90;
constexpr int kColumns = 4;
constexpr int kRowH = 22;
constexpr int kRows = 5;

// One frame of the assembling title: d of 32 travelled, the subtitle m of
// 20, every piece at opacity f.
void DrawAssembling(int design, Image* back, Image* title, int d, int m, int f) {
    const Design& g = kDesigns[design];
    if (design == 0) {
        for (int i = 0; i < kColumns; ++i) {
            const int y = i % 2 == 0 ? g.titleY + kTravel - d : g.titleY - kTravel + d;
            BlitAlphaFade(back, g.titleX + kColumnW * i, y, title, kColumnW * i, 0, kColumnW, kTitleH, f);
        }
        BlitAlphaFade(back, g.subtitleX + kSubtitleTravel - m, g.subtitleY, title, 0, kTitleH, g.subtitleW,
                      g.subtitleH, f);
    } else {
        for (int i = 0; i < kRows; ++i) {
            const int x = i % 2 == 0 ? g.titleX - kTravel + d : g.titleX + kTravel - d;
            BlitAlphaFade(back, x, g.titleY + kRowH * i, title, 0, kRowH * i, kTitleW, kRowH, f);
        }
        BlitAlphaFade(back, g.subtitleX, g.subtitleY + kSubtitleTravel - m, title, 0, kTitleH, g.subtitleW,
                      g.subtitleH, f);
    }
}

}  // namespace

bool SceneEngine::RunEyecatch() {
    Image* back = screen::BackSurface();
    Image* black = card::Slot(card::kScreenSlot);
    Image* cardPicture = card::Slot(kCardSlot);
    Image* title = card::Slot(kTitleSlot);
    auto next = [this](uint8_t step) {
        modeStep = step;
        stepStartTime = screen::Now();
    };
    // Only designs 0 and 1 exist; another value ends the eyecatch at once,
    // before it touches the screen or a slot.
    if (effectType > 1) {
        card::BackToScript(*this);
        return true;
    }
    const Design& design = kDesigns[effectType];

    switch (modeStep) {
        case 0:
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            if (back) back->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
            screen::CopyBackSurfaceToSlot(card::kScreenSlot, hwnd);
            screen::LoadSlot(kCardSlot, design.card, hwnd);
            screen::LoadSlot(kTitleSlot, design.title, hwnd);
            if (effectType == 1) modeSubStep = 0;
            next(1);
            break;

        case 1:
            if (card::Crossfade(*this, black, cardPicture, stepStartTime, kStepMs, kSkip).finished) next(2);
            break;

        case 2: {
            const card::Step s = card::TimedStep(*this, stepStartTime, kStepMs, kSkip);
            const int d = static_cast<int>(screen::Scaled(s.elapsed, kTravel, kStepMs));
            if (d < kTravel && !s.finished) {
                int f = static_cast<int>(screen::Scaled(s.elapsed, 254, kOpaqueAfterMs));
                if (f >= 254) f = 255;
                const int m = static_cast<int>(screen::Scaled(s.elapsed, kSubtitleTravel, kStepMs));
                Blit(back, design.halfX, 0, cardPicture, design.halfX, 0, kHalfW, screen::kScreenHeight);
                DrawAssembling(effectType, back, title, d, m, f);
                break;
            }
            BlitAlphaFade(cardPicture, design.titleX, design.titleY, title, 0, 0, kTitleW, kTitleH, 254);
            BlitAlphaFade(cardPicture, design.subtitleX, design.subtitleY, title, 0, kTitleH, design.subtitleW,
                          design.subtitleH, 254);
            Blit(back, design.halfX, 0, cardPicture, design.halfX, 0, kHalfW, screen::kScreenHeight);
            next(3);
            break;
        }

        case 3:
            screen::ShowWhole(cardPicture);
            if (card::TimedStep(*this, stepStartTime, kStepMs, kSkip).finished) {
                if (black) black->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
                card::ClearCtrlAndClick();
                next(4);
            }
            break;

        case 4:
            if (card::Crossfade(*this, cardPicture, black, stepStartTime, kStepMs, kSkip).finished) {
                card::ClearCtrlAndClick();
                next(5);
            }
            break;

        case 5:
            // The scene is left black: a fresh black picture given a copy of
            // the (black) screen.
            if (Image* scene = screen::FillSlot(card::kScreenSlot, 0, hwnd))
                Blit(scene, 0, 0, back, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::FreeSlots(kCardSlot, kTitleSlot);
            card::BackToScript(*this);
            break;

        default:
            modeStep = 0;
            break;
    }
    return true;
}
