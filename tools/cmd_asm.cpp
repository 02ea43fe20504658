// sorvane-tool asm IN.txt OUT.s: assemble a script from its text form and
// write it as a script file (complemented bytes).
#include <cstdio>
#include <string>

#include "script/ScriptFile.h"
#include "tools/ToolCommand.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

namespace {

int RunAsm(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: sorvane-tool asm IN.txt OUT.s\n");
        return 2;
    }
    auto text = tooling::ReadWholeFile(args[0]);
    if (!text) {
        std::fprintf(stderr, "asm: cannot read %s\n", args[0].c_str());
        return 1;
    }
    // The view borrows the buffer held by text, which therefore has to outlive this call.
    tooling::AssembleResult result =
        tooling::AssembleScript(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    // Returning here, before the output is opened, leaves a script file from an earlier run
    // untouched when assembly fails.
    if (!result.ok) {
        std::fprintf(stderr, "%s: %s\n", args[0].c_str(), result.error.c_str());
        return 1;
    }
    // The assembler yields plain bytes, and the complementing happens only on the way to disk.
    // RunDisasm applies the same call after reading.
    if (!tooling::WriteWholeFile(args[1], ScriptFile::Complemented(result.bytes))) {
        std::fprintf(stderr, "asm: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

ToolCommandRegistrar registrar({"asm", "IN.txt OUT.s", RunAsm});

}  // namespace
