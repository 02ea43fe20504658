// The button bar and the right click: (button or action, state) -> mode and flags.

#include "tests/support/MessageFixture.h"

#include "graphics/BlendOps.h"
#include "platform/MessageBox.h"

#include <cstring>

namespace {

// Drives the message window's button bar and right click with simulated input, then checks the
// game mode, flags and pixels that result. A button press goes in a fixed order: the cursor is
// placed, the hit test gives the button number, the click handler starts the press, and repeated
// RunWindowButton calls on the fake clock carry it through its phases. The helpers wrap this path:
// Waiting prepares an engine state in which presses are accepted, Hover aims the cursor and Press
// does the rest. Tests share the engine, manager, input and global images within one run, so loops
// over rows restore what the previous row changed.
class Buttons : public MessageFixture {
protected:
    // Puts the cursor on button n's hot rectangle (bottom window).
    void Hover(int n) {
        // The cursor goes one pixel inside the top left corner, so the point does not depend on
        // whether the hit test counts the rectangle's edge.
        const Rect32& r = gWindowButtonHotRects[n];
        input->x = r.left + 1;
        input->y = r.top + 1;
    }
    // Typer in its waiting step on a read message.
    void Waiting() {
        // The message is marked as read because the skip button is refused on an unread one while
        // skipUnread is off. Step 3 is needed for the hide button, which the hit test refuses at
        // step 2.
        engine->messageId = 3;
        gSystemData.readFlags[3] = 1;
        manager->mode = GameMode::Message;
        engine->modeStep = 3;
    }
    // Presses button n and runs the press through its 400 ms of animation.
    void Press(int n) {
        Hover(n);
        engine->windowButtonHover = engine->HitTestWindowButton();
        // A failed ASSERT in a helper leaves only the helper, so the calling test goes on with its
        // own checks after it.
        ASSERT_EQ(engine->windowButtonHover, n);
        input->click = 1;
        engine->OnWindowButtonClick(engine->windowButtonHover, 0);
        ASSERT_EQ(engine->buttonPressed, 1);
        // Calls come at 0, 20, 40 ms and so on: the phase becomes 1 at 0 ms, 2 at 200 ms and 3 at
        // 400 ms, and a screen button opens its screen on the call after that. Thirty rounds cover
        // 600 ms, which leaves room to spare but still ends the loop if the press never finishes.
        for (int i = 0; i < 30 && engine->buttonPressed && manager->mode == GameMode::Message; ++i) {
            engine->RunWindowButton(engine->windowButtonHover);
            Advance(20);
            // Skip and auto stay in GameMode::Message, so their flags end the loop here. The clock
            // has already moved 20 ms past the call that set the flag.
            if ((n == 1 && engine->skipMode) || (n == 2 && engine->autoMode)) break;
        }
    }
};

TEST_F(Buttons, HitTestRules) {
    // Each row is a full state, with nothing inherited from the row before: step goes to modeStep,
    // read to the read flag of message 4, and hasVoice decides whether the single backlog entry
    // names a voice file. An expected 0 means that no button is hit.
    struct Row {
        const char* what;
        int button;
        uint8_t step, read, skipUnread, replay, style, hasVoice;
        int expected;
    };
    const Row rows[] = {
        {"skip on a read message", 1, 3, 1, 0, 0, 0, 0, 1},
        {"skip on an unread message, option off", 1, 3, 0, 0, 0, 0, 0, 0},
        {"skip on an unread message, option on", 1, 3, 0, 1, 0, 0, 0, 1},
        {"hide only while waiting", 7, 2, 1, 0, 0, 0, 0, 0},
        {"hide while waiting", 7, 3, 1, 0, 0, 0, 0, 7},
        {"notebook from the typing step", 10, 2, 1, 0, 0, 0, 0, 10},
        {"notebook before typing", 10, 1, 1, 0, 0, 0, 0, 0},
        {"notebook in style 10", 10, 3, 1, 0, 0, 10, 0, 0},
        {"voice replay without a voice", 9, 3, 1, 0, 0, 0, 0, 0},
        {"voice replay with a voice", 9, 3, 1, 0, 0, 0, 1, 9},
        {"save in a replayed scene", 3, 3, 1, 0, 1, 0, 0, 0},
        {"load in a replayed scene", 4, 3, 1, 0, 1, 0, 0, 0},
        {"notebook in a replayed scene", 10, 3, 1, 0, 1, 0, 0, 0},
        {"settings in a replayed scene", 5, 3, 1, 0, 1, 0, 0, 5},
        {"save", 3, 2, 0, 0, 0, 0, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        engine->modeStep = r.step;
        engine->messageId = 4;
        gSystemData.readFlags[4] = r.read;
        gSystemData.skipUnread = r.skipUnread;
        engine->replayMode = r.replay;
        engine->windowStyle = r.style;
        manager->backlogCount = 1;
        std::strcpy(manager->backlogVoice[0], r.hasVoice ? "msb_0001.ogg" : "");
        Hover(r.button);
        EXPECT_EQ(engine->HitTestWindowButton(), r.expected);
    }
    // While skip or auto mode runs, or the window is hidden, nothing highlights.
    engine->replayMode = 0;
    engine->windowStyle = 0;
    Hover(3);
    // The last row left step 2 with button 3 accepted, so the zeros from here on come from
    // autoMode and then windowHidden, each set alone.
    engine->autoMode = 1;
    EXPECT_EQ(engine->HitTestWindowButton(), 0);
    engine->autoMode = 0;
    engine->windowHidden = 1;
    EXPECT_EQ(engine->HitTestWindowButton(), 0);
}

TEST_F(Buttons, ScreenButtonsOpenTheirModes) {
    struct Row {
        int button;
        GameMode mode;
        uint8_t openedFromGame;
    };
    const Row rows[] = {{3, GameMode::Save, 1},     {4, GameMode::Load, 1},         {5, GameMode::Settings, 1},
                        {6, GameMode::ExitMenu, 0}, {8, GameMode::Backlog, 1},      {10, GameMode::Notebook, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        // The previous row left the manager in another mode, and Press runs its loop only in
        // GameMode::Message.
        Waiting();
        // Cleared for each row, so that a 1 afterwards comes from this press. The exit menu and
        // the notebook leave it at 0.
        engine->openedFromGame = 0;
        engine->notebookFlashActive = 1;
        Press(r.button);
        EXPECT_EQ(manager->mode, r.mode);
        EXPECT_EQ(manager->returnMode, GameMode::Message);
        EXPECT_EQ(engine->openedFromGame, r.openedFromGame);
        EXPECT_EQ(engine->buttonPressed, 0);
        EXPECT_EQ(engine->windowButtonHover, 0);
        if (r.button == 10) {
            EXPECT_EQ(engine->notebookFlashActive, 0);
        }
        if (r.button != 6) {
            EXPECT_NE(gScreenSnapshot, nullptr);
        }
        EXPECT_EQ(engine->modeStep, 3) << "the message waits again when the screen returns";
    }
}

TEST_F(Buttons, PressAnimationTakesTwoPhasesOf200Ms) {
    Waiting();
    Hover(3);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(3, 0);
    engine->RunWindowButton(3);  // phase 0 -> 1
    EXPECT_EQ(engine->buttonPhase, 1);
    // The limit is inclusive: at 199 ms the phase is still 1, and one more millisecond, 200 in
    // all, moves it to 2.
    Advance(199);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 1);
    Advance(1);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 2);
    // While it animates the typer swallows clicks, cancels and Ctrl.
    input->click = 1;
    input->cancel = 1;
    input->ctrlHeld = 1;
    engine->TypeMessageWindowed(engine->currentMessage);
    EXPECT_EQ(input->click, 0);
    EXPECT_EQ(input->cancel, 0);
    EXPECT_EQ(input->ctrlHeld, 0);
    Advance(200);
    engine->RunWindowButton(3);
    EXPECT_EQ(engine->buttonPhase, 3);
    // A click in the last phase does not undo the press, and the screen's
    // opening clears it.
    input->click = 1;
    // The same handler ends skip or auto mode on a click, so this checks that a plain button press
    // in phase 3 survives it and still opens the save screen on the next call.
    engine->OnWindowButtonClick(3, 0);
    engine->RunWindowButton(3);
    EXPECT_EQ(manager->mode, GameMode::Save);
    EXPECT_EQ(input->click, 0);
}

// A parts picture whose every pixel tells where it lies in the picture, all
// opaque, so that a highlight shows which cell was drawn and where.
uint32_t PartsPixel(int x, int y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y * 3) << 8 | uint32_t(x >> 8) << 6 | 0x11; }

// Replaces the global parts picture. Since 640 columns do not fit in one byte, the low 8 bits of x
// go to red and the rest to the top of blue, while y times 3 is at most 237 and fits in green.
// Pixel (536, 0) becomes 0x180091. The constant 0x11 keeps every pixel different from the black of
// a cleared surface.
void UseEncodedParts() {
    delete gWindowPartsImage;
    gWindowPartsImage = new Image();
    gWindowPartsImage->Create(nullptr, 640, 80, 32);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 640; ++x) {
            gWindowPartsImage->FillRect(x, y, 1, 1, PartsPixel(x, y));
            gWindowPartsImage->PixelAddress(x, y)[3] = 255;
        }
}

// Each button of the bottom window, hovered, shows its highlight cell at its
// place: the four corners of the cell at the four corners of the place.
TEST_F(Buttons, EachHoveredButtonShowsItsCellAtItsPlace) {
    // hx and hy are the place on the screen, cx and cy the cell's corner in the parts picture, w
    // and h the size of both. For button 10 the bottom right pixel of the cell, (599, 61), must
    // appear at (791, 461).
    const struct {
        int button, hx, hy, cx, cy, w, h;
    } rows[] = {
        {1, 730, 458, 0, 0, 68, 30},     {2, 730, 482, 68, 0, 68, 30},   {3, 730, 504, 136, 0, 68, 30},
        {4, 730, 528, 204, 0, 68, 30},   {5, 730, 550, 272, 0, 68, 30},  {6, 730, 570, 340, 0, 68, 30},
        {7, 687, 492, 76, 30, 16, 11},   {8, 687, 505, 92, 30, 16, 11},  {9, 687, 518, 108, 30, 16, 11},
        {10, 728, 400, 536, 0, 64, 62},  // the notebook's highlighted cell
    };
    UseEncodedParts();
    Waiting();
    Image* back = gImageSlots[kBackSurfaceSlot];
    for (const auto& r : rows) {
        SCOPED_TRACE(r.button);
        // The places of neighbouring buttons overlap: button 1 covers rows 458 to 487 and button 2
        // starts at 482. Clearing first keeps an earlier highlight out of this row's checks.
        back->FillRect(0, 0, 800, 600, 0);
        engine->DrawWindowButtonHover(uint8_t(r.button), 0);
        for (int v : {0, r.h - 1})
            for (int u : {0, r.w - 1})
                EXPECT_EQ(back->GetPixel(r.hx + u, r.hy + v) & 0xFFFFFF, PartsPixel(r.cx + u, r.cy + v)) << u << "," << v;
        // These two pixels lie just left of the place and just below it, so a cell drawn too far
        // left or too tall is caught.
        EXPECT_EQ(back->GetPixel(r.hx - 1, r.hy) & 0xFFFFFF, 0u);
        EXPECT_EQ(back->GetPixel(r.hx, r.hy + r.h) & 0xFFFFFF, 0u);
    }
}

// The skip and auto markers run along their paths: frame f of the skip
// marker adds the 32 x 32 cell (0, 30) at (pathX + 221, pathY + 13), frame f
// of the auto marker at (f + 717, bounceY), each where its level is above 0.
TEST_F(Buttons, TheSkipAndAutoMarkersRunAlongTheirPaths) {
    // Frames 0 and 39 draw nothing, so the closing zeros in both path tables are never used as
    // positions. Frame 1 puts the cell at (513 + 221, 444 + 13) = (734, 457).
    const int pathX[40] = {513, 513, 514, 514, 515, 516, 517, 517, 518, 519, 519, 519, 519, 519, 518, 518, 517, 516, 515, 514,
                           513, 512, 511, 510, 509, 508, 507, 507, 507, 507, 507, 507, 507, 508, 509, 510, 511, 512, 513, 0};
    const int pathY[40] = {445, 444, 443, 442, 441, 441, 441, 441, 442, 443, 444, 445, 446, 447, 448, 448, 449, 449, 449, 449,
                           449, 449, 449, 448, 447, 447, 446, 445, 444, 443, 442, 441, 440, 439, 438, 437, 436, 436, 435, 0};
    const int bounceY[34] = {478, 478, 478, 478, 478, 478, 478, 478, 477, 476, 475, 475, 476, 477, 478, 479, 480,
                             481, 482, 482, 481, 480, 479, 478, 478, 478, 478, 478, 478, 478, 478, 478, 478, 478};
    // The test uses these levels only to tell whether a frame shows: frames 2 to 29 are above 0
    // and the others must stay black. Frame 10, for instance, is lit at (727, 475).
    const int bounceAlpha[34] = {0,   0,   32,  64,  96,  128, 196, 224, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                 255, 255, 255, 255, 255, 255, 255, 224, 198, 128, 96,  64,  32,  0,   0,   0,   0};
    UseEncodedParts();
    // The marker cell white, so that any level above 0 leaves every pixel of it lit.
    gWindowPartsImage->FillRect(0, 30, 32, 32, 0xFFFFFF);
    for (int y = 30; y < 62; ++y)
        for (int x = 0; x < 32; ++x) gWindowPartsImage->PixelAddress(x, y)[3] = 255;
    if (!gBlendOps) gBlendOps = new BlendOps;
    Image* back = gImageSlots[kBackSurfaceSlot];
    // The lit box of the back surface after one marker frame drawn on black.
    auto litBox = [&](int& left, int& top, int& right, int& bottom) {
        // The starting values are inverted, so a black surface leaves right at -1, which the loop
        // below reads as nothing shown. The scanned area, x from 600 and y from 380, holds every
        // position of both paths with the full 32-pixel cell.
        left = top = 800;
        right = bottom = -1;
        for (int y = 380; y < 600; ++y)
            for (int x = 600; x < 800; ++x)
                if (back->GetPixel(x, y) & 0xFFFFFF) {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
    };
    Waiting();
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        Press(button);
        ASSERT_EQ(engine->buttonPhase, 3);
        const int frames = button == 1 ? 40 : 34;
        for (int i = 0; i < frames; ++i) {
            back->FillRect(0, 0, 800, 600, 0);
            // Just over the 33 ms of one frame, so each round moves the marker on by one and the
            // loop covers a whole cycle. The frame number is read back from cursorFrame after the
            // draw, so the cycle may start at any frame.
            Advance(34);
            engine->RunWindowButton(uint8_t(button));
            const int f = engine->cursorFrame;
            ASSERT_LT(f, frames);
            int left, top, right, bottom;
            litBox(left, top, right, bottom);
            const bool shown = button == 1 ? f >= 1 && f <= 38 : bounceAlpha[f] > 0;
            if (!shown) {
                EXPECT_EQ(right, -1) << "frame " << f << " shows nothing";
                continue;
            }
            const int x = button == 1 ? pathX[f] + 221 : f + 717, y = button == 1 ? pathY[f] + 13 : bounceY[f];
            EXPECT_EQ(left, x) << "frame " << f;
            EXPECT_EQ(top, y) << "frame " << f;
            EXPECT_EQ(right, x + 31) << "frame " << f;
            EXPECT_EQ(bottom, y + 31) << "frame " << f;
        }
        // Ends the running mode before the next button is tried, because the hit test inside Press
        // returns 0 while a mode runs.
        input->click = 1;
        engine->OnWindowButtonClick(0, 0);
    }
}

TEST_F(Buttons, SkipAndAutoRunUntilAClick) {
    Waiting();
    Press(1);
    EXPECT_EQ(engine->skipMode, 1);
    EXPECT_EQ(engine->buttonPhase, 3);
    // The marker advances every 33 ms and wraps after frame 39.
    engine->cursorFrame = 39;
    // One frame time on from frame 39, the last of 40, the marker must be back at 0.
    Advance(34);
    engine->RunWindowButton(1);
    EXPECT_EQ(engine->cursorFrame, 0);
    input->click = 1;
    engine->OnWindowButtonClick(0, 0);
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->buttonPressed, 0);
    EXPECT_EQ(input->click, 0) << "the click only stops the mode";

    Press(2);
    EXPECT_EQ(engine->autoMode, 1);
    input->cancel = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 0);
    EXPECT_EQ(input->cancel, 0);
}

TEST_F(Buttons, OneInputStopsTheSkipModeBeforeTheAutoMode) {
    Waiting();
    // Both flags are set directly, since a running mode keeps the hit test from offering the other
    // button. One call uses up one input and stops one mode, so ending both takes two inputs.
    engine->skipMode = 1;
    engine->autoMode = 1;
    input->click = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->skipMode, 0);
    EXPECT_EQ(engine->autoMode, 1) << "the skip mode took the click";
    EXPECT_EQ(input->click, 0);
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 1) << "no input, nothing stops";
    input->cancel = 1;
    engine->StopSkipAndAuto();
    EXPECT_EQ(engine->autoMode, 0);
    EXPECT_EQ(input->cancel, 0);
}

TEST_F(Buttons, ExitButtonIgnoresClicksWhileTyping) {
    Waiting();
    engine->modeStep = 2;
    Hover(6);
    input->click = 1;
    // Button 6 is passed in directly, without the hit test, so it is the click handler itself that
    // must refuse the press at step 2.
    engine->OnWindowButtonClick(6, 0);
    EXPECT_EQ(engine->buttonPressed, 0);
}

TEST_F(Buttons, HideAndVoiceReplayActAtOnce) {
    Waiting();
    Hover(7);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(7, 0);
    // One call with no time passed is enough, unlike the screen buttons, which wait out both 200
    // ms phases.
    engine->RunWindowButton(7);
    EXPECT_EQ(engine->windowHidden, 1);
    EXPECT_EQ(engine->messageWindowShown, 0);
    EXPECT_NE(gScreenSnapshot, nullptr);

    // A hidden window makes the hit test return 0, so it has to be shown again before button 9 can
    // be hovered. That button also needs a voice name in the backlog entry.
    engine->windowHidden = 0;
    manager->backlogCount = 1;
    std::strcpy(manager->backlogVoice[0], "msb_0001.ogg");
    Hover(9);
    engine->windowButtonHover = engine->HitTestWindowButton();
    input->click = 1;
    engine->OnWindowButtonClick(9, 0);
    engine->RunWindowButton(9);
    EXPECT_EQ(engine->buttonPressed, 0);
    EXPECT_NE(gVoicePlayers[0], nullptr) << "the replay made a new voice player";
}

TEST_F(Buttons, RightClickActions) {
    struct Row {
        const char* what;
        uint8_t action, style, ctrl;
        GameMode mode;
        uint8_t hidden;
    };
    const Row rows[] = {
        {"system menu", 0, 0, 0, GameMode::SystemMenu, 0},
        {"hide", 1, 0, 0, GameMode::Message, 1},
        {"notebook", 2, 0, 0, GameMode::Notebook, 0},
        {"notebook in full-screen style does nothing", 2, 1, 0, GameMode::Message, 0},
        {"Ctrl held does nothing", 0, 0, 1, GameMode::Message, 0},
        {"hide in full-screen style", 1, 1, 0, GameMode::Message, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Waiting();
        // The hide rows leave the window hidden, so each row starts with it visible.
        engine->windowHidden = 0;
        engine->windowStyle = r.style;
        gSystemData.rightClickAction = r.action;
        input->ctrlHeld = r.ctrl;
        input->cancel = 1;
        engine->OnMessageRightClick();
        EXPECT_EQ(manager->mode, r.mode);
        EXPECT_EQ(engine->windowHidden, r.hidden);
        // The cancel input is used up in every row, even where the click has no effect, so it
        // cannot reach a later handler.
        EXPECT_EQ(input->cancel, 0);
        if (r.mode != GameMode::Message) {
            EXPECT_EQ(manager->returnMode, GameMode::Message);
        }
    }
    // Not before the typing step.
    Waiting();
    engine->modeStep = 1;
    gSystemData.rightClickAction = 0;
    input->ctrlHeld = 0;
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::Message);
}

TEST_F(Buttons, RightClickInAReplayedSceneAsksFirst) {
    Waiting();
    engine->replayMode = 1;
    std::strcpy(manager->loopSoundName, "rain.ogg");
    platform::ClearRecordedMessageBoxes();
    // The answer function stands in for the player: Cancel keeps the scene running, and OK leaves
    // for the replay screen, empties the loop sound's name and puts the step back to 0.
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdCancel); });
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::Message);
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdOk); });
    input->cancel = 1;
    engine->OnMessageRightClick();
    EXPECT_EQ(manager->mode, GameMode::SceneReplay);
    EXPECT_STREQ(manager->loopSoundName, "");
    EXPECT_EQ(engine->modeStep, 0);
    auto boxes = platform::RecordedMessageBoxes();
    // One box for each of the two right clicks. The record was cleared at the start, so boxes from
    // other tests do not count.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].flags, platform::kMbOkCancel | platform::kMbIconQuestion);
    // Removes the answer function so that it does not stay in force for later tests.
    platform::SetMessageBoxAnswer(nullptr);
}

}  // namespace
