// Damaged save records through the restore and the frames after it. The
// record starts as a save of a small game (layer 1, a message, a page of the
// full-screen style). An input as long as a record is the whole record. A
// shorter one that starts with "GEN" names a seed (4 bytes) of the random
// scene scripts the save tests play (tests/support/SceneScriptGenerator.h):
// the script is played to its first message and saved there, and the rest
// patches that record four bytes at a time, as below. Any other shorter
// input changes the base record: byte 0 chooses how. Even: the rest
// patches it four bytes at a time, a 24-bit offset into the record (taken
// modulo its size) and the byte to put there. Odd: a 24-bit offset (modulo
// the size), then bytes laid over the record from there on, so that whole
// fields and runs of them change.
//
// The game runs headless in a folder of the target's own that holds the
// demo's scripts, so that records saved in the demo resume where they were,
// the system pictures and a few of the demo's pictures by name, drawn small.
// Whatever the bytes, the restore either refuses the record or applies it
// inside every table; the restored game then runs and paints its frames,
// and saves again.
//
// The seeds whose names begin with "demo-" are whole records that the
// recorder saved during the demo's play (their thumbnails cleared), each at
// a moment of a kind of scene that its name tells; they are meant to load,
// and tests/fuzz/RestoreSeedsTest.cpp fails, naming the seed and the
// reason, when one is refused. Every other seed is a damaged or patched
// record that may be refused.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Entry.h"
#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "screens/SlotPageScreen.h"
#include "script/ScriptFile.h"
#include "script/SceneEngine.h"
#include "script/save/SaveRecord.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tests/fuzz/RestoreTarget.h"
#include "tests/support/SceneScriptGenerator.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/EngineWorld.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 30;
constexpr uint32_t kStepMs = 50;

// A picture of the demo's name and size (or smaller where the size does not
// matter), in a colour of its own and a gradient so that a wrong place
// shows; 32-bit ones have an alpha ramp.
void WritePicture(const fs::path& path, int w, int h, uint32_t colour, bool alpha) {
    std::vector<uint32_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = (alpha ? uint32_t(x * 255 / std::max(1, w - 1)) << 24 : 0xFF000000u) |
                                    ((colour + uint32_t(x) + (uint32_t(y) << 8)) & 0xFFFFFF);
    fs::create_directories(path.parent_path());
    tooling::WriteWholeFile(path, tooling::EncodeBmp32(px.data(), w, h, w));
}

void AssembleDemoScripts(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(fs::path(SORVANE_SOURCE_DIR) / "demo" / "scripts")) {
        if (entry.path().extension() != ".txt") continue;
        auto text = tooling::ReadWholeFile(entry.path());
        if (!text) std::abort();
        tooling::AssembleResult r = tooling::AssembleScript(std::string(text->begin(), text->end()));
        if (!r.ok) std::abort();
        tooling::WriteWholeFile(folder / "script" / entry.path().filename().replace_extension(".s"),
                                ScriptFile::Complemented(r.bytes));
    }
}

// The runtime, started in the game folder (its save folder is made below the
// working directory), which the target then leaves again: the fuzzer's
// inputs and findings are named relative to where it was started.
void StartGame(const fs::path& game) {
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    fs::current_path(game, ec);
    if (ec) std::abort();
    platform::ResetWindowSystemForTests();
    platform::SetMessageBoxAnswer(nullptr);
    gBaseDirectory.clear();
    int code = 0;
    if (!StartRuntime(nullptr, 1, code)) std::abort();
    fs::current_path(before, ec);
}

fuzzing::TempGameFolder& Folder() {
    static fuzzing::TempGameFolder folder("restore");
    return folder;
}

SaveRecord* BaseRecord() {
    static SaveRecord* base = [] {
        platform::SetHeadless(true);
        const fs::path& game = Folder().path;
        // The window styles' system pictures, so that a restore draws its
        // window with them.
        CreateMessageWorld(game, {"window.bmp", "window_w.bmp", "window_p.bmp", "click_wait01.bmp",
                                  "click_wait02.bmp", "click_wait03.bmp", "window2.bmp", "window2_w.bmp",
                                  "window2_p.bmp", "window3.bmp", "window_p3.bmp"});
        std::strcpy(gSceneManager->backlogText[0], "page");
        gSceneManager->backlogCount = 1;
        gSceneEngine->lineCount = 1;
        gSceneManager->returnMode = GameMode::Message;
        BuildSaveImage();
        auto* record = new SaveRecord(gSaveImage);
        DestroyEngineWorld();

        AssembleDemoScripts(game);
        WritePicture(game / "bmp" / "bg_office.bmp", 800, 600, 0x304050, false);
        WritePicture(game / "bmp" / "bg05_harbour.bmp", 1600, 600, 0x205080, false);
        WritePicture(game / "bmp" / "key_sp.bmp", 96, 48, 0xC0A020, true);
        WritePicture(game / "bmp" / "glow.bmp", 128, 64, 0x60F0A0, false);
        WritePicture(game / "chara" / "chy_st.bmp", 160, 600, 0xA04060, true);
        uint32_t colour = 0x406080;
        for (const scenegen::ScenePicture& p : scenegen::kScenePictures) {
            WritePicture(game / p.folder / p.name, p.width, p.height, colour, p.alpha);
            colour = (colour * 2654435761u + 0x1F3D5B) & 0xFFFFFF;
        }
        StartGame(game);
        return record;
    }();
    return base;
}

// Plays the generated scene script of a seed to its first message and saves
// there into gSaveImage; false when it never waits there.
bool SaveGeneratedScene(uint32_t seed) {
    tooling::AssembleResult r = tooling::AssembleScript(scenegen::SceneScript(seed));
    if (!r.ok) std::abort();
    tooling::WriteWholeFile(Folder().path / "script" / "gen.s", ScriptFile::Complemented(r.bytes));
    if (!gSceneEngine || !gSceneManager || !gSceneEngine->LoadScript("gen.s")) return false;
    gSceneManager->mode = GameMode::RunScript;
    for (int frame = 0; frame < 300; ++frame) {
        if (gSceneManager->mode == GameMode::Message && gSceneEngine->modeStep == 3) {
            gSceneManager->returnMode = GameMode::Message;
            BuildSaveImage();
            return true;
        }
        int code = 0;
        if (!RunFrameStep(code)) {
            StartGame(Folder().path);
            return false;
        }
        platform::AdvanceClock(kStepMs);
        platform::RunDueTimers();
    }
    return false;
}

void Patch(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 4 <= size; i += 4) {
        const uint32_t at = (uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]) % save::kRecordSize;
        gSaveImage.bytes[at] = data[i + 3];
    }
}

}  // namespace

bool restorefuzz::RunInput(const uint8_t* data, size_t size, std::string& refusal) {
    const SaveRecord& base = *BaseRecord();
    platform::ClearRecordedMessageBoxes();
    // FNV-1a of the size and the first bytes.
    uint32_t chooser = (2166136261u ^ static_cast<uint32_t>(size)) * 16777619u;
    for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) chooser = (chooser ^ data[i]) * 16777619u;
    if (size >= save::kRecordSize) {
        std::memcpy(gSaveImage.bytes, data, save::kRecordSize);
    } else if (size >= 7 && std::memcmp(data, "GEN", 3) == 0) {
        const uint32_t seed = data[3] | uint32_t(data[4]) << 8 | uint32_t(data[5]) << 16 | uint32_t(data[6]) << 24;
        if (!SaveGeneratedScene(seed)) {
            refusal = "the generated scene script never waits at its message";
            return false;
        }
        Patch(data + 7, size - 7);
    } else {
        gSaveImage = base;
        const bool span = size && (data[0] & 1);
        if (size) {
            ++data;
            --size;
        }
        if (!span) {
            Patch(data, size);
        } else if (size >= 3) {
            const uint32_t at = (uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2]) % save::kRecordSize;
            const size_t n = std::min<size_t>(size - 3, save::kRecordSize - at);
            std::memcpy(gSaveImage.bytes + at, data + 3, n);
        }
    }
    refusal.clear();
    if (!ResumeSavedGame(platform::MainWindow(), &refusal)) {
        if (refusal.empty()) std::abort();
        return false;
    }
    SceneEngine& e = *gSceneEngine;
    // The end of the script is a resume point (a save at its last message).
    if (e.scriptIp < e.scriptBase || e.scriptIp > e.scriptBase + e.scriptSize) std::abort();
    if (gSceneManager->backlogCount < 0 || gSceneManager->backlogCount > kBacklogLimit) std::abort();
    if (e.personCount > kPersonIdCount || e.diaryCount > kDiaryLimit) std::abort();
    // The scene always exists; layer 1 exists but after a journal's replay,
    // which leaves it as the played game had it (a transition frees it).
    const bool journalled = gSaveImage.bytes[save::kSceneBlock.offset + save::kSceneLayerAt] == save::kSceneFromJournal &&
                            gSaveImage.bytes[save::kSceneBlock.offset] == 'S';
    if ((!journalled && !gImageSlots[1]) || !gImageSlots[kSceneSlot]) std::abort();
    // A save of the restored game must build too. The save image is as
    // large as the record and the same whatever the input's details, so it
    // is built for one input in four, chosen by the input's bytes so that a
    // crash found there comes back with the input alone.
    if (chooser % 4 == 0) BuildSaveImage();

    // The frames after the load, as the load screen hands over: the mode's
    // handler, the compositor and the window, and the paint with the quake.
    slotpage::ShowRestoredScene();
    for (int frame = 0; frame < kFrames; ++frame) {
        int code = 0;
        if (!RunFrameStep(code)) {
            // The game ended (a script's quit): the next input gets a new one.
            StartGame(Folder().path);
            break;
        }
        platform::UpdateWindow(platform::MainWindow());
        platform::AdvanceClock(kStepMs);
        platform::RunDueTimers();
    }
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string refusal;
    restorefuzz::RunInput(data, size, refusal);
    return 0;
}
