/*
 * Converts stored script bytes to instruction bytes, then measures and decodes single instructions
 * by the layouts of the opcode table. A walk through a script starts at offset 0, measures there,
 * reads the operands and goes on at the measured next offset. The operand and string reads do no
 * bounds checks of their own, so they depend on a measurement without a fault.
 */
#include "script/ScriptFile.h"

#include <algorithm>

// Applying it twice restores the input: 0x1F becomes 0xE0, then 0x1F again.
void ScriptFile::Complement(uint8_t* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(~bytes[i]);
}

std::vector<uint8_t> ScriptFile::Complemented(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out(bytes);
    Complement(out.data(), out.size());
    return out;
}

int64_t ScriptInstruction::Field(const OperandField& field) const {
    switch (field.type) {
        case OperandType::U8:
        case OperandType::StringLength8: return U8(field.position);
        case OperandType::S8: return S8(field.position);
        case OperandType::U16: return U16(field.position);
        case OperandType::S16: return S16(field.position);
        case OperandType::S32:
        case OperandType::Target: return S32(field.position);
        // Only the low byte of the four counts, as in StringLength and MeasureInstruction: bytes
        // 05 01 00 00 give 5, not 261.
        case OperandType::StringLength32: return U8(field.position);
    }
    return 0;
}

uint32_t ScriptInstruction::StringLength() const {
    const OpcodeLayout* layout = FindOpcodeLayout(Code());
    if (!layout || !layout->HasString()) return 0;
    return U8(layout->fields[layout->stringLength].position);
}

// The view points into the script buffer, so it must not outlive it, and no terminator is implied.
std::string_view ScriptInstruction::String() const {
    return std::string_view(reinterpret_cast<const char*>(at + Length()), StringLength());
}

// Each check guards the read after it, so their order matters. On a fault next stays 0 and must
// not be followed.
InstructionExtent MeasureInstruction(const uint8_t* script, size_t size, size_t offset) {
    InstructionExtent e;
    if (offset >= size) {
        e.fault = InstructionFault::PastEnd;
        return e;
    }
    e.layout = FindOpcodeLayout(script[offset]);
    if (!e.layout) {
        e.fault = InstructionFault::UnknownOpcode;
        return e;
    }
    if (offset + 2 > size) {
        e.fault = InstructionFault::PastEnd;
        return e;
    }
    const uint32_t length = script[offset + 1];
    // A length of 0 would leave next on the same instruction and a walk would never end.
    if (length < 2 && e.layout->usesLengthByte) {
        e.fault = InstructionFault::LengthBelow2;
        return e;
    }
    // The jump reads only its operands; every other instruction also moves on by its length byte.
    const uint32_t extent = e.layout->usesLengthByte ? std::max<uint32_t>(length, e.layout->operandEnd) : e.layout->operandEnd;
    // With a length byte of 4 and operands ending at 6, six bytes must remain, though next still
    // counts only 4.
    if (offset + extent > size) {
        e.fault = InstructionFault::PastEnd;
        return e;
    }
    if (e.layout->HasString()) {
        e.stringLength = script[offset + e.layout->fields[e.layout->stringLength].position];
        // A string may end exactly at the end of the script; next then equals size.
        if (offset + length + e.stringLength > size) {
            e.fault = InstructionFault::StringPastEnd;
            return e;
        }
    }
    e.next = static_cast<uint32_t>(offset + length + e.stringLength);
    return e;
}

const char* InstructionFaultText(InstructionFault fault) {
    switch (fault) {
        case InstructionFault::None: return "no fault";
        case InstructionFault::UnknownOpcode: return "not an instruction code";
        case InstructionFault::PastEnd: return "instruction runs past the end of the script";
        case InstructionFault::LengthBelow2: return "length byte below 2";
        case InstructionFault::StringPastEnd: return "string runs past the end of the script";
    }
    return "fault";
}
