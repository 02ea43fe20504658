// The backlog in the running window: the arrow keys move the hover from box
// to box and put the mouse pointer itself on the box they chose, at
// (box left + 677, box top + 118), whatever the cursor-warp setting says.

#include "tests/support/PointerFixture.h"

#include "frame/InputState.h"
#include "script/message/BacklogScreen.h"

#include <cstdio>

namespace {

class BacklogPointer : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        for (int i = 0; i < 10; ++i) std::snprintf(gSceneManager->backlogText[i], 256, "A");
        gSceneManager->backlogCount = 10;
        gSceneManager->mode = GameMode::Message;
    }
    void Open() {
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = GameMode::Message;
        gSceneManager->mode = GameMode::Backlog;
        ASSERT_TRUE(RunUntil([] { return gBacklogScreen && gBacklogScreen->state == 2; }));
    }
    // One press of an arrow key, taken by the next frame.
    void Arrow(platform::Key key) {
        platform::InjectKey(key, true);
        Pump();
        Frame();
        platform::InjectKey(key, false);
        Pump();
    }
    static void ExpectPointerAt(int x, int y) {
        int px = -1, py = -1;
        platform::HeadlessCursorPosition(px, py);
        EXPECT_EQ(px, x);
        EXPECT_EQ(py, y);
    }
};

TEST_F(BacklogPointer, ArrowKeysPutThePointerOnTheChosenBox) {
    for (uint8_t warpOption : {1, 0}) {
        SCOPED_TRACE(int(warpOption));
        gSystemData.cursorWarp = warpOption;
        Open();
        MoveTo(790, 10);  // over nothing
        Frame();
        ASSERT_EQ(gBacklogScreen->hover, 0);
        // Entry boxes k = 0..3 span (2, 2 + 150k)-(720, 148 + 150k).
        struct Step {
            platform::Key key;
            int box;  // 1..4
        };
        const Step steps[] = {
            {platform::kKeyDown, 1}, {platform::kKeyDown, 2}, {platform::kKeyDown, 3},
            {platform::kKeyDown, 4}, {platform::kKeyUp, 3},   {platform::kKeyUp, 2},
        };
        for (const Step& s : steps) {
            Arrow(s.key);
            SCOPED_TRACE(s.box);
            EXPECT_EQ(gBacklogScreen->hover, s.box);
            const int top = 2 + 150 * (s.box - 1);
            ExpectPointerAt(2 + 677, top + 118);
            EXPECT_EQ(gInputState->x, 679);
            EXPECT_EQ(gInputState->y, top + 118);
        }
        // Up from no hover goes to the bottom box.
        MoveTo(790, 10);
        Frame();
        Arrow(platform::kKeyUp);
        EXPECT_EQ(gBacklogScreen->hover, 4);
        ExpectPointerAt(679, 2 + 450 + 118);
        // Leave for the next round.
        RightClick();
        ASSERT_TRUE(RunUntil([] { return gSceneManager->mode == GameMode::Message; }));
    }
}

}  // namespace
