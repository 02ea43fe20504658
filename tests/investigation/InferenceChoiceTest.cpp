// The inference choice: ticking, unticking and confirming person and proof
// answers (inference 4's three included), the proof pages, the details of
// the row in focus, the confirm pulse and fade, the right click, and the
// questions that offer nothing to choose.

#include "tests/investigation/InvestigationScreenFixture.h"
#include "tests/support/ChannelMix.h"

#include <cstdio>

namespace {

constexpr uint32_t kBoardColour = 0x705030;
constexpr uint32_t kCheckColour = 0x00FF00;
constexpr uint32_t kConfirmColour = 0x3030F0;
constexpr uint32_t kConfirmLitColour = 0x8080FF;
constexpr uint32_t kPhotoColour = 0x446688;
// A person's own photo, and the name cells by column (variant) and row (id):
// a pixel tells whose photo and which name cell was drawn.
constexpr uint32_t Photo(int id) { return 0x500000u | uint32_t(id); }
constexpr uint32_t Name(int column, int id) { return 0x410000u | uint32_t(column) << 8 | uint32_t(id); }
constexpr uint32_t TickedName(int column, int id) { return 0x440000u | uint32_t(column) << 8 | uint32_t(id); }
constexpr uint32_t Reading(int column, int id) { return 0x420000u | uint32_t(column) << 8 | uint32_t(id); }
constexpr uint32_t LargeName(int column, int id) { return 0x430000u | uint32_t(column) << 8 | uint32_t(id); }
constexpr uint32_t Job(int row) { return 0x510000u | uint32_t(row); }
constexpr uint32_t Relation(int row) { return 0x520000u | uint32_t(row); }

class InferenceChoice : public InvestigationScreenTest {
protected:
    void SetUp() override {
        InvestigationScreenTest::SetUp();
        PrepareInferenceBoard(kBoardColour);
        // The parts: confirm button, highlighted, check mark.
        WritePicture("system/infer_p.bmp", 330, 270, [](int x, int y) {
            if (x >= 208 && x < 308 && y >= 190 && y < 230) return 0xFF000000u | kConfirmColour;
            if (x >= 208 && x < 308 && y >= 230 && y < 270) return 0xFF000000u | kConfirmLitColour;
            if (x >= 308 && y >= 190 && y < 210) return 0xFF000000u | kCheckColour;
            return 0u;
        });
        WriteSolid("system/note_no.bmp", 70, 400, 0x101010);
        WritePicture("system/note_name01.bmp", 264, 900,
                     [](int x, int y) { return 0xFF000000u | Name(x / 132, y / 20); });
        WritePicture("system/note_name04.bmp", 264, 900,
                     [](int x, int y) { return 0xFF000000u | TickedName(x / 132, y / 20); });
        WritePicture("system/note_name02.bmp", 324, 600, [](int x, int y) { return 0xFF000000u | Reading(x / 162, y / 13); });
        WritePicture("system/note_name03.bmp", 264, 900,
                     [](int x, int y) { return 0xFF000000u | LargeName(x / 132, y / 20); });
        // Job rows start at x 3: the first three columns are another colour.
        WritePicture("system/job.bmp", 170, 200, [](int x, int y) { return 0xFF000000u | (x < 3 ? kCheckColour : Job(y / 20)); });
        WritePicture("system/relation.bmp", 170, 200, [](int, int y) { return 0xFF000000u | Relation(y / 20); });
        WriteSolid("system/proof_name01.bmp", 250 * 13, 400, 0xC0C0C0);
        WriteSolid("system/note_photo00.bmp", 135, 168, kPhotoColour);
        WriteSound("se/sys_010.ogg");
    }
    // The person shows a photo of its own, named with the variant.
    void GivePhotoAndName(int id, int variant) {
        gSceneEngine->personPhoto[id] = 1;
        gSceneEngine->personName[id] = uint8_t(variant);
        char name[40];
        std::snprintf(name, sizeof name, "system/note_photo%02d.bmp", id);
        WriteSolid(name, 135, 168, Photo(id));
    }
    void SetProofs(int count) {
        for (int i = 0; i < count; ++i) {
            gSceneEngine->proofList[i] = uint8_t(i + 1);
            gSceneEngine->proofText[i + 1] = 1;
        }
        gSceneEngine->proofCount = uint8_t(count);
    }
    // Opens the question and runs the build and the first drawing.
    void Open(int number) {
        gSceneEngine->modeStep = 0;
        StartScript("InferenceChoice " + std::to_string(number) + "\nSetVar 1, 99\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::InferenceChoice);
        Frame();
        if (Mode() != GameMode::InferenceChoice) return;
        Frame();
        ASSERT_EQ(StepOf(), 2);
    }
    // Points at list row i (person: two columns of twenty) and clicks it.
    void PointAtPerson(int i) {
        MoveTo(160 + 170 * (i / 20), 116 + 21 * (i % 20));
        Frame();
    }
    void TickPerson(int i) {
        PointAtPerson(i);
        Click();
        Frame();
    }
    void TickProofRow(int row) {
        MoveTo(200, 116 + 21 * row);
        Frame();
        Click();
        Frame();
    }
    void PressPageButton(int k) {
        static const int kX[4] = {134, 191, 270, 328};
        MoveTo(kX[k - 1], 553);
        Frame();
        Click();
        Frame();
    }
    // Moves onto the confirm button and clicks it, then lets the pulse, the
    // sort and the fade run until the script mode.
    void ConfirmAndLeave() {
        MoveTo(608, 561);
        Frame();
        Click();
        Frame();
        ASSERT_EQ(StepOf(), 3);
        FramesWhile(GameMode::InferenceChoice, 100, 50);
        ASSERT_EQ(Mode(), GameMode::RunScript);
    }
    std::vector<int> Answers() const {
        return {gSceneEngine->inferenceAnswers[0], gSceneEngine->inferenceAnswers[1], gSceneEngine->inferenceAnswers[2],
                gSceneEngine->inferenceAnswers[3]};
    }
    bool CheckMarkAt(int i) const { return Back(66 + 170 * (i / 20) + 5, 106 + 21 * (i % 20) + 5) == kCheckColour; }
    bool ConfirmShown() const { return Back(600, 560) == kConfirmColour || Back(600, 560) == kConfirmLitColour; }
};

TEST_F(InferenceChoice, QuestionFourTakesThreePersonsAndSortsThem) {
    SetPersons({29, 2, 11, 5});
    Open(4);
    EXPECT_EQ(gSceneEngine->inferRequiredAnswers, 3);
    TickPerson(0);
    TickPerson(1);
    EXPECT_FALSE(ConfirmShown());
    TickPerson(2);
    EXPECT_EQ(gSceneEngine->inferConfirmState, 1);
    Frame();
    EXPECT_EQ(gSceneEngine->inferConfirmState, 2);
    EXPECT_TRUE(ConfirmShown());
    TickPerson(3);  // a fourth tick is ignored
    EXPECT_FALSE(CheckMarkAt(3));
    EXPECT_EQ(Answers(), (std::vector<int>{29, 2, 11, 0}));
    ConfirmAndLeave();
    EXPECT_EQ(Answers(), (std::vector<int>{2, 11, 29, 0}));
    EXPECT_EQ(gSceneEngine->inferAnswerCount, 3);
    for (int slot = 1; slot <= 14; ++slot) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
    EXPECT_EQ(Back(400, 300), kSceneColour);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 99);
}

TEST_F(InferenceChoice, UntickingInQuestionFourClosesTheGapAndKeepsTheDetails) {
    SetPersons({29, 2, 11, 5});
    for (int id : {29, 2, 11}) GivePhotoAndName(id, 1);
    Open(4);
    TickPerson(0);
    TickPerson(1);
    TickPerson(2);
    Frame();
    EXPECT_TRUE(ConfirmShown());
    TickPerson(1);  // untick 2
    EXPECT_EQ(Answers(), (std::vector<int>{29, 11, 0, 0}));
    EXPECT_EQ(gSceneEngine->inferAnswerCount, 2);
    EXPECT_EQ(gSceneEngine->inferConfirmState, 0);
    EXPECT_FALSE(ConfirmShown());
    EXPECT_FALSE(CheckMarkAt(1));
    EXPECT_EQ(Back(450, 120), Photo(11)) << "the details of the last row ticked stay";
    TickPerson(3);
    EXPECT_EQ(Answers(), (std::vector<int>{29, 11, 5, 0}));
    Frame();
    ConfirmAndLeave();
    EXPECT_EQ(Answers(), (std::vector<int>{5, 11, 29, 0}));
}

TEST_F(InferenceChoice, AOneAnswerQuestionTakesOneTickAtATime) {
    SetPersons({1, 4, 13});
    GivePhotoAndName(1, 1);
    GivePhotoAndName(4, 2);
    gSceneEngine->personJob[1] = 3;
    gSceneEngine->personRelation[1] = 2;
    Open(5);
    EXPECT_EQ(gSceneEngine->inferRequiredAnswers, 1);
    EXPECT_EQ(Back(94 + 10, 127), Mix(kBoardColour, Name(1, 4), 99)) << "row 1 dim: variant 2 of person 4";
    PointAtPerson(0);
    EXPECT_EQ(Back(450, 120), Photo(1)) << "the details of the row in focus";
    EXPECT_EQ(Back(615, 113), Reading(0, 1));
    EXPECT_EQ(Back(700, 125), Reading(0, 1)) << "the reading line, not covered by the name";
    EXPECT_EQ(Back(630, 127), LargeName(0, 1));
    EXPECT_EQ(Back(761, 146), LargeName(0, 1));
    EXPECT_EQ(Back(615, 169), Job(3));
    EXPECT_EQ(Back(776, 188), Job(3));
    EXPECT_EQ(Back(615, 211), Relation(2));
    EXPECT_EQ(Back(94, 106), Name(0, 1)) << "its name bright";
    TickPerson(0);
    EXPECT_TRUE(CheckMarkAt(0));
    EXPECT_EQ(Back(94, 106), TickedName(0, 1));
    Frame();
    EXPECT_TRUE(ConfirmShown());
    // With the answer ticked, another row takes the bright name but not the details.
    PointAtPerson(1);
    EXPECT_EQ(Back(94, 127), Name(1, 4));
    EXPECT_EQ(Back(94, 106), TickedName(0, 1)) << "the ticked name stays";
    EXPECT_EQ(Back(450, 120), Photo(1));
    EXPECT_EQ(Back(630, 127), LargeName(0, 1));
    TickPerson(1);
    EXPECT_FALSE(CheckMarkAt(1));
    EXPECT_EQ(Answers(), (std::vector<int>{1, 0, 0, 0}));
    // Unticking hides the button and clears the details.
    TickPerson(0);
    EXPECT_FALSE(ConfirmShown());
    EXPECT_EQ(Back(450, 120), kBoardColour);
    EXPECT_EQ(gSceneEngine->inferAnswerCount, 0);
    TickPerson(2);
    Frame();
    ConfirmAndLeave();
    EXPECT_EQ(Answers(), (std::vector<int>{13, 0, 0, 0}));
}

TEST_F(InferenceChoice, ExcludedRowsTakeNoFocusAndNoTick) {
    SetPersons({1, 4, 13});
    gSceneEngine->inferExcluded[1] = 1;
    Open(5);
    PointAtPerson(1);
    EXPECT_EQ(gSceneEngine->inferHoverRow, 0);
    TickPerson(1);
    EXPECT_EQ(gSceneEngine->inferAnswerCount, 0);
    gInputState->click = 0;
}

TEST_F(InferenceChoice, ProofPagesWrapRoundAndKeepTheirTicks) {
    SetProofs(45);  // pages of 20, 20 and 5
    Open(3);
    EXPECT_EQ(gSceneEngine->inferLastPage, 2);
    PressPageButton(2);  // previous from page 0: the last page
    EXPECT_EQ(gSceneEngine->inferPage, 2);
    PressPageButton(3);  // next from the last page: page 0
    EXPECT_EQ(gSceneEngine->inferPage, 0);
    PressPageButton(3);
    EXPECT_EQ(gSceneEngine->inferPage, 1);
    TickProofRow(4);
    EXPECT_EQ(gSceneEngine->inferSelected[24], 1);
    EXPECT_EQ(Answers(), (std::vector<int>{25, 0, 0, 0}));
    EXPECT_TRUE(CheckMarkAt(4));
    PressPageButton(1);  // the first page: no mark on its row 4
    EXPECT_EQ(gSceneEngine->inferPage, 0);
    EXPECT_FALSE(CheckMarkAt(4));
    PressPageButton(4);
    PressPageButton(2);
    EXPECT_EQ(gSceneEngine->inferPage, 1);
    EXPECT_TRUE(CheckMarkAt(4));
    EXPECT_TRUE(ConfirmShown());
    ConfirmAndLeave();
    EXPECT_EQ(Answers(), (std::vector<int>{25, 0, 0, 0}));

    // With one page the page buttons do nothing.
    SetProofs(7);
    Open(3);
    PressPageButton(3);
    EXPECT_EQ(gSceneEngine->inferPage, 0);
    EXPECT_EQ(gSceneEngine->inferPageHover, 0);
    gInputState->click = 0;
}

// The board lies over the scene through a veil, both translucent as a game
// draws them; the pointer going from one page button straight to another
// takes the first one's highlight away (it is put back as the board shows
// it) and highlights the second with its own cell.
TEST_F(InferenceChoice, APageButtonsHighlightGoesWhenThePointerMovesToAnother) {
    WritePicture("system/inrer_01.bmp", 800, 600, [](int, int) { return 0xF0000000u | kBoardColour; });
    WritePicture("system/infer_black.bmp", 800, 600, [](int, int) { return 0x90000000u; });
    // Highlight cell k (1..4) at (113 + 37k, 0): a ring of its own colour.
    WritePicture("system/note_p.bmp", 298, 113, [](int x, int y) {
        const int k = (x - 113) / 37;
        return x >= 150 && y < 37 ? 0xFF000000u | (0x20F000u + uint32_t(k)) : 0u;
    });
    SetProofs(45);
    Open(3);
    const int kX[4] = {134, 191, 270, 328};
    const uint32_t board = Back(kX[1], 553);
    MoveTo(kX[1], 553);
    Frame();
    EXPECT_EQ(Back(kX[1], 553), 0x20F002u) << "the previous-page button lit";
    MoveTo(kX[2], 553);
    Frame();
    EXPECT_EQ(Back(kX[2], 553), 0x20F003u) << "the next-page button lit";
    EXPECT_EQ(Back(kX[1], 553), board) << "the previous-page button's highlight stays";
    MoveTo(600, 100);
    Frame();
    EXPECT_EQ(Back(kX[2], 553), board) << "the next-page button's highlight stays";
}

TEST_F(InferenceChoice, StillUntilInputOnceAFrameChangedNothing) {
    using Kind = ScreenStillness::Kind;
    SetProofs(45);
    Open(3);
    MoveTo(600, 100);
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "choosing";
    // A page turn takes the button's highlight away; the next frame draws
    // it again under the pointer.
    PressPageButton(3);
    EXPECT_EQ(gSceneEngine->inferPage, 1);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the page turned";
    Frame();
    EXPECT_EQ(gSceneEngine->inferPageHover, 3);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the highlight drawn again";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "the new page shown";
    // The last answer's confirm button comes in the frame after the tick.
    TickProofRow(2);
    EXPECT_EQ(gSceneEngine->inferConfirmState, 1);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the answer ticked";
    Frame();
    EXPECT_EQ(gSceneEngine->inferConfirmState, 2);
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the confirm button drawn";
    Frame();
    EXPECT_EQ(Stillness(), Kind::kUntilInput) << "waiting for the confirm click";
    MoveTo(608, 561);
    Frame();
    Click();
    Frame();
    EXPECT_EQ(Stillness(), Kind::kBusy) << "the confirm button's pulse";
    ConfirmAndLeave();
}

TEST_F(InferenceChoice, TheConfirmClickIsSilentWithEffectsOffAndCtrlCutsThePulseAndTheFade) {
    SetPersons({1, 4});
    gSystemData.seOff = 1;
    Open(5);
    TickPerson(0);
    Frame();
    MoveTo(608, 561);
    Frame();
    EXPECT_EQ(Back(600, 560), kConfirmLitColour);
    sounds.Clear();
    Click();
    Frame();
    EXPECT_EQ(StepOf(), 3);
    EXPECT_FALSE(Called("se0 open sys_010.ogg"));
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(StepOf(), 6);
    Frame();
    EXPECT_EQ(StepOf(), 7);
    Frame();
    EXPECT_EQ(StepOf(), 8);  // Ctrl is still held: the fade ends at once
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    gSystemData.seOff = 0;
}

TEST_F(InferenceChoice, ARightClickOpensTheSystemMenuAndTheTicksWait) {
    SetPersons({29, 2, 11});
    Open(4);
    TickPerson(0);
    RightClick();
    Frame();
    EXPECT_EQ(Mode(), GameMode::SystemMenu);
    EXPECT_EQ(gSceneManager->returnMode, GameMode::InferenceChoice);
    EXPECT_EQ(gSceneEngine->openedFromGame, 1);
    EXPECT_EQ(gInputState->cancel, 0);
    ASSERT_NE(gScreenSnapshot, nullptr);
    EXPECT_EQ(Rgb(gScreenSnapshot, 500, 300), Back(500, 300));
    gSceneManager->mode = GameMode::InferenceChoice;  // as the menu returns
    Frame();
    EXPECT_EQ(StepOf(), 2);
    EXPECT_EQ(gSceneEngine->inferSelected[0], 1);
    TickPerson(1);
    TickPerson(2);
    Frame();
    ConfirmAndLeave();
    EXPECT_EQ(Answers(), (std::vector<int>{2, 11, 29, 0}));
}

TEST_F(InferenceChoice, AQuestionThatOffersNothingHandsBackWithNoAnswer) {
    struct Row {
        const char* what;
        int number;
        std::function<void(SceneEngine&)> set;
    };
    const Row rows[] = {
        {"no kind", 27, [](SceneEngine& e) { e.personCount = 3; }},
        {"no persons", 5, [](SceneEngine& e) { e.personCount = 0; }},
        {"all excluded", 8,
         [](SceneEngine& e) {
             e.personCount = 2;
             e.inferExcluded[0] = e.inferExcluded[1] = 1;
         }},
        {"only ids outside the tables", 5,
         [](SceneEngine& e) {
             e.personCount = 2;
             e.personList[0] = 45;
             e.personList[1] = 200;
         }},
        {"no proofs", 3, [](SceneEngine& e) { e.proofCount = 0; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (auto& a : gSceneEngine->inferenceAnswers) a = 9;
        for (auto& x : gSceneEngine->inferExcluded) x = 0;
        for (int i = 0; i < 3; ++i) gSceneEngine->personList[i] = uint8_t(i + 1);
        r.set(*gSceneEngine);
        gSceneEngine->variables[1] = 0;
        Open(r.number);
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(Answers(), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(StepOf(), 0);
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 99);
    }
}

TEST_F(InferenceChoice, AListLongerThanItsRowsShowsFortyAndIgnoresIdsOutsideTheTables) {
    gSceneEngine->personCount = 45;
    for (int i = 0; i < 45; ++i) gSceneEngine->personList[i] = uint8_t(i < 44 ? i : 250);
    Open(5);
    TickPerson(39);
    EXPECT_EQ(Answers(), (std::vector<int>{39, 0, 0, 0}));
    // Below the last row there is no row 41.
    MoveTo(160 + 170, 116 + 21 * 20);
    Frame();
    EXPECT_EQ(gSceneEngine->inferHoverRow, 0);
}

}  // namespace
