// The scripts of the developer script list: one small scene for each of the
// 508 listed names (screens/ScriptJumpTable.cpp), so that every name of the
// list starts something. Each shows the office and says which scene it
// stands for; the first one leads into the story from its first morning.
// Started from the list, each runs as a replayed scene and ends in the scene
// replay gallery. A listed name that is one of the demo's own scenes
// (demo/scripts/NAME.txt) is that scene: it gets no placeholder.

#include "DemoStep.h"

#include "screens/ScriptJumpScreen.h"
#include "script/ScriptFile.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string SceneText(int entry) {
    const std::string name = ScriptJumpTable[entry];
    std::string text = "LoadBackground 1, \"bg_office.bmp\"\nTransition 0, 500\n";
    text += "ShowMessage \"一覧の" + std::to_string(entry + 1) + "番目、場面「" + name + "」。\"\n";
    if (entry == 0) {
        text += "ShowMessage \"ここから物語の最初の朝が始まる。\"\nChangeScript \"start.s\"\n";
    }
    text += "EndScript\n";
    return text;
}

bool Run(const DemoContext& c) {
    fs::create_directories(c.out / "script");
    for (int entry = 0; entry < kScriptJumpEntryCount; ++entry) {
        if (fs::exists(c.source / "scripts" / fs::path(ScriptJumpTable[entry]).replace_extension(".txt"))) continue;
        tooling::AssembleResult result = tooling::AssembleScript(SceneText(entry));
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", ScriptJumpTable[entry], result.error.c_str());
            return false;
        }
        if (!tooling::WriteWholeFile(c.out / "script" / ScriptJumpTable[entry], ScriptFile::Complemented(result.bytes)))
            return false;
    }
    return true;
}

const DemoStepRegistrar kStep({"script-list", 31, Run});

}  // namespace
