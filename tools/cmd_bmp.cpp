// sorvane-tool bmp IN.bmp OUT.bmp: loads a picture exactly as the runtime
// does (Image::LoadFile) and writes the resulting 32-bit image, bytes B, G,
// R, A with the top row first in memory, as a 32-bit BMP.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "tools/ToolCommand.h"
#include "tools/lib/BmpWriter.h"

namespace {

int RunBmp(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sorvane-tool bmp IN.bmp OUT.bmp\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path in = fs::absolute(args[0], ec);
    if (ec) {
        std::fprintf(stderr, "sorvane-tool bmp: bad path %s\n", args[0].c_str());
        return 1;
    }
    // The runtime resolves picture names against its game folder; the
    // picture's own folder plays that part here.
    platform::SetGameFolder(in.parent_path());
    SetBaseDirectoryFromCurrent();
    Image image;
    if (!image.LoadFile(nullptr, in.filename().string().c_str())) {
        std::fprintf(stderr, "sorvane-tool bmp: cannot load %s (depth %d)\n", args[0].c_str(), image.SourceBitDepth());
        return 1;
    }
    if (!tooling::WriteImageBmp32(args[1], image)) {
        std::fprintf(stderr, "sorvane-tool bmp: cannot write %s\n", args[1].c_str());
        return 1;
    }
    std::printf("%d x %d, %d bits per pixel\n", image.Width(), image.Height(), image.SourceBitDepth());
    return 0;
}

const ToolCommandRegistrar kRegistrar({"bmp", "IN.bmp OUT.bmp", RunBmp});

}  // namespace
