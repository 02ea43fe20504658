// Restoring a saved game (ResumeSavedGame) over and over in a small game
// folder: a colour layer, the bottom window with its system pictures, a
// message. Each case restores records that differ from the one before as a
// player's loads (or a fuzzer's inputs) do:
//
//   BM_RestoreSameRecord       the same record each time;
//   BM_RestoreColourChange     the layer colour alternates between two values;
//   BM_RestoreTinted           the same record with a tint at level 128;
//   BM_RestoreMissingPictures  a record naming a layer and a sprite picture
//                              that are not in the game folder.
//
// The figure to read is the time per restore. The folder lies in memory
// where the machine has a memory file system.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/HostPath.h"
#include "platform/Platform.h"
#include "script/save/SaveRecord.h"
#include "script/save/SaveRecordIo.h"
#include "script/SceneEngine.h"
#include "tools/lib/EngineWorld.h"

namespace {

namespace fs = std::filesystem;

struct Game {
    fs::path folder;
    SaveRecord base;
    Game() {
        std::error_code ec;
        const fs::path root = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (root / "sorvane-bench-restore-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        folder = pattern;
        platform::SetHeadless(true);
        CreateMessageWorld(folder, {"window.bmp", "window_w.bmp", "window_p.bmp", "click_wait01.bmp",
                                    "click_wait02.bmp", "click_wait03.bmp"});
        gSceneManager->returnMode = GameMode::Message;
        BuildSaveImage();
        base = gSaveImage;
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Game& TheGame() {
    static Game game;
    return game;
}

// Restores each of records in turn, one a iteration.
void RestoreInTurn(benchmark::State& state, const std::vector<SaveRecord>& records) {
    size_t next = 0;
    for (auto _ : state) {
        gSaveImage = records[next];
        next = (next + 1) % records.size();
        std::string error;
        if (!ResumeSavedGame(nullptr, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}

SaveRecord WithColour(uint32_t colour, uint32_t tint = 0) {
    SaveRecord r = TheGame().base;
    save::PutU32(r.bytes, save::kLayerFillColour, colour);
    save::PutU32(r.bytes, save::kLayerTintColour, tint);
    return r;
}

void BM_RestoreSameRecord(benchmark::State& state) { RestoreInTurn(state, {TheGame().base}); }
BENCHMARK(BM_RestoreSameRecord);

void BM_RestoreColourChange(benchmark::State& state) {
    RestoreInTurn(state, {WithColour(0x336699), WithColour(0x996633)});
    const uint32_t shown = gImageSlots[1] ? gImageSlots[1]->GetPixel(5, 5) & 0xFFFFFF : 0;
    state.counters["last_colour"] = shown;
}
BENCHMARK(BM_RestoreColourChange);

void BM_RestoreTinted(benchmark::State& state) { RestoreInTurn(state, {WithColour(0x336699, 0x80FFFFFF)}); }
BENCHMARK(BM_RestoreTinted);

void BM_RestoreMissingPictures(benchmark::State& state) {
    SaveRecord r = TheGame().base;
    std::memcpy(r.bytes + save::kLayerNames.offset + 3 * 128, "absent.bmp", 11);
    std::memcpy(r.bytes + save::kSpriteNames.offset, "absent-sprite.bmp", 18);
    RestoreInTurn(state, {r});
}
BENCHMARK(BM_RestoreMissingPictures);

}  // namespace
