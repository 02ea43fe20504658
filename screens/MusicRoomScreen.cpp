/*
 * Runs the music room: a page of 26 track titles in two columns, three player buttons and the
 * shared tab bar. Update runs one state per frame, normally 0 build, 1 fade in, 2 input, 5 back
 * pulse and 4 leave. The input state repaints only what changed, copying areas from the clean page
 * and drawing the selected or hovered looks over them. Two fields tie the page to the sound:
 * currentTrack is the title shown as selected, and playing picks the look of the play/stop button.
 */
#include "screens/MusicRoomScreen.h"

#include <cstring>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"

// Track numbers on the page count from 0 and names here from 1, so track 0 is "bgm01a.ogg" and
// track 25 is "opa.ogg". The order must match the titles in the pictures.
const char* const MusicTrackTable[kMusicTrackCount + 1] = {
    "",           "bgm01a.ogg", "bgm01b.ogg", "bgm02a.ogg", "bgm02b.ogg", "bgm03a.ogg", "bgm03b.ogg",
    "bgm04a.ogg", "bgm04b.ogg", "bgm05.ogg",  "bgm06.ogg",  "bgm07.ogg",  "bgm08a.ogg", "bgm08b.ogg",
    "bgm09.ogg",  "bgm10a.ogg", "bgm10b.ogg", "bgm11a.ogg", "bgm11b.ogg", "bgm12.ogg",  "bgm13.ogg",
    "bgm14a.ogg", "bgm14b.ogg", "bgm15.ogg",  "bgm16.ogg",  "bgm17.ogg",  "opa.ogg",
};

namespace {

enum Slot : int {
    kBeforeSlot = 0,  // the screen at opening
    kPageSlot = 1,    // the page as composed
    kPartsSlot = 2,   // "music_p.bmp"
    kCleanSlot = 3,   // the clean page: the source for erasing
    kTitlesSlot = 4,  // "music_p2.bmp": the titles in their selected look
    kLastSlot = 6,
};

constexpr int kTitleW = 350, kTitleH = 25;
// The title's 350 x 25 with 2 px more on every side, the size of the hover frame.
constexpr int kTrackAreaW = 354, kTrackAreaH = 29;
constexpr int kButtonW = 95, kButtonH = 35;
constexpr int kRowsPerColumn = 13;
constexpr uint32_t kFadeMs = 500;

Image* SlotImage(int slot) { return gImageSlots[slot]; }

}  // namespace

// The back cell is 60 x 24, while the area erased for that button is the bar's own 60 x 26.
const gallery::GalleryTabCells MusicRoomScreen::kTabCells = {
    gallery::kMusicTab, {0, 128, 256}, 0, 256, 20, 0, 40, 132, 40, 60, 24,
};

// Track 20 is "bgm14a.ogg". Build shows it as selected and playing but starts no music itself.
MusicRoomScreen::MusicRoomScreen() { currentTrack = 20; }

MusicRoomScreen::~MusicRoomScreen() {}

// The page waits for the player with nothing moving by the clock.
ScreenWait MusicRoomScreen::Wait() const {
    return state == 2 ? ScreenWait::Input(ScreenStillness::UntilInput()) : ScreenWait::None();
}

// State 3 is handled although no step sets it, and a switch to another gallery leaves the state at
// 2.
bool MusicRoomScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: FadeIn(); break;
        case 2: HandleInput(); break;
        case 3: FadePartsOut(); break;
        case 4: Leave(); break;
        case 5: PulseBackButton(); break;
        default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Drawing pieces

// Track (0..25)'s title in its selected look at its rectangle.
void MusicRoomScreen::DrawSelectedTitle(Image* target, int track) {
    if (track < 0 || track >= kMusicTrackCount) return;
    // Tracks fill the left column first: track 14 is column 1, row 1, so its title comes from
    // (350, 31) in the sheet.
    const int c = track / kRowsPerColumn, r = track % kRowsPerColumn;
    BlitAlpha(target, trackRects[track].left, trackRects[track].top, SlotImage(kTitlesSlot), kTitleW * c, 31 * r,
              kTitleW, kTitleH);
}

// The track's area (with the hover frame's margin) copied back from the
// clean page onto the screen.
void MusicRoomScreen::EraseTrack(int track) {
    // The clean page holds the titles in their plain look, so after erasing the current track the
    // caller has to draw its selected title again.
    if (track < 0 || track >= kMusicTrackCount) return;
    const Rect32& r = trackRects[track];
    Blit(screen::BackSurface(), r.left - 2, r.top - 2, SlotImage(kCleanSlot), r.left - 2, r.top - 2, kTrackAreaW,
         kTrackAreaH);
}

// Button 1..3 in its normal or hovered look; the play/stop cell follows
// whether the track plays.
void MusicRoomScreen::DrawButton(Image* target, int button, bool hovered) {
    if (button < kPrevious || button > kNext) return;
    static constexpr int kCellX[3] = {0, 95, 190};
    int sx = kCellX[button - 1];
    // While a track plays the middle button shows the cell at x 95, otherwise the one at x 285.
    // The hovered row, 99, lies one button height below the normal row, 64.
    if (button == kPlayStop && !playing) sx = 285;
    const Rect32& r = buttonRects[button - 1];
    BlitAlpha(target, r.left, r.top, SlotImage(kPartsSlot), sx, hovered ? 99 : 64, kButtonW, kButtonH);
}

// Stops the music, then, unless music is switched off, plays the track
// (0..25) looping; the engine names it either way.
void MusicRoomScreen::StartTrack(int track) {
    if (track < 0 || track >= kMusicTrackCount) return;
    screen::StartNamedMusic(MusicTrackTable[track + 1]);
}

// ---------------------------------------------------------------------------
// Build (state 0) and fade in (state 1)

bool MusicRoomScreen::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
    screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
    screen::LoadSlot(kPageSlot, "system\\music_base.bmp", hwnd);
    screen::LoadSlot(kPartsSlot, "system\\music_p.bmp", hwnd);
    Image* clean = screen::CreateSlot(kCleanSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    // Copied before the selected title, the buttons and the tabs are drawn onto the page. Were it
    // taken later, erasing would bring back an old selection or button look.
    Blit(clean, 0, 0, SlotImage(kPageSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    screen::LoadSlot(kTitlesSlot, "system\\music_p2.bmp", hwnd);
    for (int i = 0; i < kMusicTrackCount; ++i) {
        const int c = i / kRowsPerColumn, r = i % kRowsPerColumn;
        // Track 14, column 1 and row 1, gets (423, 98)-(773, 123). The row step of 31 leaves 6 px
        // between titles, enough for the 2 px hover margin on both sides.
        trackRects[i] = Rect32{26 + 397 * c, 67 + 31 * r, 376 + 397 * c, 92 + 31 * r};
    }
    DrawSelectedTitle(SlotImage(kPageSlot), currentTrack);
    // Set before the buttons are drawn, because DrawButton reads it to choose the play/stop cell.
    playing = 1;
    for (int k = 0; k < kButtonCount; ++k) {
        buttonRects[k] = Rect32{224 + 110 * k, 498, 224 + 110 * k + kButtonW, 498 + kButtonH};
        DrawButton(SlotImage(kPageSlot), k + 1, false);
    }
    gallery::DrawTabs(SlotImage(kPageSlot), SlotImage(kPartsSlot), kTabCells);
    gallery::SetTabBarRects(tabRects);
    // The clock starts after the pictures are loaded, so loading time does not eat into the fade.
    stepStartTime = screen::Now();
    state = 1;
    return true;
}

bool MusicRoomScreen::FadeIn() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kBeforeSlot), SlotImage(kPageSlot), stepStartTime, kFadeMs);
    if (f.finished) state = 2;
    return true;
}

// ---------------------------------------------------------------------------
// Input (state 2)

void MusicRoomScreen::LeaveWithBack() {
    screen::PlayInterfaceSound(screen::kSoundChoose);
    screen::StopNamedMusic();
    if (gSceneManager) gSceneManager->ClearBgmName();
    // The pulse measures its angle from this time, so it is restarted together with the state.
    stepStartTime = screen::Now();
    state = 5;
}

bool MusicRoomScreen::HandleInput() {
    InputState* in = gInputState;
    if (!in) return true;
    // The old hover is kept before the new hit tests, since the redraw below runs only where the
    // two differ.
    previousHoverTrack = hoverTrack;
    previousHoverTab = hoverTab;
    previousHoverButton = hoverButton;
    hoverTrack = screen::HitItem(trackRects, kMusicTrackCount);
    hoverTab = gallery::HitTabBar(tabRects, kTabCells);
    hoverButton = screen::HitItem(buttonRects, kButtonCount);

    Image* back = screen::BackSurface();
    Image* parts = SlotImage(kPartsSlot);
    if (hoverTrack != previousHoverTrack) {
        if (previousHoverTrack) {
            EraseTrack(previousHoverTrack - 1);
            // Erasing also took away the selected look, which the current track must keep.
            if (previousHoverTrack - 1 == currentTrack) DrawSelectedTitle(back, currentTrack);
        }
        // The current track gets no hover frame; its selected look stands alone.
        if (hoverTrack && hoverTrack - 1 != currentTrack) {
            const Rect32& r = trackRects[hoverTrack - 1];
            BlitAlpha(back, r.left - 2, r.top - 2, parts, 0, 134, kTrackAreaW, kTrackAreaH);
        }
    }
    gallery::RedrawTabHover(previousHoverTab, hoverTab, tabRects, parts, SlotImage(kCleanSlot), kTabCells);
    if (hoverButton != previousHoverButton) {
        if (previousHoverButton) {
            const Rect32& r = buttonRects[previousHoverButton - 1];
            // The button cells are drawn with alpha, so the old look is wiped first and does not
            // show through the new one.
            Blit(back, r.left, r.top, SlotImage(kCleanSlot), r.left, r.top, kButtonW, kButtonH);
            DrawButton(back, previousHoverButton, false);
        }
        if (hoverButton) {
            const Rect32& r = buttonRects[hoverButton - 1];
            Blit(back, r.left, r.top, SlotImage(kCleanSlot), r.left, r.top, kButtonW, kButtonH);
            DrawButton(back, hoverButton, true);
        }
    }

    // One action per frame, in the order tab bar, buttons, tracks. A cancel is looked at only when
    // no click was used, and clearing the click keeps it from acting twice.
    if (hoverTab && in->click) {
        in->click = 0;
        if (hoverTab == gallery::kBackButton) LeaveWithBack();
        else gallery::SwitchToTab(hoverTab);
    } else if (hoverButton && in->click) {
        in->click = 0;
        if (hoverButton == kPrevious || hoverButton == kNext) {
            // Erased while currentTrack still names the old title; after the change its selected
            // look would stay on the screen.
            EraseTrack(currentTrack);
            // Wraps at both ends: next from track 25 gives 26 and becomes 0, previous from track 0
            // gives -1 and becomes 25.
            int track = currentTrack + (hoverButton == kNext ? 1 : -1);
            if (track < 0) track = kMusicTrackCount - 1;
            if (track >= kMusicTrackCount) track = 0;
            currentTrack = static_cast<int8_t>(track);
            // While playing, the new track starts at once and no button sound is heard. While
            // stopped, only the selection moves, and play later starts the track selected by then.
            if (playing) {
                if (gSystemData.bgmOff == 0) StartTrack(currentTrack);
            } else {
                screen::PlayInterfaceSound(screen::kSoundButton);
            }
            EraseTrack(currentTrack);
            DrawSelectedTitle(back, currentTrack);
        } else {
            screen::PlayInterfaceSound(screen::kSoundButton);
            if (playing) {
                screen::StopNamedMusic();
                playing = 0;
            } else {
                // Set even when music is switched off, so the button still changes its look
                // although nothing is started.
                playing = 1;
                if (gSystemData.bgmOff == 0) StartTrack(currentTrack);
            }
            const Rect32& r = buttonRects[kPlayStop - 1];
            Blit(back, r.left, r.top, SlotImage(kCleanSlot), r.left, r.top, kButtonW, kButtonH);
            // Drawn hovered because the pointer is still on it, unlike after a click on a title.
            DrawButton(back, kPlayStop, true);
        }
    } else if (hoverTrack && in->click) {
        in->click = 0;
        if (gSystemData.bgmOff == 0) StartTrack(hoverTrack - 1);
        EraseTrack(currentTrack);
        // Choosing a title always counts as playing, also from the stopped state, so the play/stop
        // button is redrawn below.
        playing = 1;
        currentTrack = static_cast<int8_t>(hoverTrack - 1);
        // Removes the hover frame around the clicked title as well, before the selected look goes
        // on.
        EraseTrack(currentTrack);
        DrawSelectedTitle(back, currentTrack);
        const Rect32& r = buttonRects[kPlayStop - 1];
        Blit(back, r.left, r.top, SlotImage(kCleanSlot), r.left, r.top, kButtonW, kButtonH);
        DrawButton(back, kPlayStop, false);
    } else if (screen::TakeCancel()) {
        LeaveWithBack();
        // A right click is recorded as if the back button had been chosen.
        hoverTab = gallery::kBackButton;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Leaving (states 3, 5 and 4)

// No step enters it: the page again, with the whole parts picture fading
// out at (190, 198).
bool MusicRoomScreen::FadePartsOut() {
    const screen::StepFrame f = screen::TimedStep(stepStartTime, kFadeMs);
    screen::ShowWhole(SlotImage(kPageSlot));
    Image* parts = SlotImage(kPartsSlot);
    // On the last frame the parts are left out, so the plain page is what remains on the screen.
    if (!f.finished && parts)
        BlitAlphaFade(screen::BackSurface(), 190, 198, parts, 0, 0, parts->Width(), parts->Height(), 255 - f.level);
    if (f.finished) state = 4;
    return true;
}

bool MusicRoomScreen::PulseBackButton() {
    if (gallery::StepBackPulse(stepStartTime, tabRects, SlotImage(kPartsSlot), SlotImage(kCleanSlot), kTabCells))
        state = 4;
    return true;
}

bool MusicRoomScreen::Leave() {
    // Slot 0, the screen kept from the opening, is not released here.
    screen::FreeSlots(1, kLastSlot);
    // Another Update on this object would build the page anew.
    state = 0;
    screen::LeaveTo(GameMode::Title);
    return true;
}
