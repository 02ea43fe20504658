#include "screens/TitleScreen.h"

#include <cstring>
#include <new>
#include <string>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "graphics/Trig.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "sound/SoundPlayers.h"

namespace {

enum Slot : int {
    kBeforeSlot = 0,      // the screen the title fades from; black for the fade-out
    kBackgroundSlot = 1,  // "title_bg.bmp"
    kLabelSlot = 2,       // labels, 226x44 per item
    kHighlightSlot = 3,   // highlighted buttons, 124x44 per item
    kButtonSlot = 4,      // plain buttons, 72x44 per item
    kAccentSlot = 5,      // the eight accent pictures, stacked
    kPiecesSlot = 6,      // the pieces of the opening animation
    kPanelSlot = 7,       // the panel (x 0..288) and its shadow (x 289..577)
    kLastSlot = 10,
};

constexpr screen::SlotPicture kPictures[] = {
    {kBackgroundSlot, "system\\title_bg.bmp"}, {kLabelSlot, "system\\title_p00.bmp"},
    {kHighlightSlot, "system\\title_p01.bmp"}, {kButtonSlot, "system\\title_p.bmp"},
    {kAccentSlot, "system\\title_p02.bmp"},    {kPiecesSlot, "system\\title_p03.bmp"},
    {kPanelSlot, "system\\title_p04.bmp"},
};

constexpr int kButtonW = 72, kButtonH = 44;
constexpr int kHighlightW = 124;
constexpr int kLabelW = 226;
constexpr int kPanelHalfW = 289, kPanelH = 600;
constexpr int kCascadeSlide = 32;

// Durations of the opening steps, the zoom, the fades and the accent cycle.
constexpr uint32_t kOpeningMs[5] = {500, 300, 800, 500, 1300};
constexpr uint32_t kButtonFadeMs = 250;
constexpr uint32_t kZoomMs = 800;
constexpr uint32_t kFadeMs = 1000;
constexpr uint32_t kAccentCycleMs = 12000;
constexpr uint32_t kNewGameMusicFadeMs = 1000;

Image* SlotImage(int slot) { return gImageSlots[slot]; }
Image* Back() { return screen::BackSurface(); }

int RowY(int item) { return (item - 1) * kButtonH; }

// A piece of the opening animation: a block of slot 6 stretched to the
// destination rectangle at the opacity.
void Piece(int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh, int opacity) {
    BlitAlphaFadeStretch(Back(), dx, dy, dw, dh, SlotImage(kPiecesSlot), sx, sy, sw, sh, opacity);
}

// The finished pieces of step 1: the bar, the upright bar and the square.
void DrawFirstPieces() {
    Piece(0, 0, 289, 40, 460, 280, 289, 40, 255);
    Piece(0, 40, 37, 600, 586, 0, 37, 600, 255);
    Piece(37, 40, 210, 210, 490, 190, 210, 210, 255);
}

void DeleteSePlayer(int slot) {
    SePlayer* player = gSePlayers[slot];
    if (!player) return;
    gSePlayers[slot] = nullptr;
    player->StopFade();
    delete player;
}

}  // namespace

TitleScreen::TitleScreen() {
    for (int i = 0; i < kItemCount; ++i) {
        buttonRects[i] = kButtonRectTable[i];
        labelBoxes[i] = kLabelBoxTable[i];
    }
    for (int i = 0; i < kAccentCount; ++i) {
        accentBoxes[i] = kAccentBoxTable[i];
        accentSourceY[i] = kAccentSourceYTable[i];
    }
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
}

TitleScreen::~TitleScreen() {}

// The menu takes input; its accent moves by the clock, so it is never still.
ScreenWait TitleScreen::Wait() const { return state == 2 ? ScreenWait::Input() : ScreenWait::None(); }

bool TitleScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: RunOpening(); break;
        case 2: RunMenu(hwnd); break;
        case 3: RunFadeIn(); break;
        case 4: RunFadeToBlack(); break;
        case 5: Perform(hwnd); break;
        case 6: RunZoom(); break;
        default: break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Build and new-game reset (state 0)

bool TitleScreen::Build(platform::Window* hwnd) {
    for (int slot = 0; slot <= 3; ++slot) DeleteSePlayer(slot);
    if (gSceneManager) std::memset(gSceneManager->loopSoundName, 0, sizeof gSceneManager->loopSoundName);
    gSystemData.Save();
    ResetNewGame();
    RefreshWindowPictures(hwnd);
    if (gGlyphRenderer) gGlyphRenderer->SetFont(24, 0);
    if (SceneEngine* e = gSceneEngine) {
        e->textSize = 24;
        e->autoMode = e->skipAll = e->skipMode = 0;
        e->buttonPressed = e->buttonIndex = e->buttonPhase = 0;
        e->windowButtonHover = 0;
    }
    endingSum = 0;
    for (int i = 0; i < 8; ++i) endingSum = static_cast<uint8_t>(endingSum + gSystemData.endingFlags[i]);
    LoadPictures(hwnd);
    screen::PlayTitleMusic();
    stepStartTime = screen::Now();
    level = 0;
    introStep = 0;
    state = 1;
    return true;
}

// The story state of a new game: script variables, the backlog, the
// sprites, the notebook, map and investigation tables and the window.
void TitleScreen::ResetNewGame() {
    if (SceneManager* sm = gSceneManager) {
        sm->ClearBacklog();
        sm->ClearSpriteRecords();
    }
    SceneEngine* e = gSceneEngine;
    if (e) {
        delete[] e->speakerName;
        e->speakerName = nullptr;
        std::memset(e->variables, 0, sizeof e->variables);
        e->notebookFlashActive = 0;
        e->notebookFlashStart = 0;
        e->platesVisible = 1;
        e->iconSlots = IconSlot{};
        e->characterMotions = CharacterMotion{};
    }
    SetBaseDirectoryFromCurrent();
    if (!e) return;
    e->modeStep = 0;
    e->day = 0;
    e->actNumber = 0;
    e->speakerIndex = 0;
    e->mapPeriod = 0;
    e->mapKeepVisited = 0;
    std::memset(e->mapVisited, 0, sizeof e->mapVisited);
    e->searchScene = 0;
    e->searchCloseUp = 0;
    std::memset(e->searchVisits, 0, sizeof e->searchVisits);
    e->personCount = 0;
    for (uint8_t* table : {e->personName, e->personPhoto, e->personJob, e->personRelation, e->personProfile,
                           e->personList, e->personNew})
        std::memset(table, 0, kPersonIdCount);
    e->proofCount = 0;
    for (uint8_t* table :
         {e->proofText, e->proofList, e->proofAttrA, e->proofAttrB, e->proofAttrC, e->proofNew})
        std::memset(table, 0, kProofIdCount);
    e->notebookTab = 0;
    e->diaryCount = 0;
    std::memset(e->diaryDay, 0, sizeof e->diaryDay);
    std::memset(e->diaryVersion, 0, sizeof e->diaryVersion);
    std::memset(e->placeSeen, 0, sizeof e->placeSeen);
    std::memset(e->mapPins, 0, sizeof e->mapPins);
    for (uint8_t* table : {e->chartPresent, e->chartFace, e->chartLabel, e->chartLink, e->chartLinkLabel})
        std::memset(table, 0, kChartSlotCount);
    e->windowButtonHover = 0;
    e->windowButtonPrevHover = 0;
    e->bgmActive = 1;
    e->replayMode = 0;
    e->overlayKind = 0;
    e->windowStyle = 0;
}

// The bottom window's pictures again, for those that are loaded (another
// window style may have replaced them); one that is not loaded stays so.
namespace {

struct WindowPicture {
    Image** image;
    const char* file;
};
const WindowPicture kWindowPictures[] = {
    {&gWindowBaseImage, "window.bmp"}, {&gWindowPartsImage, "window_p.bmp"}, {&gTextLayerTemplate, "window_w.bmp"}};

bool IsLoaded(const WindowPicture& p) { return *p.image && (*p.image)->State() == 3; }

std::string WindowPicturePath(const WindowPicture& p) {
    return ResourceFolders::GetPath(ResourceKind::System) + p.file;
}

}  // namespace

void TitleScreen::RefreshWindowPictures(platform::Window* hwnd) {
    for (const WindowPicture& p : kWindowPictures) {
        if (!IsLoaded(p)) continue;
        delete *p.image;
        *p.image = new Image();
        (*p.image)->LoadFile(hwnd, WindowPicturePath(p).c_str());
    }
}

void TitleScreen::LoadPictures(platform::Window* hwnd) {
    screen::LoadSlots(kPictures, hwnd);
    screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
}

void TitleScreen::PrefetchPictures() {
    for (const WindowPicture& p : kWindowPictures)
        if (IsLoaded(p)) PrefetchPicture(WindowPicturePath(p));
    screen::PrefetchSlots(kPictures);
}

// ---------------------------------------------------------------------------
// Drawing pieces

void TitleScreen::RestoreRightHalf() {
    constexpr int kHalf = screen::kScreenWidth / 2;
    Blit(Back(), kHalf, 0, SlotImage(kBackgroundSlot), kHalf, 0, kHalf, screen::kScreenHeight);
}

void TitleScreen::DrawPanel(Image* dst, const Rect32* clip) {
    Image* panel = SlotImage(kPanelSlot);
    BlitAlphaFadeClipped(dst, 463, 7, panel, kPanelHalfW, 0, kPanelHalfW, kPanelH, 255, clip);
    BlitAlphaFadeClipped(dst, 460, 0, panel, 0, 0, kPanelHalfW, kPanelH, 255, clip);
}

void TitleScreen::DrawAccent(Image* dst, const Rect32* clip) {
    const Box& box = accentBoxes[accentIndex & 7];
    BlitAlphaFadeClipped(dst, box.x, box.y, SlotImage(kAccentSlot), 0, accentSourceY[accentIndex & 7], box.w, box.h,
                         accentAlpha, clip);
}

// The gallery button shows at half its opacity until an ending is reached.
uint8_t TitleScreen::ButtonOpacity(int item, int opacity) const {
    if (item == kGallery && endingSum == 0) return static_cast<uint8_t>(opacity / 2);
    return static_cast<uint8_t>(opacity);
}

void TitleScreen::DrawButton(int item, int x, int opacity, const Rect32* clip) {
    const Rect32& r = buttonRects[item - 1];
    BlitAlphaFadeClipped(Back(), x, r.top, SlotImage(kButtonSlot), 0, RowY(item), kButtonW, kButtonH, opacity, clip);
}

// Every item but one at rest (its plain button at the left and top of its
// rectangle), the locked gallery at opacity 128.
void TitleScreen::DrawButtonsAtRest(int except, const Rect32* clip) {
    for (int item = 1; item <= kItemCount; ++item) {
        if (item == except) continue;
        if (item == kGallery && endingSum == 0) DrawButton(item, buttonRects[item - 1].left, 128, clip);
        else BlitAlphaFadeClipped(Back(), buttonRects[item - 1].left, buttonRects[item - 1].top,
                                  SlotImage(kButtonSlot), 0, RowY(item), kButtonW, kButtonH, 255, clip);
    }
}

void TitleScreen::StartCascade() {
    for (int i = 0; i < kItemCount; ++i) {
        buttonOffset[i] = 0;
        buttonStarted[i] = 0;
        buttonAlpha[i] = 0;
    }
    buttonStarted[0] = 1;
    buttonStartTime[0] = screen::Now();
}

// The buttons slide 32 pixels to the right while they fade in over 250 ms
// each; a button starts when the one before has come half way.
void TitleScreen::DrawCascade() {
    Image* back = Back();
    screen::ShowWhole(SlotImage(kBackgroundSlot));
    DrawPanel(back);
    for (int i = 0; i < kItemCount; ++i) {
        if (buttonStarted[i]) {
            // The opacity before it is held at 255 also drives the slide.
            const int64_t opacity = static_cast<int64_t>(screen::Elapsed(buttonStartTime[i])) * 255 / kButtonFadeMs;
            buttonAlpha[i] = static_cast<uint16_t>(opacity < 255 ? opacity : 255);
            const int64_t offset = opacity * kCascadeSlide / 256;
            buttonOffset[i] = static_cast<int32_t>(offset < kCascadeSlide ? offset : kCascadeSlide);
        }
        for (int j = 1; j < kItemCount; ++j) {
            if (!buttonStarted[j] && buttonOffset[j - 1] >= kCascadeSlide / 2) {
                buttonStarted[j] = 1;
                buttonStartTime[j] = screen::Now();
            }
        }
        const int item = i + 1;
        DrawButton(item, buttonRects[i].left + buttonOffset[i] - kCascadeSlide, ButtonOpacity(item, buttonAlpha[i]));
    }
}

// ---------------------------------------------------------------------------
// Opening animation (state 1)

bool TitleScreen::RunOpening() {
    if (introStep > 4) return true;
    const uint32_t elapsed = screen::Elapsed(stepStartTime);
    const screen::StepFrame f =
        screen::TimedStep(stepStartTime, kOpeningMs[introStep], screen::kEndOnSkip | screen::kEndOnClickKept);
    level = f.level;
    const int p = f.level;
    switch (introStep) {
        case 0:
            if (!f.finished) {
                screen::CrossfadeFrame(SlotImage(kBeforeSlot), SlotImage(kBackgroundSlot), p);
                return true;
            }
            screen::ShowWhole(SlotImage(kBackgroundSlot));
            break;
        case 1: {
            RestoreRightHalf();
            if (!f.finished) {
                const int w = static_cast<int>(screen::Scaled(elapsed, 288, 300));
                const int h = static_cast<int>(screen::Scaled(elapsed, 600, 300));
                Piece(0, 0, 289, 40, 604 - w / 2, 280, w + 1, 40, 255);
                Piece(0, 40, 37, 600, 586, 300 - h / 2, 37, h, 255);
                Piece(37, 40, 210, 210, 490, 190, 210, 210, p);
                return true;
            }
            DrawFirstPieces();
            break;
        }
        case 2: {
            RestoreRightHalf();
            DrawFirstPieces();
            if (!f.finished) {
                const int a = static_cast<int>(screen::Scaled(elapsed, 28, 800));
                Piece(37, 250, 130, 28, 512 + a, 286, 130, 28, p);
                Piece(247, 40, 65, 600, 540, a - 28, 65, 600, p);
                Piece(312, 40, 65, 600, 605, 28 - a, 65, 600, p);
                return true;
            }
            Piece(37, 250, 130, 28, 540, 286, 130, 28, 255);
            Piece(247, 40, 130, 600, 540, 0, 130, 600, 255);
            break;
        }
        case 3: {
            RestoreRightHalf();
            const bool done = f.finished || screen::Scaled(elapsed, 7, 500) >= 7;
            if (!done) {
                const int shadowOpacity = static_cast<int>(screen::Scaled(elapsed, 255, 300));
                BlitAlphaFade(Back(), 460 + static_cast<int>(screen::Scaled(elapsed, 3, 500)),
                              static_cast<int>(screen::Scaled(elapsed, 7, 500)), SlotImage(kPanelSlot), kPanelHalfW,
                              0, kPanelHalfW, kPanelH, shadowOpacity);
                BlitAlphaFade(Back(), 460, 0, SlotImage(kPanelSlot), 0, 0, kPanelHalfW, kPanelH, 255);
                return true;
            }
            DrawPanel(Back());
            StartCascade();
            break;
        }
        case 4:
            if (!f.finished) {
                DrawCascade();
                return true;
            }
            screen::ShowWhole(SlotImage(kBackgroundSlot));
            DrawPanel(Back());
            DrawButtonsAtRest(0);
            // The click that ended the cascade stays for the menu: over a
            // button it chooses that button in the next frame.
            if (gInputState && gInputState->click) gInputState->HandOnClick();
            introStep = 0;
            state = 2;
            PickFirstAccent();
            stepStartTime = screen::Now();
            return true;
    }
    if (gInputState) gInputState->click = 0;
    stepStartTime = screen::Now();
    ++introStep;
    return true;
}

// ---------------------------------------------------------------------------
// Menu (state 2)

// The accent pictures come from the shared generator. The next one is drawn
// among the seven others in one step, so it never follows itself and no
// frame waits for the clock to change.
void TitleScreen::PickFirstAccent() {
    accentIndex = static_cast<uint8_t>(platform::NextRandom() & 7);
    previousAccentIndex = accentIndex;
}

void TitleScreen::PickNextAccent() {
    accentIndex = static_cast<uint8_t>((previousAccentIndex + 1 + platform::NextRandom() % 7) & 7);
    previousAccentIndex = accentIndex;
}

bool TitleScreen::RunMenu(platform::Window* hwnd) {
    screen::UpdateHover(hoverItem, previousHoverItem, buttonRects, kItemCount);
    if (screen::MenuKeys(hoverItem, kItemCount)) {
        const Rect32& r = buttonRects[hoverItem - 1];
        WarpCursor(hwnd, r.left + (r.right - r.left) / 2, r.top + 30);
    }
    if (endingSum == 0 && hoverItem == kGallery) hoverItem = 0;

    accentAngle = static_cast<int32_t>(screen::Scaled(screen::Elapsed(stepStartTime), 180, kAccentCycleMs));
    accentAlpha = static_cast<uint16_t>(LookupSin(accentAngle) * 255);
    if (accentAngle >= 180) {
        PickNextAccent();
        stepStartTime = screen::Now();
    }

    // Only the accent's opacity moves while the menu waits: when the back
    // surface still holds the last menu frame, drawn from the same pictures
    // with the same item hovered and the same accent, the accent's box is
    // drawn again with every layer over it, and nothing at all when the
    // opacity stayed too. The pictures a menu frame draws into and from:
    Image* const back = Back();
    Image* const background = SlotImage(kBackgroundSlot);
    Image* const accent = SlotImage(kAccentSlot);
    Image* const panel = SlotImage(kPanelSlot);
    Image* const highlight = SlotImage(kHighlightSlot);
    Image* const buttons = SlotImage(kButtonSlot);
    if (menuDrawn_.Unchanged({back, background, accent, panel, highlight, buttons}, {hoverItem, accentIndex})) {
        if (accentAlpha != menuAccentAlpha_) {
            const Box& box = accentBoxes[accentIndex & 7];
            const Rect32 area{box.x, box.y, box.x + box.w, box.y + box.h};
            DrawMenu(&area);
        }
    } else {
        DrawMenu(nullptr);
    }
    menuDrawn_.Note({back, background, accent, panel, highlight, buttons}, {hoverItem, accentIndex});
    menuAccentAlpha_ = accentAlpha;

    if (hoverItem != 0 && gInputState && gInputState->click) {
        menuDrawn_.Forget();
        screen::PlayInterfaceSound("se\\sys_010.ogg");
        screen::FillSlot(kBeforeSlot, 0x000000, hwnd);
        DrawAccent(SlotImage(kBackgroundSlot));
        if (hoverItem == kNewGame && gBgmPlayer) {
            gBgmPlayer->FadeOut(kNewGameMusicFadeMs);
            if (gSceneEngine) gSceneEngine->bgmActive = 0;
        }
        state = 6;
        stepStartTime = screen::Now();
        gInputState->click = 0;
    }
    return true;
}

// The menu's frame: background, accent, panel, the hovered item's highlight
// and the other buttons, over the clip (null: the whole back surface).
void TitleScreen::DrawMenu(const Rect32* clip) {
    Image* back = Back();
    BlitClipped(back, 0, 0, SlotImage(kBackgroundSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight, clip);
    DrawAccent(back, clip);
    DrawPanel(back, clip);
    if (hoverItem != 0) {
        const Rect32& r = buttonRects[hoverItem - 1];
        BlitAlphaFadeClipped(back, r.left, r.top, SlotImage(kHighlightSlot), 0, RowY(hoverItem), kHighlightW,
                             kButtonH, 255, clip);
    }
    DrawButtonsAtRest(hoverItem, clip);
}

// ---------------------------------------------------------------------------
// Confirmation zoom (state 6), fade to black (state 4), fade-in (state 3)

bool TitleScreen::RunZoom() {
    const uint32_t elapsed = screen::Elapsed(stepStartTime);
    const int d = static_cast<int>(screen::Scaled(elapsed, 180, kZoomMs));
    if (d >= 180 || screen::SkipHeld()) {
        DrawPanel(SlotImage(kBackgroundSlot));
        stepStartTime = screen::Now();
        state = 4;
        return true;
    }
    level = static_cast<uint16_t>(LookupSin(d) * 255);
    const int f = static_cast<int>(screen::Scaled(elapsed, 255, kZoomMs));
    const int dx = static_cast<int>(screen::Scaled(elapsed, 64, kZoomMs));
    const int dy = static_cast<int>(screen::Scaled(elapsed, 18, kZoomMs));
    Image* back = Back();
    screen::ShowWhole(SlotImage(kBackgroundSlot));
    DrawPanel(back);
    for (int item = 1; item <= kItemCount; ++item) {
        if (item == hoverItem) {
            const Box& b = labelBoxes[item - 1];
            BlitAlphaFadeStretch(back, b.x - dx, b.y - dy, kLabelW + 2 * dx, kButtonH + 2 * dy, SlotImage(kLabelSlot),
                                 0, RowY(item), kLabelW, kButtonH, level);
        } else if (item == kGallery && endingSum == 0) {
            DrawButton(item, buttonRects[item - 1].left, 128 - f / 2);
        } else {
            DrawButton(item, buttonRects[item - 1].left, 255 - f);
        }
    }
    return true;
}

bool TitleScreen::RunFadeToBlack() {
    const screen::StepFrame f = screen::CrossfadeStep(SlotImage(kBackgroundSlot), SlotImage(kBeforeSlot),
                                                      stepStartTime, kFadeMs, screen::kEndOnSkip | screen::kEndOnClick);
    level = f.level;
    if (!f.finished) return true;
    if (Image* black = SlotImage(kBeforeSlot))
        black->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0x000000);
    screen::ShowWhole(SlotImage(kBeforeSlot));
    if (gInputState) gInputState->click = 0;
    state = 5;
    return true;
}

// A second fade-in that the title's flow never enters.
bool TitleScreen::RunFadeIn() {
    const screen::StepFrame f = screen::CrossfadeStep(SlotImage(kBeforeSlot), SlotImage(kBackgroundSlot),
                                                      stepStartTime, kFadeMs, screen::kEndOnSkip | screen::kEndOnClick);
    level = f.level;
    if (!f.finished) return true;
    if (Image* black = SlotImage(kBeforeSlot))
        black->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0x000000);
    if (gInputState) gInputState->click = 0;
    state = 4;
    return true;
}

// ---------------------------------------------------------------------------
// Perform the choice (state 5)

bool TitleScreen::Perform(platform::Window* hwnd) {
    screen::FreeSlots(1, kLastSlot);
    SceneEngine* e = gSceneEngine;
    switch (hoverItem) {
        case kNewGame:
            DeleteSePlayer(0);
            screen::StopMusic();
            if (e) {
                e->ClearBgmName();
                std::memset(e->characterMet, 0, sizeof e->characterMet);
                e->replayMode = 0;
                e->openedFromGame = 0;
                e->LoadScript("start.s");
                e->particleKind = 0;
            }
            screen::LeaveTo(GameMode::RunScript);
            if (gInputState) gInputState->click = 0;
            break;
        case kLoad:
            if (e) {
                e->replayMode = 0;
                e->particleKind = 0;
                e->openedFromGame = 0;
            }
            screen::LeaveTo(GameMode::Load);
            break;
        case kSettings:
            if (e) e->openedFromGame = 0;
            screen::LeaveTo(GameMode::Settings);
            break;
        case kGallery:
            if (e) {
                e->replayMode = 1;
                e->openedFromGame = 0;
            }
            screen::LeaveTo(GameMode::CgGallery);
            break;
        case kQuit: {
            screen::StopMusic();
            platform::Window* window = hwnd ? hwnd : (gSceneManager ? gSceneManager->hwnd : nullptr);
            // Destroying the window ends the program; nothing of this
            // object is touched afterwards.
            platform::DestroyWindow(window);
            return true;
        }
        default: break;
    }
    return true;
}
