// The investigation data instructions run from assembled scripts: the
// notebook tables and their discovery lists, the inference codes and answer
// jumps, the hot-spot and map flags, and the modes of the investigation
// screens, which hand back to the script while those screens are missing.

#include "tests/support/InstructionFixture.h"

#include <numeric>

namespace {

class InvestigationInstructions : public InstructionFixture {
protected:
    // Runs "op, yes" with a branch on each side and tells whether it jumped.
    bool Jumps(const std::string& op) {
        engine->variables[1] = 0;
        Run(op + "\nSetVar 1, 1\nJump done\nyes: SetVar 1, 2\ndone:");
        return engine->variables[1] == 2;
    }
};

TEST_F(InvestigationInstructions, PersonsKeepTheirFirstPlaceInTheList) {
    Run("SetPersonName 3, 1\n"
        "SetPersonName 7, 2\n"
        "SetPersonName 3, 5\n"  // again: the value changes, the place does not
        "SetPersonPhoto 7, 1\n"
        "SetPersonJob 12, 4\n"
        "SetPersonRelation 12, 6\n"
        "SetPersonProfile 44, 2\n"
        "SetPersonName 45, 9\n"   // outside the 45 persons: nothing
        "SetPersonPhoto 200, 1");
    EXPECT_EQ(engine->personCount, 2);
    EXPECT_EQ(engine->personList[0], 3);
    EXPECT_EQ(engine->personList[1], 7);
    EXPECT_EQ(engine->personList[2], 0);
    EXPECT_EQ(engine->personName[3], 5);
    EXPECT_EQ(engine->personName[7], 2);
    EXPECT_EQ(engine->personPhoto[7], 1);
    EXPECT_EQ(engine->personJob[12], 4);
    EXPECT_EQ(engine->personRelation[12], 6);
    EXPECT_EQ(engine->personProfile[44], 2);
    // Every write marks the person new; only the name adds to the list.
    for (int id : {3, 7, 12, 44}) EXPECT_EQ(engine->personNew[id], 1) << id;
    EXPECT_EQ(engine->personNew[0], 0);
    EXPECT_EQ(engine->personUnused[12], 0);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(InvestigationInstructions, ProofListStopsAt255Ids) {
    Run("SetProofText 9, 1\nSetProofText 4, 2\nSetProofText 9, 3\n"
        "SetProofAttrA 9, 11\nSetProofAttrB 255, 12\nSetProofAttrC 0, 13");
    EXPECT_EQ(engine->proofCount, 2);
    EXPECT_EQ(engine->proofList[0], 9);
    EXPECT_EQ(engine->proofList[1], 4);
    EXPECT_EQ(engine->proofText[9], 3);
    EXPECT_EQ(engine->proofNew[4], 1);
    EXPECT_EQ(engine->proofAttrA[9], 11);
    EXPECT_EQ(engine->proofAttrB[255], 12);
    EXPECT_EQ(engine->proofAttrC[0], 13);

    // 254 proofs known (ids 0 to 253): one more makes 255, the next is not
    // listed and the list stays whole instead of wrapping to 0.
    std::iota(engine->proofList, engine->proofList + 254, uint8_t{0});
    engine->proofCount = 254;
    Run("SetProofText 254, 1");
    EXPECT_EQ(engine->proofCount, 255);
    EXPECT_EQ(engine->proofList[254], 254);
    Run("SetProofText 255, 7");
    EXPECT_EQ(engine->proofCount, 255);
    EXPECT_EQ(engine->proofList[254], 254);
    EXPECT_EQ(engine->proofText[255], 7);
}

TEST_F(InvestigationInstructions, DiaryChartPinsAndCharactersMet) {
    Run("AddDiaryEntry 3, 1\nAddDiaryEntry 3, 1\nAddDiaryEntry 4, 2\n"
        "SetCorrelationPerson 49\nSetCorrelationPerson 50\n"
        "SetCorrelationFace 2, 7, 8\nSetCorrelationFace 50, 1, 1\n"
        "SetCorrelationLink 5, 3\nSetCorrelationLink 50, 3\n"
        "SetMapPin 8, 6\nSetMapPin 9, 6\n"
        "SetCharacterMet 44, 1\nSetCharacterMet 45, 1");
    // The diary does not look for an entry already there.
    EXPECT_EQ(engine->diaryCount, 3);
    EXPECT_EQ(engine->diaryDay[1], 3);
    EXPECT_EQ(engine->diaryDay[2], 4);
    EXPECT_EQ(engine->diaryVersion[2], 2);
    EXPECT_EQ(engine->chartPresent[49], 1);
    EXPECT_EQ(engine->chartFace[2], 7);
    EXPECT_EQ(engine->chartLabel[2], 8);
    EXPECT_EQ(engine->chartLink[5], 1);
    EXPECT_EQ(engine->chartLinkLabel[5], 3);
    EXPECT_EQ(engine->mapPins[8], 6);
    EXPECT_EQ(engine->characterMet[44], 1);
    // Indexes past the tables wrote nothing next to them.
    EXPECT_EQ(engine->diaryDay[3], 0);
    EXPECT_EQ(engine->chartLinkLabel[0], 0);

    // The hundredth entry is kept, a hundred-and-first is ignored.
    engine->diaryCount = 99;
    Run("AddDiaryEntry 20, 5\nAddDiaryEntry 21, 6");
    EXPECT_EQ(engine->diaryCount, 100);
    EXPECT_EQ(engine->diaryDay[99], 20);
    EXPECT_EQ(engine->diaryVersion[99], 5);
}

TEST_F(InvestigationInstructions, ExclusionSkipsTheFirstListPosition) {
    Run("SetPersonName 5, 1\nSetPersonName 9, 1\nSetPersonName 6, 1");
    engine->personList[2] = 5;  // the same id again further down
    Run("ExcludeCandidate 5");
    EXPECT_EQ(engine->inferExcluded[0], 0);
    EXPECT_EQ(engine->inferExcluded[1], 0);
    EXPECT_EQ(engine->inferExcluded[2], 1);
}

TEST_F(InvestigationInstructions, InferenceCodesOnlySetTheirVariables) {
    struct Case {
        uint8_t answers[4];
        std::vector<int> set;
    } cases[] = {
        {{5, 5, 0, 0}, {118}},
        {{2, 29, 7, 0}, {117, 129, 120}},
        {{0, 1, 3, 2}, {}},  // the fourth answer is not looked at
    };
    for (const Case& c : cases) {
        std::fill(std::begin(engine->variables), std::end(engine->variables), 0);
        engine->variables[130] = 5;
        std::copy(std::begin(c.answers), std::end(c.answers), engine->inferenceAnswers);
        Run("CheckInferenceCodes");
        for (int v = 0; v < kScriptVariableCount; ++v) {
            const bool expected = std::find(c.set.begin(), c.set.end(), v) != c.set.end();
            EXPECT_EQ(engine->variables[v], v == 130 ? 5 : expected ? 1 : 0) << v;
        }
    }
}

TEST_F(InvestigationInstructions, AnswerSpotAndMapJumps) {
    engine->searchVisits[2] = 3;
    engine->searchVisits[0] = 255;  // read unsigned: never equal to a count of -1
    engine->inferenceAnswers[1] = 12;
    engine->inferenceAnswers[2] = 255;
    engine->proofText[12] = 0;
    engine->proofText[20] = 4;
    engine->inferenceAnswers[3] = 20;
    struct Case {
        const char* op;
        bool jumps;
    } cases[] = {
        {"JumpIfSpotVisits 2, 3, yes", true},
        {"JumpIfSpotVisits 2, 2, yes", false},
        {"JumpIfSpotVisits 0, -1, yes", false},  // 255 is not -1
        {"JumpIfSpotVisits 0, 0, yes", false},
        {"JumpIfSpotVisits 20, 0, yes", false},  // past the 20 counters
        {"JumpIfSpotVisits -1, 0, yes", false},
        {"JumpIfAnswer 1, 12, yes", true},
        {"JumpIfAnswer 1, 13, yes", false},
        {"JumpIfAnswer 4, 0, yes", false},       // past the four answers
        {"JumpIfAnswer 2, -1, yes", false},      // 255 is not -1
        {"JumpIfAnswerProof 1, 12, 1, yes", false},  // text version 0 is below level 1
        {"JumpIfAnswerProof 1, 12, 0, yes", true},
        {"JumpIfAnswerProof 3, 20, 4, yes", true},
        {"JumpIfAnswerProof 3, 20, 5, yes", false},
        {"JumpIfAnswerProof 0, 12, 0, yes", false},  // answer 0 is not 12
        {"JumpIfMapFlag yes", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Jumps(c.op), c.jumps) << c.op;
    engine->mapKeepVisited = 1;
    EXPECT_TRUE(Jumps("JumpIfMapFlag yes"));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(InvestigationInstructions, ScreensOpenWithTheirArguments) {
    engine->modeStep = 4;
    Run("MapMove 20, 1");
    EXPECT_EQ(engine->mapPeriod, 20);
    EXPECT_EQ(engine->mapKeepVisited, 1);
    EXPECT_EQ(manager->mode, GameMode::MapMove);

    Run("Search 7");
    EXPECT_EQ(engine->searchScene, 7);
    EXPECT_EQ(manager->mode, GameMode::Search);

    Run("InferenceChoice 26");
    EXPECT_EQ(engine->inferenceNumber, 26);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(manager->mode, GameMode::InferenceChoice);

    engine->modeStep = 2;
    Run("InferenceBoard 4");
    EXPECT_EQ(engine->inferenceNumber, 4);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(manager->mode, GameMode::InferenceBoard);

    engine->searchCloseUp = 1;
    engine->searchVisits[19] = 9;
    engine->searchHotSpot = 3;
    engine->searchPrevHotSpot = 2;
    Run("ResetSearch");
    EXPECT_EQ(engine->searchScene, 0);
    EXPECT_EQ(engine->searchCloseUp, 0);
    EXPECT_EQ(engine->searchVisits[19], 0);
    EXPECT_EQ(engine->searchHotSpot, 0);
    EXPECT_EQ(engine->searchPrevHotSpot, 0);
    EXPECT_EQ(engine->windowStyle, 5);
    EXPECT_EQ(manager->mode, GameMode::RunScript);
}

}  // namespace
