// sorvane-tool cat GAMEDIR PATH: read the resource PATH (for example
// bmp\a.bmp) from the game folder GAMEDIR as the runtime does and write its
// bytes to standard output; the exit code is the reader's result code.
#include <cstdio>
#include <string>

#include "platform/HostPath.h"
#include "platform/TextCodec.h"
#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"
#include "tools/ToolCommand.h"

namespace {

int RunCat(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sorvane-tool cat GAMEDIR PATH\n");
        return 2;
    }
    platform::SetGameFolder(args[0]);
    ResourceFolders::Init();
    SetBaseDirectoryFromCurrent();
    MemoryFile file;
    int result = file.Open(platform::Utf8ToCp932(args[1]));
    if (result != kMemoryFileOk) {
        std::fprintf(stderr, "cat: %s: result %d\n", args[1].c_str(), result);
        return result;
    }
    if (file.Size() > 0 && std::fwrite(file.Data(), 1, file.Size(), stdout) != file.Size()) return 1;
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const ToolCommandRegistrar kRegistrar({"cat", "GAMEDIR PATH", RunCat});

}  // namespace
