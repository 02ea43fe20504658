// sorvane-tool devscene GAMEDIR NAME
// Opens the real window on the game folder GAMEDIR and runs one of the
// developer test scenes (bench, rain, rain-faces, points, quad, blit, blur,
// swing, effects) once per frame. Space moves on to the next scene; closing
// the window ends it.

#include "app/Entry.h"
#include "tools/ToolCommand.h"
#include "tools/lib/DevSceneRun.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int Usage() {
    std::string names;
    for (int i = 0; i < tooling::kDevSceneCount; ++i) {
        if (i) names += '|';
        names += tooling::DevSceneName(i);
    }
    std::fprintf(stderr, "usage: sorvane-tool devscene GAMEDIR %s\n", names.c_str());
    return 2;
}

int RunDevScene(const std::vector<std::string>& args) {
    if (args.size() != 2) return Usage();
    const int scene = tooling::DevSceneIndex(args[1]);
    if (scene < 0) {
        std::fprintf(stderr, "devscene: unknown scene '%s'\n", args[1].c_str());
        return Usage();
    }
    std::error_code ec;
    std::filesystem::current_path(args[0], ec);
    if (ec) {
        std::fprintf(stderr, "devscene: cannot enter %s\n", args[0].c_str());
        return 1;
    }
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode)) {
        if (exitCode == 0) std::fprintf(stderr, "devscene: another copy of the program is running\n");
        return exitCode ? exitCode : 1;
    }
    tooling::StartDevScene(scene);
    const int code = RunMainLoop();
    tooling::StopDevScene();
    return code;
}

const ToolCommandRegistrar kDevScene{ToolCommand{
    "devscene", "GAMEDIR bench|rain|rain-faces|points|quad|blit|blur|swing|effects", RunDevScene}};

}  // namespace
