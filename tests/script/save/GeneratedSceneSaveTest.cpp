// Random orders of the scene instructions, each saved at the message after
// them (proved as the save screen does, its companion kept with the record)
// and restored on a fresh engine: the restored scene pictures (the
// scene, layers 1 to 9, the clean background and the layer copy) are the
// played ones pixel for pixel, and after a click both games reach the next
// message with the same pictures again.
//
// Each run plays a script of scenegen::SceneScript frame by frame on the
// headless clock; the restored game is put on the same clock, so that what
// runs by the clock (motions, icons) stands where it stood. The seeds are
// fixed, 1 on; SORVANE_SCENE_SAVE_RUNS runs that many instead, from seed
// SORVANE_SCENE_SAVE_FIRST (by hand, to look further); SORVANE_SCENE_SAVE_SCRIPT
// names a script file to play instead, saved at its first message.

#include "tests/support/InstructionFixture.h"
#include "tests/support/SceneScriptGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "frame/InputState.h"
#include "graphics/Surface.h"
#include "platform/Clock.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"

namespace {

constexpr uint32_t kFrameMs = 40;
constexpr int kFrameLimit = 400;
// About a minute in either build.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kDefaultRuns = 80;
#else
constexpr int kDefaultRuns = 500;
#endif
const int kCompared[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66};

// The pixels of the compared slots; an empty slot has none.
struct Pictures {
    std::vector<uint32_t> pixels[67];
    int width[67] = {}, height[67] = {};
};

Pictures Take() {
    Pictures p;
    for (int slot : kCompared) {
        Image* image = gImageSlots[slot];
        if (!image || !image->ReadPixels()) continue;
        const Surface& surface = *image->GetSurface();
        p.width[slot] = image->Width();
        p.height[slot] = image->Height();
        p.pixels[slot].resize(size_t(p.width[slot]) * p.height[slot]);
        uint32_t* to = p.pixels[slot].data();
        for (int y = 0; y < p.height[slot]; ++y, to += p.width[slot]) {
            const uint32_t* row = surface.Row(y);
            for (int x = 0; x < p.width[slot]; ++x) to[x] = row[x] & 0xFFFFFF;  // blue, green, red
        }
    }
    return p;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", v);
    return text;
}

// The first difference, or an empty text.
std::string Compare(const Pictures& played, const Pictures& restored) {
    for (int slot : kCompared) {
        if (played.width[slot] != restored.width[slot] || played.height[slot] != restored.height[slot])
            return "slot " + std::to_string(slot) + " is " + std::to_string(restored.width[slot]) + "x" +
                   std::to_string(restored.height[slot]) + ", played " + std::to_string(played.width[slot]) + "x" +
                   std::to_string(played.height[slot]);
        long count = 0, first = -1;
        for (size_t i = 0; i < played.pixels[slot].size(); ++i) {
            if (played.pixels[slot][i] == restored.pixels[slot][i]) continue;
            if (first < 0) first = static_cast<long>(i);
            ++count;
        }
        if (count)
            return "slot " + std::to_string(slot) + ": " + std::to_string(count) + " pixels differ, the first at " +
                   std::to_string(first % played.width[slot]) + "," + std::to_string(first / played.width[slot]) +
                   " (" + Hex(restored.pixels[slot][first]) + ", played " + Hex(played.pixels[slot][first]) + ")";
    }
    return "";
}

class GeneratedSceneSave : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        // Every picture of its own colour, with a gradient across and down so
        // that a wrong place or part shows; the 32-bit ones ramp their alpha.
        uint32_t colour = 0x305070;
        for (const scenegen::ScenePicture& p : scenegen::kScenePictures) {
            tooling::BmpPicture picture;
            picture.width = p.width;
            picture.height = p.height;
            picture.bitCount = p.alpha ? 32 : 24;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const uint32_t a = p.alpha ? uint32_t(x * 255 / (p.width - 1)) << 24 : 0xFF000000u;
                    picture.pixels.push_back(a | ((colour + uint32_t(x / 4) + (uint32_t(y / 3) << 8)) & 0xFFFFFF));
                }
            const auto bytes = tooling::EncodeBmp(picture);
            game.Write(std::string(p.folder) + "/" + p.name,
                       std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            colour = (colour * 2654435761u + 0x1F3D5B) & 0xFFFFFF;
        }
    }

    // Frames until the game waits at a message; false when it never does.
    bool PlayToMessage() {
        for (int frame = 0; frame < kFrameLimit; ++frame) {
            if (gSceneManager->mode == GameMode::Message && gSceneEngine->modeStep == 3) return true;
            gSceneManager->Frame();
            platform::AdvanceClock(kFrameMs);
        }
        return false;
    }
    void Click() {
        gInputState->x = 100;
        gInputState->y = 300;
        gInputState->click = 1;
        gSceneManager->Frame();
        platform::AdvanceClock(kFrameMs);
    }

    // One run: empty when the restored game matched the played one.
    std::string Run(uint64_t seed) {
        scenegen::GeneratedScript generated = scenegen::Generate(seed);
        if (const char* file = std::getenv("SORVANE_SCENE_SAVE_SCRIPT")) {
            // By hand: a script of one's own, saved at its first message.
            std::ifstream in(file);
            std::stringstream text;
            text << in.rdbuf();
            generated.text = text.str();
            generated.saveAt = 0;
        }
        tooling::AssembleResult assembled = tooling::AssembleScript(generated.text);
        if (!assembled.ok) return "does not assemble: " + assembled.error;
        game.Write("script/gen.s", ScriptFile::Complemented(assembled.bytes));

        FreshEngine();
        if (!engine->LoadScript("gen.s")) return "cannot load";
        manager->mode = GameMode::RunScript;
        for (int message = 0; message < generated.saveAt; ++message) {
            if (!PlayToMessage()) return "the play never waits at message " + std::to_string(message);
            Click();
        }
        if (!PlayToMessage()) return "the play never waits at the message it saves at";
        const uint32_t savedAt = platform::TimeGetTime();
        manager->returnMode = GameMode::Message;
        BuildSaveImage();
        // Proved as the save screen does: what the record would not bring
        // back goes into the companion kept with it.
        ProveSaveImage();
        const SaveRecord record = gSaveImage;
        const std::vector<uint8_t> companion = gSaveCompanion;
        if (!companion.empty()) ++companions_;
        const Pictures playedAtSave = Take();
        Click();
        if (!PlayToMessage()) return "the play never reaches its second message";
        const Pictures playedAfter = Take();

        FreshEngine();
        platform::SetClock(savedAt);
        gSaveImage = record;
        gSaveCompanion = companion;
        std::string error;
        if (!ResumeSavedGame(nullptr, &error)) return "the save is refused: " + error;
        std::string diff = Compare(playedAtSave, Take());
        if (!diff.empty()) return "at the save, " + diff;
        // The letterbox types its message again in the restored game's first
        // frame, and only then waits for the click; the click comes at the
        // time of the played one.
        if (!(manager->mode == GameMode::Message && engine->modeStep == 3)) {
            if (!PlayToMessage()) return "the restored game never waits at the message it saved at";
            platform::SetClock(savedAt);
        }
        Click();
        if (!PlayToMessage()) return "the restored game never reaches its second message";
        diff = Compare(playedAfter, Take());
        if (!diff.empty()) return "at the next message, " + diff;
        return "";
    }

    int companions_ = 0;  // the saves that needed a companion
};

TEST_F(GeneratedSceneSave, AnyOrderOfSceneInstructionsComesBackAsPlayed) {
    int runs = kDefaultRuns;
    if (const char* n = std::getenv("SORVANE_SCENE_SAVE_RUNS")) runs = std::max(1, std::atoi(n));
    int failures = 0;
    const int first = std::getenv("SORVANE_SCENE_SAVE_FIRST") ? std::atoi(std::getenv("SORVANE_SCENE_SAVE_FIRST")) : 1;
    int ran = 0;
    for (int seed = first; seed < first + runs && failures < 5; ++seed, ++ran) {
        const std::string why = Run(static_cast<uint64_t>(seed));
        if (why.empty()) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << ": " << why << "\nsaved at message " << scenegen::Generate(static_cast<uint64_t>(seed)).saveAt << " of\n"
                      << scenegen::SceneScript(static_cast<uint64_t>(seed));
    }
    std::printf("[ scenes   ] %d of %d saves needed a companion\n", companions_, ran);
}

}  // namespace

namespace {

// A scene drawn on more than the journal's room holds: ten sprites baked
// into it over and over, each bake drawing over the last. The save keeps the
// newest drawings that fit and loads; the scene it shows is the played one
// where the kept bakes drew last, the background outside them.
TEST_F(GeneratedSceneSave, AJournalOutgrowingItsRoomKeepsItsNewestDrawingsAndLoads) {
    std::string script = "LoadBackground 1, \"g_a.bmp\"\nTransition 0, 0\n";
    for (int i = 0; i < 10; ++i) {
        const std::string n = std::to_string(i), x = std::to_string(40 + 70 * i);
        script += "LoadSprite " + n + ", \"g_sp24.bmp\"\nSetSpriteStart " + n + ", 0, " + x +
                  ", 100, 64, 64, 0, 0, 64, 64, 0, 0, 0\nSetSpriteMotion " + n + ", 1, " + x +
                  ", 100, 64, 64, 0, 0, 64, 64, 90, 0, 0\nSetSpriteOpacityWaveStart " + n +
                  ", 0, 0\nStartSpriteOpacityWave " + n + ", 90, 256, 0\nStartSprite " + n + "\n";
    }
    script += "WaitSprites 0, 100\n";
    for (int k = 0; k < 40; ++k) script += "BakeSprites 9\n";
    script += "ResetSprites\nShowMessage \"one\"\nShowMessage \"two\"\n";
    tooling::AssembleResult assembled = tooling::AssembleScript(script);
    ASSERT_TRUE(assembled.ok) << assembled.error;
    game.Write("script/gen.s", ScriptFile::Complemented(assembled.bytes));
    FreshEngine();
    ASSERT_NE(engine->LoadScript("gen.s"), nullptr);
    manager->mode = GameMode::RunScript;
    ASSERT_TRUE(PlayToMessage());
    // 400 bakes of about 30 bytes each: more than the room.
    ASSERT_GT(engine->sceneJournal.StoredBytes(), journal::kJournalBytes);
    const uint32_t savedAt = platform::TimeGetTime();
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    const SaveRecord record = gSaveImage;
    const Pictures played = Take();

    FreshEngine();
    platform::SetClock(savedAt);
    gSaveImage = record;
    std::string error;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_LE(engine->sceneJournal.StoredBytes(), journal::kJournalBytes);
    // A sprite drawn at full strength leaves its own pixels, whichever bake
    // drew it last; the background between the sprites is layer 1's
    // picture again.
    const Pictures restored = Take();
    EXPECT_EQ(Compare(played, restored), "");
}

}  // namespace
