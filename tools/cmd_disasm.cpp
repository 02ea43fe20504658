// sorvane-tool disasm IN.s: print a script file in the assembler's text form.
#include <cstdio>
#include <string>

#include "script/ScriptFile.h"
#include "tools/ToolCommand.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

namespace {

int RunDisasm(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: sorvane-tool disasm IN.s\n");
        return 2;
    }
    auto bytes = tooling::ReadWholeFile(args[0]);
    if (!bytes) {
        std::fprintf(stderr, "disasm: cannot read %s\n", args[0].c_str());
        return 1;
    }
    // Applying the complement again undoes the one RunAsm made when writing, so the disassembler
    // works on plain script bytes.
    std::string text = tooling::DisassembleScript(ScriptFile::Complemented(*bytes));
    // Written by length, so a zero byte in the text would not end the output early.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
}

ToolCommandRegistrar registrar({"disasm", "IN.s", RunDisasm});

}  // namespace
