// A sprite still drawn over the scene at a save comes back drawn the same
// way in a fresh engine: turned by its angle, revealed through its rule
// picture, from its character picture; and a rotation quake goes on turning.
// The back surface of the load matches the played game's pixel for pixel,
// and again one frame later.

#include "tests/support/InstructionFixture.h"

#include <filesystem>

#include "platform/HostFile.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"
#include "tools/lib/FileIo.h"
#include "tests/support/ScenePictures.h"
#include "tests/support/SlotPixels.h"

namespace {

constexpr uint32_t kFrameMs = 40;

constexpr auto Street = StreetPixel;
// Sprite pictures: each pixel tells where it lies, and the two differ.
constexpr auto Key = KeyPixel;
uint32_t Face(int x, int y) { return uint32_t(y * 4) << 16 | 0x8000u | uint32_t(x * 4); }
// The rule picture: darker to the left, so a level reveals a band.
uint32_t Rule(int x, int) {
    const uint32_t v = uint32_t(x * 255 / 799);
    return v << 16 | v << 8 | v;
}

using Pixels = SlotPixels;

Pixels BackSurface() { return PixelsOfSlot(kBackSurfaceSlot); }

class LiveSpriteSave : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WriteGradient("bmp/bg62_street.bmp", Street, 800, 600);
        WriteGradient("bmp/sp_key.bmp", Key, 64, 64);
        WriteGradient("chara/ch_face.bmp", Face, 64, 64);
        WriteGradient("bmp/mask01.bmp", Rule, 800, 600);
        std::filesystem::create_directories(game.Game() / "save");
    }
    std::filesystem::path Slot() const { return game.Game() / "save" / "savefile04.sav"; }

    // Two frames at the clock given: the back surface after each.
    std::pair<Pixels, Pixels> TwoFrames(uint32_t at) {
        platform::SetClock(at);
        manager->Frame();
        Pixels first = BackSurface();
        platform::AdvanceClock(kFrameMs);
        manager->Frame();
        return {first, BackSurface()};
    }

    // Plays the scene to its first message, saves it as the save screen
    // does, and gives the back surface of the next two frames.
    std::pair<Pixels, Pixels> PlayAndSave(const std::string& scene) {
        PlayToFirstMessage("LoadBackground 1, \"bg62_street.bmp\"\nTransition 0, 0\n" + scene, kFrameMs);
        savedAt_ = platform::TimeGetTime();
        manager->returnMode = GameMode::Message;
        StampSaveTime();
        BuildSaveImage();
        ProveSaveImage();
        EXPECT_TRUE(WriteSaveFile(Slot()));
        return TwoFrames(savedAt_);
    }
    // Loads the slot on a fresh engine at the clock of the save, as the
    // load screen does, and gives the back surface of the next two frames.
    std::pair<Pixels, Pixels> LoadAndRun() {
        FreshEngine();
        platform::SetClock(savedAt_);
        std::string error;
        EXPECT_TRUE(ReadSaveFile(Slot(), error)) << error;
        EXPECT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        return TwoFrames(savedAt_);
    }
    uint32_t savedAt_ = 0;
};

constexpr const char* kStill = "SetSpriteMotion 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 100\n"
                               "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 0\n"
                               "StartSprite 0\nWaitSprites 0, 400\n";

struct Case {
    const char* name;
    std::string scene;
    bool recordAlone;  // no companion is needed beside the record
};

TEST_F(LiveSpriteSave, TheLiveDrawingComesBackAsThePlayerSawIt) {
    const Case cases[] = {
        {"turned by 30 degrees",
         "LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 30, 30, 0\n" +
             std::string(kStill), true},
        {"turned by a start angle of 360",
         "LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 360, 0\n"
         "SetSpriteMotion 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 360, 0\n"
         "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 0\nStartSprite 0\nWaitSprites 0, 400\n", true},
        {"from a character picture over an earlier picture's record",
         "LoadSprite 0, \"sp_key.bmp\"\nLoadSpriteCharacter 0, \"ch_face.bmp\"\n"
         "SetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 0\n" +
             std::string(kStill), true},
        {"revealed through a rule picture at half its level",
         "LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 1, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 0\n"
         "SetSpriteMotion 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 100\n"
         "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 128, 0\nStartSprite 0\nWaitSprites 0, 400\n", false},
        {"under a rotation quake of 20 degrees",
         "LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 0\n" +
             std::string(kStill) + "StartQuake 10, 1, 0, 20\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto played = PlayAndSave(c.scene);
        ASSERT_FALSE(played.first.empty());
        if (c.recordAlone) {
            EXPECT_FALSE(std::filesystem::exists(game.Game() / "save" / "savefile04.scn"));
        }
        const auto loaded = LoadAndRun();
        EXPECT_EQ(DifferingPixels(played.first, loaded.first), 0u);
        EXPECT_EQ(DifferingPixels(played.second, loaded.second), 0u);
    }
}

// What the record keeps, checked against the state each scene sets.
TEST_F(LiveSpriteSave, TheRecordKeepsTheAngleTheFolderTheRuleAndTheQuake) {
    PlayAndSave("LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, -30, -30, 0\n" +
                std::string(kStill) + "StartQuake 10, 1, 0, 20\n");
    LoadAndRun();
    EXPECT_EQ(engine->spriteSlots.angle[0], -30);
    EXPECT_NE(engine->spriteSlots.fromAngle[0], 0);
    EXPECT_EQ(engine->quakeActive, 1);
    EXPECT_EQ(engine->quakeMode, 10);
    EXPECT_EQ(engine->quakePeriod, 20);

    PlayAndSave("LoadSprite 0, \"sp_key.bmp\"\nLoadSpriteCharacter 0, \"ch_face.bmp\"\n"
                "SetSpriteStart 0, 1, 368, 268, 64, 64, 0, 0, 64, 64, 0, 0, 0\n" +
                std::string(kStill));
    LoadAndRun();
    EXPECT_EQ(engine->spriteSlots.pictureFolder[0], 1);
    EXPECT_STREQ(engine->spriteSlots.pictureName[0], "ch_face.bmp");
    EXPECT_EQ(engine->spriteMask, 1);
    ASSERT_NE(gSpriteImages[0], nullptr);
    EXPECT_EQ(gSpriteImages[0]->GetPixel(5, 7) & 0xFFFFFF, Face(5, 7));
}

// A record whose live drawing is damaged, or names a rule picture that is
// not there, still loads: the sprite comes back upright from the picture
// folder, without the reveal.
TEST_F(LiveSpriteSave, ABadLiveDrawingLeavesTheSpriteUpright) {
    PlayAndSave("LoadSprite 0, \"sp_key.bmp\"\nSetSpriteStart 0, 0, 368, 268, 64, 64, 0, 0, 64, 64, 30, 30, 0\n" +
                std::string(kStill));
    auto bytes = *tooling::ReadWholeFile(Slot());
    const size_t row = save::kSpriteNames.offset + save::kLiveDrawAt;
    struct Damage {
        const char* name;
        size_t at;
        uint8_t value;
    };
    const Damage damages[] = {
        {"unknown flag", row, 0x80},
        {"rule picture 99", save::kSpriteRuleMask.offset, 99},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        auto damaged = bytes;
        damaged[d.at] = d.value;
        tooling::WriteWholeFile(Slot(), damaged);
        std::filesystem::remove(game.Game() / "save" / "savefile04.scn");
        LoadAndRun();
        EXPECT_EQ(engine->spriteMask, 0);
        ASSERT_NE(gSpriteImages[0], nullptr);
        if (d.at != save::kSpriteRuleMask.offset) {
            EXPECT_EQ(engine->spriteSlots.fromAngle[0], 0);
        }
        EXPECT_EQ(engine->spriteSlots.destX[0], 368);
    }
}

}  // namespace
