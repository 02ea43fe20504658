// The day card from an assembled script through the frame: the fade to the
// card, the line that grows from the centre, the day that opens out of the
// line, the hold and the fade to black, and the script that goes on.

#include "tests/sequences/CardFixture.h"

#include "sequences/DayCard.h"

namespace {

constexpr uint32_t kCard = 0x406080;
constexpr uint32_t kLine = 0xF0E0D0;
constexpr uint32_t kLabel = 0x10C010;
// Row r of the day picture.
constexpr uint32_t DayRow(int r) { return 0x800011u | uint32_t(r) << 8; }

class DayCard : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        WriteSolid("system/daydisp_base.bmp", 800, 600, kCard);
        WritePicture("system/day_p.bmp", 760, 46, [](int, int y) { return 0xFF000000u | (y < 6 ? kLine : kLabel); });
        WritePicture("system/daydisp_07.bmp", 760, 124, [](int, int y) { return 0xFF000000u | DayRow(y); });
    }
    // The script with the card; the frame that runs the instruction and the
    // one that builds the card.
    void StartCard() {
        StartScript("SetDay 7\nDayCard\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        Frame();
        ASSERT_EQ(Mode(), GameMode::DayCard);
        Frame();  // the build
        ASSERT_EQ(StepOf(), 1);
    }
};

TEST(DayPicture, TheDayIsPrintedAsASignedByte) {
    const struct {
        uint8_t day;
        const char* name;
    } rows[] = {
        {0, "system\\daydisp_00.bmp"},
        {7, "system\\daydisp_07.bmp"},
        {31, "system\\daydisp_31.bmp"},
        {127, "system\\daydisp_127.bmp"},
        {200, "system\\daydisp_-56.bmp"},
        {255, "system\\daydisp_-1.bmp"},
    };
    for (const auto& r : rows) EXPECT_EQ(DayPictureName(r.day), r.name) << int(r.day);
}

TEST_F(DayCard, TimelineAtTheSampleTimes) {
    gSceneEngine->messageWindowShown = 1;
    StartCard();
    EXPECT_EQ(gSceneEngine->messageWindowShown, 0);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kSceneColour);  // the copy of the screen

    // Step 1: the crossfade to the card, 250 of 500 ms.
    Frame(250);
    EXPECT_EQ(gSceneEngine->fadeLevel, 127);
    EXPECT_EQ(Back(400, 300), Mix(kSceneColour, kCard, 127));
    Frame(250);
    EXPECT_EQ(Back(400, 300), kCard);
    ASSERT_EQ(StepOf(), 2);

    // Step 2, 150 of 300 ms: the line is 150 x 760 / 300 = 380 wide, centred.
    Frame(150);
    EXPECT_EQ(Back(209, 312), kCard);
    EXPECT_EQ(Back(210, 312), Mix(kCard, kLine, 254));
    EXPECT_EQ(Back(589, 315), Mix(kCard, kLine, 254));
    EXPECT_EQ(Back(590, 312), kCard);
    EXPECT_EQ(Back(400, 309), kCard);
    EXPECT_EQ(Back(400, 316), kCard);
    Frame(150);  // the end: the line is baked into the card whole
    EXPECT_EQ(Back(20, 310), kLine);
    EXPECT_EQ(Back(779, 315), kLine);
    EXPECT_EQ(Back(19, 310), kCard);
    ASSERT_EQ(StepOf(), 3);

    // Step 3, 400 of 800 ms: 40 rows of the upper half stand above the line
    // (rows 0-39 at y 270-309) and 22 rows of the lower half below it (rows
    // 102-123 at y 316-337); the label fades in at level 127.
    Frame(400);
    EXPECT_EQ(Back(400, 269), kCard);
    EXPECT_EQ(Back(400, 270), DayRow(0));
    EXPECT_EQ(Back(20, 309), DayRow(39));
    EXPECT_EQ(Back(400, 312), kLine);
    EXPECT_EQ(Back(400, 316), DayRow(102));
    EXPECT_EQ(Back(779, 337), DayRow(123));
    EXPECT_EQ(Back(400, 338), kCard);
    EXPECT_EQ(Back(19, 300), kCard);
    EXPECT_EQ(Back(308, 190), Mix(kCard, kLabel, 127));
    EXPECT_EQ(Back(517, 229), Mix(kCard, kLabel, 127));
    EXPECT_EQ(Back(307, 190), kCard);
    EXPECT_EQ(Back(308, 230), kCard);
    Frame(400);
    ASSERT_EQ(StepOf(), 4);

    // Step 4 holds the finished card: the label, the upper half at y 230,
    // the line, the lower half at y 316.
    Frame(1000);
    EXPECT_EQ(Back(308, 190), kLabel);
    EXPECT_EQ(Back(400, 230), DayRow(0));
    EXPECT_EQ(Back(400, 309), DayRow(79));
    EXPECT_EQ(Back(400, 313), kLine);
    EXPECT_EQ(Back(400, 316), DayRow(80));
    EXPECT_EQ(Back(400, 359), DayRow(123));
    EXPECT_EQ(Back(400, 360), kCard);
    EXPECT_EQ(Back(200, 229), kCard);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kSceneColour);
    Frame(699);
    EXPECT_EQ(StepOf(), 4);
    Frame(1);
    ASSERT_EQ(StepOf(), 5);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);  // the scene is black now

    // Step 5: the card fades to black over 800 ms.
    Frame(400);
    EXPECT_EQ(Back(100, 100), Mix(kCard, 0, 127));
    Frame(400);
    EXPECT_EQ(Back(100, 100), 0u);
    EXPECT_EQ(Back(400, 230), 0u);
    ASSERT_EQ(StepOf(), 6);

    // Step 6 frees the card's pictures and hands back to the script.
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(StepOf(), 0);
    for (int slot : {1, 2, 3}) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
    ASSERT_NE(SlotImage(0), nullptr);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(DayCard, AClickEndsTheLineStepOnly) {
    StartCard();
    Frame(500);
    ASSERT_EQ(StepOf(), 2);
    Frame(100);
    gInputState->click = 1;
    Frame(16);
    EXPECT_EQ(StepOf(), 3);
    EXPECT_EQ(gInputState->click, 0);
    EXPECT_EQ(Back(20, 312), kLine);  // the end of the step: the whole line
    // The opening starts normally: 16 ms in, one row stands above the line.
    Frame(16);
    EXPECT_EQ(StepOf(), 3);
    EXPECT_EQ(Back(400, 309), DayRow(0));
    EXPECT_EQ(Back(400, 308), kCard);
}

TEST_F(DayCard, AMissingDayPictureLeavesTheTimelineUnchanged) {
    StartScript("SetDay 9\nDayCard\nSetVar 1, 7\nstay:\nJump stay\n");
    Frame();
    Frame();
    ASSERT_EQ(Mode(), GameMode::DayCard);
    // At 250 ms a frame: the build, 2 + 2 + 4 + 7 + 4 frames of the five
    // timed steps (500, 300, 800, 1700 and 800 ms), and the leaving frame.
    EXPECT_EQ(FramesWhile(GameMode::DayCard, 100, 250), 21);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(400, 300), 0u);
    EXPECT_EQ(platform::RecordedMessageBoxes().size(), 0u);
}

}  // namespace
