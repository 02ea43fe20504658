// The shared mechanics of the system screens: timed steps and what ends
// them, crossfades, panels, hover, menu keys, interface sounds, the cursor
// warp and leaving.

#include "tests/support/ScreenFixture.h"

#include "graphics/Blit.h"
#include "graphics/Trig.h"
#include "screens/ScreenConventions.h"
#include "sound/SoundPlayers.h"

namespace {

using ScreenConventions = ScreenTest;

// Scaled works on plain numbers, so no fixture is needed. The division drops the fraction: 250 x
// 255 / 500 is 127.5 and gives 127, and at 499 ms the result is still 254. The whole span is
// reached only once elapsed is at least the duration.
TEST(ScreenSteps, ProgressIsWideClampedAndFinishesAZeroDuration) {
    struct Row {
        uint32_t elapsed;
        int64_t span;
        uint32_t duration;
        int64_t value;
    };
    const Row rows[] = {
        {0, 255, 500, 0},
        {250, 255, 500, 127},
        {499, 255, 500, 254},
        {500, 255, 500, 255},
        {501, 255, 500, 255},
        {0xFFFFFFFFu, 255, 2500, 255},  // a frame that came very late: 32 bits would wrap
        {20000000, 255, 2500, 255},     // 20,000,000 x 255 passes 2^32
        {0, 255, 0, 255},               // no duration: finished at once
        {50, 90, 150, 30},              // a warp's angle
        {400, 180, 800, 90},            // the title zoom's angle
        {9000, 7, 500, 7},              // held at the span
    };
    for (const Row& r : rows)
        EXPECT_EQ(screen::Scaled(r.elapsed, r.span, r.duration), r.value)
            << r.elapsed << " x " << r.span << " / " << r.duration;
}

TEST_F(ScreenConventions, WhatEndsAStepEarly) {
    // The start is read before the clock moves, so every row sees 100 ms of a 1000 ms step. Time
    // alone finishes none of them; only the inputs can.
    const uint32_t start = screen::Now();
    platform::AdvanceClock(100);
    struct Row {
        const char* what;
        uint8_t ctrl, skipEffects, skipMode, click, cancel;
        // A set of kEndOn bits. An input whose bit is absent neither ends the step nor is cleared.
        // The skip bit covers both Ctrl and skipEffects, while skip mode has a bit of its own.
        uint8_t endOn;
        bool finished;
        // What the input flags must hold after the call: 0 where the step took the press, 1 where
        // it ignored or kept it for the code that runs next.
        uint8_t clickAfter, cancelAfter;
    };
    using namespace screen;
    const Row rows[] = {
        {"nothing", 0, 0, 0, 0, 0, kEndOnSkip, false, 0, 0},
        {"ctrl", 1, 0, 0, 0, 0, kEndOnSkip, true, 0, 0},
        {"skip effects", 0, 1, 0, 0, 0, kEndOnSkip, true, 0, 0},
        {"click does not end a skip-only step", 0, 0, 0, 1, 0, kEndOnSkip, false, 1, 0},
        {"click ends and is taken", 0, 0, 0, 1, 0, kEndOnSkip | kEndOnClick, true, 0, 0},
        {"click ends and is kept", 0, 0, 0, 1, 0, kEndOnSkip | kEndOnClickKept, true, 1, 0},
        {"cancel ends and is taken", 0, 0, 0, 0, 1, kEndOnCancel, true, 0, 0},
        {"cancel not in the set", 0, 0, 0, 0, 1, kEndOnSkip | kEndOnClick, false, 0, 1},
        {"skip mode", 0, 0, 1, 0, 0, kEndOnSkipMode, true, 0, 0},
        {"skip mode not in the set", 0, 0, 1, 0, 0, kEndOnSkip, false, 0, 0},
    };
    for (const Row& r : rows) {
        // All five inputs are set again for each row, because a step may clear some and the others
        // would carry over into the next row.
        gInputState->ctrlHeld = r.ctrl;
        gSceneEngine->skipEffects = r.skipEffects;
        gSceneEngine->skipMode = r.skipMode;
        gInputState->click = r.click;
        gInputState->cancel = r.cancel;
        StepFrame f = TimedStep(start, 1000, r.endOn);
        // The level follows time only, even when an input finishes the step: 25.5 is cut to 25 in
        // every row. A caller has to test finished, not the level, to know that the step is over.
        EXPECT_EQ(f.level, 25) << r.what;  // 100 x 255 / 1000
        EXPECT_EQ(f.finished, r.finished) << r.what;
        EXPECT_EQ(gInputState->click, r.clickAfter) << r.what;
        EXPECT_EQ(gInputState->cancel, r.cancelAfter) << r.what;
    }
}

TEST_F(ScreenConventions, CrossfadeDrawsTheMixWhileRunningAndTheWholeTargetAtTheEnd) {
    Image* from = screen::FillSlot(2, 0x000000);
    Image* to = screen::FillSlot(3, 0xFF8040);
    const uint32_t start = screen::Now();
    platform::AdvanceClock(250);
    // Half of 500 ms gives level 127. The first picture is black and adds nothing, so the target's
    // 255, 128 and 64 come out as 126, 63 and 31.
    screen::StepFrame f = screen::CrossfadeStep(from, to, start, 500);
    EXPECT_FALSE(f.finished);
    EXPECT_EQ(f.level, 127);
    // Each channel: (from x (255 - 127) + to x 127) / 256.
    EXPECT_EQ(Back(0, 0), uint32_t((0xFF * 127 / 256) << 16 | (0x80 * 127 / 256) << 8 | (0x40 * 127 / 256)));
    // The opposite corner matches the first pixel, so the mix reaches across the 800 x 600
    // surface.
    EXPECT_EQ(Back(799, 599), Back(0, 0));
    // Late: the step ends with the target itself, not a part-faded picture.
    platform::AdvanceClock(100000);
    // Even at level 255 a mix would give 255 x 255 / 256 = 254 for red, so the exact target colour
    // can only come from drawing the target unmixed.
    f = screen::CrossfadeStep(from, to, start, 500);
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(Back(400, 300), 0xFF8040u);
    // Ctrl ends a fresh step at once with the final picture.
    screen::ShowWhole(from);
    // The back surface is black again and no time has passed since the start, so only Ctrl can end
    // this step and only this step can bring the target's colour.
    gInputState->ctrlHeld = 1;
    f = screen::CrossfadeStep(from, to, screen::Now(), 500);
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(Back(400, 300), 0xFF8040u);
    screen::FreeSlots(2, 3);
    EXPECT_EQ(gImageSlots[2], nullptr);
    EXPECT_EQ(gImageSlots[3], nullptr);
    EXPECT_NE(gImageSlots[kBackSurfaceSlot], nullptr);
}

TEST_F(ScreenConventions, PanelSlideArithmeticAndCells) {
    // The exit menu's panel: 34 px over the step, opacity p x p / 256.
    EXPECT_EQ(screen::SlideOffset(34, 0), 0);
    EXPECT_EQ(screen::SlideOffset(34, 128), 17);
    // 34 x 255 / 256 is 33.87, cut to 33: at the highest progress the offset is still one pixel
    // short of the full distance.
    EXPECT_EQ(screen::SlideOffset(34, 255), 33);
    EXPECT_EQ(screen::EaseInOpacity(128), 64);
    EXPECT_EQ(screen::EaseInOpacity(255), 254);
    EXPECT_EQ(screen::LeaveOpacity(55), 200);

    WriteSolid("system/sheet.bmp", 20, 10, 0x00FF00);  // opaque green cell
    Image* sheet = screen::LoadSlot(31, "system\\sheet.bmp");
    Image* backdrop = screen::FillSlot(30, 0x102030);
    screen::ShowWhole(backdrop);
    // The arguments are the cell's place and size in the sheet, then its place on the back
    // surface. The cell covers columns 100 to 119, so column 120 keeps the backdrop.
    screen::DrawCell(sheet, 0, 0, 20, 10, 100, 50);
    EXPECT_EQ(Back(100, 50), 0x00FF00u);
    EXPECT_EQ(Back(120, 50), 0x102030u);
    screen::RestoreArea(backdrop, 100, 50, 20, 10);
    EXPECT_EQ(Back(100, 50), 0x102030u);
    // Opacity 0 draws nothing; a cell reaching outside its sheet draws nothing.
    screen::DrawCell(sheet, 0, 0, 20, 10, 100, 50, 0);
    EXPECT_EQ(Back(100, 50), 0x102030u);
    // Columns 10 to 29 are asked of a sheet 20 wide. The cell is dropped whole, not trimmed: a
    // trimmed one would still turn this pixel green.
    screen::DrawCell(sheet, 10, 0, 20, 10, 100, 50);
    EXPECT_EQ(Back(100, 50), 0x102030u);
}

TEST_F(ScreenConventions, HoverTakesTheFirstRectangleWithItsLeftAndTopEdgesInside) {
    // Items count from 1 in array order, and 0 means none. The first two rectangles overlap from
    // 15 to 19, where the earlier one wins. Right and bottom edges lie outside, so x = 20 leaves
    // item 1 and falls to item 2.
    const Rect32 rects[] = {{10, 10, 20, 20}, {15, 15, 40, 40}, {50, 0, 60, 10}};
    struct Row {
        int x, y;
        uint8_t item;
    };
    const Row rows[] = {{10, 10, 1}, {19, 19, 1}, {20, 19, 2}, {15, 15, 1}, {39, 39, 2},
                        {40, 39, 0}, {50, 9, 3}, {50, 10, 0}, {0, 0, 0}, {-1, 5, 0}};
    // No item has the number 7, so the first row shows that previous is written by the call. The
    // hover carries over from row to row, and previous takes the old value even when nothing
    // changed.
    uint8_t hover = 0, previous = 7;
    for (const Row& r : rows) {
        gInputState->x = r.x;
        gInputState->y = r.y;
        const uint8_t before = hover;
        const bool changed = screen::UpdateHover(hover, previous, rects, 3);
        EXPECT_EQ(hover, r.item) << r.x << "," << r.y;
        EXPECT_EQ(previous, before);
        EXPECT_EQ(changed, before != r.item);
    }
    gInputState->click = 1;
    // Taking a click also clears it, so one press can act only once.
    EXPECT_TRUE(screen::TakeClick());
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_FALSE(screen::TakeClick());
    gInputState->cancel = 1;
    EXPECT_TRUE(screen::TakeCancel());
    EXPECT_EQ(gInputState->cancel, 0);
}

TEST_F(ScreenConventions, MenuKeysMoveByOneAndWrap) {
    struct Row {
        uint8_t hover;
        uint8_t up, down;
        int8_t wheel;
        bool moved;
        uint8_t after;
    };
    // Entries run from 1 to 5, and 0 means nothing is hovered. From 0, up goes to the first entry
    // and down to the last. A wheel step of -1 counts as up and 1 as down; 2 moves nothing.
    const Row rows[] = {
        {3, 1, 0, 0, true, 2},  {1, 1, 0, 0, true, 5},  {0, 1, 0, 0, true, 1},  // up
        {3, 0, 1, 0, true, 4},  {5, 0, 1, 0, true, 1},  {0, 0, 1, 0, true, 5},  // down
        {2, 0, 0, -1, true, 1}, {5, 0, 0, 1, true, 1},  {0, 0, 0, -1, true, 1}, // wheel
        {4, 0, 0, 0, false, 4}, {4, 0, 0, 2, false, 4},                        // nothing to do
    };
    for (const Row& r : rows) {
        uint8_t hover = r.hover;
        gKeyState->up = r.up;
        gKeyState->down = r.down;
        gInputState->wheelStep = r.wheel;
        EXPECT_EQ(screen::MenuKeys(hover, 5), r.moved) << int(r.hover) << " " << int(r.up) << int(r.down) << int(r.wheel);
        EXPECT_EQ(hover, r.after) << int(r.hover) << " " << int(r.up) << int(r.down) << int(r.wheel);
        // A move uses up its input, so one press cannot move the hover again on the next call.
        if (r.moved) {
            EXPECT_EQ(gKeyState->up, 0);
            EXPECT_EQ(gKeyState->down, 0);
            EXPECT_EQ(gInputState->wheelStep, 0);
        }
    }
}

TEST_F(ScreenConventions, InterfaceSoundIsMadeAnewOnSlotZeroAtTheEffectVolume) {
    WriteSound("se/sys_010.ogg");
    WriteSound("se/sys_a002.ogg");
    gSystemData.seVolume = 70;
    screen::PlayInterfaceSound("se\\sys_010.ogg");
    SePlayer* first = gSePlayers[0];
    ASSERT_NE(first, nullptr);
    sounds.Look();
    EXPECT_FALSE(first->IsStopped());
    screen::PlayInterfaceSound(screen::kSoundButton);
    ASSERT_NE(gSePlayers[0], nullptr);
    EXPECT_FALSE(gSePlayers[0]->IsStopped());
    // The order matters: the old player is deleted before the new one opens on the same slot, and
    // the volume is set before playing starts. The pointer held in first is stale after the second
    // call.
    const std::vector<std::string> expected = {
        "se0 open sys_010.ogg",  "se0 volume 70", "se0 play once", "se0 delete",
        "se0 open sys_a002.ogg", "se0 volume 70", "se0 play once",
    };
    EXPECT_EQ(sounds.Lines(), expected);
    EXPECT_EQ(gSeVolume.load(), 70);
    EXPECT_EQ(gSePlayers[1], nullptr);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(ScreenConventions, CursorWarpEasesOntoTheButtonOrJumpsOnCtrl) {
    screen::CursorWarp warp;
    uint8_t nextState = 0;
    uint32_t stepStart = 0;
    // Option off: the following state at once, nothing stored.
    gSystemData.cursorWarp = 0;
    // The target point comes first, then the state that follows the warp (3) and the state that
    // runs it (22). With the option off the caller goes straight to 3.
    EXPECT_EQ(screen::StartCursorWarp(409, 260, 3, 22, warp, nextState, stepStart), 3);
    EXPECT_EQ(nextState, 0);

    gSystemData.cursorWarp = 1;
    MoveTo(109, 60);
    EXPECT_EQ(screen::StartCursorWarp(409, 260, 3, 22, warp, nextState, stepStart), 22);
    EXPECT_EQ(nextState, 3);
    EXPECT_EQ(stepStart, screen::Now());
    EXPECT_EQ(warp.fromX, 109);
    EXPECT_EQ(warp.fromY, 60);

    int x = 0, y = 0;
    // The angle is 50 x 90 / 150 = 30, and the sine is taken 90 degrees further on. It falls from
    // 1 at the start to 0 at the target, scaling the distance still left: 300 x 0.866 is cut to
    // 259.
    platform::AdvanceClock(50);  // t = 30 degrees: sine(120) of the way back
    EXPECT_FALSE(screen::StepCursorWarp(window(), warp, stepStart, 150));
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 409 + int(-300 * LookupSin(120)));  // 409 - 259
    EXPECT_EQ(y, 260 + int(-200 * LookupSin(120)));  // 260 - 173
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 87);
    Pump();
    EXPECT_EQ(gInputState->x, 150);  // the warp moved the pointer the screens read

    // A click made during the warp is discarded at its end, so it cannot press the button the
    // pointer has just been moved onto.
    gInputState->click = 1;
    platform::AdvanceClock(100);  // t = 90: exactly on the target, the click dropped
    EXPECT_TRUE(screen::StepCursorWarp(window(), warp, stepStart, 150));
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 409);
    EXPECT_EQ(y, 260);
    EXPECT_EQ(gInputState->click, 0);

    // The start is the current time, so none of the 150 ms has passed and only Ctrl can finish the
    // step.
    gInputState->ctrlHeld = 1;  // Ctrl: at once
    EXPECT_TRUE(screen::StepCursorWarp(window(), warp, screen::Now(), 150));
}

TEST_F(ScreenConventions, LeavingGoesToTheReturnModeOrTheTitle) {
    gSceneManager->returnMode = GameMode::Message;
    gSceneEngine->openedFromGame = 1;
    EXPECT_EQ(screen::ReturnOrTitle(), GameMode::Message);
    gSceneEngine->openedFromGame = 0;
    EXPECT_EQ(screen::ReturnOrTitle(), GameMode::Title);
    // openedFromGame is still 0 here, yet the mode becomes Message: this call goes to returnMode
    // without the choice that ReturnOrTitle makes.
    screen::LeaveToReturnMode();
    EXPECT_EQ(gSceneManager->mode, GameMode::Message);
    screen::LeaveTo(GameMode::Load);
    EXPECT_EQ(gSceneManager->mode, GameMode::Load);
}

}  // namespace
