// Random script files through the interpreter for a bounded number of
// frames. Byte 0 of the input chooses the replay flag; the rest is the
// stored (complemented) script. Whatever the bytes, the interpreter must
// stay inside the script.
#include <cstdint>
#include <cstdlib>

#include "frame/SceneManager.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "script/SceneEngine.h"

namespace {

SceneEngine* Engine() {
    static SceneEngine* engine = [] {
        platform::SetHeadless(true);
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
    return 0;
}
