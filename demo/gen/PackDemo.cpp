// Runs last: packs two of the demo's resource folders into "PACKDAT."
// archives and removes the loose folders, so the runtime reads them through
// the archive lookup and undoes the coding stages as it would for a shipped
// game. The scripts go through all five stages; the message-window pictures,
// which are larger and read at every start, through the faster three.

#include "DemoStep.h"

#include "tools/lib/FileIo.h"
#include "tools/lib/PackEncoders.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool PackFolder(const DemoContext& c, const char* folder, const char* stages) {
    const fs::path dir = c.out / folder;
    if (!fs::is_directory(dir)) return true;
    std::optional<uint32_t> flags = tooling::StageFlagsFromList(stages);
    if (!flags) return false;
    std::vector<tooling::PackMemberInput> members;
    std::string error;
    tooling::Bytes archive;
    if (!tooling::CollectPackMembers(dir, *flags, &members, &error) ||
        !tooling::BuildPackArchive(members, &archive, &error)) {
        std::fprintf(stderr, "packing %s: %s\n", folder, error.c_str());
        return false;
    }
    if (!tooling::WriteWholeFile(c.out / (std::string(folder) + ".dat"), archive)) return false;
    std::error_code ec;
    fs::remove_all(dir, ec);
    return !ec;
}

bool Run(const DemoContext& c) {
    return PackFolder(c, "script", "scramble,recency,range,lzss,bwt") &&
           PackFolder(c, "system", "scramble,recency,lzss");
}

const DemoStepRegistrar kStep({"pack-archives", 1000, Run});

}  // namespace
