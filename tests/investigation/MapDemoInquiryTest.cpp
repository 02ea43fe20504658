// The demo's inquiry run through the frame on the generated demo game: the
// town map's old harbour, the shed's crate looked at twice (its script, then
// its close-up), the key in the close-up, and the inference question who hid
// it, answered with the sister.

#include "tests/support/InstructionFixture.h"

#include "investigation/SearchCursor.h"
#include "platform/HostPath.h"

#include <filesystem>
#include <set>

namespace {

using DemoInquiry = InstructionFixture;

TEST_F(DemoInquiry, FromTheMapThroughTheShedToTheAnswer) {
    if (!OpenDemoGame()) GTEST_SKIP() << "demo game not generated";
    gSystemData.textSpeed = 100;
    // The persons the story has met by then.
    const uint8_t persons[] = {2, 6, 10, 11};
    for (uint8_t id : persons) {
        engine->personList[engine->personCount++] = id;
        engine->personName[id] = id == 11 ? 0 : 1;
    }
    ASSERT_NE(engine->LoadScript("inquiry.s"), nullptr);
    manager->mode = GameMode::RunScript;

    std::set<GameMode> modes;
    bool closeUpSeen = false;
    InputState& in = *gInputState;
    for (int frame = 0; frame < 30000 && std::string(manager->scriptName) != "cards.s"; ++frame) {
        platform::AdvanceClock(16);
        const uint8_t step = engine->modeStep;
        switch (manager->mode) {
            case GameMode::Message:
                if (step == 3) in.click = 1;
                break;
            case GameMode::MapMove:
                in.x = 725, in.y = 297;  // the old harbour, the evening map's fourth destination
                if (step == 2 && engine->mapHover == 4) in.click = 1;
                break;
            case GameMode::Search:
                closeUpSeen |= engine->searchCloseUp == 1;
                if (engine->searchCloseUp) in.x = 380, in.y = 300;  // the key
                else in.x = 200, in.y = 400;                        // the crate
                if (step == 2 && engine->searchHotSpot != 0) in.click = 1;
                break;
            case GameMode::InferenceChoice:
                if (step == 2 && engine->inferConfirmState == 2) {
                    in.x = 608, in.y = 561;
                    if (engine->inferConfirmHover) in.click = 1;
                } else if (step == 2) {
                    in.x = 160, in.y = 106 + 21 * 3 + 10;  // the fourth person: the sister
                    if (engine->inferHoverRow == 4 && engine->inferConfirmState == 0) in.click = 1;
                }
                break;
            default: break;
        }
        modes.insert(manager->mode);
        manager->Frame();
        ASSERT_FALSE(engine->scriptStopped) << manager->scriptName;
    }
    EXPECT_EQ(std::string(manager->scriptName), "cards.s") << int(manager->mode);
    for (GameMode m : {GameMode::MapMove, GameMode::Search, GameMode::InferenceBoard, GameMode::InferenceChoice})
        EXPECT_TRUE(modes.count(m)) << int(m);
    EXPECT_TRUE(closeUpSeen);
    EXPECT_EQ(engine->mapPeriod, 17);
    EXPECT_EQ(engine->mapVisited[3], 1);
    EXPECT_EQ(engine->searchVisits[0], 1);
    EXPECT_EQ(engine->searchVisits[3], 1);
    EXPECT_EQ(engine->inferenceAnswers[0], 11);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    investigation::ReleaseSearchCursor();
    platform::SetGameFolder({});
}

}  // namespace
