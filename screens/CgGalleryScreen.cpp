#include "screens/CgGalleryScreen.h"

#include <cstdio>
#include <string>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Window.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/InstructionTables.h"

// States:
//   0 build                                      -> 1
//   1 fade in, 500 ms                            -> 2
//   2 input                                      -> 5 (picture), 8 (back, right click), 9 (page), another gallery
//   3 the page for 500 ms, then the page stored  -> 4 (no step enters it)
//   4 leave                                      -> GameMode::Title
//   5 fade to the picture, 500 ms                -> 6
//   6 viewer                                     -> 5 (next picture of the row), 7 (back)
//   7 fade back to the page, 500 ms              -> 2
//   8 back pulse, 500 ms                         -> 4
//   9 page change                                -> 2

namespace {

enum Slot : int {
    kBeforeSlot = 0,   // the screen at opening
    kPageSlot = 1,     // the page as composed
    kPartsSlot = 2,    // "cg_p.bmp"
    kCleanSlot = 3,    // the clean page picture, the source for erasing
    kThumbSlot = 4,    // the page's thumbnails
    kPictureSlot = 5,  // the viewed picture
    kViewerSlot = 6,   // the viewer's screen
    kFadeFromSlot = 7, // the screen when a picture opens: the fade source
    kReturnSlot = 8,   // the screen when a row opens: the screen to return to
    kDigitSlot = 11,   // "cg_num02.bmp"
    kLastSlot = 11,
};

constexpr int kCellW = 180, kCellH = 135;
constexpr int kHoverW = 184, kHoverH = 139;
constexpr int kMarkSize = 34;
constexpr int kDigit = 16;
constexpr uint32_t kFadeMs = 500;

Image* SlotImage(int slot) { return gImageSlots[slot]; }

// Digit d (0..9) or, for 10, the slash, of "cg_num02.bmp".
void DrawDigit(Image* target, int x, int y, int d) {
    BlitAlpha(target, x, y, SlotImage(kDigitSlot), kDigit * d, 0, kDigit, kDigit);
}

uint8_t SeenFlag(int row, int column) {
    const int index = row * kEventPictureColumns + column;
    if (index < 0 || index >= static_cast<int>(sizeof gSystemData.cgSeenFlags)) return 0;
    return gSystemData.cgSeenFlags[index];
}

// The names of a row up to its first empty entry; 0 past the table.
int NamesInRow(int row) {
    int n = 0;
    while (n < kEventPictureColumns && EventPictureCell(row, n)) ++n;
    return n;
}

// A held left button keeps its click, so that a drag goes on; once the
// button is up the drag (or the tap) is over and the click is taken.
void EndDragUnlessHeld() {
    if (gInputState) gInputState->KeepClickWhileHeld();
}

}  // namespace

const gallery::GalleryTabCells CgGalleryScreen::kTabCells = {
    gallery::kCgTab, {0, 128, 256}, 34, 0, 54, 0, 74, 306, 0, gallery::kBackW, gallery::kBackH,
};

// A page outside the nine ("Config.dat" is read as it lies) opens page 0.
CgGalleryScreen::CgGalleryScreen() {
    page = gSystemData.cgGalleryPage < kPageCount ? static_cast<int8_t>(gSystemData.cgGalleryPage) : 0;
}

CgGalleryScreen::~CgGalleryScreen() {}

// The page waits for the player with nothing moving by the clock; so does the
// full-size view of a picture, unless a drag is going on.
ScreenWait CgGalleryScreen::Wait() const {
    if (state == 2) return ScreenWait::Input(ScreenStillness::UntilInput());
    if (state != 6) return ScreenWait::None();
    const bool dragging = scrollable && (!viewerShown || (gInputState && gInputState->click));
    return ScreenWait::Input(dragging ? ScreenStillness::Busy() : ScreenStillness::UntilInput());
}

bool CgGalleryScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: FadeIn(); break;
        case 2: HandleInput(hwnd); break;
        case 3: StorePageAndLeave(); break;
        case 4: Leave(); break;
        case 5: FadeToPicture(); break;
        case 6: RunViewer(hwnd); break;
        case 7: FadeBack(); break;
        case 8: PulseBackButton(); break;
        case 9: ChangePage(hwnd); break;
        default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Drawing pieces

bool CgGalleryScreen::RowExists(int cell) const { return RowOf(cell) < kEventPictureRows; }

// Only the columns a row names count: a seen flag past them ("Config.dat"
// is outside input) stands for no picture.
void CgGalleryScreen::CountVariants() {
    for (int i = 0; i < kCellCount; ++i) {
        const int row = RowOf(i);
        variantCount[i] = static_cast<uint8_t>(RowExists(i) ? NamesInRow(row) : 0);
        uint8_t seen = 0;
        for (int c = 0; c < variantCount[i]; ++c)
            if (SeenFlag(row, c)) ++seen;
        seenCount[i] = seen;
    }
}

void CgGalleryScreen::DrawCountLabel(Image* target, uint8_t cell) {
    if (cell >= kCellCount || seenCount[cell] == 0) return;
    const int left = cellRects[cell].left, top = cellRects[cell].top;
    if (variantCount[cell] > 0) {
        BlitAlpha(target, left + 140, top, SlotImage(kPartsSlot), 136, 74, 40, 18);
        DrawDigit(target, left + 152, top + 2, 10);
        DrawDigit(target, left + 164, top + 2, variantCount[cell] % 10);
    }
    DrawDigit(target, left + 140, top + 2, seenCount[cell] % 10);
}

// A cell whose row exists: its thumbnail when the row has a seen picture,
// else the locked cell with its alpha.
void CgGalleryScreen::DrawCell(Image* target, int i) {
    if (!RowExists(i)) return;
    const Rect32& r = cellRects[i];
    if (seenCount[i] > 0)
        Blit(target, r.left, r.top, SlotImage(kThumbSlot), kCellW * (i % 4), kCellH * (i / 4), kCellW, kCellH);
    else
        BlitAlpha(target, r.left, r.top, SlotImage(kPartsSlot), 0, 98, kCellW, kCellH);
}

void CgGalleryScreen::DrawCells(Image* target) {
    for (int i = 0; i < kCellCount; ++i) DrawCell(target, i);
}

// The current page's number cell and the tab bar.
void CgGalleryScreen::DrawPageParts(Image* target) {
    const Box& mark = pageMarkPlaces[page];
    BlitAlpha(target, mark.x, mark.y, SlotImage(kPartsSlot), kMarkSize * page, 0, kMarkSize, kMarkSize);
    gallery::DrawTabs(target, SlotImage(kPartsSlot), kTabCells);
}

// ---------------------------------------------------------------------------
// Build (state 0) and fade in (state 1)

bool CgGalleryScreen::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
    screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
    screen::LoadSlot(kPageSlot, "system\\cg_base.bmp", hwnd);
    screen::LoadSlot(kPartsSlot, "system\\cg_p.bmp", hwnd);
    Image* clean = screen::CreateSlot(kCleanSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    Blit(clean, 0, 0, SlotImage(kPageSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    char sheet[32];
    std::snprintf(sheet, sizeof sheet, "system\\sam_%02d.bmp", page + 1);
    screen::LoadSlot(kThumbSlot, sheet, hwnd);
    screen::LoadSlot(kDigitSlot, "system\\cg_num02.bmp", hwnd);
    CountVariants();
    for (int i = 0; i < kCellCount; ++i) {
        const int left = 16 + 196 * (i % 4), top = 80 + 151 * (i / 4);
        cellRects[i] = Rect32{left, top, left + kCellW, top + kCellH};
    }
    DrawCells(SlotImage(kPageSlot));
    for (int k = 0; k < kPageCount; ++k) {
        pageButtonRects[k] = Rect32{508 + 24 * k, 25, 528 + 24 * k, 45};
        pageMarkPlaces[k] = Box{501 + 24 * k, 18, kMarkSize, kMarkSize};
    }
    DrawPageParts(SlotImage(kPageSlot));
    gallery::SetTabBarRects(tabRects);
    for (uint8_t i = 0; i < kCellCount; ++i) DrawCountLabel(SlotImage(kPageSlot), i);
    screen::PlayTitleMusic();
    stepStartTime = screen::Now();
    state = 1;
    return true;
}

bool CgGalleryScreen::FadeIn() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kBeforeSlot), SlotImage(kPageSlot), stepStartTime, kFadeMs);
    if (f.finished) state = 2;
    return true;
}

// ---------------------------------------------------------------------------
// Input (state 2)

bool CgGalleryScreen::HandleInput(platform::Window* hwnd) {
    if (!gInputState) return true;
    previousHoverCell = hoverCell;
    previousHoverPage = hoverPage;
    previousHoverTab = hoverTab;
    hoverCell = screen::HitItem(cellRects, kCellCount);
    if (hoverCell && (!RowExists(hoverCell - 1) || seenCount[hoverCell - 1] == 0)) hoverCell = 0;
    hoverPage = screen::HitItem(pageButtonRects, kPageCount);
    if (hoverPage == page + 1) hoverPage = 0;
    hoverTab = gallery::HitTabBar(tabRects, kTabCells);

    Image* back = screen::BackSurface();
    Image* clean = SlotImage(kCleanSlot);
    Image* parts = SlotImage(kPartsSlot);
    if (hoverCell != previousHoverCell) {
        if (previousHoverCell) {
            const int i = previousHoverCell - 1;
            const Rect32& r = cellRects[i];
            Blit(back, r.left - 2, r.top - 2, clean, r.left - 2, r.top - 2, kHoverW, kHoverH);
            DrawCell(back, i);
            DrawCountLabel(back, static_cast<uint8_t>(i));
        }
        if (hoverCell) {
            const int i = hoverCell - 1;
            const Rect32& r = cellRects[i];
            Blit(back, r.left - 2, r.top - 2, clean, r.left - 2, r.top - 2, kHoverW, kHoverH);
            DrawCell(back, i);
            BlitAlpha(back, r.left - 2, r.top - 2, parts, 180, 74, kHoverW, kHoverH);
            DrawCountLabel(back, static_cast<uint8_t>(i));
        }
    }
    if (hoverPage != previousHoverPage) {
        // The marks are wider than their spacing: the old one's area is put
        // back first, so that the new one is drawn whole over it.
        if (previousHoverPage) {
            const Box& m = pageMarkPlaces[previousHoverPage - 1];
            Blit(back, m.x, m.y, SlotImage(kPageSlot), m.x, m.y, kMarkSize, kMarkSize);
        }
        if (hoverPage) {
            const Box& m = pageMarkPlaces[hoverPage - 1];
            BlitAlpha(back, m.x, m.y, parts, kMarkSize * (hoverPage - 1), 0, kMarkSize, kMarkSize);
        }
    }
    gallery::RedrawTabHover(previousHoverTab, hoverTab, tabRects, parts, clean, kTabCells);

    if (hoverPage && gInputState->click) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        stepStartTime = screen::Now();
        state = 9;
        gInputState->click = 0;
    } else if (hoverCell && gInputState->click) {
        screen::PlayInterfaceSound(screen::kSoundOpen);
        gInputState->click = 0;
        shownCount = 0;
        const int i = hoverCell - 1;
        for (int c = 0; c < variantCount[i]; ++c) {
            if (!SeenFlag(RowOf(i), c)) continue;
            openCell = hoverCell;
            OpenPicture(hwnd, c, true);
            break;
        }
    } else if (hoverTab && gInputState->click) {
        gInputState->click = 0;
        if (hoverTab == gallery::kBackButton) {
            screen::PlayInterfaceSound(screen::kSoundChoose);
            stepStartTime = screen::Now();
            state = 8;
        } else {
            gallery::SwitchToTab(hoverTab);
        }
    } else if (screen::TakeCancel()) {
        screen::PlayInterfaceSound(screen::kSoundChoose);
        hoverTab = gallery::kBackButton;
        stepStartTime = screen::Now();
        state = 8;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Page change (state 9)

bool CgGalleryScreen::ChangePage(platform::Window* hwnd) {
    if (hoverPage >= 1 && hoverPage <= kPageCount) page = static_cast<int8_t>(hoverPage - 1);
    Image* composed = SlotImage(kPageSlot);
    Blit(composed, 0, 0, SlotImage(kCleanSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    DrawPageParts(composed);
    CountVariants();
    char sheet[32];
    std::snprintf(sheet, sizeof sheet, "system\\sam_%02d.bmp", page + 1);
    screen::LoadSlot(kThumbSlot, sheet, hwnd);
    DrawCells(composed);
    screen::ShowWhole(composed);
    for (uint8_t i = 0; i < kCellCount; ++i) DrawCountLabel(screen::BackSurface(), i);
    hoverPage = previousHoverPage = 0;
    state = 2;
    return true;
}

// ---------------------------------------------------------------------------
// The viewer (states 5, 6 and 7)

// Centred when it fits, else shown from its top left corner and scrollable.
void CgGalleryScreen::PlacePicture() {
    dragAnchorX = dragAnchorY = 0;
    scrollX = scrollY = 0;
    scrollable = 0;
    Image* picture = SlotImage(kPictureSlot);
    const int w = picture ? picture->Width() : 0;
    const int h = picture ? picture->Height() : 0;
    sourceX = sourceY = 0;
    if (w <= screen::kScreenWidth) {
        pictureX = screen::kScreenWidth / 2 - w / 2;
        drawWidth = w;
    } else {
        pictureX = 0;
        drawWidth = screen::kScreenWidth;
        scrollable = 1;
    }
    if (h <= screen::kScreenHeight) {
        pictureY = screen::kScreenHeight / 2 - h / 2;
        drawHeight = h;
    } else {
        pictureY = 0;
        drawHeight = screen::kScreenHeight;
        scrollable = 1;
    }
    Blit(SlotImage(kViewerSlot), pictureX, pictureY, picture, sourceX, sourceY, drawWidth, drawHeight);
}

// Loads the row's picture in the column and fades it in over the screen.
bool CgGalleryScreen::OpenPicture(platform::Window* hwnd, int column, bool firstOfRow) {
    const char* name = EventPictureCell(RowOf(openCell - 1), column);
    if (!name) return false;
    const std::string path = std::string("bmp\\") + name;
    screen::LoadSlot(kPictureSlot, path.c_str(), hwnd);
    screen::CopyBackSurfaceToSlot(kFadeFromSlot, hwnd);
    if (firstOfRow) screen::CopyBackSurfaceToSlot(kReturnSlot, hwnd);
    screen::FillSlot(kViewerSlot, 0x000000, hwnd);
    PlacePicture();
    nextVariant = column + 1;
    shownCount = firstOfRow ? 1 : shownCount + 1;
    stepStartTime = screen::Now();
    state = 5;
    return true;
}

bool CgGalleryScreen::FadeToPicture() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kFadeFromSlot), SlotImage(kViewerSlot), stepStartTime, kFadeMs);
    if (!f.finished) return true;
    if (gInputState) gInputState->click = 0;
    viewerShown = 0;
    state = 6;
    return true;
}

// The requested source position held to the picture, and that part shown.
void CgGalleryScreen::DrawScrolledPicture() {
    Image* picture = SlotImage(kPictureSlot);
    const int w = picture ? picture->Width() : 0;
    const int h = picture ? picture->Height() : 0;
    sourceX = scrollX;
    if (sourceX > w - screen::kScreenWidth) sourceX = w - screen::kScreenWidth;
    if (sourceX < 0) sourceX = 0;
    sourceY = scrollY;
    if (sourceY > h - screen::kScreenHeight) sourceY = h - screen::kScreenHeight;
    if (sourceY < 0) sourceY = 0;
    Blit(screen::BackSurface(), pictureX, pictureY, picture, sourceX, sourceY, drawWidth, drawHeight);
}

bool CgGalleryScreen::RunViewer(platform::Window* hwnd) {
    const int cell = openCell >= 1 && openCell <= kCellCount ? openCell - 1 : 0;
    auto leave = [&] {
        screen::CopyBackSurfaceToSlot(kViewerSlot, hwnd);
        stepStartTime = screen::Now();
        state = 7;
    };
    if (shownCount > seenCount[cell]) {
        if (gInputState) gInputState->click = 0;
        leave();
        return true;
    }
    InputState* in = gInputState;
    if (!in) return true;
    if (scrollable) {
        // The button came up since the last frame of a drag: the drag is over.
        if (in->click && (dragAnchorX != 0 || dragAnchorY != 0)) EndDragUnlessHeld();
        if (in->click) {
            in->HandOnClick();  // the drag goes on in the next frame
            if (dragAnchorX == 0 && dragAnchorY == 0) {
                dragAnchorX = in->x;
                dragAnchorY = in->y;
                platform::Window* window = hwnd ? hwnd : platform::MainWindow();
                if (!platform::GetCapture()) platform::SetCapture(window);
            }
            scrollX += dragAnchorX - in->x;
            scrollY += dragAnchorY - in->y;
            dragAnchorX = in->x;
            dragAnchorY = in->y;
        } else {
            dragAnchorX = dragAnchorY = 0;
            if (platform::GetCapture()) platform::ReleaseCapture();
        }
        // At rest the picture is where the last frame drew it: nothing to draw.
        if (in->click || !viewerShown || scrollX != sourceX || scrollY != sourceY) DrawScrolledPicture();
        viewerShown = 1;
        if (!in->click) {
            // The scroll position starts again from the edge it was held at.
            scrollX = sourceX;
            scrollY = sourceY;
            if (screen::TakeCancel()) leave();
        }
        EndDragUnlessHeld();
        return true;
    }
    const bool clicked = in->click != 0;
    in->click = 0;
    if (clicked) {
        for (int c = nextVariant; c < variantCount[cell]; ++c)
            if (SeenFlag(RowOf(cell), c)) return OpenPicture(hwnd, c, false);
        leave();
    } else if (screen::TakeCancel()) {
        leave();
    }
    return true;
}

bool CgGalleryScreen::FadeBack() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kViewerSlot), SlotImage(kReturnSlot), stepStartTime, kFadeMs);
    if (!f.finished) return true;
    if (gInputState) gInputState->click = 0;
    state = 2;
    return true;
}

// ---------------------------------------------------------------------------
// Leaving (states 3, 8 and 4)

// No step enters it: the page is shown for 500 ms and remembered for the
// next visit.
bool CgGalleryScreen::StorePageAndLeave() {
    screen::ShowWhole(SlotImage(kPageSlot));
    if (!screen::TimedStep(stepStartTime, kFadeMs).finished) return true;
    gSystemData.cgGalleryPage = static_cast<uint8_t>(page);
    state = 4;
    return true;
}

bool CgGalleryScreen::PulseBackButton() {
    if (gallery::StepBackPulse(stepStartTime, tabRects, SlotImage(kPartsSlot), SlotImage(kCleanSlot), kTabCells))
        state = 4;
    return true;
}

bool CgGalleryScreen::Leave() {
    screen::FreeSlots(1, kLastSlot);
    state = 0;
    screen::LeaveTo(GameMode::Title);
    return true;
}
