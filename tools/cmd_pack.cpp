// sorvane-tool pack OUT.dat DIR [--stages S1,S2,...]: write a "PACKDAT."
// archive of every file below DIR, each member coded by the named stages.
#include <cstdio>
#include <string>

#include "tools/ToolCommand.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/PackEncoders.h"

namespace {

int RunPack(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    uint32_t flags = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string list;
        // A trailing --stages with no value falls through to the positionals, so "OUT.dat DIR
        // --stages" has three of them and ends in the usage message.
        if (args[i] == "--stages" && i + 1 < args.size()) {
            list = args[++i];
        } else if (args[i].rfind("--stages=", 0) == 0) {
            // Skips the 9 characters of "--stages=", so "--stages=lzss,bwt" leaves "lzss,bwt".
            list = args[i].substr(9);
        } else {
            positional.push_back(args[i]);
            continue;
        }
        std::optional<uint32_t> parsed = tooling::StageFlagsFromList(list);
        if (!parsed) {
            std::fprintf(stderr, "pack: unknown stage in '%s' (scramble, recency, range, lzss, bwt)\n",
                         list.c_str());
            return 2;
        }
        // Repeated options add up: "--stages lzss --stages bwt" selects both stages, and one flag
        // set applies to the whole archive.
        flags |= *parsed;
    }
    if (positional.size() != 2) {
        std::fprintf(stderr, "usage: sorvane-tool pack OUT.dat DIR [--stages S1,S2,...]\n");
        return 2;
    }
    std::vector<tooling::PackMemberInput> members;
    std::string error;
    tooling::Bytes archive;
    // The build runs only if collecting succeeded, so error holds the reason from whichever step
    // failed.
    if (!tooling::CollectPackMembers(positional[1], flags, &members, &error) ||
        !tooling::BuildPackArchive(members, &archive, &error)) {
        std::fprintf(stderr, "pack: %s\n", error.c_str());
        return 1;
    }
    // The archive is complete in memory before the output is written, so a failed collect or build
    // leaves an existing OUT.dat as it was.
    if (!tooling::WriteWholeFile(positional[0], archive)) {
        std::fprintf(stderr, "pack: cannot write %s\n", positional[0].c_str());
        return 1;
    }
    return 0;
}

const ToolCommandRegistrar kRegistrar({"pack", "OUT.dat DIR [--stages S1,S2,...]", RunPack});

}  // namespace
