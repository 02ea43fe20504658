/*
 * Runs the command named by the first argument. Static registrars append to one shared list, which
 * main searches by exact name, handing back the handler's exit code.
 */
#include "tools/ToolCommand.h"

#include <cstdio>
#include <cstring>

namespace {
std::vector<ToolCommand>& Commands() {
    // Built on first use, so a registrar in another source file can append whatever order static
    // objects are initialized in.
    static std::vector<ToolCommand> commands;
    return commands;
}

void PrintUsage() {
    std::fprintf(stderr, "usage: sorvane-tool COMMAND ARGS...\n");
    for (const ToolCommand& c : Commands()) std::fprintf(stderr, "  %s %s\n", c.name, c.usage);
}
}  // namespace

ToolCommandRegistrar::ToolCommandRegistrar(const ToolCommand& command) { Commands().push_back(command); }

const std::vector<ToolCommand>& RegisteredToolCommands() { return Commands(); }

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage();
        return 2;
    }
    for (const ToolCommand& c : Commands()) {
        if (std::strcmp(c.name, argv[1]) == 0) {
            std::vector<std::string> args(argv + 2, argv + argc);
            return c.run(args);
        }
    }
    std::fprintf(stderr, "sorvane-tool: unknown command '%s'\n", argv[1]);
    PrintUsage();
    return 2;
}
