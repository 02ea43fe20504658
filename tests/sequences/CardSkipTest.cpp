// What ends a card's step early, card by card, and the frames a card takes
// when every step is skipped.

#include "tests/sequences/CardFixture.h"

namespace {

enum class Card { Day, Eyecatch, Act, Announcement, GameOver };

const char* Name(Card c) {
    switch (c) {
        case Card::Day: return "day card";
        case Card::Eyecatch: return "eyecatch";
        case Card::Act: return "act card";
        case Card::Announcement: return "announcement card";
        case Card::GameOver: return "game over";
    }
    return "";
}

class CardSkip : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // The first picture each card fades to.
        WriteSolid("system/daydisp_base.bmp", 800, 600, 0x102030);
        WriteSolid("system/eye_base02.bmp", 800, 600, 0x203010);
        WriteSolid("system/maku_base.bmp", 800, 600, 0x301020);
        WriteSolid("system/ann_base.bmp", 800, 600, 0x302010);
        WriteSolid("system/g_o_base.bmp", 800, 600, 0x103020);
    }
    // Starts the card from a script and runs its build; the script's next
    // instruction sets variable 1 once the card has handed back.
    void Start(Card c) {
        gSceneEngine->variables[1] = 0;
        const char* opener = c == Card::Day            ? "DayCard\n"
                             : c == Card::Eyecatch     ? "Eyecatch 1\n"
                             : c == Card::Act          ? "ActCard 1\n"
                             : c == Card::Announcement ? "SetMode 46\n"
                                                       : "";
        StartScript(std::string(opener) + "SetVar 1, 7\nstay:\nJump stay\n");
        if (c == Card::GameOver) tooling::StartGameOverRun();
        else Frame();  // the opening instruction
        Frame();       // the build
    }
    // The card's step: the sub-step for the act card.
    int CardStep(Card c) const { return c == Card::Act ? gSceneEngine->modeSubStep : gSceneEngine->modeStep; }
    bool CardRunning(Card c) const {
        return c == Card::GameOver ? tooling::GameOverRunning() : Mode() != GameMode::RunScript;
    }
};

TEST_F(CardSkip, WhatEndsTheFirstStepOfEachCard) {
    enum Input { Click, Ctrl, SkipEffects, SkipMode };
    struct Row {
        Card card;
        bool endedBy[4];  // click, Ctrl, skip-effects, skip mode
        int next;         // the step after the first
    };
    const Row rows[] = {
        {Card::Day, {true, true, true, true}, 2},
        {Card::Eyecatch, {true, true, true, true}, 2},
        {Card::Act, {true, true, true, true}, 1},
        {Card::Announcement, {false, true, true, true}, 8},
        {Card::GameOver, {false, true, true, false}, 2},
    };
    const char* inputs[] = {"click", "Ctrl", "skip effects", "skip mode"};
    for (const Row& r : rows) {
        for (int input = Click; input <= SkipMode; ++input) {
            SCOPED_TRACE(std::string(Name(r.card)) + ", " + inputs[input]);
            Start(r.card);
            const int first = CardStep(r.card);
            Frame(100);
            ASSERT_EQ(CardStep(r.card), first);
            gInputState->click = input == Click;
            gInputState->ctrlHeld = input == Ctrl;
            gSceneEngine->skipEffects = input == SkipEffects;
            gSceneEngine->skipMode = input == SkipMode;
            Frame(16);
            EXPECT_EQ(CardStep(r.card), r.endedBy[input] ? r.next : first);
            // A click that ends a step is taken; one that a card's mode does
            // not read is dropped with the frame (the tool's game-over run,
            // which has no mode of its own, leaves it).
            if (input == Click) {
                EXPECT_EQ(gInputState->click, r.endedBy[input] || r.card != Card::GameOver ? 0 : 1);
            }
            // An ended first step shows its whole picture, never a part-faded one.
            if (r.endedBy[input]) {
                EXPECT_EQ(Back(400, 300), Rgb(SlotImage(1), 400, 300));
            } else {
                EXPECT_NE(Back(400, 300), Rgb(SlotImage(1), 400, 300));
            }
            // Finish the card with skip-effects for the next row.
            gInputState->click = gInputState->ctrlHeld = 0;
            gSceneEngine->skipMode = 0;
            gSceneEngine->skipEffects = 1;
            for (int i = 0; i < 20 && CardRunning(r.card); ++i) Frame();
            ASSERT_FALSE(CardRunning(r.card));
            gSceneEngine->skipEffects = 0;
            Frame();
            ASSERT_EQ(gSceneEngine->variables[1], 7);
        }
    }
}

TEST_F(CardSkip, WithSkipEffectsEveryStepTakesOneFrameAndTheScreenEndsBlackOrWhite) {
    struct Row {
        Card card;
        std::vector<int> steps;  // the step after each frame from the build on
        uint32_t end;            // the colour the screen and slot 0 end in
    };
    const Row rows[] = {
        {Card::Day, {1, 2, 3, 4, 5, 6, 0}, 0},
        {Card::Eyecatch, {1, 2, 3, 4, 5, 0}, 0},
        // The act card: step 1 with its sub-steps 0 to 3, then step 2.
        {Card::Act, {10, 11, 12, 13, 20, 0}, 0},
        {Card::Announcement, {1, 8, 2, 3, 4, 5, 6, 7, 0}, 0xFFFFFF},
        {Card::GameOver, {1, 2, 3, 4, 0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(Name(r.card));
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
        gSceneEngine->skipEffects = 1;
        gSceneEngine->variables[1] = 0;
        const char* opener = r.card == Card::Day            ? "DayCard\n"
                             : r.card == Card::Eyecatch     ? "Eyecatch 0\n"
                             : r.card == Card::Act          ? "ActCard 2\n"
                             : r.card == Card::Announcement ? "SetMode 46\n"
                                                            : "";
        StartScript(std::string(opener) + "SetVar 1, 7\nstay:\nJump stay\n");
        if (r.card == Card::GameOver) tooling::StartGameOverRun();
        else Frame();
        std::vector<int> seen;
        for (size_t i = 0; i < r.steps.size(); ++i) {
            Frame();
            seen.push_back(r.card == Card::Act && gSceneEngine->modeStep != 0
                               ? gSceneEngine->modeStep * 10 + gSceneEngine->modeSubStep
                               : gSceneEngine->modeStep);
        }
        EXPECT_EQ(seen, r.steps);
        EXPECT_FALSE(CardRunning(r.card));
        EXPECT_EQ(Back(0, 0), r.end);
        EXPECT_EQ(Back(400, 300), r.end);
        EXPECT_EQ(Rgb(SlotImage(0), 400, 300), r.end);
        for (int slot = 1; slot <= 4; ++slot) EXPECT_EQ(SlotImage(slot), nullptr) << slot;
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 7);
        gSceneEngine->skipEffects = 0;
    }
}

}  // namespace
