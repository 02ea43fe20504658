/*
 * Runs one staff roll as a state machine that Update steps once per frame, with pictures, times
 * and geometry taken from a table row. The states play in the order 0, 6, 7, 1, 2, then 10 if the
 * row has a closing picture, then 3 and 4; a permitted skip jumps to 5. Next changes the state and
 * restarts the clock that the timed states measure from. The scroll redraws only its column:
 * ScrollBlock works out which part to restore and which credits to draw, and the rest persists on
 * the back surface.
 */
#include "sequences/StaffRollScene.h"

#include <algorithm>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sequences/SequenceMusic.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

// Bits of SystemData::endingFlags.
constexpr uint8_t kFlag0 = 1;
constexpr uint8_t kFlag1 = 2;
constexpr uint8_t kFlag2 = 4;

// The distance has to be the credits picture's height plus 600: 4100 goes with 3500 rows, at 4100
// / 86 or about 48 pixels a second. Scenes keep references to these rows.
constexpr StaffRollRow kRows[] = {
    {GameMode::StaffRollA, "system\\s_r_base.bmp", "system\\s_r_font01.bmp", "system\\s_r_base01.bmp", "bgm05.ogg",
     kFlag0 | kFlag1 | kFlag2, 1000, 4100, 86000, 400, 400, 400, false, 3800, kWhite},
    {GameMode::StaffRollB, nullptr, "system\\s_r_font01.bmp", nullptr, "bgm042.ogg", kFlag2, 1000, 4550, 131000, 240,
     320, 320, true, 3500, kBlack},
    {GameMode::StaffRollC, "system\\staff_base01.bmp", "system\\staff01.bmp", nullptr, "staffroll1.ogg", kFlag0, 1000,
     5120, 131000, 290, 220, 200, true, 3500, kBlack},
    {GameMode::StaffRollD, "system\\staff_base02.bmp", "system\\staff02.bmp", nullptr, "staffroll2.ogg", kFlag1, 2000,
     5120, 131000, 450, 220, 200, true, 3500, kBlack},
};

// The slots the staff roll owns while it runs.
constexpr int kFromSlot = 0;        // the screen the roll starts from; later a copy of the screen
constexpr int kBackgroundSlot = 1;  // the background; later the closing colour
constexpr int kCreditsSlot = 2;
constexpr int kClosingSlot = 3;  // member A: the closing background
constexpr int kLastOwnedSlot = 4;

// The build has already started the music, so the two pauses let it play for 2000 ms over the
// unchanged screen.
constexpr uint32_t kFirstPauseMs = 1500;
constexpr uint32_t kSecondPauseMs = 500;
constexpr uint32_t kClosingCrossfadeMs = 1500;
constexpr uint32_t kHoldMs = 3500;
constexpr uint32_t kFinalFadeMs = 1000;

// The credits' last rows that stay on screen, and the position from which
// the column stops being redrawn below them.
constexpr int kStoppedRows = 80;
constexpr int kStopSpan = 350;

Image* Slot(int slot) { return gImageSlots[slot]; }

bool Finished(uint32_t start, uint32_t duration) { return screen::StepLevel(start, duration) >= 255; }

// Drops a Ctrl noted during a crossfade, so that it is not still set for the next step or, after
// the final fade, for the script.
void ClearCtrl() {
    if (gInputState) gInputState->ctrlHeld = 0;
}

}  // namespace

const StaffRollRow* StaffRollRowOf(GameMode mode) {
    for (const StaffRollRow& row : kRows)
        if (row.mode == mode) return &row;
    return nullptr;
}

// With a distance of 4550 the credits have 3950 rows. At pos 300 their top 300 rows are drawn from
// y 300; at 1000, rows 400 to 999 fill the screen; at 4000, rows 3400 to 3949 fill the top 550
// lines.
CreditsBlock ScrollBlock(int pos, int distance, int columnX, int columnWidth, int enteringWidth, bool lastRowsStop) {
    const int screenH = screen::kScreenHeight;
    const int h = distance - screenH;  // the rows of the credits picture
    if (pos < screenH) return {screenH, columnX, screenH - pos, 0, 0, enteringWidth, pos};
    if (pos < h) return {screenH, columnX, 0, 0, pos - screenH, columnWidth, screenH};
    if (!lastRowsStop || pos < distance - kStopSpan)
        return {screenH, columnX, 0, 0, pos - screenH, columnWidth, distance - pos};
    // At pos 4200 of 4550 this gives 270, the line where the last 80 rows would start, so the
    // redraw ends above them and they stay where an earlier frame put them. The few picture rows
    // just above those 80 are left behind too as the limit moves up. From 4470 on the count is 0
    // or less and no credits are drawn.
    const int rows = distance - kStoppedRows - pos;
    return {rows, columnX, 0, 0, pos - screenH, columnWidth, rows};
}

void DrawCreditsBlock(Image* target, Image* credits, const CreditsBlock& b) {
    if (!target || !credits || b.sx < 0 || b.sy < 0) return;
    const int w = std::min(b.width, credits->Width() - b.sx);
    const int h = std::min(b.height, credits->Height() - b.sy);
    if (w <= 0 || h <= 0) return;
    BlitAlpha(target, b.x, b.y, credits, b.sx, b.sy, w, h);
}

StaffRollScene::StaffRollScene(const StaffRollRow& row) : row_(row) {}

StaffRollScene::~StaffRollScene() {}

bool StaffRollScene::SkipAllowed() const {
    for (int i = 0; i < 8; ++i)
        if ((row_.skipFlags & (1u << i)) && gSystemData.endingFlags[i]) return true;
    return false;
}

void StaffRollScene::Next(uint8_t s) {
    state = s;
    stepStartTime = screen::Now();
}

bool StaffRollScene::Update(platform::Window* hwnd) {
    InputState* in = gInputState;
    // Tested before the switch so the skip takes effect in this same frame, even before the build.
    // Both inputs are cleared so that they do not carry over into the script.
    if (in && SkipAllowed() && (in->cancel || in->ctrlHeld)) {
        in->cancel = 0;
        in->ctrlHeld = 0;
        state = 5;
    }

    switch (state) {
        case 0: Build(hwnd); break;
        case 6:
            if (Finished(stepStartTime, kFirstPauseMs)) Next(7);
            break;
        case 7:
            if (Finished(stepStartTime, kSecondPauseMs)) Next(1);
            break;
        case 1: {
            if (!screen::CrossfadeStep(Slot(kFromSlot), Slot(kBackgroundSlot), stepStartTime, row_.openingMs, 0)
                     .finished)
                break;
            ClearCtrl();
            Next(2);
            break;
        }
        case 2: Scroll(); break;
        case 10: {
            if (!screen::CrossfadeStep(Slot(kBackgroundSlot), Slot(kClosingSlot), stepStartTime, kClosingCrossfadeMs,
                                       0)
                     .finished)
                break;
            sequence::FadeOutMusic(row_.musicFadeMs);
            ClearCtrl();
            Next(3);
            break;
        }
        case 3: Hold(hwnd); break;
        case 4: FinalFade(hwnd); break;
        case 5: Skip(); break;
        default: break;
    }
    return true;
}

void PrefetchStaffRollPictures(GameMode mode) {
    const StaffRollRow* row = StaffRollRowOf(mode);
    if (!row) return;
    for (const char* path : {row->background, row->credits, row->closingBackground})
        if (path) PrefetchPicture(path);
}

void StaffRollScene::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
    screen::CopyBackSurfaceToSlot(kFromSlot, hwnd);
    // Slot 1 has to be filled either way: the opening crossfade and the scroll both read it.
    if (row_.background) screen::LoadSlot(kBackgroundSlot, row_.background, hwnd);
    else screen::FillSlot(kBackgroundSlot, kBlack, hwnd);
    screen::LoadSlot(kCreditsSlot, row_.credits, hwnd);
    if (row_.closingBackground) screen::LoadSlot(kClosingSlot, row_.closingBackground, hwnd);
    sequence::StartMusicOnce(row_.music);
    Next(6);
}

void StaffRollScene::Scroll() {
    // Computed from the elapsed time and not added up frame by frame, so slow frames do not change
    // the speed.
    const int pos = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), row_.distance, row_.scrollMs));
    if (pos >= row_.distance) {
        // The closing crossfade begins from the plain background in slot 1, so it suits a row
        // whose credits leave the screen completely; stopped rows would vanish at once.
        if (row_.closingBackground) {
            Next(10);
            return;
        }
        sequence::FadeOutMusic(row_.musicFadeMs);
        Next(3);
        return;
    }
    const CreditsBlock b =
        ScrollBlock(pos, row_.distance, row_.columnX, row_.columnWidth, row_.enteringWidth, row_.lastRowsStop);
    Image* back = screen::BackSurface();
    Blit(back, row_.columnX, 0, Slot(kBackgroundSlot), row_.columnX, 0, row_.columnWidth, b.backgroundHeight);
    DrawCreditsBlock(back, Slot(kCreditsSlot), b);
}

void StaffRollScene::Hold(platform::Window* hwnd) {
    InputState* in = gInputState;
    if (!Finished(stepStartTime, kHoldMs) && !(in && in->click)) return;
    // Can cut a fade that is still running: row A asks for 3800 ms, but the hold ends after 3500.
    sequence::StopMusicAtEnd();
    // The stopped credits are on the back surface and in no slot as they appear, so the screen is
    // copied before the fade.
    screen::CopyBackSurfaceToSlot(kFromSlot, hwnd);
    screen::FillSlot(kBackgroundSlot, row_.closingColour, hwnd);
    if (in) in->click = 0;
    Next(4);
}

void StaffRollScene::FinalFade(platform::Window* hwnd) {
    if (!screen::CrossfadeStep(Slot(kFromSlot), Slot(kBackgroundSlot), stepStartTime, kFinalFadeMs).finished) return;
    ClearCtrl();
    screen::CopyBackSurfaceToSlot(kFromSlot, hwnd);
    screen::LeaveTo(GameMode::RunScript);
}

// The skip leaves the music playing, slot 0 as it is and the piece's name
// in SceneEngine::bgmName.
void StaffRollScene::Skip() {
    screen::FreeSlots(kBackgroundSlot, kLastOwnedSlot);
    // Puts up at once the colour that the natural end fades to.
    if (Image* back = screen::BackSurface())
        back->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, static_cast<int>(row_.closingColour));
    screen::LeaveTo(GameMode::RunScript);
}
