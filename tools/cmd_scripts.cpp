// sorvane-tool scripts GAMEDIR
// Opens the real window on GAMEDIR with the developer script list in place
// of the logo intro: 508 script names on two pages. A left click on a name
// runs that script as a replayed scene; when its script ends the game goes
// to the scene replay gallery, whose back button leads to the title. A left
// click beside the names turns the page, a right click on a name marks it, a
// middle click unmarks it, and a right click beside the names goes to the
// title. Closing the window ends it (the marks are kept in Config.dat).

#include "app/Entry.h"
#include "tools/ToolCommand.h"
#include "tools/lib/ScriptListRun.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

int RunScripts(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: sorvane-tool scripts GAMEDIR\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(args[0], ec);
    if (ec) {
        std::fprintf(stderr, "scripts: cannot enter %s\n", args[0].c_str());
        return 1;
    }
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode)) {
        if (exitCode == 0) return 0;  // another copy runs and was raised
        std::fprintf(stderr, "scripts: the runtime did not start\n");
        return exitCode;
    }
    std::printf(
        "scripts: the developer script list of %s. Left click a name: run it as a replayed scene (when it ends, "
        "the scene replay gallery opens). Left click beside the names: the other page. Right click a name: mark "
        "it; middle click: unmark it. Right click beside the names: the title.\n",
        args[0].c_str());
    std::fflush(stdout);
    tooling::StartScriptListRun();
    return RunMainLoop();
}

const ToolCommandRegistrar kScripts{ToolCommand{"scripts", "GAMEDIR", RunScripts}};

}  // namespace
