/*
 * Checks the opcode table, the assembler and disassembler, and the measuring of single
 * instructions against each other. The round trips build source text from the table's own layouts
 * or from random bytes, then compare the assembled bytes with what the disassembly assembles back
 * to. The remaining tests pin label offsets, string encoding, error messages and measuring faults
 * with hand-written bytes, so that a mistake shared by assembler and disassembler still shows.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "script/OpcodeTable.h"
#include "script/ScriptFile.h"
#include "tools/lib/ScriptAssembler.h"

namespace {

using tooling::AssembleScript;
using tooling::DisassembleScript;

// A failed assembly is only recorded here, since a fatal assertion cannot be used in a function
// that returns a value. The caller goes on with whatever bytes came back, so tests check the size
// before they index.
std::vector<uint8_t> Assemble(const std::string& text) {
    tooling::AssembleResult r = AssembleScript(text);
    EXPECT_TRUE(r.ok) << r.error << "\n" << text;
    return r.bytes;
}

// Reads width bytes at position at, lowest byte first. Nothing checks the range, so at + width
// must not exceed the size of b.
int64_t ReadLe(const std::vector<uint8_t>& b, size_t at, int width, bool isSigned) {
    uint64_t v = 0;
    for (int k = 0; k < width; ++k) v |= uint64_t{b[at + k]} << (8 * k);
    // Fills the bits above the value when its top bit is set: the bytes 18 FC give 0xFC18 at width
    // 2, which becomes -1000. Width 8 is left out because shifting by 64 bits is undefined.
    if (isSigned && width < 8 && (v >> (8 * width - 1)) & 1) v |= ~uint64_t{0} << (8 * width);
    return static_cast<int64_t>(v);
}

TEST(OpcodeTable, HasEveryInstructionAndConsistentLayouts) {
    int count = 0;
    std::set<std::string> names;
    for (int code = 0; code < 256; ++code) {
        const OpcodeLayout* layout = FindOpcodeLayout(static_cast<uint8_t>(code));
        if (code == 31 || code == 32 || code > 123) {
            EXPECT_EQ(layout, nullptr) << code;
            continue;
        }
        // Fatal, because the pointer is dereferenced from here on.
        ASSERT_NE(layout, nullptr) << code;
        ++count;
        EXPECT_EQ(layout->code, code);
        // A name used twice would make the lookup by name ambiguous; insert reports false in
        // second for the repeat.
        EXPECT_TRUE(names.insert(layout->name).second) << layout->name;
        EXPECT_EQ(FindOpcodeLayoutByName(layout->name), layout);
        // Operands lie inside the fixed part, after the two header bytes, and never overlap.
        std::vector<int> used(layout->fixedLength, 0);
        for (int f = 0; f < layout->fieldCount; ++f) {
            const OperandField& field = layout->fields[f];
            // These two checks are fatal because the position indexes used below; together they
            // keep every index inside the fixed part.
            ASSERT_GE(field.position, 2) << layout->name;
            ASSERT_LE(field.position + OperandWidth(field.type), layout->fixedLength) << layout->name;
            // The post-increment compares the old count, so the first field to claim a byte sees 0
            // and a second one sees 1 and fails.
            for (int k = 0; k < OperandWidth(field.type); ++k) EXPECT_EQ(used[field.position + k]++, 0) << layout->name;
        }
    }
    // Codes 0 to 123 are 124 values, less the two gaps at 31 and 32.
    EXPECT_EQ(count, 122);
    // The sizes the instruction formats state outright.
    EXPECT_EQ(FindOpcodeLayout(24)->fixedLength, 20);
    EXPECT_EQ(FindOpcodeLayout(25)->fixedLength, 20);
    EXPECT_EQ(FindOpcodeLayout(61)->fixedLength, 32);
    EXPECT_EQ(FindOpcodeLayout(66)->fixedLength, 32);
    EXPECT_EQ(FindOpcodeLayout(67)->fixedLength, 16);
    EXPECT_EQ(FindOpcodeLayout(85)->fixedLength, 12);
    EXPECT_EQ(FindOpcodeLayout(19)->fixedLength, 8);
    EXPECT_EQ(FindOpcodeLayout(110)->fixedLength, 20);
    EXPECT_EQ(FindOpcodeLayout(106)->fixedLength, 16);
}

// Every opcode assembles with its operands at their positions, and the
// disassembly assembles back to the same bytes.
TEST(ScriptAssembler, EveryOpcodeRoundTrips) {
    for (int code = 0; code < kOpcodeCount; ++code) {
        const OpcodeLayout* layout = FindOpcodeLayout(static_cast<uint8_t>(code));
        if (!layout) continue;
        std::string line = layout->name;
        std::vector<int64_t> values;
        bool first = true;
        for (int f = 0; f < layout->fieldCount; ++f) {
            // The length of the string is not written in the source text; the assembler derives
            // it, and it is checked separately below.
            if (f == layout->stringLength) continue;
            const OperandField& field = layout->fields[f];
            int64_t v = 0;
            // The values differ by field index so that swapped operands show, and they lie far
            // enough out to reveal a wrong width or sign: 60000 read as a signed 16-bit value
            // would come back negative.
            switch (field.type) {
                case OperandType::U8: v = 200 - f; break;
                case OperandType::S8: v = -3 - f; break;
                case OperandType::U16: v = 60000 + f; break;
                case OperandType::S16: v = -1000 - f; break;
                case OperandType::S32: v = -2000000000 + f; break;
                case OperandType::Target: v = 0; break;  // the instruction itself
                default: break;
            }
            values.push_back(v);
            line += (first ? " " : ", ") + std::to_string(v);
            first = false;
        }
        // The doubled backslash puts an escape into the source text, so the string is three bytes
        // long. The last, 0x81, is a lead byte in code page 932 without its trail byte, and must
        // survive as a raw byte.
        if (layout->HasString()) line += first ? " \"ab\\x81\"" : ", \"ab\\x81\"";
        std::vector<uint8_t> bytes = Assemble(line + "\n");
        // Fatal, so that the reads below stay inside the bytes.
        ASSERT_EQ(bytes.size(), layout->fixedLength + (layout->HasString() ? 3u : 0u)) << line;
        EXPECT_EQ(bytes[0], code);
        // The length byte covers the fixed part only; the string after it is not counted.
        EXPECT_EQ(bytes[1], layout->fixedLength);
        // Counts separately from f, because values has no entry for the string length field.
        size_t next = 0;
        for (int f = 0; f < layout->fieldCount; ++f) {
            const OperandField& field = layout->fields[f];
            int width = OperandWidth(field.type);
            if (f == layout->stringLength) {
                EXPECT_EQ(ReadLe(bytes, field.position, width, false), 3) << line;
                continue;
            }
            bool isSigned = field.type == OperandType::S8 || field.type == OperandType::S16 ||
                            field.type == OperandType::S32 || field.type == OperandType::Target;
            EXPECT_EQ(ReadLe(bytes, field.position, width, isSigned), values[next++]) << line << " " << field.name;
        }
        if (layout->HasString()) {
            EXPECT_EQ(bytes[layout->fixedLength], 'a');
            EXPECT_EQ(bytes[layout->fixedLength + 2], 0x81);
        }
        InstructionExtent e = MeasureInstruction(bytes.data(), bytes.size(), 0);
        EXPECT_EQ(e.fault, InstructionFault::None) << line;
        EXPECT_EQ(e.next, bytes.size()) << line;
        std::string text = DisassembleScript(bytes);
        // Raw .byte lines would also assemble back to the same bytes, so their absence is what
        // shows that the instruction was really decoded.
        EXPECT_EQ(text.find(".byte"), std::string::npos) << text;
        EXPECT_EQ(Assemble(text), bytes) << text;
    }
}

TEST(ScriptAssembler, LabelsResolveToByteOffsetsAndComeBack) {
    const std::string text =
        "start:\n"
        "    SetVar 3, 1          ; 8 bytes at 0\n"
        "loop: AddVar 3, 1        ; at 8\n"
        "    JumpIfLess 3, 10, loop\n"
        "    JumpIfEqual 3, 10, done\n"
        "    Jump start\n"
        "done:\n"
        "    ChangeScript \"next.s\"\n";
    std::vector<uint8_t> b = Assemble(text);
    // One term for each instruction in order; the last is the 4 fixed bytes of ChangeScript and
    // the 6 characters of its string, with no terminator.
    ASSERT_EQ(b.size(), 8u + 8 + 16 + 16 + 8 + 4 + 6);
    // Targets are absolute offsets from the start of the script. The forward label done is 8 + 8 +
    // 16 + 16 + 8 = 56.
    EXPECT_EQ(ReadLe(b, 16 + 12, 4, true), 8);    // loop
    EXPECT_EQ(ReadLe(b, 32 + 12, 4, true), 56);   // done
    EXPECT_EQ(ReadLe(b, 48 + 4, 4, true), 0);     // start
    EXPECT_EQ(b[56 + 3], 6);
    std::string dis = DisassembleScript(b);
    // Generated labels carry the offset in hexadecimal, so done at 56 comes back as L0038.
    EXPECT_NE(dis.find("L0008:"), std::string::npos) << dis;
    EXPECT_NE(dis.find("JumpIfEqual 3, 10, L0038"), std::string::npos) << dis;
    EXPECT_EQ(Assemble(dis), b);
}

TEST(ScriptAssembler, StringsAreWrittenInCodePage932) {
    // U+3042 is 0x82 0xA0 in code page 932, U+30BD (its trail byte is a backslash) 0x83 0x5C.
    std::vector<uint8_t> b = Assemble("ShowMessage \"\xE3\x81\x82\xE3\x82\xBD\\\\\\\"\\n\\x01\"\n");
    // The length 8 counts bytes after conversion: two characters of two bytes each and four single
    // bytes. The 0x5C after 0x83 belongs to its character and must not be taken for the start of
    // an escape.
    std::vector<uint8_t> expected = {0, 4, 0, 8, 0x82, 0xA0, 0x83, 0x5C, '\\', '"', '\n', 0x01};
    EXPECT_EQ(b, expected);
    std::string dis = DisassembleScript(b);
    EXPECT_NE(dis.find("\xE3\x81\x82\xE3\x82\xBD"), std::string::npos) << dis;
    EXPECT_EQ(Assemble(dis), b);
}

TEST(ScriptAssembler, RejectsBadText) {
    const struct {
        const char* text;
        const char* fragment;
    } cases[] = {
        {"Frobnicate 1\n", "unknown opcode"},
        {"SetVar 1\n", "takes 2 operands"},
        {"SetVar 1, 2, 3\n", "takes 2 operands"},
        {"SetVar 70000, 2\n", "out of range"},
        {"SetMode 256\n", "out of range"},
        {"Jump nowhere\n", "unknown label"},
        {"SetVar x, 1\n", "must be a number"},
        {"ShowMessage 3\n", "is a string"},
        {"ShowMessage \"abc\n", "unterminated"},
        {"a:\na:\n", "defined twice"},
        {"SetVar 1 2\n", "expected ','"},
        {"SetVar 1,, 2\n", "missing operand"},
        {".byte 300\n", ".byte"},
        {"ShowMessage \"\\q\"\n", "escape"},
    };
    for (const auto& c : cases) {
        tooling::AssembleResult r = AssembleScript(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.text << " -> " << r.error;
        // Searching backwards from position 0 can match only there, so this demands that the
        // message begins with the line prefix.
        EXPECT_EQ(r.error.rfind("line ", 0), 0u) << r.error;
    }
    // The length sits in a single byte, so 255 is the longest string that fits and 256 must be
    // refused rather than wrap to 0.
    std::string longText = "ShowMessage \"" + std::string(256, 'x') + "\"\n";
    EXPECT_FALSE(AssembleScript(longText).ok);
    EXPECT_TRUE(AssembleScript("ShowMessage \"" + std::string(255, 'x') + "\"\n").ok);
}

// Any bytes at all survive disassembly and assembly unchanged, including
// instructions with odd length bytes and undecodable tails.
TEST(ScriptAssembler, ArbitraryBytesRoundTrip) {
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 rng(1234);
    for (int round = 0; round < 200; ++round) {
        // Sizes run from 0 to 199, which allows the empty script too.
        std::vector<uint8_t> b(rng() % 200);
        for (uint8_t& x : b) {
            // Mostly small opcodes and plausible lengths so that many decode.
            x = static_cast<uint8_t>(rng() % 4 == 0 ? rng() : rng() % 40);
        }
        std::string dis = DisassembleScript(b);
        EXPECT_EQ(Assemble(dis), b) << dis;
    }
    // The jump carries a length byte of 48 in a 12-byte script and a target of 4, which lies
    // inside the jump itself where no instruction starts. Both must come back unchanged.
    std::vector<uint8_t> oddJump = {13, 0x30, 0, 0, 4, 0, 0, 0, 1, 4, 0, 0};
    EXPECT_EQ(Assemble(DisassembleScript(oddJump)), oddJump);
}

// The next position depends on where the opcode keeps its string length.
TEST(ScriptFileFormat, NextPositionForEachStringLengthPlace) {
    // The next position is the length byte plus the string length: 8 + 3 = 11 in the first case.
    // In the fourth, only the low byte 2 counts, giving 12 + 2 = 14; the whole int32 would reach
    // far past the end.
    const struct {
        std::vector<uint8_t> bytes;
        uint32_t next;
    } cases[] = {
        {{29, 8, 3, 0, 16, 0, 0, 0, 'a', 'b', 'c'}, 11},                 // byte 2
        {{0, 4, 0, 2, 0x82, 0xA0}, 6},                                    // byte 3
        {{34, 8, 0, 1, 0, 0, 0, 5, 'b', 'g', 'm', '0', '1'}, 13},        // byte 7
        {{37, 12, 1, 0, 0xE8, 3, 0, 0, 2, 0xAA, 0xBB, 0xCC, 'x', 'y'}, 14},  // low byte of the int32 at 8
        {{62, 12, 0, 0, 10, 0, 20, 0, 0, 0, 0, 0}, 12},                   // empty string
        {{4, 8, 1, 0, 5, 0, 0, 0}, 8},                                    // no string
    };
    for (const auto& c : cases) {
        InstructionExtent e = MeasureInstruction(c.bytes.data(), c.bytes.size(), 0);
        EXPECT_EQ(e.fault, InstructionFault::None) << int(c.bytes[0]);
        EXPECT_EQ(e.next, c.next) << int(c.bytes[0]);
    }
}

TEST(ScriptFileFormat, FaultsOfInstructionsThatLeaveTheScript) {
    // A short length byte does not excuse missing operands: opcode 4 needs 8 bytes, so 7 are too
    // few even when the byte says 4. The string case needs 4 + 3 = 7 bytes and has 6.
    const struct {
        std::vector<uint8_t> bytes;
        InstructionFault fault;
    } cases[] = {
        {{31, 4, 0, 0}, InstructionFault::UnknownOpcode},
        {{124, 4, 0, 0}, InstructionFault::UnknownOpcode},
        {{4}, InstructionFault::PastEnd},
        {{4, 8, 1, 0, 5, 0, 0}, InstructionFault::PastEnd},         // fixed part cut
        {{4, 4, 1, 0, 5, 0, 0}, InstructionFault::PastEnd},         // operands past a short length byte
        {{4, 1, 1, 0, 5, 0, 0, 0}, InstructionFault::LengthBelow2},
        {{0, 0, 0, 0}, InstructionFault::LengthBelow2},
        {{0, 4, 0, 3, 'a', 'b'}, InstructionFault::StringPastEnd},
        {{13, 0, 0, 0, 0, 0, 0, 0}, InstructionFault::None},        // the jump never uses its length byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeasureInstruction(c.bytes.data(), c.bytes.size(), 0).fault, c.fault)
            << int(c.bytes[0]) << " size " << c.bytes.size();
    }
    std::vector<uint8_t> ok = {1, 4, 0, 0};
    // A position equal to the size is already outside, even though the instruction before it is
    // complete.
    EXPECT_EQ(MeasureInstruction(ok.data(), ok.size(), 4).fault, InstructionFault::PastEnd);
}

}  // namespace
