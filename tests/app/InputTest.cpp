#include "tests/support/RuntimeFixture.h"

#include "frame/InputState.h"
#include "script/message/BacklogScreen.h"
#include "script/SceneEngine.h"

#include <initializer_list>
#include <string>

namespace {

using platform::InjectKey;

class InputTest : public RuntimeTest {
protected:
    // Holds exactly the given keys down (as the window layer sees them),
    // without letting the window procedure poll.
    void HoldKeys(std::initializer_list<int> keys) {
        for (int k = platform::kKeyReturn; k < platform::kKeyCount; ++k) {
            if (platform::IsKeyDown(k)) InjectKey(k, false);
        }
        for (int k : keys) InjectKey(k, true);
        platform::Message m;
        while (platform::PeekMessage(m)) {
        }
    }
};

struct Flags {
    int up, down, left, right, pageUp, pageDown, space, f1, f2, click, cancel;
    bool operator==(const Flags&) const = default;
};

Flags Read() {
    const KeyState& k = *gKeyState;
    return Flags{k.up, k.down, k.left, k.right, k.pageUp, k.pageDown, k.space, k.f1, k.f2,
                 gInputState->click, gInputState->cancel};
}

void SetAll(uint8_t v) {
    KeyState& k = *gKeyState;
    k.up = k.down = k.left = k.right = k.pageUp = k.pageDown = k.space = k.f1 = k.f2 = v;
    gInputState->click = gInputState->cancel = v;
}

TEST_F(InputTest, KeyPollStopsAtTheFirstKeyDownInItsOrder) {
    using namespace platform;
    struct Row {
        std::string what;
        std::initializer_list<int> keys;
        uint8_t before;  // every flag starts at this value
        Flags after;     // up down left right pgup pgdn space f1 f2 click cancel
    };
    const Row rows[] = {
        {"nothing down rewrites every flag but a waiting click and cancel", {}, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}},
        {"Page Up with Return: stops at step 1", {kKeyPageUp, kKeyReturn}, 0, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"Page Up leaves the later flags", {kKeyPageUp}, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"Page Down", {kKeyPageDown}, 1, {1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
        {"Return goes on to the later keys", {kKeyReturn, kKeyF2}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0}},
        {"Left with Space: Space stays as it was", {kKeyLeft, kKeySpace}, 0, {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Left with Space, flags set before", {kKeyLeft, kKeySpace}, 1, {1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 1}},
        {"pad 4 sets left and goes on", {kKeyNumpad4, kKeySpace}, 0, {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"pad 6 sets right and goes on", {kKeyNumpad6, kKeyF1}, 0, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
        {"Right stops", {kKeyRight, kKeyUp}, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"pad 8 counts as Up", {kKeyNumpad8, kKeyReturn}, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}},
        {"pad 2 counts as Down", {kKeyNumpad2, kKeyEscape}, 0, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"Escape cancels", {kKeyEscape}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"pad 0 cancels and keeps Space", {kKeyNumpad0}, 1, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
        {"Space stops before F1", {kKeySpace, kKeyF1}, 0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"F1 stops before F2", {kKeyF1, kKeyF2}, 1, {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        HoldKeys(r.keys);
        SetAll(r.before);
        EXPECT_TRUE(gKeyState->Poll());
        EXPECT_EQ(Read(), r.after) << r.what;
    }
}

TEST_F(InputTest, WindowProcedurePollsOnlyOnItsKeys) {
    using namespace platform;
    ASSERT_TRUE(Pump());
    // Pad 8 alone triggers no poll.
    InjectKey(kKeyNumpad8, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gKeyState->up, 0);
    // Another polled key changing state sees it.
    InjectKey(kKeySpace, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gKeyState->up, 1);
    EXPECT_EQ(gKeyState->space, 0);

    // A click followed by the release of Space before any frame: the poll
    // finds Return up but keeps the click that no reader has taken.
    InjectKey(kKeyNumpad8, false);
    InjectButton(kKeyLButton, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->click, 1);
    InjectKey(kKeySpace, false);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->click, 1);

    // Ctrl samples the buttons.
    InjectKey(kKeyControl, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->ctrlHeld, 1);
    EXPECT_EQ(gInputState->click, 1);  // the left button is still down
    InjectButton(kKeyMButton, true);
    InjectButton(kKeyLButton, false);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->middleButton, 1);
    EXPECT_EQ(gInputState->click, 1);  // released, but not read yet
    // Held states stay levels.
    InjectButton(kKeyMButton, false);
    InjectKey(kKeyControl, false);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->middleButton, 0);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
}

// A press and its release that both arrive before a frame reads the input (a
// touchpad tap, a click shorter than one frame) still leave the click or the
// cancel for the next reader, which clears it; nothing else brings it back.
TEST_F(InputTest, PressAndReleaseWithinOneFrameIsNotLost) {
    using namespace platform;
    struct Case {
        const char* what;
        bool button;
        int key;
        bool cancel;
    } const cases[] = {
        {"left button", true, kKeyLButton, false},
        {"right button", true, kKeyRButton, true},
        {"Return", false, kKeyReturn, false},
        {"Escape", false, kKeyEscape, true},
        {"numeric-pad 0", false, kKeyNumpad0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Pump());
        gInputState->click = gInputState->cancel = 0;
        if (c.button) {
            InjectButton(c.key, true);
            InjectButton(c.key, false);
        } else {
            InjectKey(c.key, true);
            InjectKey(c.key, false);
        }
        ASSERT_TRUE(Pump());
        uint8_t& flag = c.cancel ? gInputState->cancel : gInputState->click;
        uint8_t& other = c.cancel ? gInputState->click : gInputState->cancel;
        EXPECT_EQ(flag, 1);
        EXPECT_EQ(other, 0);
        flag = 0;  // the reader acted on it
        ASSERT_TRUE(Pump());
        EXPECT_EQ(flag, 0);
    }
}

TEST_F(InputTest, MouseMoveKeepsSigned16BitCoordinates) {
    platform::InjectMouseMove(-5, 700);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->x, -5);
    EXPECT_EQ(gInputState->y, 700);
    // A captured position beyond 32767 wraps to the signed 16-bit value.
    EXPECT_TRUE(gInputState->SetPosition(nullptr, 0x0001'8000 | 0));
    EXPECT_EQ(gInputState->x, -32768);
    EXPECT_EQ(gInputState->y, 1);
}

TEST_F(InputTest, WarpCursorPutsTheCursorOnTheClientPoint) {
    EXPECT_TRUE(WarpCursor(window(), 123, 456));
    int x = 0, y = 0;
    platform::HeadlessCursorPosition(x, y);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 456);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gInputState->x, 123);
    EXPECT_EQ(gInputState->y, 456);
}

class WheelTest : public RuntimeTest {
protected:
    void Wheel(int steps) {
        platform::InjectWheel(steps);
        ASSERT_TRUE(Pump());
    }
    void Set(GameMode mode, uint8_t step, int32_t backlog, uint8_t hidden = 0, uint8_t hover = 0) {
        gSceneManager->mode = mode;
        gSceneManager->returnMode = GameMode::TitleIntro;
        gSceneManager->backlogCount = backlog;
        gSceneEngine->modeStep = step;
        gSceneEngine->windowHidden = hidden;
        gSceneEngine->windowButtonHover = hover;
        gInputState->click = 0;
    }
};

TEST_F(WheelTest, MessageModeAdvancesOnAStepDownAndOpensTheBacklogOnAStepUp) {
    struct Row {
        const char* what;
        GameMode mode;
        uint8_t step;
        int32_t backlog;
        uint8_t hidden, hover;
        int steps;
        uint8_t click;
        GameMode modeAfter;
    };
    using G = GameMode;
    const Row rows[] = {
        {"message, step 1, down", G::Message, 1, 5, 0, 0, -1, 0, G::Message},
        {"message, step 1, up", G::Message, 1, 5, 0, 0, 1, 0, G::Message},
        {"message, step 2, down", G::Message, 2, 5, 0, 0, -1, 1, G::Message},
        {"message, down over a button", G::Message, 3, 5, 0, 4, -1, 0, G::Message},
        {"message, up", G::Message, 2, 2, 0, 0, 1, 0, G::Backlog},
        {"message, up, one entry", G::Message, 2, 1, 0, 0, 1, 0, G::Message},
        {"message, up, window hidden", G::Message, 2, 9, 1, 0, 1, 0, G::Message},
        {"page wait, down", G::PageWait, 0, 0, 0, 0, -1, 1, G::PageWait},
        {"page wait, up", G::PageWait, 0, 9, 0, 0, 1, 0, G::PageWait},
        {"inference, up", G::InferenceChoice, 0, 2, 0, 0, 1, 0, G::Backlog},
        {"inference, up, hidden", G::InferenceChoice, 0, 2, 1, 0, 1, 0, G::InferenceChoice},
        {"inference, down", G::InferenceChoice, 0, 9, 0, 0, -1, 0, G::InferenceChoice},
        {"script mode", G::RunScript, 2, 9, 0, 0, -1, 0, G::RunScript},
        {"choice menu", G::Choice, 2, 9, 0, 0, 1, 0, G::Choice},
        {"choice menu, down", G::Choice, 2, 9, 0, 0, -1, 0, G::Choice},
        // The menus that read the wheel step never get one.
        {"title menu", G::Title, 0, 9, 0, 0, -1, 0, G::Title},
        {"system menu", G::SystemMenu, 0, 9, 0, 0, 1, 0, G::SystemMenu},
    };
    for (const Row& r : rows) {
        Set(r.mode, r.step, r.backlog, r.hidden, r.hover);
        Wheel(r.steps);
        EXPECT_EQ(gInputState->click, r.click) << r.what;
        EXPECT_EQ(gSceneManager->mode, r.modeAfter) << r.what;
        if (r.modeAfter == G::Backlog) {
            EXPECT_EQ(gSceneManager->returnMode, r.mode) << r.what;
        }
        EXPECT_EQ(gInputState->wheelStep, 0) << r.what;
    }
}

TEST_F(WheelTest, BacklogScrollsOneEntryWithinItsPages) {
    // Ten committed entries: the backlog builds on rows 5 to 8 and, with the
    // fade skipped, waits in its second frame.
    gSceneManager->backlogCount = 10;
    gSceneManager->returnMode = GameMode::Message;
    gSceneManager->mode = GameMode::Backlog;
    gSceneEngine->skipEffects = 1;
    gSceneManager->Frame();
    gSceneManager->Frame();
    BacklogScreen* b = gBacklogScreen;
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->state, 2);
    EXPECT_EQ(b->lastEntry, 9);
    EXPECT_EQ(b->lastFirstEntry, 5);
    EXPECT_EQ(b->firstEntry, 5);
    Wheel(-1);
    EXPECT_EQ(b->firstEntry, 5);  // already the last page
    Wheel(1);
    EXPECT_EQ(b->firstEntry, 4);
    EXPECT_EQ(b->hover, 1);
    EXPECT_EQ(b->prevHover, 0);
    b->firstEntry = 0;
    Wheel(1);
    EXPECT_EQ(b->firstEntry, 0);  // the first entry
    Wheel(-1);
    EXPECT_EQ(b->firstEntry, 1);

    // Not yet interactive, or five entries or fewer: nothing happens.
    b->state = 1;
    Wheel(-1);
    EXPECT_EQ(b->firstEntry, 1);
    b->state = 2;
    b->lastEntry = 4;
    b->hover = 7;
    Wheel(-1);
    EXPECT_EQ(b->firstEntry, 1);
    EXPECT_EQ(b->hover, 7);
}

}  // namespace
