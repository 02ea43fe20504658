#pragma once
// The 124 script instruction codes and the operand layout of every one.
//
// This table is the one description of the instruction format: the
// interpreter checks instructions against it, the assembler writes them from
// it and the disassembler reads them with it.

#include <cstdint>
#include <string_view>

enum class Opcode : uint8_t {
    ShowMessage = 0,
    EndScript = 1,
    ChangeScript = 2,
    SetMode = 3,
    SetVar = 4,
    AddVar = 5,
    JumpIfEqual = 6,
    JumpIfNotEqual = 7,
    JumpIfGreater = 8,
    JumpIfLess = 9,
    JumpIfGreaterEqual = 10,
    JumpIfLessEqual = 11,
    SetMessageId = 12,
    Jump = 13,
    Wait = 14,
    LoadEventPicture = 15,
    LoadBackground = 16,
    RestoreLayers = 17,
    LoadCharacter = 18,
    DrawCharacter = 19,
    Transition = 20,
    ScreenEffect = 21,
    FillLayer = 22,
    TintLayer = 23,
    PanPicture = 24,
    CopyImageRect = 25,
    CreateImage = 26,
    ShowChoices = 27,
    BeginChoices = 28,
    AddChoice = 29,
    UnlockReplayScene = 30,
    // 31 and 32 are not instructions.
    SetEndingFlag = 33,
    PlayBgm = 34,
    StopBgm = 35,
    FadeOutBgm = 36,
    FadeInBgm = 37,
    DimBgm = 38,
    PlayVoice = 39,
    PlaySe = 40,
    StopSe = 41,
    WaitVoice = 42,
    StopVoice = 43,
    FadeOutSe = 44,
    FadeInSe = 45,
    LoadVoice = 46,
    LoadVoiceDirect = 47,
    LoadSe = 48,
    PlayLoadedVoice = 49,
    PlayLoadedSe = 50,
    SetDay = 51,
    SetParticleLevel = 52,
    Eyecatch = 53,
    RebuildLayer = 54,
    Nop55 = 55,
    Nop56 = 56,
    Nop57 = 57,
    SetSavedFlag = 58,
    JumpIfEndingFlag = 59,
    LoadSprite = 60,
    SetSpriteMotion = 61,
    PositionedText = 62,
    SetParticleKind = 63,
    SetWindowStyle = 64,
    RefreshWindow = 65,
    SetSpriteStart = 66,
    StartSpriteOpacityWave = 67,
    ColourFade = 68,
    WaitSprites = 69,
    ResetSprites = 70,
    StartSprite = 71,
    BakeSprites = 72,
    SetScratchFlag = 73,
    CrossfadeImage = 74,
    Hold = 75,
    RedrawWindow = 76,
    HideWindow = 77,
    ActCard = 78,
    RestoreWindowStrip = 79,
    StartQuake = 80,
    StopQuake = 81,
    StartOverlay = 82,
    StopOverlay = 83,
    WaitClick = 84,
    SetSpriteOpacityWaveStart = 85,
    ClearSprite = 86,
    SetClearFlag = 87,
    LoadSpriteCharacter = 88,
    DayCard = 89,
    MapMove = 90,
    JumpIfMapFlag = 91,
    Search = 92,
    ResetSearch = 93,
    JumpIfSpotVisits = 94,
    InferenceChoice = 95,
    SetPersonName = 96,
    SetPersonPhoto = 97,
    Nop98 = 98,
    SetPersonJob = 99,
    SetPersonRelation = 100,
    SetPersonProfile = 101,
    SetMapPin = 102,
    CheckInferenceCodes = 103,
    SetProofText = 104,
    JumpIfAnswer = 105,
    StartIcon = 106,
    EndIcon = 107,
    InferenceBoard = 108,
    ExcludeCandidate = 109,
    StartCharacterMotion = 110,
    EndCharacterMotion = 111,
    SetPlatesVisible = 112,
    FlashNotebookButton = 113,
    JumpIfAnswerProof = 114,
    SetCorrelationPerson = 115,
    SetCorrelationFace = 116,
    SetCorrelationLink = 117,
    SetProofAttrA = 118,
    SetProofAttrB = 119,
    SetProofAttrC = 120,
    AddDiaryEntry = 121,
    SetCharacterMet = 122,
    LoadBackgroundFixedArea = 123,
};

constexpr int kOpcodeCount = 124;

enum class OperandType : uint8_t {
    U8,
    S8,
    U16,
    S16,
    S32,
    Target,          // int32: byte offset from the start of the script
    StringLength8,   // byte: length of the trailing string
    StringLength32,  // int32 whose low byte is the length of the trailing string
};

// Bytes an operand of the type occupies.
int OperandWidth(OperandType type);

struct OperandField {
    OperandType type;
    uint8_t position;  // counted from the opcode byte
    const char* name;
};

constexpr int kMaxOperandFields = 14;

struct OpcodeLayout {
    uint8_t code;
    const char* name;      // the Opcode enumerator's name
    uint8_t fixedLength;   // the length byte the assembler writes
    uint8_t operandEnd;    // one past the last operand byte the instruction reads (at least 2)
    int8_t stringLength;   // index of the string-length field in fields, -1 without a string
    bool usesLengthByte;   // false for the jump, which never advances by byte 1
    uint8_t fieldCount;
    OperandField fields[kMaxOperandFields];

    bool HasString() const { return stringLength >= 0; }
};

// The layout of an instruction code; null for 31, 32 and codes above 123.
const OpcodeLayout* FindOpcodeLayout(uint8_t code);
// Looks a layout up by its name (exact, case-sensitive); null when unknown.
const OpcodeLayout* FindOpcodeLayoutByName(std::string_view name);
