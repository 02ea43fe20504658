// Random script files through the interpreter for a bounded number of
// frames. Byte 0 of the input chooses the replay flag; the rest is the
// stored (complemented) script. Whatever the bytes, the interpreter must
// stay inside the script.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

// The engine on an empty game folder of the target's own: every file a
// script names (a picture, a sound, another script) is looked up in it and
// not found. A lookup that finds nothing walks up through the archives of
// the folders above, listing each folder on its way; in a memory file system
// those are few and rarely change, so their listings are kept instead of
// read again for every sound a script plays.
SceneEngine* Engine() {
    static fuzzing::TempGameFolder folder("script");
    static SceneEngine* engine = [] {
        platform::SetHeadless(true);
        platform::SetGameFolder(folder.path);
        ResourceFolders::Init();
        gSceneManager = new SceneManager(nullptr, nullptr);
        gSceneEngine = new SceneEngine(nullptr);
        return gSceneEngine;
    }();
    return engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SceneEngine* engine = Engine();
    platform::ClearRecordedMessageBoxes();
    engine->replayMode = size ? (data[0] & 1) : 0;
    for (int32_t& v : engine->variables) v = 0;
    if (size) {
        ++data;
        --size;
    }
    engine->InstallScript("fuzz.s", data, size);
    for (int frame = 0; frame < 512; ++frame) {
        // Every mode an instruction switches to hands back to the script.
        gSceneManager->mode = GameMode::RunScript;
        engine->StepScript();
        if (engine->scriptStopped) break;
        const uint8_t* ip = engine->scriptIp;
        if (ip < engine->scriptBase || ip > engine->scriptBase + engine->scriptSize) std::abort();
    }
    if (engine->scriptStopped) {
        // A stopped interpreter stays where it is and shows no further box.
        const size_t boxes = platform::RecordedMessageBoxes().size();
        const uint8_t* ip = engine->scriptIp;
        for (int frame = 0; frame < 3; ++frame) engine->StepScript();
        if (platform::RecordedMessageBoxes().size() != boxes || engine->scriptIp != ip) std::abort();
    }
    // The image slots go back to how the engine was made (all empty), so
    // that a picture one input made (up to 64 MB) is not drawn and copied
    // again by every input after it, and each input's pictures are freed
    // within its own run.
    for (int slot = 0; slot < kImageSlotCount; ++slot) DeleteImageSlot(slot);
    return 0;
}
