// What a loaded game takes from its frames comes back as the played game
// has it: the last frame drawn, which a transition of type 2 or 34 and a pan
// of fade mode 3 make the scene, holds the live sprites over the scene; the
// transitions draw the window when the played game's did; the row jitter
// draws the rows the played game's drew; and the script's slot 18 is the
// script's, not the picture the load screen fades to.
//
// Each case plays a script to its first message on a fresh engine, saves
// there as the save screen does, plays on to the next message and takes
// the scene; the save is then loaded in a fresh engine at the clock of the
// save and played on the same way.

#include "tests/support/InstructionFixture.h"

#include <string>
#include <vector>

#include "graphics/transitions/TransitionTable.h"
#include "platform/Random.h"
#include "tests/support/ScenePictures.h"
#include "tests/support/SlotPixels.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"

namespace {

constexpr uint32_t kFrameMs = 40;

constexpr auto Street = StreetPixel;
constexpr auto Key = KeyPixel;

class FrameAfterLoad : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WriteGradient("bmp/bg62_street.bmp", Street, 800, 600);
        WriteGradient("bmp/sp_key.bmp", Key, 64, 64);
    }

    void PlayToMessage() {
        FramesToMessage(kFrameMs);
        ASSERT_EQ(manager->mode, GameMode::Message);
    }
    void Click() { ClickFrame(kFrameMs); }

    // The script (the street shown, then before, a message, then after)
    // played to its first message and saved there; then played on to the
    // next message. The state of the random generator at the save is given
    // in randomAtSave.
    void PlayAndSave(const std::string& before, const std::string& after) {
        PlayToFirstMessage("LoadBackground 1, \"bg62_street.bmp\"\nTransition 0, 0\n" + before +
                               "ShowMessage \"m\"\n" + after,
                           kFrameMs);
        savedAt_ = platform::TimeGetTime();
        manager->returnMode = GameMode::Message;
        BuildSaveImage();
        randomAtSave_ = platform::RandomState();
        ProveSaveImage();
        record_ = gSaveImage;
        companion_ = gSaveCompanion;
        // The proof's replay leaves the running game's generator as it was.
        EXPECT_EQ(platform::RandomState(), randomAtSave_);
        Click();
        PlayToMessage();
    }
    // The save loaded in a fresh engine at the clock of the save, its
    // generator elsewhere, and played on to the next message.
    void LoadAndPlayOn() {
        FreshEngine();
        platform::SetClock(savedAt_);
        platform::SeedRandom(randomAtSave_ ^ 0x5A5A5A5Au);
        gSaveImage = record_;
        gSaveCompanion = companion_;
        std::string error;
        ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        Click();
        PlayToMessage();
    }

    static uint32_t At(int slot, int x, int y) { return gImageSlots[slot]->GetPixel(x, y) & 0xFFFFFF; }

    uint32_t savedAt_ = 0, randomAtSave_ = 0;
    SaveRecord record_;
    std::vector<uint8_t> companion_;
};

// The sprite stands at (368, 268) at full strength over the street.
constexpr const char* kSprite = "LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 0\n"
                                "SetSpriteMotion 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 100\n"
                                "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 0\n"
                                "StartSprite 0\nWaitSprites 0, 400\n";

// A transition that keeps the last frame drawn, after the load as after the
// save: the scene it leaves has the live sprite where it stood, drawn whole,
// and the street around it. The layer restore before the sprite makes the
// transitions keep the frame with the window (their window flag), which the
// save keeps too.
TEST_F(FrameAfterLoad, ATransitionKeepingTheLastFrameKeepsTheLiveSprite) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    const Case cases[] = {
        {"type 34", "RestoreLayers 1\n" + std::string(kSprite), "Transition 34, 0\n"},
        {"type 2", "RestoreLayers 1\n" + std::string(kSprite), "Transition 2, 0\n"},
        {"a pan of fade mode 3", kSprite,
         "LoadBackground 2, \"bg62_street.bmp\"\nPanPicture 2, 0, 3, 0, 0, 0, 0, 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayAndSave(c.before, c.after);
        const SlotPixels played = PixelsOfSlot(kSceneSlot);
        EXPECT_EQ(At(kSceneSlot, 368 + 5, 268 + 7), Key(5, 7));
        EXPECT_EQ(At(kSceneSlot, 100, 100), Street(100, 100));

        LoadAndPlayOn();
        EXPECT_EQ(At(kSceneSlot, 368 + 5, 268 + 7), Key(5, 7));
        EXPECT_EQ(At(kSceneSlot, 368 + 60, 268 + 60), Key(60, 60));
        EXPECT_EQ(At(kSceneSlot, 100, 100), Street(100, 100));
        EXPECT_EQ(DifferingPixels(played, PixelsOfSlot(kSceneSlot)), 0u);
    }
}

// The loaded game's back surface is the played frame before any frame has
// run: the sprite over the street.
TEST_F(FrameAfterLoad, TheBackSurfaceOfALoadIsThePlayedFrame) {
    PlayToFirstMessage("LoadBackground 1, \"bg62_street.bmp\"\nTransition 0, 0\n" + std::string(kSprite), kFrameMs);
    const SlotPixels played = PixelsOfSlot(kBackSurfaceSlot);
    savedAt_ = platform::TimeGetTime();
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    ProveSaveImage();
    const SaveRecord record = gSaveImage;

    FreshEngine();
    platform::SetClock(savedAt_);
    gSaveImage = record;
    std::string error;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_EQ(At(kBackSurfaceSlot, 368 + 5, 268 + 7), Key(5, 7));
    EXPECT_EQ(At(kBackSurfaceSlot, 100, 100), Street(100, 100));
    EXPECT_EQ(DifferingPixels(played, PixelsOfSlot(kBackSurfaceSlot)), 0u);
    // The script's slot 18 stays as the play left it: it made none.
    EXPECT_EQ(gImageSlots[kRestoredSceneSlot], nullptr);
}

// The window flag of a layer restore whose journal a later transition
// begins again: the record keeps it. With it, a crossfade after the load
// ends on the picture it faded to, as the played one did.
TEST_F(FrameAfterLoad, TheTransitionsWindowFlagComesBackFromTheRecord) {
    PlayAndSave("RestoreLayers 1\nTransition 34, 0\n", "Transition 0, 0\n");
    ASSERT_EQ(engine->windowDuringTransition, 1);
    const SlotPixels played = PixelsOfSlot(kSceneSlot);
    LoadAndPlayOn();
    EXPECT_EQ(engine->windowDuringTransition, 1);
    EXPECT_EQ(DifferingPixels(played, PixelsOfSlot(kSceneSlot)), 0u);

    // A save whose flag was cleared by a fill leaves it cleared.
    PlayAndSave("RestoreLayers 1\nTransition 34, 0\nFillLayer 3, 255\n", "Transition 0, 0\n");
    ASSERT_EQ(engine->windowDuringTransition, 0);
    LoadAndPlayOn();
    EXPECT_EQ(engine->windowDuringTransition, 0);
}

// A row-jitter transition after the load draws the rows the played one
// drew: its last step, which the scene keeps, is the played game's. So too
// where the game had not yet built the transitions' table when it saved
// (building it starts the generator again), in a process that has.
TEST_F(FrameAfterLoad, TheRowJitterAfterALoadIsThePlayedOne) {
    for (bool built : {true, false}) {
        SCOPED_TRACE(built ? "the table built" : "the table not yet built");
        if (built) EnsureTransitionTable();
        else ResetTransitionTableForTesting();
        PlayAndSave("", "LoadBackground 1, \"bg62_street.bmp\"\nTransition 2, 120\n");
        const SlotPixels played = PixelsOfSlot(kSceneSlot);
        EnsureTransitionTable();
        LoadAndPlayOn();
        EXPECT_EQ(DifferingPixels(played, PixelsOfSlot(kSceneSlot)), 0u);
    }
}

}  // namespace

namespace {

// A layer restore that finds no picture by layer 1's name (a colour layer
// has none) leaves the clean background a picture of no pixels, which a
// colour fade then draws into nowhere. A save whose journal begins after it
// (the transition of type 34 reads the last frame) brings it back so: the
// fade after the load leaves it empty too.
TEST_F(FrameAfterLoad, AnEmptyCleanBackgroundComesBackEmpty) {
    PlayAndSave("FillLayer 1, 255\nRestoreLayers 1\nTransition 34, 0\n", "ColourFade 0, 0, 128, 10, 20, 30\n");
    ASSERT_NE(gImageSlots[kCleanBackgroundSlot], nullptr);
    ASSERT_EQ(gImageSlots[kCleanBackgroundSlot]->Width(), 0);
    LoadAndPlayOn();
    ASSERT_NE(gImageSlots[kCleanBackgroundSlot], nullptr);
    EXPECT_EQ(gImageSlots[kCleanBackgroundSlot]->Width(), 0);
}

}  // namespace
