// The inference board: the persons it marks as not selectable, the page
// table of proof questions, the slide and fade with what cuts it short, and
// the questions without a kind.

#include "tests/investigation/InvestigationScreenFixture.h"

#include <cmath>

namespace {

constexpr uint32_t kBoardColour = 0x705030;
constexpr uint32_t kMarkColour = 0xFF00FF;

class InferenceBoard : public InvestigationScreenTest {
protected:
    void SetUp() override {
        InvestigationScreenTest::SetUp();
        PrepareInferenceBoard(kBoardColour);
        // Person names: the mark of a person who cannot be chosen at (132, 20).
        WritePicture("system/note_name01.bmp", 264, 900, [](int x, int y) {
            return x >= 132 && y >= 20 && y < 40 ? 0xFF000000u | kMarkColour : 0xFF202020u;
        });
    }
    void RunBoard(int number) {
        gSceneEngine->modeStep = 0;
        StartScript("InferenceBoard " + std::to_string(number) + "\nSetVar 1, 99\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::InferenceBoard);
        Frame();
    }
};

TEST_F(InferenceBoard, MarksThePersonsWhoCannotBeTheAnswer) {
    SetPersons({2, 3, 5});
    RunBoard(4);
    EXPECT_EQ(gSceneEngine->inferExcluded[0], 0);
    EXPECT_EQ(gSceneEngine->inferExcluded[1], 1);
    EXPECT_EQ(gSceneEngine->inferExcluded[2], 0);
    FramesWhile(GameMode::InferenceBoard, 200, 50);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(94 + 5, 127 + 5), kMarkColour);  // row 1 carries the mark
    EXPECT_NE(Back(94 + 5, 106 + 5), kMarkColour);

    // A person question without a row, and a proof question, mark nobody.
    for (int number : {5, 11, 0}) {
        SCOPED_TRACE(number);
        for (auto& x : gSceneEngine->inferExcluded) x = 1;
        RunBoard(number);
        for (int i = 0; i < 40; ++i) ASSERT_EQ(gSceneEngine->inferExcluded[i], 0) << i;
    }

    // A longer list than the 40 rows: the marks stop at the rows.
    gSceneEngine->personCount = 45;
    for (int i = 0; i < 45; ++i) gSceneEngine->personList[i] = 3;
    const uint8_t after = gSceneEngine->inferConfirmHover;  // the field after the 40 marks
    RunBoard(4);
    EXPECT_EQ(gSceneEngine->inferExcluded[39], 1);
    EXPECT_EQ(gSceneEngine->inferConfirmHover, after);
}

TEST_F(InferenceBoard, TheProofPagesHoldTwentyRowsAndStopAtTen) {
    struct Row {
        int proofs;
        std::vector<int> rows;
        int last;
    };
    const Row rows[] = {
        {41, {20, 20, 1}, 2}, {40, {20, 20}, 1}, {19, {19}, 0}, {0, {}, 0}, {200, std::vector<int>(10, 20), 9},
        {255, std::vector<int>(10, 20), 9},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.proofs);
        gSceneEngine->proofCount = uint8_t(r.proofs);
        for (int i = 0; i < 255; ++i) gSceneEngine->proofList[i] = uint8_t(i);
        gSceneEngine->inferPageHover = 7;  // the field after the page table
        RunBoard(3);
        FramesWhile(GameMode::InferenceBoard, 200, 50);
        for (int p = 0; p < 10; ++p)
            EXPECT_EQ(gSceneEngine->inferPageRows[p], p < int(r.rows.size()) ? r.rows[size_t(p)] : 0) << p;
        EXPECT_EQ(gSceneEngine->inferLastPage, r.last);
        EXPECT_EQ(gSceneEngine->inferPage, 0);
        EXPECT_EQ(gSceneEngine->inferPageHover, 7);
        EXPECT_EQ(gSceneEngine->inferPageRects[3], (Rect32{310, 535, 347, 572}));
    }
}

TEST_F(InferenceBoard, TheBoardSlidesInOverASecondAndCtrlOrTheSettingSettlesIt) {
    SetPersons({1});
    RunBoard(5);
    ASSERT_EQ(StepOf(), 1);
    // After 500 ms: g = log10(9 sin 45 + 1) x 200 = 173, the board at x 27
    // at opacity 500 x 255 / 750 = 170.
    Frame(500);
    const int g = int(std::log10(9 * std::sin(45 * 3.14159265358979 / 180) + 1) * 200);
    ASSERT_EQ(g, 173);
    EXPECT_EQ(Back(200 - g - 1, 300), kSceneColour);
    const uint32_t blended = Back(200 - g + 1, 300);
    EXPECT_NE(blended, kSceneColour);
    EXPECT_NE(blended, kBoardColour);
    EXPECT_EQ(gSceneEngine->fadeLevel, 170);
    // A click does not shorten the slide.
    Click();
    Frame();
    EXPECT_EQ(StepOf(), 1);
    // At the end of the second: settled at x 0, full opacity, and back to the script.
    Frame(600);
    EXPECT_EQ(StepOf(), 2);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(201, 300), kBoardColour);
    EXPECT_EQ(Back(0, 300), kBoardColour);
    EXPECT_EQ(gInputState->click, 0);

    for (int input = 0; input < 2; ++input) {
        SCOPED_TRACE(input);
        RunBoard(5);
        if (input == 0) gInputState->ctrlHeld = 1;
        else gSceneEngine->skipEffects = 1;
        Frame();
        EXPECT_EQ(StepOf(), 2);
        EXPECT_EQ(gInputState->ctrlHeld, 0);
        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(Back(201, 300), kBoardColour);
        gSceneEngine->skipEffects = 0;
    }
}

TEST_F(InferenceBoard, ANumberWithoutAKindHandsBackWithoutABoard) {
    RunBoard(27);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(SlotImage(2), nullptr);
    EXPECT_EQ(Back(400, 300), kSceneColour);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 99);
}

}  // namespace
