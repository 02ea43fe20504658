// The demo's scripts: assembles demo/scripts/*.txt into script/*.s (the
// story chapters story*.txt are assembled by the message step).

#include "DemoStep.h"

#include "script/ScriptFile.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Stops at the first script that cannot be read, assembled or written; scripts written before it
// stay in the output folder.
bool Run(const DemoContext& c) {
    fs::create_directories(c.out / "script");
    // The iteration order is unspecified, so no script may rely on another having been assembled
    // first.
    for (const auto& entry : fs::directory_iterator(c.source / "scripts")) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start: "story1.txt" is skipped, "mystory.txt"
        // is assembled.
        if (entry.path().extension() != ".txt" || name.rfind("story", 0) == 0) continue;
        auto text = tooling::ReadWholeFile(entry.path());
        if (!text) return false;
        tooling::AssembleResult result = tooling::AssembleScript(std::string(text->begin(), text->end()));
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), result.error.c_str());
            return false;
        }
        // Only the extension changes, so "start.txt" becomes "start.s".
        fs::path out = c.out / "script" / entry.path().filename().replace_extension(".s");
        if (!tooling::WriteWholeFile(out, ScriptFile::Complemented(result.bytes))) return false;
    }
    return true;
}

const DemoStepRegistrar kStep({"scripts", 30, Run});

}  // namespace
