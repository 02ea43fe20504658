// The choice menu: the handler of the choice mode. It dims the scene, draws
// one box per choice of the list the script built, lets the player pick with
// the mouse, the arrow keys or the wheel, sparkles the box under the cursor,
// offers the side menu, the backlog and the system menu, and then writes the
// chosen line into the backlog, marks the choice as taken and continues the
// script at the choice's target.
//
// Steps in modeStep: 0 set up, 1 interactive, 2 chosen, 3 leave, 6 the
// cursor's glide to the first box.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/modes/ChoiceMenu.h"
#include "script/save/SceneCompanion.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"

#include <cstring>
#include <string>

ChoiceSparkles gChoiceSparkles;

namespace {

// The menu screen without the side menu, and the side menu's panel.
constexpr int kMenuCopySlot = 5;
constexpr int kPanelSlot = 6;

// A save made at the menu loads by running the script to the choice again,
// whose set-up makes the window copy, the menu copy and the panel anew from
// what the load shows.
[[maybe_unused]] const bool kOwnPicturesDeclared = DeclareScreenOwnPictures(
    GameMode::Choice, {static_cast<uint16_t>(1u << kMenuCopySlot | 1u << kPanelSlot), true});

constexpr uint32_t kSparkleTickMs = 28;
constexpr uint32_t kGlideMs = 150;
constexpr uint32_t kWheelPauseMs = 300;
constexpr CellRect kFrameCell{0, 0, kChoiceBoxWidth, kChoiceBoxHeight};
constexpr CellRect kHoverCell{0, 72, kChoiceBoxWidth, kChoiceBoxHeight};
constexpr CellRect kNormalCell{0, 144, kChoiceBoxWidth, kChoiceBoxHeight};
constexpr CellRect kSparkleCell{180, 0, 60, 60};

// The reference mark and the ideographic space around a chosen line.
constexpr char kOpenMarks[] = "\x81\xA6\x81\x40";
constexpr char kCloseMarks[] = "\x81\x40\x81\xA6";

// The sparkles' own generator, so that drawing them leaves the process-wide
// sequence alone.
uint32_t gSparkleRandomState = 1;
int SparkleRandom(int range) {
    gSparkleRandomState = gSparkleRandomState * 214013u + 2531011u;
    return static_cast<int>((gSparkleRandomState >> 16) & 0x7FFF) % range;
}

void NewSparkle(ChoiceSparkles::Sparkle& s) {
    s.size = SparkleRandom(16) + 1;
    s.swing = SparkleRandom(32) - 16;
    s.speed = SparkleRandom(3) + 1;
}

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

bool Inside(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool InStartScript() {
    return gSceneManager && sjis::EqualNoCase(gSceneManager->scriptName, "START.s");
}

// The taken flag of choice i (0-based) of the current set; 0 when the set
// lies outside the flags.
uint8_t* TakenFlag(const SceneEngine& e, int i) {
    const int index = e.choiceSet * 4 + i;
    if (e.choiceSet >= kChoiceSetCount || i < 0 || i >= kChoiceLimit) return nullptr;
    return &gSystemData.choiceTakenFlags[index];
}

void ScreenCell(Image* dst, int x, int y, const CellRect& c) {
    if (gBlendOps && dst && gChoicePartsImage) gBlendOps->ScreenMasked(dst, x, y, gChoicePartsImage, c.x, c.y, c.width, c.height, 255);
}

void DrawText(const SceneEngine& e, int i) {
    const char* text = e.choiceTexts[i];
    if (!text || !gGlyphRenderer) return;
    const int len = e.choiceLengths[i];
    const Rect32& box = e.choiceRects[i];
    const uint8_t* flag = TakenFlag(e, i);
    const uint32_t taken = flag ? *flag : 0;
    const int colour = static_cast<int>((0xFFFFFFu - 0x564400u * taken) & 0xFFFFFFu);
    int x = ChoiceTextX(len);
    const int y = box.top + 24;
    for (int k = 0; k < len;) {
        const int bytes = sjis::CharBytesAt(text, len, k);
        x += gGlyphRenderer->DrawGlyph(Back(), x, y, text + k, colour);
        k += bytes;
    }
}

// The box of choice i in its normal look, over the dimmed scene.
void DrawNormalBox(const SceneEngine& e, int i, bool rebuild) {
    const Rect32& r = e.choiceRects[i];
    if (rebuild) Blit(Back(), r.left, r.top, gWindowCopyImage, r.left, r.top, kChoiceBoxWidth, kChoiceBoxHeight);
    ScreenCell(Back(), r.left, r.top, kNormalCell);
    BlitAlpha(Back(), r.left, r.top, gChoicePartsImage, kFrameCell.x, kFrameCell.y, kFrameCell.width, kFrameCell.height);
    DrawText(e, i);
}

// The box under the cursor: the hover background, the sparkles rising
// through it, the frame and the text.
void DrawHoverBox(const SceneEngine& e, int i) {
    const Rect32& r = e.choiceRects[i];
    Blit(Back(), r.left, r.top, gWindowCopyImage, r.left, r.top, kChoiceBoxWidth, kChoiceBoxHeight);
    ScreenCell(Back(), r.left, r.top, kHoverCell);
    for (const ChoiceSparkles::Sparkle& s : gChoiceSparkles.sparkles) {
        const double sine = MessageSin(s.phase);
        const int x = r.left + s.x + static_cast<int>(sine * s.swing);
        const int y = r.top + s.y;
        AddAlphaStretchedCell(Back(), x, y, s.size, s.size, gClickWaitIconImage, kSparkleCell.x, kSparkleCell.y,
                              kSparkleCell.width, kSparkleCell.height, static_cast<int>(255 * sine));
    }
    BlitAlpha(Back(), r.left, r.top, gChoicePartsImage, kFrameCell.x, kFrameCell.y, kFrameCell.width, kFrameCell.height);
    DrawText(e, i);
}

void MoveSparkles() {
    for (ChoiceSparkles::Sparkle& s : gChoiceSparkles.sparkles) {
        s.y -= 1;
        s.phase += s.speed;
        if (s.phase > 179) s.phase = 0;
        if (s.x < 17 || s.x > 481 || s.y <= 4) {
            s.y = 54;
            s.x = SparkleRandom(482) + 8;
            NewSparkle(s);
            s.phase = 0;
        }
    }
}

void Warp(const SceneEngine& e, int x, int y) { WarpCursor(e.hwnd, x, y); }

}  // namespace

int ChoiceTopY(int count) {
    static constexpr int16_t kTops[kChoiceLimit + 1] = {0, 210, 170, 140, 118};
    return count >= 1 && count <= kChoiceLimit ? kTops[count] : 0;
}

int ChoiceTextX(int length) { return 400 - (length / 2) * 12; }

int ComposeChoiceBacklogLine(char* row, const char* text, int length) {
    std::memset(row, 0, kBacklogRowBytes);
    int n = 0;
    std::memcpy(row, kOpenMarks, 4);
    n += 4;
    // The row keeps its terminating zero and the closing marks; a longer
    // text is cut between two characters.
    const int room = kBacklogRowBytes - 1 - 4 - 4;
    if (text) n += sjis::CopyBounded(row + n, room + 1, text, 0, length);
    std::memcpy(row + n, kCloseMarks, 4);
    n += 4;
    row[n] = '\0';
    return n;
}

// The boxes take input in their choosing step; their sparkles move by the
// clock.
ScreenWait SceneEngine::ChoiceMenuWait() const { return modeStep == 1 ? ScreenWait::Input() : ScreenWait::None(); }

bool SceneEngine::RunChoiceMenu() {
    if (!gSceneManager || !gInputState) return true;
    InputState& in = *gInputState;
    const uint32_t now = platform::TimeGetTime();
    // A list without choices (or a damaged count) has nothing to pick.
    if (choiceCount == 0 || choiceCount > kChoiceLimit) {
        modeStep = 0;
        gSceneManager->mode = GameMode::RunScript;
        return true;
    }

    switch (modeStep) {
    case 0: {
        SetMessageFont(24, 0);
        for (ChoiceSparkles::Sparkle& s : gChoiceSparkles.sparkles) {
            s.x = SparkleRandom(480);
            s.y = SparkleRandom(54);
            NewSparkle(s);
            s.phase = SparkleRandom(90);
        }
        delete gWindowCopyImage;
        gWindowCopyImage = NewScreenCopy(Back());
        BlitAlpha(gWindowCopyImage, 0, 0, gChoiceBaseImage, 0, 0, kClientWidth, kClientHeight);
        CopyScreen(Back(), gWindowCopyImage);
        gSceneManager->dirtyRect = kClientRect;

        choiceTopY = static_cast<int16_t>(ChoiceTopY(choiceCount));
        for (int i = 0; i < choiceCount; ++i) {
            const int top = choiceTopY + kChoiceBoxPitch * i;
            choiceRects[i] = {kChoiceBoxLeft, top, kChoiceBoxLeft + kChoiceBoxWidth, top + kChoiceBoxHeight};
            DrawNormalBox(*this, i, false);
        }

        ReplaceWithScreenCopy(kMenuCopySlot, Back());
        Image* panel = new Image();
        panel->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::System) + "map_win.bmp").c_str());
        ReplaceImageSlot(kPanelSlot, panel);
        SetUpSideMenu();
        choiceHover = choicePrevHover = 0;
        windowButtonHover = windowButtonPrevHover = 0;
        gChoiceSparkles.timer = now;

        if (gSystemData.cursorWarp) {
            const Rect32& first = choiceRects[0];
            cursorWarpToX = static_cast<int16_t>(first.left + (first.right - first.left) / 2);
            cursorWarpToY = static_cast<int16_t>(first.top + (first.bottom - first.top) / 2);
            cursorWarpFromX = static_cast<int16_t>(in.x);
            cursorWarpFromY = static_cast<int16_t>(in.y);
            modeStep = 6;
        } else {
            modeStep = 1;
        }
        return true;
    }

    case 6: {
        // A 150 ms eased glide onto the first box; Ctrl cuts it short.
        const uint64_t a = uint64_t{now - gChoiceSparkles.timer} * 90 / kGlideMs;
        fadeLevel = static_cast<int16_t>(a > 90 ? 90 : a);
        if (a < 90 && !in.ctrlHeld) {
            const double s = MessageSin(static_cast<int>(a) + 90);
            Warp(*this, cursorWarpToX + static_cast<int>(s * (cursorWarpFromX - cursorWarpToX)),
                 cursorWarpToY + static_cast<int>(s * (cursorWarpFromY - cursorWarpToY)));
            return true;
        }
        Warp(*this, cursorWarpToX, cursorWarpToY);
        gChoiceSparkles.timer = now;
        in.click = 0;
        modeStep = 1;
        return true;
    }

    case 1:
        RunChoiceStep();
        // What this frame did not act on is not kept for a later frame: a
        // click beside the boxes must not choose the box the cursor reaches next.
        if (modeStep == 1) {
            in.click = 0;
            in.cancel = 0;
        }
        return true;

    case 2: {
        const int n = choiceHover;
        if (n >= 1 && n <= choiceCount) {
            gSceneManager->PrepareBacklogRow();
            const int row = gSceneManager->backlogCount;
            if (row >= 0 && row < kBacklogRows) {
                gSceneManager->ClearBacklogRow(row);
                ComposeChoiceBacklogLine(gSceneManager->backlogText[row], choiceTexts[n - 1], choiceLengths[n - 1]);
                gSceneManager->backlogCount = row + 1;
            }
            // The target was checked when the choice was added; a script
            // changed in between is checked again.
            if (uint8_t* target = ScriptTarget(choiceTargets[n - 1])) {
                scriptIp = target;
                resumePoint = target;
            }
            if (uint8_t* flag = TakenFlag(*this, n - 1)) *flag = 1;
        }
        gSceneManager->dirtyRect = kClientRect;
        messageWindowShown = 0;
        CopyScreen(Back(), gImageSlots[kSceneSlot]);
        modeStep = 3;
        delete gWindowCopyImage;
        gWindowCopyImage = nullptr;
        return true;
    }

    case 3:
        in.click = 0;
        gSceneManager->mode = GameMode::RunScript;
        modeStep = 0;
        return true;

    default:
        modeStep = 0;
        return true;
    }
}

void SceneEngine::RunChoiceStep() {
    InputState& in = *gInputState;
    KeyState* keys = gKeyState;
    const uint32_t now = platform::TimeGetTime();

    // The hidden window comes back on a click, a cancel or Space.
    if (windowHidden) {
        if (in.cancel || in.click || (keys && keys->space)) {
            in.cancel = 0;
            in.click = 0;
            if (keys) keys->space = 0;
            CopyScreen(Back(), gScreenSnapshot);
            delete gScreenSnapshot;
            gScreenSnapshot = nullptr;
            gSceneManager->dirtyRect = kClientRect;
            if (hwnd) platform::InvalidateRect(hwnd, nullptr);
            windowHidden = 0;
        }
        return;
    }

    const bool start = InStartScript();
    if (!start && (in.middleButton || (keys && keys->left))) {
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = GameMode::Choice;
        gSceneManager->mode = GameMode::Backlog;
        in.middleButton = 0;
        return;
    }

    choicePrevHover = choiceHover;
    sideMenuPrevHover = sideMenuHover;
    UpdateSideMenuHover();
    choiceHover = 0;
    for (int i = 0; i < choiceCount; ++i) {
        if (Inside(choiceRects[i], in.x, in.y)) {
            choiceHover = static_cast<uint8_t>(i + 1);
            break;
        }
    }

    const bool up = (keys && keys->up) || in.wheelStep < 0;
    const bool down = (keys && keys->down) || in.wheelStep > 0;
    if (up || down) {
        const int h = choiceHover;
        int next;
        if (up) next = h == 0 ? 1 : (h == 1 ? choiceCount : h - 1);
        else next = h == 0 ? choiceCount : (h == choiceCount ? 1 : h + 1);
        if (in.wheelStep != 0) platform::SleepMs(kWheelPauseMs);
        choiceHover = static_cast<uint8_t>(next);
        const Rect32& r = choiceRects[next - 1];
        Warp(*this, r.left + 400, r.top + 30);
        if (keys) {
            keys->up = 0;
            keys->down = 0;
        }
        in.wheelStep = 0;
    }

    if (choicePrevHover != 0 && choicePrevHover != choiceHover && choicePrevHover <= choiceCount)
        DrawNormalBox(*this, choicePrevHover - 1, true);

    if (choiceHover != 0 && now - gChoiceSparkles.timer > kSparkleTickMs) {
        MoveSparkles();
        gChoiceSparkles.timer = now;
        DrawHoverBox(*this, choiceHover - 1);
    }

    if (in.cancel && !start && sideMenuState == 0) {
        if (replayMode) {
            AskToEndReplay(*this);
        } else {
            StopAndDeleteVoice(0);
            StopAndDeleteSe(1);
            TakeBackSurfaceSnapshot();
            gSceneManager->returnMode = GameMode::Choice;
            gSceneManager->mode = GameMode::SystemMenu;
            delete[] speakerName;
            speakerName = nullptr;
        }
        in.cancel = 0;
        return;
    }

    if (in.click && choiceHover != 0) {
        in.click = 0;
        if (!gSystemData.seOff) PlayInterfaceClick();
        modeStep = 2;
    }
    RunSideMenu();
}
