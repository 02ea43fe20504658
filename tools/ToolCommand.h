#pragma once
// Registration of the sorvane-tool commands. Each command lives in its own
// tools/cmd_NAME.cpp and registers itself with a static ToolCommandRegistrar.

#include <string>
#include <vector>

struct ToolCommand {
    const char* name;
    const char* usage;  // arguments after the command name
    // args excludes the program and command names; result is the exit code.
    int (*run)(const std::vector<std::string>& args);
};

struct ToolCommandRegistrar {
    explicit ToolCommandRegistrar(const ToolCommand& command);
};

const std::vector<ToolCommand>& RegisteredToolCommands();
