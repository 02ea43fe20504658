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
// fixed, 1 on, in ranges of kRangeSeeds, each range a test of its own
// (Seeds/GeneratedSceneSave.AnyOrderOfSceneInstructionsComesBackAsPlayed/1To200
// and on), so that ctest runs them side by side. By hand (the filter
// '*GeneratedSceneSave.Any*/1To*' picks the first range):
// SORVANE_SCENE_SAVE_RUNS runs that many seeds from seed
// SORVANE_SCENE_SAVE_FIRST (1 unless set) in the first range and skips the
// others; SORVANE_SCENE_SAVE_SCRIPT names a script file to play instead of
// the seeds' (once unless SORVANE_SCENE_SAVE_RUNS says), saved at its first
// message.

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
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/HostFile.h"
#include "platform/Random.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"

namespace {

constexpr uint32_t kFrameMs = 40;
constexpr int kFrameLimit = 400;
// The fixed seeds, 1 on, in ranges that run as tests of their own (side by
// side under ctest): in all about a minute and a half of one core in either
// build, each range several seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRanges = 8, kRangeSeeds = 50;
#else
constexpr int kRanges = 16, kRangeSeeds = 200;
#endif
const int kCompared[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66};

// The pixels of the compared slots as they are in memory (blue, green, red
// and a fourth byte the comparison leaves out); an empty slot has none.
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
        const int w = p.width[slot] = image->Width();
        const int h = p.height[slot] = image->Height();
        std::vector<uint32_t>& to = p.pixels[slot];
        to.reserve(size_t(w) * h);
        for (int y = 0; y < h; ++y) to.insert(to.end(), surface.Row(y), surface.Row(y) + w);
    }
    return p;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%06x", v);
    return text;
}

constexpr uint32_t kColour = 0xFFFFFF;

// The pixels of a and b (n each) whose colours differ.
long CountDiffering(const uint32_t* a, const uint32_t* b, size_t n) {
    long count = 0;
    size_t i = 0;
    // Blocks that match whole are passed over a block at a time.
    constexpr size_t kBlock = 64;
    for (; i + kBlock <= n; i += kBlock) {
        uint32_t any = 0;
        for (size_t k = 0; k < kBlock; ++k) any |= a[i + k] ^ b[i + k];
        if (!(any & kColour)) continue;
        for (size_t k = 0; k < kBlock; ++k) count += ((a[i + k] ^ b[i + k]) & kColour) != 0;
    }
    for (; i < n; ++i) count += ((a[i] ^ b[i]) & kColour) != 0;
    return count;
}

// The first difference, or an empty text.
std::string Compare(const Pictures& played, const Pictures& restored) {
    for (int slot : kCompared) {
        if (played.width[slot] != restored.width[slot] || played.height[slot] != restored.height[slot])
            return "slot " + std::to_string(slot) + " is " + std::to_string(restored.width[slot]) + "x" +
                   std::to_string(restored.height[slot]) + ", played " + std::to_string(played.width[slot]) + "x" +
                   std::to_string(played.height[slot]);
        const std::vector<uint32_t>& a = played.pixels[slot];
        const std::vector<uint32_t>& b = restored.pixels[slot];
        const long count = CountDiffering(a.data(), b.data(), a.size());
        if (!count) continue;
        size_t first = 0;
        while (!((a[first] ^ b[first]) & kColour)) ++first;
        return "slot " + std::to_string(slot) + ": " + std::to_string(count) + " pixels differ, the first at " +
               std::to_string(first % played.width[slot]) + "," + std::to_string(first / played.width[slot]) + " (" +
               Hex(b[first] & kColour) + ", played " + Hex(a[first] & kColour) + ")";
    }
    return "";
}

// The parameter, for the seeds' ranges, numbers a range.
class GeneratedSceneSave : public InstructionFixture, public ::testing::WithParamInterface<int> {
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
        // Every engine made anew looks for the message window's pictures,
        // which this folder has not, and for the archive of each folder up
        // to the temporary folder's; the answers are kept only while the
        // folders they rest on are settled, which the temporary folder, where
        // other tests make theirs all the time, never is. Every stamp reads
        // as long settled from here on, as an installed game's folders are: no
        // file is made or removed in them any more (the script, made here,
        // is written over under the same name), so the kept answers hold.
        // The transitions' table is made on first use, restarting the random
        // generator: made here, it restarts none of the seeds' plays.
        EnsureTransitionTable();
        game.Write("script/gen.s", "");
        platform::SetStampTimesForTests(int64_t{1000000000} * 1000000000);
    }
    void TearDown() override {
        platform::SetStampTimesForTests(0);
        InstructionFixture::TearDown();
    }

    // Frames until the game waits at a message; false when it never does.
    bool PlayToMessage() { return FramesToMessage(kFrameMs, kFrameLimit); }
    void Click() { ClickFrame(kFrameMs); }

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

// One range of seeds (the parameter numbers it); with SORVANE_SCENE_SAVE_RUNS,
// _FIRST or _SCRIPT set, the first range plays what they ask and the others
// are skipped.
TEST_P(GeneratedSceneSave, AnyOrderOfSceneInstructionsComesBackAsPlayed) {
    const char* const runsAsked = std::getenv("SORVANE_SCENE_SAVE_RUNS");
    const char* const firstAsked = std::getenv("SORVANE_SCENE_SAVE_FIRST");
    const bool script = std::getenv("SORVANE_SCENE_SAVE_SCRIPT") != nullptr;
    int first = 1 + GetParam() * kRangeSeeds, runs = kRangeSeeds;
    if (runsAsked || firstAsked || script) {
        if (GetParam() != 0) GTEST_SKIP() << "the first range plays the seeds asked for";
        first = firstAsked ? std::atoi(firstAsked) : 1;
        runs = runsAsked ? std::max(1, std::atoi(runsAsked)) : script ? 1 : kRangeSeeds;
    }
    int failures = 0;
    int ran = 0;
    for (int seed = first; seed < first + runs && failures < 5; ++seed, ++ran) {
        // Each seed plays from the same generator state, whichever ran before.
        platform::SeedRandom(static_cast<uint32_t>(seed));
        const std::string why = Run(static_cast<uint64_t>(seed));
        if (why.empty()) continue;
        ++failures;
        ADD_FAILURE() << "seed " << seed << ": " << why << "\nsaved at message " << scenegen::Generate(static_cast<uint64_t>(seed)).saveAt << " of\n"
                      << scenegen::SceneScript(static_cast<uint64_t>(seed));
    }
    std::printf("[ scenes   ] %d of %d saves needed a companion (seeds %d to %d)\n", companions_, ran, first,
                first + ran - 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedSceneSave, ::testing::Range(0, kRanges),
                         [](const ::testing::TestParamInfo<int>& info) {
                             const int first = 1 + info.param * kRangeSeeds;
                             return std::to_string(first) + "To" + std::to_string(first + kRangeSeeds - 1);
                         });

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
