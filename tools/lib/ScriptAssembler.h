#pragma once
// The script assembler and disassembler.
//
// Text form, one statement per line:
//   label:                        a jump or choice target
//   SetVar 10, -5                 an instruction: opcode name, operands by position
//   JumpIfEqual 10, -5, label     targets are labels or byte offsets
//   ShowMessage "text"            the trailing string comes last, in UTF-8
//   .byte 0x01, 0x02              raw instruction bytes
//   ; comment                     to the end of the line
// String escapes: \\ \" \n and \xHH (one raw code page 932 byte). String
// lengths are not written: the assembler fills them in. The assembler writes
// instruction bytes; a script file stores them complemented (ScriptFile).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tooling {

struct AssembleResult {
    bool ok = false;
    std::vector<uint8_t> bytes;  // instruction bytes, not complemented
    std::string error;           // "line N: ..." when not ok
};

AssembleResult AssembleScript(std::string_view text);

// Every instruction that the assembler would write the same way comes out as
// an instruction line; anything else (odd length bytes, bytes the opcode does
// not read that are not zero, undecodable bytes) as .byte lines, so
// AssembleScript(DisassembleScript(b)) gives b back for any b.
std::string DisassembleScript(const std::vector<uint8_t>& bytes);

}  // namespace tooling
