/*
 * Runs a picker of story scenes as a small state machine: each Update call performs the step that
 * state names, and the steps move on by setting state for the next call. Build composes one page
 * to show and one to erase from, and puts the story engine into a neutral state. Input then leads
 * to a scene by a fade to black, to another tab, or to the title by a button pulse. The timed
 * steps share stepStartTime, so the code that enters one sets it first. The engine reset has to
 * come before a scene's start, because it clears the met flags that the start sets.
 */
#include "screens/SceneReplayScreen.h"

#include <cstring>
#include <new>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"

// Indexed by the 1-based scene number, as chosenScene is, while sceneRects and replayUnlockFlags
// use that number less one. The order has to match ReplayCharacterTable and the thumbnail sheet:
// scene 6 is index 5, which DrawScene takes from column 1, row 1.
const char* const ReplayScriptTable[kReplaySceneCount + 1] = {
    "",
    "05a_0315_0320.s",
    "07a_0317_0300.s",
    "07a_0317_0500.s",
    "09z_0326_0210.s",
    "09z_0326_0211.s",
    "10a_0331_0421.s",
    "10a_0331_0431.s",
    "03a_0309_0461.s",
    "04a_0313_0201.s",
    "11a_0403_0710.s",
    "13a_0411_0460.s",
    "14b_0413_0200.s",
};

const uint8_t ReplayCharacterTable[kReplaySceneCount + 1] = {0, 10, 3, 6, 6, 6, 26, 27, 25, 25, 11, 7, 12};

namespace {

// kLastSlot names no picture: it is the upper end of the range that Leave frees.
enum Slot : int {
    kBeforeSlot = 0,  // the screen at opening; black when a scene starts
    kPageSlot = 1,    // the page as composed; the page as shown when a scene starts
    kPartsSlot = 2,
    kCleanSlot = 3,   // the page with the thumbnails: the source for erasing
    kThumbSlot = 4,
    kLastSlot = 6,
};

constexpr int kCellW = 180, kCellH = 135;
// The highlight is 4 pixels larger than a cell each way, a margin of 2 on every side. Erasing has
// to use this size too, or the margin would stay on the screen.
constexpr int kHoverW = 184, kHoverH = 139;
constexpr uint32_t kFadeMs = 500;
constexpr int kReplayPersonCount = 40;
constexpr int kReplayLastProof = 98;

// Looked up anew on each call, because loading or creating a slot deletes the image it held
// before.
Image* SlotImage(int slot) { return gImageSlots[slot]; }

// A window picture replaced by a fresh load of the system folder's file,
// where one is there.
void ReloadWindowPicture(Image*& image, const char* path, platform::Window* hwnd) {
    // A picture that was not loaded stays absent. The pointer is taken by reference so that the
    // global itself receives the new image, or null if the allocation fails.
    if (!image) return;
    delete image;
    image = new (std::nothrow) Image();
    if (image) image->LoadFile(hwnd, path);
}

}  // namespace

const gallery::GalleryTabCells SceneReplayScreen::kTabCells = {
    gallery::kReplayTab, {0, 128, 256}, 34, 128, 54, 0, 74, 306, 0, gallery::kBackW, gallery::kBackH,
};

// The pictures, font and sprite records are reset even without an engine; the rest needs one and
// comes after the early return.
void ResetEngineForReplay(platform::Window* hwnd) {
    SceneEngine* e = gSceneEngine;
    if (e) e->windowStyle = 0;
    ReloadWindowPicture(gWindowBaseImage, "system\\window.bmp", hwnd);
    ReloadWindowPicture(gWindowPartsImage, "system\\window_p.bmp", hwnd);
    ReloadWindowPicture(gTextLayerTemplate, "system\\window_w.bmp", hwnd);
    if (gGlyphRenderer) gGlyphRenderer->SetFont(24, 0);
    if (gSceneManager) gSceneManager->ClearSpriteRecords();
    if (!e) return;
    // The name is a heap array owned by the engine, so it is freed and nulled together to leave no
    // dangling pointer.
    delete[] e->speakerName;
    e->speakerName = nullptr;
    e->modeStep = 0;
    e->autoMode = e->skipAll = e->skipMode = 0;
    e->windowButtonHover = e->windowButtonPrevHover = 0;
    e->buttonPressed = e->buttonIndex = e->buttonPhase = 0;
    std::memset(e->characterMet, 0, sizeof e->characterMet);
    e->platesVisible = 1;
    std::memset(e->variables, 0, sizeof e->variables);
    e->day = e->actNumber = e->speakerIndex = e->particleKind = 0;
    e->iconSlots = IconSlot{};
    e->characterMotions = CharacterMotion{};
    e->personCount = kReplayPersonCount;
    for (int id = 1; id <= kReplayPersonCount; ++id) {
        // Persons are numbered from 1 but listed from 0, so personList[0] holds 1 and
        // personList[39] holds 40.
        e->personName[id] = 1;
        e->personPhoto[id] = e->personJob[id] = e->personRelation[id] = e->personProfile[id] = 0;
        e->personList[id - 1] = static_cast<uint8_t>(id);
    }
    e->proofCount = kReplayLastProof;
    // Proofs, unlike persons, include number 0, so the loop runs up to and including 98 and entry
    // i simply holds i.
    for (int i = 0; i <= kReplayLastProof; ++i) {
        e->proofText[i] = 1;
        e->proofList[i] = static_cast<uint8_t>(i);
    }
    e->windowStyle = 10;
}

void StartReplayScene(const char* scriptMember, int character) {
    // This also clears the engine's music name. PlayTitleMusic compares that name, so a stale
    // title name would make it leave the gallery silent after the replay.
    screen::StopNamedMusic();
    SceneEngine* e = gSceneEngine;
    if (e) {
        // The bounds keep the write inside characterMet and let 0 stand for no character.
        if (character > 0 && character < kPersonIdCount) e->characterMet[character] = 1;
        e->replayMode = 1;
        e->LoadScript(scriptMember);
    }
    screen::LeaveTo(GameMode::RunScript);
}

SceneReplayScreen::SceneReplayScreen() {}

SceneReplayScreen::~SceneReplayScreen() {}

// The page waits for the player with nothing moving by the clock.
ScreenWait SceneReplayScreen::Wait() const {
    // In the other states frames must keep coming: the fades and the pulse advance by the clock,
    // and the build and leave steps need a frame to run in.
    return state == 2 ? ScreenWait::Input(ScreenStillness::UntilInput()) : ScreenWait::None();
}

bool SceneReplayScreen::Update(platform::Window* hwnd) {
    // The usual path is 0, 1, 2, then either 3 for a scene or 5 and 4 for the way back. Both
    // endings put state back to 0.
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: FadeIn(); break;
        case 2: HandleInput(hwnd); break;
        case 3: StartReplay(); break;
        case 4: Leave(); break;
        case 5: PulseBackButton(); break;
        default: break;
    }
    return true;
}

// Scene i's thumbnail when it is unlocked, else the locked cell: with its
// alpha on the composed page, copied opaquely into the clean page.
void SceneReplayScreen::DrawScene(Image* target, int i, bool opaqueLocked) {
    // The index is zero-based and the sheet has four cells to a row: scene index 6 is read from x
    // 360, y 135.
    const Rect32& r = sceneRects[i];
    if (gSystemData.replayUnlockFlags[i])
        Blit(target, r.left, r.top, SlotImage(kThumbSlot), kCellW * (i % 4), kCellH * (i / 4), kCellW, kCellH);
    else if (opaqueLocked)
        Blit(target, r.left, r.top, SlotImage(kPartsSlot), 0, 98, kCellW, kCellH);
    else
        BlitAlpha(target, r.left, r.top, SlotImage(kPartsSlot), 0, 98, kCellW, kCellH);
}

bool SceneReplayScreen::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
    // Taken before the new page is shown, since the fade in starts from this picture.
    screen::CopyBackSurfaceToSlot(kBeforeSlot, hwnd);
    screen::LoadSlot(kPageSlot, "system\\scene_base.bmp", hwnd);
    screen::LoadSlot(kPartsSlot, "system\\scene_p.bmp", hwnd);
    Image* clean = screen::CreateSlot(kCleanSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    // The clean page is copied before the tabs are drawn, and they go onto the shown page only.
    Blit(clean, 0, 0, SlotImage(kPageSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    screen::LoadSlot(kThumbSlot, "system\\sam_scene01.bmp", hwnd);
    for (int i = 0; i < kReplaySceneCount; ++i) {
        // The steps leave gaps of 16 pixels between cells: index 5 is column 1, row 1, so left is
        // 212 and top is 231.
        const int left = 16 + 196 * (i % 4), top = 80 + 151 * (i / 4);
        sceneRects[i] = Rect32{left, top, left + kCellW, top + kCellH};
        DrawScene(SlotImage(kPageSlot), i, false);
        DrawScene(clean, i, true);
    }
    ResetEngineForReplay(hwnd);
    gallery::DrawTabs(SlotImage(kPageSlot), SlotImage(kPartsSlot), kTabCells);
    gallery::SetTabBarRects(tabRects);
    screen::PlayTitleMusic();
    // The clock starts after all the loading, so slow files do not shorten the fade.
    stepStartTime = screen::Now();
    state = 1;
    return true;
}

bool SceneReplayScreen::FadeIn() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kBeforeSlot), SlotImage(kPageSlot), stepStartTime, kFadeMs);
    if (f.finished) state = 2;
    return true;
}

bool SceneReplayScreen::HandleInput(platform::Window* hwnd) {
    if (!gInputState) return true;
    previousHoverScene = hoverScene;
    hoverScene = screen::HitItem(sceneRects, kReplaySceneCount);
    // A locked scene counts as no hover, so it gets neither a highlight nor a click.
    if (hoverScene && !gSystemData.replayUnlockFlags[hoverScene - 1]) hoverScene = 0;
    previousHoverTab = hoverTab;
    hoverTab = gallery::HitTabBar(tabRects, kTabCells);

    Image* back = screen::BackSurface();
    // Drawing happens only when the hover changes; the old highlight is erased from the clean page
    // before the new one is drawn.
    if (hoverScene != previousHoverScene) {
        if (previousHoverScene) {
            const Rect32& r = sceneRects[previousHoverScene - 1];
            Blit(back, r.left - 2, r.top - 2, SlotImage(kCleanSlot), r.left - 2, r.top - 2, kHoverW, kHoverH);
        }
        if (hoverScene) {
            const Rect32& r = sceneRects[hoverScene - 1];
            // The plain thumbnail is put back first so that the highlight blends over it and not
            // over earlier drawing.
            Blit(back, r.left, r.top, SlotImage(kCleanSlot), r.left, r.top, kCellW, kCellH);
            BlitAlpha(back, r.left - 2, r.top - 2, SlotImage(kPartsSlot), 180, 74, kHoverW, kHoverH);
        }
    }
    gallery::RedrawTabHover(previousHoverTab, hoverTab, tabRects, SlotImage(kPartsSlot), SlotImage(kCleanSlot),
                            kTabCells);

    // One action at most is taken per frame: a scene comes before a tab, and cancel is looked at
    // only when neither was clicked.
    if (hoverScene && gInputState->click) {
        gInputState->click = 0;
        screen::PlayInterfaceSound(screen::kSoundOpen);
        // The slots change roles here: slot 0 becomes the black target and slot 1 the screen as it
        // stands, highlight included, so the fade starts without a jump.
        screen::FillSlot(kBeforeSlot, 0x000000, hwnd);
        screen::CopyBackSurfaceToSlot(kPageSlot, hwnd);
        chosenScene = hoverScene;
        stepStartTime = screen::Now();
        state = 3;
    } else if (hoverTab && gInputState->click) {
        gInputState->click = 0;
        if (hoverTab == gallery::kBackButton) {
            screen::PlayInterfaceSound(screen::kSoundChoose);
            stepStartTime = screen::Now();
            state = 5;
        } else {
            gallery::SwitchToTab(hoverTab);
        }
    } else if (screen::TakeCancel()) {
        screen::PlayInterfaceSound(screen::kSoundChoose);
        // Cancel follows the same path as a click on the back button, wherever the pointer is.
        hoverTab = gallery::kBackButton;
        stepStartTime = screen::Now();
        state = 5;
    }
    return true;
}

bool SceneReplayScreen::StartReplay() {
    const screen::StepFrame f =
        screen::CrossfadeStep(SlotImage(kPageSlot), SlotImage(kBeforeSlot), stepStartTime, kFadeMs);
    if (!f.finished) return true;
    state = 0;
    // Entry 0 of the tables is no scene, so a number outside 1..12 falls back to scene 1.
    const int scene = chosenScene >= 1 && chosenScene <= kReplaySceneCount ? chosenScene : 1;
    StartReplayScene(ReplayScriptTable[scene], ReplayCharacterTable[scene]);
    return true;
}

bool SceneReplayScreen::PulseBackButton() {
    // The pulse reports true when it is over; leaving then happens on the next frame.
    if (gallery::StepBackPulse(stepStartTime, tabRects, SlotImage(kPartsSlot), SlotImage(kCleanSlot), kTabCells))
        state = 4;
    return true;
}

bool SceneReplayScreen::Leave() {
    // The range starts at 1, so the picture in slot 0 is kept.
    screen::FreeSlots(1, kLastSlot);
    state = 0;
    screen::LeaveTo(GameMode::Title);
    return true;
}
