#pragma once
// Compiled script files and the instructions inside them.
//
// A script file is a plain run of instructions from byte 0 to the end, every
// byte stored complemented (bitwise NOT). An instruction is an opcode byte,
// a byte giving the length of its fixed part (counted from the opcode), the
// operands by position, and for some opcodes a trailing string whose length
// is one of the operands. Every multi-byte value is little-endian.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/OpcodeTable.h"

struct ScriptFile {
    // Stored bytes <-> instruction bytes; the same operation both ways.
    static void Complement(uint8_t* bytes, size_t size);
    static std::vector<uint8_t> Complemented(const std::vector<uint8_t>& bytes);
};

// Little-endian reads of the operands of one instruction. The caller has
// checked the instruction with MeasureInstruction first, so every position
// the opcode's layout names lies inside the script.
struct ScriptInstruction {
    const uint8_t* at = nullptr;

    uint8_t Code() const { return at[0]; }
    uint8_t Length() const { return at[1]; }
    uint8_t U8(int n) const { return at[n]; }
    int8_t S8(int n) const { return static_cast<int8_t>(at[n]); }
    uint16_t U16(int n) const { return static_cast<uint16_t>(at[n] | (at[n + 1] << 8)); }
    int16_t S16(int n) const { return static_cast<int16_t>(U16(n)); }
    int32_t S32(int n) const {
        return static_cast<int32_t>(static_cast<uint32_t>(at[n]) | (static_cast<uint32_t>(at[n + 1]) << 8) |
                                    (static_cast<uint32_t>(at[n + 2]) << 16) | (static_cast<uint32_t>(at[n + 3]) << 24));
    }
    // The operand of a field, widened; string lengths read as the opcode reads them.
    int64_t Field(const OperandField& field) const;
    // The trailing string's length (0 for an opcode without one).
    uint32_t StringLength() const;
    // The trailing string: it starts right after the fixed part.
    std::string_view String() const;
};

enum class InstructionFault : uint8_t {
    None,
    UnknownOpcode,   // 31, 32 or above 123
    PastEnd,         // the instruction starts at or past the end, or its operands run past it
    LengthBelow2,    // a length byte that cannot hold the opcode and itself
    StringPastEnd,   // the trailing string runs past the end
};

struct InstructionExtent {
    InstructionFault fault = InstructionFault::None;
    const OpcodeLayout* layout = nullptr;
    uint32_t stringLength = 0;
    uint32_t next = 0;  // position + length byte + string length
};

// Checks the instruction at offset of a script of size bytes against its
// opcode's layout: every byte it reads lies inside the script.
InstructionExtent MeasureInstruction(const uint8_t* script, size_t size, size_t offset);

const char* InstructionFaultText(InstructionFault fault);
