/*
 * Shows a page of script names, follows the pointer over them and, after a fade, starts the chosen
 * script or goes to the title. Build prepares the pictures and puts the engine into a neutral
 * condition, FadeIn hands over to HandleInput, and HandleInput leaves its result in hoverEntry,
 * which FadeOut carries untouched to StartScript. The shown page is kept in
 * SceneEngine::debugListPage and the marks in gSystemData, so both outlive this object. A whole
 * page is composed in slot 2, while hover changes go straight into the back surface and are erased
 * from slot 3. The font height in gGlyphRenderer is shared state: 13 is selected before names are
 * drawn, and StartScript puts back 24.
 */
#include "screens/ScriptJumpScreen.h"

#include <cstring>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "screens/ScreenConventions.h"
#include "sound/SoundPlayers.h"

namespace {

// Image slots: the fade's source (the screen before the list, later the list
// as it was when leaving), black, the list picture, and the black background
// without names that the cells are restored from.
constexpr int kFromSlot = 0;
constexpr int kBlackSlot = 1;
constexpr int kListSlot = 2;
constexpr int kCleanSlot = 3;

constexpr uint32_t kFadeInMs = 1000;
constexpr uint32_t kFadeOutMs = 1500;

// Eight cells of 100 pixels fill the 800 pixel width. The 254 cells of a page take 31 whole rows
// and 6 cells of a 32nd, whose top is 16 x 31 = 496; a click below that counts as beside the
// names.
constexpr int kColumns = 8;
constexpr int kCellWidth = 100;
constexpr int kCellHeight = 16;
// The area of a cell that is restored before its name is drawn again.
constexpr int kRestoreWidth = 100;
// One row more than the distance between cells, so a restore touches the top row of the cell
// below. That cell's name starts 2 rows down and is not cut.
constexpr int kRestoreHeight = 17;

constexpr int kNameColour = 0xFFFFFF;
constexpr int kMarkedColour = 0xFFFF00;
constexpr int kHoverColour = 0xFF0000;

Image* Slot(int slot) { return gImageSlots[slot]; }

// The height stays set in the shared renderer until the next call, so code that draws after
// another size was chosen has to select its own again.
void SelectFont(int height) {
    if (gGlyphRenderer) gGlyphRenderer->SetFont(height, 0);
}

// A new slot image that is a whole copy of another slot.
void CopySlot(int to, int from, platform::Window* hwnd) {
    // CreateSlot deletes what the target slot held before the copy is made, so the two slots must
    // differ.
    Image* image = screen::CreateSlot(to, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    Blit(image, 0, 0, Slot(from), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
}

// One name with its pen at the cell's left + 2, top + 2: each byte drawn
// twice at the same pen, the pen then moved by the second drawing's advance.
void DrawName(Image* target, const Rect32& cell, int entry, int colour) {
    // The range test matters when debugListPage is not 0 or 1: page 2 would begin at entry 508,
    // one past the table, and such cells stay blank.
    if (!gGlyphRenderer || entry < 0 || entry >= kScriptJumpEntryCount) return;
    const char* name = ScriptJumpTable[entry];
    int x = cell.left + 2;
    const int y = cell.top + 2;
    for (const char* p = name; *p; ++p) {
        gGlyphRenderer->DrawGlyphSingle(target, x, y, p, colour);
        x += gGlyphRenderer->DrawGlyphSingle(target, x, y, p, colour);
    }
}

// Without an engine the list stays on page 0.
int PageOf() { return gSceneEngine ? gSceneEngine->debugListPage : 0; }

int NameColour(int entry) { return ScriptJumpScreen::IsMarked(entry) ? kMarkedColour : kNameColour; }

// The names of the shown page drawn onto the target, as DrawList does.
void DrawPage(Image* target, const Rect32* rects) {
    // Selected here because ResetWindowPictures has just left the font at 24 when Build draws the
    // list.
    SelectFont(13);
    for (int i = 0; i < ScriptJumpScreen::kCellCount; ++i) {
        const int entry = PageOf() * ScriptJumpScreen::kCellCount + i;
        DrawName(target, rects[i], entry, NameColour(entry));
    }
}

// Waits for the answer, and anything but OK counts as no. The literals are UTF-8 and are converted
// to code page 932 for the message box.
bool Ask(const char* questionUtf8) {
    return platform::ShowMessageBox(platform::Utf8ToCp932(questionUtf8), platform::Utf8ToCp932("確認！？"),
                                    platform::kMbOkCancel | platform::kMbIconQuestion) == platform::kIdOk;
}

// The name of the piece is recorded in the engine and in the scene manager; both are cleared so
// that neither still names music that has stopped.
void StopMusic() {
    screen::StopNamedMusic();
    if (gSceneManager) gSceneManager->ClearBgmName();
}

// The window base picture again, and a text layer of its size that holds a
// copy of it.
void ResetWindowPictures(platform::Window* hwnd) {
    delete gWindowBaseImage;
    gWindowBaseImage = new Image();
    gWindowBaseImage->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::System) + "window.bmp").c_str());
    SelectFont(24);
    delete gTextLayerImage;
    gTextLayerImage = new Image();
    // The size comes from the base picture, so that picture has to be loaded first.
    gTextLayerImage->Create(hwnd, gWindowBaseImage->Width(), gWindowBaseImage->Height(), 24);
    Blit(gTextLayerImage, 0, 0, gWindowBaseImage, 0, 0, gWindowBaseImage->Width(), gWindowBaseImage->Height());
}

// A scene started from the list runs in a neutral engine: no message in
// progress, no music, no sprites, icons or character motions, the script
// variables cleared, and a notebook that knows every person and proof.
void ResetEngineForScene() {
    SceneEngine* e = gSceneEngine;
    if (e) {
        e->debugJumpScratch = 0;
        e->textIndex = 0;
        e->lineBytes = 0;
        e->lineCount = 0;
        e->penX = 0;
        e->penY = 0;
        e->modeStep = 0;
    }
    if (gSceneManager) gSceneManager->dirtyRect = platform::kClientRect;
}

void ResetStage() {
    SceneEngine* e = gSceneEngine;
    if (e) e->particleKind = 0;
    StopMusic();
    if (gSceneManager) gSceneManager->ClearSpriteRecords();
    if (!e) return;
    e->platesVisible = 1;
    e->iconSlots = IconSlot{};
    e->characterMotions = CharacterMotion{};
    e->personCount = 40;
    for (int j = 0; j < 40; ++j) {
        // Person numbers start at 1: personList receives 1 to 40, and personName is set at those
        // same indexes.
        e->personName[j + 1] = 1;
        e->personPhoto[j] = 0;
        e->personUnused[j] = 0;
        e->personJob[j] = 0;
        e->personRelation[j] = 0;
        e->personProfile[j] = 0;
        e->personList[j] = static_cast<uint8_t>(j + 1);
    }
    e->proofCount = 98;
    // The loop runs through 98 inclusive, so 99 elements are written although the count is 98;
    // element 0 gets the number 0.
    for (int k = 0; k <= 98; ++k) {
        e->proofText[k] = 1;
        e->proofList[k] = static_cast<uint8_t>(k);
    }
}

// Starts the fade out: a black target, and the list as it is now as the
// source.
void BeginLeaving(ScriptJumpScreen& s, platform::Window* hwnd) {
    screen::FillSlot(kBlackSlot, 0, hwnd);
    // The back surface is taken instead of slot 2 because hover colours and newly set marks are
    // drawn only there; the fade then starts from exactly what is on screen.
    screen::CopyBackSurfaceToSlot(kFromSlot, hwnd);
    s.stepStartTime = screen::Now();
    s.state = 3;
}

}  // namespace

ScriptJumpScreen::ScriptJumpScreen() { SelectFont(24); }

ScriptJumpScreen::~ScriptJumpScreen() {}

bool ScriptJumpScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: Build(hwnd); break;
        case 1: FadeIn(hwnd); break;
        case 2: HandleInput(hwnd); break;
        case 3: FadeOut(hwnd); break;
        case 4: StartScript(hwnd); break;
        default: break;
    }
    return true;
}

// Cells count from 1 and entries from 0: on page 1, cell 1 is 254 + 1 - 1 = entry 254 and cell 254
// is entry 507, the last. Cell 0 gives a number that is no cell of the page, so callers test
// hoverEntry first.
int ScriptJumpScreen::EntryOfCell(int cell) { return PageOf() * kCellCount + cell - 1; }

// The marks have 500 bytes; the last eight entries have none, so they show
// unmarked and a mark is neither asked for nor kept.
bool ScriptJumpScreen::IsMarked(int entry) {
    return entry >= 0 && entry < kMarkedEntryCount && gSystemData.scriptListMarks[entry] != 0;
}

void ScriptJumpScreen::DrawList() { DrawPage(Slot(kListSlot), entryRects); }

bool ScriptJumpScreen::Build(platform::Window* hwnd) {
    if (SceneEngine* e = gSceneEngine) e->windowStyle = 0;
    ResetWindowPictures(hwnd);
    ResetEngineForScene();
    // The old screen has to be saved before anything is drawn over it, as it is the source of the
    // fade in.
    screen::CopyBackSurfaceToSlot(kFromSlot, hwnd);
    screen::FillSlot(kBlackSlot, 0, hwnd);
    CopySlot(kCleanSlot, kBlackSlot, hwnd);
    CopySlot(kListSlot, kBlackSlot, hwnd);
    for (int i = 0; i < kCellCount; ++i) {
        // Cell 253, the last, has column 5 and row 31, so it starts at (500, 496). Right and
        // bottom are one less than the next cell's start and lie outside the hit area, which
        // leaves a one-pixel gap between cells that belongs to none.
        const int x = kCellWidth * (i % kColumns);
        const int y = kCellHeight * (i / kColumns);
        entryRects[i] = Rect32{x, y, x + kCellWidth - 1, y + kCellHeight - 1};
    }
    if (SceneEngine* e = gSceneEngine) {
        e->platesVisible = 1;
        std::memset(e->variables, 0, sizeof e->variables);
    }
    // Needs the rectangles from the loop above and the black copy in slot 2.
    DrawList();
    ResetStage();
    stepStartTime = screen::Now();
    fadeElapsed = 0;
    state = 1;
    return true;
}

bool ScriptJumpScreen::FadeIn(platform::Window*) {
    if (screen::SkipHeld()) {
        // Clearing the flag keeps this same reading of Ctrl from skipping a later step as well.
        if (gInputState) gInputState->ctrlHeld = 0;
        screen::ShowWhole(Slot(kListSlot));
        state = 2;
        return true;
    }
    const int64_t progress = screen::Scaled(screen::Elapsed(stepStartTime), 255, kFadeInMs);
    if (progress >= 255) {
        screen::ShowWhole(Slot(kListSlot));
        state = 2;
    } else {
        screen::CrossfadeFrame(Slot(kFromSlot), Slot(kListSlot), static_cast<int>(progress));
    }
    return true;
}

bool ScriptJumpScreen::HandleInput(platform::Window* hwnd) {
    InputState* in = gInputState;
    if (!in) return true;
    Image* back = screen::BackSurface();

    // The old cell is kept so that its red name can be turned back to its normal colour below.
    previousHoverEntry = hoverEntry;
    hoverEntry = 0;
    for (int i = 0; i < kCellCount; ++i) {
        if (screen::PointInRect(entryRects[i], in->x, in->y)) {
            hoverEntry = i + 1;
            break;
        }
    }

    if (in->click) {
        // The choice is handled before a page turn and ends the frame, so hoverEntry cannot change
        // any more before StartScript reads it.
        if (hoverEntry != 0) {
            if (gSceneEngine) gSceneEngine->replayMode = 1;
            in->click = 0;
            BeginLeaving(*this, hwnd);
            return true;
        }
        // Any page value other than 1 becomes 1, and 1 becomes 0. The list is then made again from
        // black, since names drawn over the old page would mix with it.
        if (SceneEngine* e = gSceneEngine) e->debugListPage = e->debugListPage != 1 ? 1 : 0;
        CopySlot(kListSlot, kBlackSlot, hwnd);
        DrawList();
        screen::ShowWhole(Slot(kListSlot));
        in->click = 0;
    }

    if (hoverEntry != previousHoverEntry) {
        SelectFont(13);
        // The upper bound keeps values that are no cell, such as kLeaveToTitle, away from
        // entryRects.
        if (previousHoverEntry > 0 && previousHoverEntry <= kCellCount) {
            const Rect32& cell = entryRects[previousHoverEntry - 1];
            Blit(back, cell.left, cell.top, Slot(kCleanSlot), cell.left, cell.top, kRestoreWidth, kRestoreHeight);
            const int entry = EntryOfCell(previousHoverEntry);
            DrawName(back, cell, entry, NameColour(entry));
        }
        if (hoverEntry > 0) {
            const Rect32& cell = entryRects[hoverEntry - 1];
            Blit(back, cell.left, cell.top, Slot(kCleanSlot), cell.left, cell.top, kRestoreWidth, kRestoreHeight);
            DrawName(back, cell, EntryOfCell(hoverEntry), kHoverColour);
        }
    }

    if (in->cancel) {
        if (hoverEntry != 0) {
            const int entry = EntryOfCell(hoverEntry);
            // The entry is tested before the question, so entries 500 to 507 are never asked
            // about. After OK the whole page is redrawn in plain and marked colours; the name
            // under the pointer shows its mark and turns red again only when the pointer comes
            // back to it.
            if (entry < kMarkedEntryCount && Ask("チェックをＯＮにしますか？")) {
                gSystemData.scriptListMarks[entry] = 1;
                screen::ShowWhole(Slot(kCleanSlot));
                DrawPage(back, entryRects);
            }
        } else {
            // A value beyond the cells serves as the message to StartScript that no script was
            // chosen.
            hoverEntry = kLeaveToTitle;
            BeginLeaving(*this, hwnd);
        }
        in->cancel = 0;
    }

    if (in->middleButton) {
        // The upper bound is needed because the cancel branch above may have set hoverEntry to 300
        // in this same frame.
        if (hoverEntry > 0 && hoverEntry <= kCellCount) {
            const int entry = EntryOfCell(hoverEntry);
            if (entry < kMarkedEntryCount && Ask("チェックをＯＦＦにしますか？")) {
                gSystemData.scriptListMarks[entry] = 0;
                screen::ShowWhole(Slot(kCleanSlot));
                DrawPage(back, entryRects);
                gSystemData.Save();
            }
        }
        in->middleButton = 0;
    }
    return true;
}

bool ScriptJumpScreen::FadeOut(platform::Window*) {
    if (screen::SkipHeld()) {
        if (gInputState) gInputState->ctrlHeld = 0;
        screen::ShowWhole(Slot(kBlackSlot));
        state = 4;
        return true;
    }
    fadeElapsed = screen::Elapsed(stepStartTime);
    const int64_t progress = screen::Scaled(fadeElapsed, 255, kFadeOutMs);
    if (progress >= 255) {
        state = 4;
    } else {
        screen::CrossfadeFrame(Slot(kFromSlot), Slot(kBlackSlot), static_cast<int>(progress));
    }
    return true;
}

bool ScriptJumpScreen::StartScript(platform::Window* hwnd) {
    SelectFont(24);
    // Frees slots 1 to 3 and leaves slot 0 alone, which on the way to a script is replaced by
    // black below.
    screen::FreeSlots(kBlackSlot, kCleanSlot);
    // Cells end at 254 and the title value is 300, so the limit of 280 separates the two.
    if (hoverEntry > 280) {
        screen::LeaveTo(GameMode::Title);
        return true;
    }
    screen::FillSlot(kBlackSlot, 0, hwnd);
    CopySlot(kFromSlot, kBlackSlot, hwnd);
    const int entry = EntryOfCell(hoverEntry);
    // An entry outside the table loads nothing, but the mode still changes to RunScript.
    if (gSceneEngine && entry >= 0 && entry < kScriptJumpEntryCount) gSceneEngine->LoadScript(ScriptJumpTable[entry]);
    screen::LeaveTo(GameMode::RunScript);
    return true;
}
