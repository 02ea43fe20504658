// Damaged save records through the restore. The record starts as a save of
// a small game (layer 1, a message, a page of the full-screen style). An
// input as long as a record is the whole record; a shorter one changes the
// base record: byte 0 chooses how. Even: the rest patches it four bytes at a
// time, a 24-bit offset into the record (taken modulo its size) and the byte
// to put there. Odd: a 24-bit offset (modulo the size), then bytes laid over
// the record from there on, so that whole fields and runs of them change.
// Whatever the bytes, the restore either refuses the record or applies it
// inside every table, and the restored game saves again.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "script/save/SaveRecord.h"
#include "script/SceneEngine.h"
#include "tests/fuzz/FuzzFolder.h"
#include "tools/lib/EngineWorld.h"

namespace {

SaveRecord* BaseRecord() {
    static fuzzing::TempGameFolder folder("restore");
    static SaveRecord* base = [] {
        platform::SetHeadless(true);
        const std::filesystem::path& game = folder.path;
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
        return record;
    }();
    return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SaveRecord& base = *BaseRecord();
    platform::ClearRecordedMessageBoxes();
    // FNV-1a of the size and the first bytes.
    uint32_t chooser = (2166136261u ^ static_cast<uint32_t>(size)) * 16777619u;
    for (size_t i = 0; i < std::min<size_t>(size, 64); ++i) chooser = (chooser ^ data[i]) * 16777619u;
    if (size >= save::kRecordSize) {
        std::memcpy(gSaveImage.bytes, data, save::kRecordSize);
    } else {
        gSaveImage = base;
        const bool span = size && (data[0] & 1);
        if (size) {
            ++data;
            --size;
        }
        if (!span) {
            for (size_t i = 0; i + 4 <= size; i += 4) {
                const uint32_t at =
                    (uint32_t(data[i]) << 16 | uint32_t(data[i + 1]) << 8 | data[i + 2]) % save::kRecordSize;
                gSaveImage.bytes[at] = data[i + 3];
            }
        } else if (size >= 3) {
            const uint32_t at = (uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2]) % save::kRecordSize;
            const size_t n = std::min<size_t>(size - 3, save::kRecordSize - at);
            std::memcpy(gSaveImage.bytes + at, data + 3, n);
        }
    }
    std::string error;
    if (ResumeSavedGame(nullptr, &error)) {
        SceneEngine& e = *gSceneEngine;
        // The end of the script is a resume point (a save at its last message).
        if (e.scriptIp < e.scriptBase || e.scriptIp > e.scriptBase + e.scriptSize) std::abort();
        if (gSceneManager->backlogCount < 0 || gSceneManager->backlogCount > kBacklogLimit) std::abort();
        if (e.personCount > kPersonIdCount || e.diaryCount > kDiaryLimit) std::abort();
        if (!gImageSlots[1] || !gImageSlots[kSceneSlot]) std::abort();
        // A save of the restored game must build too. The save image is as
        // large as the record and the same whatever the input's details, so
        // it is built for one input in four, chosen by the input's bytes so
        // that a crash found there comes back with the input alone.
        if (chooser % 4 == 0) BuildSaveImage();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
