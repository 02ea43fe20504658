/*
 * Describes the operand layout of each script instruction and finds it by code or by name. The
 * rows of kDefinitions are the source; the first lookup turns them into an array indexed by code,
 * working out the lengths and the place of the string length field. Both lookups then return
 * pointers into that one array, which stays unchanged for the rest of the run. An instruction is
 * therefore added or altered in its row alone, and the derived values follow.
 */
#include "script/OpcodeTable.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

// Short aliases that keep the rows below readable. T is as wide as D, four bytes, but remains a
// type of its own so that a jump target can be told from a plain number.
constexpr OperandType B = OperandType::U8;
constexpr OperandType SB = OperandType::S8;
constexpr OperandType W = OperandType::U16;
constexpr OperandType SW = OperandType::S16;
constexpr OperandType D = OperandType::S32;
constexpr OperandType T = OperandType::Target;
// Both mark the length of a string, not the string itself: L is a one-byte length, LL a four-byte
// one.
constexpr OperandType L = OperandType::StringLength8;
constexpr OperandType LL = OperandType::StringLength32;

// One row of the source table. The field list only refers to its elements, which live as long as
// the static array does; a copy of a Definition does not own them.
struct Definition {
    // Used directly as an array index while the table is built, so it must be below kOpcodeCount,
    // and no two rows may share it.
    uint8_t code;
    const char* name;
    // Positions are byte offsets from the start of the instruction. The operands begin at 2 or
    // later, and bytes between them may be left undescribed, as in RestoreLayers, whose only field
    // is at 6.
    std::initializer_list<OperandField> fields;
    // A nonzero value replaces the computed length. StopQuake needs this: with no operands it
    // would come out as 4, but its row says 8.
    uint8_t fixedLength = 0;  // 0: the operands rounded up to whole 32-bit words
};

// One row per instruction, operands in the order of their positions.
const Definition kDefinitions[] = {
    {0, "ShowMessage", {{L, 3, "length"}}},
    {1, "EndScript", {}},
    {2, "ChangeScript", {{L, 3, "length"}}},
    {3, "SetMode", {{B, 2, "mode"}}},
    {4, "SetVar", {{W, 2, "variable"}, {D, 4, "value"}}},
    {5, "AddVar", {{W, 2, "variable"}, {D, 4, "value"}}},
    {6, "JumpIfEqual", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {7, "JumpIfNotEqual", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {8, "JumpIfGreater", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {9, "JumpIfLess", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {10, "JumpIfGreaterEqual", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {11, "JumpIfLessEqual", {{D, 4, "variable"}, {D, 8, "value"}, {T, 12, "target"}}},
    {12, "SetMessageId", {{D, 4, "id"}}},
    {13, "Jump", {{T, 4, "target"}}},
    {14, "Wait", {{D, 4, "duration"}}},
    {15, "LoadEventPicture", {{SB, 2, "slot"}, {L, 3, "length"}}},
    {16, "LoadBackground", {{SB, 2, "slot"}, {L, 3, "length"}}},
    {17, "RestoreLayers", {{W, 6, "variant"}}},
    {18, "LoadCharacter", {{SB, 2, "slot"}, {L, 3, "length"}}},
    {19, "DrawCharacter", {{SB, 2, "slot"}, {B, 3, "drawArg"}, {SW, 4, "centreX"}, {SW, 6, "y"}}},
    {20, "Transition", {{B, 2, "type"}, {D, 4, "duration"}}},
    {21, "ScreenEffect", {{B, 2, "kind"}, {D, 4, "duration"}}},
    {22, "FillLayer", {{B, 2, "slot"}, {D, 4, "colour"}}},
    {23, "TintLayer", {{B, 4, "alpha"}, {B, 5, "red"}, {B, 6, "green"}, {B, 7, "blue"}}},
    {24, "PanPicture",
     {{B, 2, "slot"}, {B, 3, "easing"}, {B, 4, "fadeMode"}, {SW, 8, "fromX"}, {SW, 10, "fromY"},
      {SW, 12, "toX"}, {SW, 14, "toY"}, {D, 16, "duration"}}},
    {25, "CopyImageRect",
     {{B, 2, "destSlot"}, {SW, 4, "destX"}, {SW, 6, "destY"}, {B, 8, "sourceSlot"}, {SW, 12, "sourceX"},
      {SW, 14, "sourceY"}, {SW, 16, "width"}, {SW, 18, "height"}}},
    {26, "CreateImage", {{B, 2, "slot"}, {W, 4, "width"}, {W, 6, "height"}}},
    {27, "ShowChoices", {{B, 2, "choiceSet"}}},
    {28, "BeginChoices", {}},
    {29, "AddChoice", {{L, 2, "length"}, {T, 4, "target"}}},
    {30, "UnlockReplayScene", {{B, 3, "index"}}},
    {33, "SetEndingFlag", {{SB, 2, "ending"}}},
    {34, "PlayBgm", {{B, 3, "loop"}, {L, 7, "length"}}},
    {35, "StopBgm", {}},
    {36, "FadeOutBgm", {{B, 3, "unused"}, {D, 4, "duration"}}},
    {37, "FadeInBgm", {{B, 2, "loop"}, {D, 4, "duration"}, {LL, 8, "length"}}},
    {38, "DimBgm", {}},
    {39, "PlayVoice", {{B, 3, "loop"}, {L, 7, "length"}}},
    {40, "PlaySe", {{B, 2, "channel"}, {B, 3, "loop"}, {L, 7, "length"}}},
    {41, "StopSe", {{B, 2, "channel"}}},
    {42, "WaitVoice", {{B, 2, "voice"}}},
    {43, "StopVoice", {{B, 2, "voice"}}},
    {44, "FadeOutSe", {{B, 2, "channel"}, {B, 3, "unused"}, {D, 4, "duration"}}},
    {45, "FadeInSe", {{B, 2, "channel"}, {B, 3, "loop"}, {D, 4, "duration"}, {LL, 8, "length"}}},
    {46, "LoadVoice", {{B, 2, "voice"}, {L, 7, "length"}}},
    {47, "LoadVoiceDirect", {{B, 2, "voice"}, {L, 7, "length"}}},
    {48, "LoadSe", {{B, 2, "channel"}, {L, 7, "length"}}},
    {49, "PlayLoadedVoice", {{B, 2, "voice"}, {B, 3, "volumeIndex"}}},
    {50, "PlayLoadedSe", {{B, 2, "channel"}, {B, 3, "loop"}}},
    {51, "SetDay", {{SB, 3, "day"}}},
    {52, "SetParticleLevel", {{B, 3, "level"}}},
    {53, "Eyecatch", {{B, 3, "variant"}}},
    {54, "RebuildLayer", {{B, 2, "slot"}}},
    {55, "Nop55", {}},
    {56, "Nop56", {}},
    {57, "Nop57", {}},
    {58, "SetSavedFlag", {{B, 2, "mark"}}},
    {59, "JumpIfEndingFlag", {{SB, 2, "ending"}, {T, 4, "target"}}},
    {60, "LoadSprite", {{SB, 2, "slot"}, {L, 3, "length"}}},
    {61, "SetSpriteMotion",
     {{B, 2, "slot"}, {B, 3, "kind"}, {SW, 4, "destX"}, {SW, 6, "destY"}, {SW, 8, "destWidth"},
      {SW, 10, "destHeight"}, {SW, 12, "sourceX"}, {SW, 14, "sourceY"}, {SW, 16, "sourceWidth"},
      {SW, 18, "sourceHeight"}, {D, 20, "easeSpan"}, {D, 24, "toAngle"}, {D, 28, "duration"}}},
    {62, "PositionedText", {{SW, 4, "x"}, {SW, 6, "y"}, {LL, 8, "length"}}},
    {63, "SetParticleKind", {{B, 3, "kind"}}},
    {64, "SetWindowStyle", {{B, 2, "style"}}},
    {65, "RefreshWindow", {}},
    {66, "SetSpriteStart",
     {{B, 2, "slot"}, {B, 3, "rule"}, {SW, 4, "destX"}, {SW, 6, "destY"}, {SW, 8, "destWidth"},
      {SW, 10, "destHeight"}, {SW, 12, "sourceX"}, {SW, 14, "sourceY"}, {SW, 16, "sourceWidth"},
      {SW, 18, "sourceHeight"}, {D, 20, "angle"}, {D, 24, "fromAngle"}, {D, 28, "delay"}}},
    {67, "StartSpriteOpacityWave", {{B, 2, "slot"}, {D, 4, "toAngle"}, {SW, 8, "peakOpacity"}, {D, 12, "duration"}}},
    {68, "ColourFade",
     {{B, 2, "slot"}, {D, 4, "duration"}, {B, 8, "alpha"}, {B, 9, "red"}, {B, 10, "green"}, {B, 11, "blue"}}},
    {69, "WaitSprites", {{B, 2, "unused"}, {D, 4, "timeout"}}},
    {70, "ResetSprites", {}},
    {71, "StartSprite", {{B, 2, "slot"}}},
    {72, "BakeSprites", {{SB, 2, "lastSlot"}}},
    {73, "SetScratchFlag", {{B, 3, "flag"}, {D, 4, "unused"}}},
    {74, "CrossfadeImage", {{B, 2, "slot"}, {B, 3, "drawArg"}, {D, 4, "duration"}}},
    {75, "Hold", {{B, 2, "slot"}, {B, 3, "type"}, {D, 4, "duration"}}},
    {76, "RedrawWindow", {}},
    {77, "HideWindow", {{D, 4, "duration"}}},
    {78, "ActCard", {{B, 2, "act"}}},
    {79, "RestoreWindowStrip", {}},
    {80, "StartQuake", {{B, 2, "mode"}, {B, 3, "repeat"}, {SW, 4, "amplitude"}, {D, 8, "period"}}},
    {81, "StopQuake", {}, 8},
    {82, "StartOverlay", {{B, 2, "kind"}}},
    {83, "StopOverlay", {}},
    {84, "WaitClick", {}},
    {85, "SetSpriteOpacityWaveStart", {{B, 2, "slot"}, {D, 4, "fromAngle"}, {SW, 8, "baseOpacity"}}},
    {86, "ClearSprite", {{SB, 2, "slot"}}},
    {87, "SetClearFlag", {{B, 2, "value"}}},
    {88, "LoadSpriteCharacter", {{SB, 2, "slot"}, {L, 3, "length"}}},
    {89, "DayCard", {}},
    {90, "MapMove", {{B, 2, "period"}, {B, 3, "keepVisited"}}},
    {91, "JumpIfMapFlag", {{T, 4, "target"}}},
    {92, "Search", {{B, 2, "scene"}}},
    {93, "ResetSearch", {}},
    {94, "JumpIfSpotVisits", {{SB, 2, "counter"}, {SB, 3, "count"}, {T, 4, "target"}}},
    {95, "InferenceChoice", {{B, 2, "question"}}},
    {96, "SetPersonName", {{B, 2, "person"}, {B, 3, "value"}}},
    {97, "SetPersonPhoto", {{B, 2, "person"}, {B, 3, "value"}}},
    {98, "Nop98", {}},
    {99, "SetPersonJob", {{B, 2, "person"}, {B, 3, "value"}}},
    {100, "SetPersonRelation", {{B, 2, "person"}, {B, 3, "value"}}},
    {101, "SetPersonProfile", {{B, 2, "person"}, {B, 3, "version"}}},
    {102, "SetMapPin", {{B, 2, "pin"}, {B, 3, "value"}}},
    {103, "CheckInferenceCodes", {}},
    {104, "SetProofText", {{B, 2, "proof"}, {B, 3, "version"}}},
    {105, "JumpIfAnswer", {{SB, 2, "answer"}, {SB, 3, "id"}, {T, 4, "target"}}},
    {106, "StartIcon",
     {{B, 2, "slot"}, {B, 3, "effect"}, {SW, 4, "x"}, {SW, 6, "y"}, {SW, 8, "width"}, {SW, 10, "height"},
      {D, 12, "duration"}}},
    {107, "EndIcon", {{B, 2, "slot"}}},
    {108, "InferenceBoard", {{B, 2, "question"}}},
    {109, "ExcludeCandidate", {{B, 2, "person"}}},
    {110, "StartCharacterMotion",
     {{SB, 2, "slot"}, {B, 3, "kind"}, {SW, 4, "fromX"}, {SW, 6, "unused"}, {SW, 8, "toX"}, {SW, 10, "unused2"},
      {SW, 12, "fromAlpha"}, {SW, 14, "toAlpha"}, {D, 16, "duration"}}},
    {111, "EndCharacterMotion", {{SB, 2, "slot"}}},
    {112, "SetPlatesVisible", {{B, 2, "value"}}},
    {113, "FlashNotebookButton", {}},
    {114, "JumpIfAnswerProof", {{SB, 2, "answer"}, {SB, 3, "proof"}, {SB, 4, "level"}, {T, 8, "target"}}},
    {115, "SetCorrelationPerson", {{B, 2, "slot"}}},
    {116, "SetCorrelationFace", {{B, 2, "slot"}, {B, 3, "face"}, {B, 4, "label"}}},
    {117, "SetCorrelationLink", {{B, 2, "link"}, {B, 3, "label"}}},
    {118, "SetProofAttrA", {{B, 2, "proof"}, {B, 3, "row"}}},
    {119, "SetProofAttrB", {{B, 2, "proof"}, {B, 3, "row"}}},
    {120, "SetProofAttrC", {{B, 2, "proof"}, {B, 3, "row"}}},
    {121, "AddDiaryEntry", {{B, 2, "day"}, {B, 3, "version"}}},
    {122, "SetCharacterMet", {{B, 2, "character"}, {B, 3, "value"}}},
    {123, "LoadBackgroundFixedArea", {{SB, 2, "slot"}, {L, 3, "length"}}},
};

// Indexed by instruction code. Codes without a row, such as 31 and 32, keep present false and an
// unfilled layout, so present has to be tested before a layout is used.
struct Table {
    std::array<OpcodeLayout, kOpcodeCount> layouts{};
    std::array<bool, kOpcodeCount> present{};
};

const Table& BuiltTable() {
    // Built once, on the first call; as a static it outlives the call, which is why the lookups
    // can hand out pointers into it.
    static const Table table = [] {
        Table t;
        for (const Definition& d : kDefinitions) {
            // The layout is filled in place and its field count is not reset, so a second row with
            // the same code would append its fields to those of the first.
            OpcodeLayout& layout = t.layouts[d.code];
            layout.code = d.code;
            layout.name = d.name;
            // Stays -1 for an instruction that carries no string.
            layout.stringLength = -1;
            // Jump is the single exception; each other instruction is marked as using its length
            // byte.
            layout.usesLengthByte = d.code != static_cast<uint8_t>(Opcode::Jump);
            // Starting at 2 counts the two bytes before the first possible operand, even when
            // there are no operands.
            int end = 2;
            for (const OperandField& f : d.fields) {
                // Records the index of the field in the list, not its byte position, and so must
                // come before the count goes up. For LoadSprite the result is 1, though the length
                // byte is at position 3. Were a row to have two length fields, the later would
                // win.
                if (f.type == OperandType::StringLength8 || f.type == OperandType::StringLength32)
                    layout.stringLength = static_cast<int8_t>(layout.fieldCount);
                // The count is not checked here. The longest rows, SetSpriteMotion and
                // SetSpriteStart, have 13 fields, so the layout needs room for at least that many.
                layout.fields[layout.fieldCount++] = f;
                // Keeps the furthest end reached, so gaps are included and the result does not
                // depend on the order of the fields.
                end = std::max(end, f.position + OperandWidth(f.type));
            }
            layout.operandEnd = static_cast<uint8_t>(end);
            // Rounds up to a multiple of four. SetCorrelationFace ends at 5, giving (5 + 3) / 4 *
            // 4 = 8; SetSpriteOpacityWaveStart ends at 10, giving 12; an instruction without
            // operands ends at 2, giving 4. For instructions with a string this covers the length
            // field but not the characters.
            layout.fixedLength = d.fixedLength ? d.fixedLength : static_cast<uint8_t>(std::max(4, (end + 3) / 4 * 4));
            t.present[d.code] = true;
        }
        return t;
    }();
    return table;
}

}  // namespace

// Width in bytes of the operand as stored in the instruction. For the string types it is the width
// of the length field. The table builder derives operand ends from it, so a wrong width here would
// also shift the fixed lengths.
int OperandWidth(OperandType type) {
    switch (type) {
        case OperandType::U8:
        case OperandType::S8:
        case OperandType::StringLength8: return 1;
        case OperandType::U16:
        case OperandType::S16: return 2;
        case OperandType::S32:
        case OperandType::Target:
        case OperandType::StringLength32: return 4;
    }
    // Reached only by a value that is none of the listed types. With no default case in the
    // switch, compilers can warn when a new type is left out.
    return 1;
}

// Returns null for a code that has no row, so callers must check the result before reading the
// layout.
const OpcodeLayout* FindOpcodeLayout(uint8_t code) {
    const Table& t = BuiltTable();
    // The range test comes first because present has only kOpcodeCount entries, while a byte can
    // hold up to 255.
    if (code >= kOpcodeCount || !t.present[code]) return nullptr;
    return &t.layouts[code];
}

// Walks the codes in ascending order and compares whole names, with regard to case: "Jump" finds
// code 13 and none of the JumpIf instructions. An unknown name gives null.
const OpcodeLayout* FindOpcodeLayoutByName(std::string_view name) {
    const Table& t = BuiltTable();
    for (int code = 0; code < kOpcodeCount; ++code)
        if (t.present[code] && name == t.layouts[code].name) return &t.layouts[code];
    return nullptr;
}
