/*
 * Loads a script, runs it one instruction at a time and implements its control flow, variables and
 * click wait. LoadScript reads the bytes, ResetScriptBuffer decodes them into a buffer the engine
 * owns, and scriptBase, scriptIp and resumePoint all point into that buffer. StepScript measures
 * the instruction at scriptIp, calls its handler through a table indexed by opcode and moves
 * scriptIp to the pointer the handler returns: the next instruction, a jump target, or null after
 * a fault. Handlers that need several frames set gSceneManager->mode and return at once. Errors
 * end in FailScript, which stops the interpreter, and the next StepScript call then leaves for the
 * title or the replay gallery.
 */
#include "script/SceneEngine.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/Stage.h"

SceneEngine* gSceneEngine = nullptr;

Image* gWindowBaseImage = nullptr;
Image* gTextLayerTemplate = nullptr;
Image* gWindowFrameImage = nullptr;
Image* gTextLayerImage = nullptr;
Image* gSpeakerNameCellsImage = nullptr;
Image* gNamePlateFrameImage = nullptr;
Image* gNamePlateBaseImage = nullptr;
Image* gNamePlateCopyImage = nullptr;
Image* gAreaPlateFrameImage = nullptr;
Image* gAreaPlateBaseImage = nullptr;
Image* gDayCellsImage = nullptr;
Image* gAreaCellsImage = nullptr;
Image* gAreaPlateMarkImage = nullptr;
Image* gButtonBarImage = nullptr;
Image* gWindowPartsImage = nullptr;
Image* gClickWaitIconImage = nullptr;
Image* gClickWaitCellsImage = nullptr;
Image* gChoiceBaseImage = nullptr;
Image* gIconImage = nullptr;
Image* gInlineIconImage = nullptr;
Image* gChoicePartsImage = nullptr;
Image* gSpriteImages[kSpriteSlotTotal] = {};
Image* gSpriteWorkImage = nullptr;
Image* gCharacterImages[kCharacterImageCount] = {};
Image* gWindowCopyImage = nullptr;
Image* gMotionSnapshot = nullptr;
Image* gOverlayImage = nullptr;
Image* gLayerShadeImage = nullptr;
Image* gParticleImage = nullptr;

// Buttons are numbered from 1. SetButtonTables leaves entry 0 of these tables at zero, which is
// why each has one entry more than there are buttons.
CellRect gWindowPartCells[kWindowButtonCount + 1] = {};
Rect32 gWindowButtonHotRects[kWindowButtonCount + 1] = {};
Rect32 gWindowButtonCellRects[kWindowButtonCount + 1] = {};
Rect32 gFullScreenButtonHotRects[kFullScreenButtonCount + 1] = {};
Rect32 gFullScreenButtonCellRects[kFullScreenButtonCount + 1] = {};
CellRect gFullScreenButtonCells[kFullScreenButtonCount + 1] = {};

namespace {

// Geometry of the window buttons: hit rectangle, highlight place, cell.
struct ButtonGeometry {
    Rect32 hot;
    // Top-left corner of the highlight on screen. Its right and bottom edges are not stored but
    // derived from the cell's size in SetButtonTables.
    int32_t cellLeft, cellTop;
    CellRect cell;
};

constexpr ButtonGeometry kWindowButtons[kWindowButtonCount] = {
    {{740, 464, 779, 480}, 730, 458, {0, 0, 68, 30}},      // skip
    {{737, 489, 783, 504}, 730, 482, {68, 0, 68, 30}},     // auto
    {{737, 512, 782, 526}, 730, 504, {136, 0, 68, 30}},    // save
    {{737, 534, 782, 549}, 730, 528, {204, 0, 68, 30}},    // load
    {{740, 556, 792, 572}, 730, 550, {272, 0, 68, 30}},    // settings
    {{740, 578, 778, 595}, 730, 570, {340, 0, 68, 30}},    // exit menu
    {{687, 492, 703, 503}, 687, 492, {76, 30, 16, 11}},    // hide window
    {{687, 505, 703, 516}, 687, 505, {92, 30, 16, 11}},    // backlog
    {{687, 518, 703, 529}, 687, 518, {108, 30, 16, 11}},   // voice replay
    {{737, 405, 780, 453}, 728, 400, {472, 0, 64, 62}},    // notebook
};

// The cells form one column 46 wide, so each cell's top is the sum of the heights above it: 0, 40,
// 76, 112, 146 and so on. Changing one height moves the tops of the cells after it.
constexpr ButtonGeometry kFullScreenButtons[kFullScreenButtonCount] = {
    {{757, 402, 775, 426}, 742, 394, {0, 0, 46, 40}},   {{753, 440, 780, 458}, 742, 432, {0, 40, 46, 36}},
    {{755, 471, 779, 490}, 742, 462, {0, 76, 46, 36}},  {{755, 504, 778, 522}, 742, 496, {0, 112, 46, 34}},
    {{751, 532, 782, 555}, 742, 526, {0, 146, 46, 36}}, {{757, 562, 774, 586}, 742, 554, {0, 182, 46, 42}},
    {{757, 329, 773, 340}, 742, 320, {0, 224, 46, 30}}, {{757, 353, 773, 364}, 742, 344, {0, 254, 46, 30}},
    {{757, 377, 773, 388}, 742, 368, {0, 284, 46, 30}},
};

constexpr int16_t kCursorPathX[39] = {513, 513, 514, 514, 515, 516, 517, 517, 518, 519, 519, 519, 519,
                                      519, 518, 518, 517, 516, 515, 514, 513, 512, 511, 510, 509, 508,
                                      507, 507, 507, 507, 507, 507, 507, 508, 509, 510, 511, 512, 513};
constexpr int16_t kCursorPathY[39] = {445, 444, 443, 442, 441, 441, 441, 441, 442, 443, 444, 445, 446,
                                      447, 448, 448, 449, 449, 449, 449, 449, 449, 449, 448, 447, 447,
                                      446, 445, 444, 443, 442, 441, 440, 439, 438, 437, 436, 436, 435};
// Only the ends of the opacity curve are listed. The constructor fills the stretch between head
// and tail with 255, so the lengths here must agree with the offsets used there.
constexpr uint8_t kCursorPathAlphaHead[5] = {0, 32, 64, 128, 196};
constexpr uint8_t kCursorPathAlphaTail[6] = {224, 196, 160, 98, 64, 32};
constexpr int16_t kBounceY[34] = {478, 478, 478, 478, 478, 478, 478, 478, 477, 476, 475, 475,
                                  476, 477, 478, 479, 480, 481, 482, 482, 481, 480, 479, 478,
                                  478, 478, 478, 478, 478, 478, 478, 478, 478, 478};
constexpr uint8_t kBounceAlphaHead[8] = {0, 0, 32, 64, 96, 128, 196, 224};
constexpr uint8_t kBounceAlphaTail[10] = {224, 198, 128, 96, 64, 32, 0, 0, 0, 0};

// Turns the zero-based geometry lists into the one-based global tables: button n comes from entry
// n - 1.
void SetButtonTables() {
    for (int n = 1; n <= kWindowButtonCount; ++n) {
        const ButtonGeometry& g = kWindowButtons[n - 1];
        gWindowButtonHotRects[n] = g.hot;
        // Left and top plus the cell size give right and bottom. The first window button has its
        // highlight at 730, 458 and a 68 by 30 cell, so its rectangle is 730, 458, 798, 488.
        gWindowButtonCellRects[n] = {g.cellLeft, g.cellTop, g.cellLeft + g.cell.width, g.cellTop + g.cell.height};
        gWindowPartCells[n] = g.cell;
    }
    for (int n = 1; n <= kFullScreenButtonCount; ++n) {
        const ButtonGeometry& g = kFullScreenButtons[n - 1];
        gFullScreenButtonHotRects[n] = g.hot;
        gFullScreenButtonCellRects[n] = {g.cellLeft, g.cellTop, g.cellLeft + g.cell.width, g.cellTop + g.cell.height};
        gFullScreenButtonCells[n] = g.cell;
    }
}

// Takes the pointer by reference so that it is null afterwards. Deleting null does nothing, so a
// text that was never set, or was already freed, may be passed.
void FreeText(char*& p) {
    delete[] p;
    p = nullptr;
}

const char* CurrentScriptName() { return gSceneManager ? gSceneManager->scriptName : ""; }

void ShowScriptError(const char* text) { platform::ShowMessageBox(text, "Erorr", platform::kMbOk); }

}  // namespace

SceneEngine::SceneEngine(platform::Window* window) : hwnd(window) {
    // Every field starts at zero through its initialiser, except the two the
    // record gives a value of 1 (platesVisible, particleLevel).
    BuildPictures();
    SetButtonTables();
    BuildTrigonometry();
    // The three cursor path arrays need room for 40 entries: 39 come from the tables and index 39
    // is written separately below.
    std::copy(std::begin(kCursorPathX), std::end(kCursorPathX), cursorPathX);
    std::copy(std::begin(kCursorPathY), std::end(kCursorPathY), cursorPathY);
    std::copy(std::begin(kCursorPathAlphaHead), std::end(kCursorPathAlphaHead), cursorPathAlpha);
    // 5 head values, 28 entries of 255 (indices 5 to 32) and 6 tail values add up to the 39 frames
    // of the path.
    std::fill(cursorPathAlpha + 5, cursorPathAlpha + 33, uint8_t{255});
    std::copy(std::begin(kCursorPathAlphaTail), std::end(kCursorPathAlphaTail), cursorPathAlpha + 33);
    std::copy(std::begin(kBounceY), std::end(kBounceY), bounceY);
    std::copy(std::begin(kBounceAlphaHead), std::end(kBounceAlphaHead), bounceAlpha);
    // Same scheme for the bounce: 8 head values, 16 entries of 255 (indices 8 to 23) and 10 tail
    // values make 34 frames.
    std::fill(bounceAlpha + 8, bounceAlpha + 24, uint8_t{255});
    std::copy(std::begin(kBounceAlphaTail), std::end(kBounceAlphaTail), bounceAlpha + 24);
    // The skip marker's last frame lies past its 39 entries: it shows the
    // first entries of the tables that follow (x 445, y 478, opacity 0).
    cursorPathX[39] = kCursorPathY[0];
    cursorPathY[39] = kBounceY[0];
    cursorPathAlpha[39] = 0;
    sceneRect = kClientRect;
    CreateBlendOps();
}

SceneEngine::~SceneEngine() {
    FreeText(inferenceTextPage);
    delete[] scriptBuffer;
    // These pointers share one allocation, the one just deleted. Only scriptBuffer owns it, so the
    // others are cleared with it and never deleted themselves.
    scriptBuffer = scriptBase = scriptIp = resumePoint = nullptr;
    FreeText(currentMessage);
    FreeText(speakerName);
    FreeText(bgmName);
    for (char*& text : choiceTexts) FreeText(text);
    DeletePictures();
    // The blend operations are reached through a global but end with the engine, so nothing may
    // use gBlendOps after this destructor has run.
    delete gBlendOps;
    gBlendOps = nullptr;
}

// Keeps its own copy of the text. The old message is freed before the new one is read, so text
// must not point into currentMessage.
void SceneEngine::SetCurrentMessage(const char* text) {
    FreeText(currentMessage);
    size_t length = std::strlen(text);
    // The trailing () zero-fills the array. That supplies the terminator, since the copy below
    // moves only the characters.
    currentMessage = new char[length + 1]();
    std::memcpy(currentMessage, text, length);
}

void SceneEngine::ClearBgmName() { FreeText(bgmName); }

// A string_view need not end in a null byte, so the terminator is written by hand. The name must
// not be a view of bgmName itself, which is freed first.
void SceneEngine::SetBgmName(std::string_view name) {
    FreeText(bgmName);
    bgmName = new char[name.size() + 1];
    std::memcpy(bgmName, name.data(), name.size());
    bgmName[name.size()] = '\0';
}

// ---------------------------------------------------------------------------
// Loading

uint8_t* SceneEngine::LoadScript(const char* name) {
    sceneRect = kClientRect;
    size_t nameLength = std::strlen(name);
    // Checked before anything is stored, so a refused name leaves scriptName and the loaded buffer
    // as they were, although the interpreter still stops.
    if (nameLength >= kScriptNameLimit) {
        // SceneManager::scriptName (and the save image) holds 127 bytes.
        char text[200];
        std::snprintf(text, sizeof text, "Script name too long\n%.64s...", name);
        FailScript(text);
        return nullptr;
    }
    if (gSceneManager) {
        // Clearing the whole field first leaves the copied name terminated and removes the rest of
        // a longer old name. For the same reason name must not point at scriptName itself.
        std::memset(gSceneManager->scriptName, 0, sizeof gSceneManager->scriptName);
        std::memcpy(gSceneManager->scriptName, name, nameLength);
    }
    std::vector<uint8_t> bytes;
    if (!ReadScriptFile(name, bytes)) {
        // Installs an empty script in place of the old one, so scriptIp no longer points into the
        // previous script. This has to come before FailScript, because ResetScriptBuffer clears
        // scriptFailed and would wipe out the failure.
        ResetScriptBuffer(nullptr, 0);
        char text[200];
        std::snprintf(text, sizeof text, "Script not found\n%s", name);
        FailScript(text);
        return nullptr;
    }
    return InstallScript(name, bytes.data(), bytes.size()) ? scriptBase : nullptr;
}

// Takes the bytes in their stored, still encoded form. The name serves only the error message. An
// empty script counts as a failure: the box is shown, the interpreter stays stopped and the result
// is false.
bool SceneEngine::InstallScript(const char* name, const uint8_t* stored, size_t size) {
    ResetScriptBuffer(stored, size);
    if (scriptSize == 0) {
        char text[200];
        std::snprintf(text, sizeof text, "Empty script\n%.127s", name);
        FailScript(text);
        return false;
    }
    return true;
}

// Replaces the script and rewinds to its first byte. Pointers into the old buffer become invalid
// here, and stored must not point into it, since the old buffer is freed before the copy.
void SceneEngine::ResetScriptBuffer(const uint8_t* stored, size_t size) {
    // Leaves room for the extra byte: at the cap, size + 1 is INT32_MAX, so sizes and offsets
    // still fit the int32 fields.
    size = std::min<size_t>(size, INT32_MAX - 1);
    delete[] scriptBuffer;
    scriptSize = static_cast<int32_t>(size);
    // The extra zero byte ends a string that reaches the last byte of the script. It also keeps
    // scriptBase a real pointer when the script is empty.
    scriptBuffer = new uint8_t[size + 1]();
    if (size && stored) std::memcpy(scriptBuffer, stored, size);
    // Decoding works on the engine's copy, so the caller's bytes stay unchanged.
    ScriptFile::Complement(scriptBuffer, size);  // the extra byte stays 0
    scriptBase = scriptIp = resumePoint = scriptBuffer;
    // A script without bytes cannot run: the interpreter stays stopped on it.
    scriptStopped = size == 0;
    scriptFailed = 0;
}

// ---------------------------------------------------------------------------
// The interpreter

namespace {

using Handler = uint8_t* (SceneEngine::*)(uint8_t*);

// Maps each opcode to the member function that carries it out. Entries 31 and 32 stay null and the
// callers do not test for that, so the table may only be indexed with a code that
// MeasureInstruction has accepted. A new opcode needs an entry here as well as a layout.
struct HandlerTable {
    Handler handlers[kOpcodeCount] = {};
    HandlerTable() {
        Handler* h = handlers;
        h[0] = &SceneEngine::ShowMessage;
        h[1] = &SceneEngine::EndScript;
        h[2] = &SceneEngine::ChangeScript;
        h[3] = &SceneEngine::SetMode;
        h[4] = &SceneEngine::SetVar;
        h[5] = &SceneEngine::AddVar;
        // The six comparing jumps share one handler, which reads the opcode again to choose the
        // comparison.
        for (int c = 6; c <= 11; ++c) h[c] = &SceneEngine::JumpIfCompare;
        h[12] = &SceneEngine::SetMessageId;
        h[13] = &SceneEngine::Jump;
        h[14] = &SceneEngine::Wait;
        h[15] = &SceneEngine::LoadEventPicture;
        h[16] = &SceneEngine::LoadBackground;
        h[17] = &SceneEngine::RestoreLayers;
        h[18] = &SceneEngine::LoadCharacter;
        h[19] = &SceneEngine::DrawCharacter;
        h[20] = &SceneEngine::Transition;
        h[21] = &SceneEngine::ScreenEffect;
        h[22] = &SceneEngine::FillLayer;
        h[23] = &SceneEngine::TintLayer;
        h[24] = &SceneEngine::PanPicture;
        h[25] = &SceneEngine::CopyImageRect;
        h[26] = &SceneEngine::CreateImage;
        h[27] = &SceneEngine::ShowChoices;
        h[28] = &SceneEngine::BeginChoices;
        h[29] = &SceneEngine::AddChoice;
        h[30] = &SceneEngine::UnlockReplayScene;
        h[33] = &SceneEngine::SetEndingFlag;
        h[34] = &SceneEngine::PlayBgm;
        h[35] = &SceneEngine::StopBgm;
        h[36] = &SceneEngine::FadeOutBgm;
        h[37] = &SceneEngine::FadeInBgm;
        h[38] = &SceneEngine::DimBgm;
        h[39] = &SceneEngine::PlayVoice;
        h[40] = &SceneEngine::PlaySe;
        h[41] = &SceneEngine::StopSe;
        h[42] = &SceneEngine::WaitVoice;
        h[43] = &SceneEngine::StopVoiceInstruction;
        h[44] = &SceneEngine::FadeOutSe;
        h[45] = &SceneEngine::FadeInSe;
        h[46] = &SceneEngine::LoadVoice;
        h[47] = &SceneEngine::LoadVoiceDirect;
        h[48] = &SceneEngine::LoadSe;
        h[49] = &SceneEngine::PlayLoadedVoice;
        h[50] = &SceneEngine::PlayLoadedSe;
        h[51] = &SceneEngine::SetDay;
        h[52] = &SceneEngine::SetParticleLevel;
        h[53] = &SceneEngine::Eyecatch;
        h[54] = &SceneEngine::RebuildLayer;
        h[55] = h[56] = h[57] = h[98] = &SceneEngine::DoNothing;
        h[58] = &SceneEngine::SetSavedFlag;
        h[59] = &SceneEngine::JumpIfEndingFlag;
        h[60] = &SceneEngine::LoadSprite;
        h[61] = &SceneEngine::SetSpriteMotion;
        h[62] = &SceneEngine::ShowPositionedText;
        h[63] = &SceneEngine::SetParticleKind;
        h[64] = &SceneEngine::SetWindowStyle;
        h[65] = &SceneEngine::RefreshWindow;
        h[66] = &SceneEngine::SetSpriteStart;
        h[67] = &SceneEngine::StartSpriteOpacityWave;
        h[68] = &SceneEngine::ColourFade;
        h[69] = &SceneEngine::WaitSprites;
        h[70] = &SceneEngine::ResetSprites;
        h[71] = &SceneEngine::StartSprite;
        h[72] = &SceneEngine::BakeSprites;
        h[73] = &SceneEngine::SetScratchFlag;
        h[74] = &SceneEngine::CrossfadeImage;
        h[75] = &SceneEngine::Hold;
        h[76] = &SceneEngine::RedrawWindow;
        h[77] = &SceneEngine::HideWindow;
        h[78] = &SceneEngine::ActCard;
        h[79] = &SceneEngine::RestoreWindowStrip;
        h[80] = &SceneEngine::StartQuake;
        h[81] = &SceneEngine::StopQuake;
        h[82] = &SceneEngine::StartOverlay;
        h[83] = &SceneEngine::StopOverlay;
        h[84] = &SceneEngine::WaitClick;
        h[85] = &SceneEngine::SetSpriteOpacityWaveStart;
        h[86] = &SceneEngine::ClearSprite;
        h[87] = &SceneEngine::SetClearFlag;
        h[88] = &SceneEngine::LoadSpriteCharacter;
        h[89] = &SceneEngine::DayCard;
        h[90] = &SceneEngine::MapMove;
        h[91] = &SceneEngine::JumpIfMapFlag;
        h[92] = &SceneEngine::Search;
        h[93] = &SceneEngine::ResetSearch;
        h[94] = &SceneEngine::JumpIfSpotVisits;
        h[95] = &SceneEngine::InferenceChoice;
        h[96] = &SceneEngine::SetPersonName;
        h[97] = &SceneEngine::SetPersonPhoto;
        h[99] = &SceneEngine::SetPersonJob;
        h[100] = &SceneEngine::SetPersonRelation;
        h[101] = &SceneEngine::SetPersonProfile;
        h[102] = &SceneEngine::SetMapPin;
        h[103] = &SceneEngine::CheckInferenceCodes;
        h[104] = &SceneEngine::SetProofText;
        h[105] = &SceneEngine::JumpIfAnswer;
        h[106] = &SceneEngine::StartIcon;
        h[107] = &SceneEngine::EndIcon;
        h[108] = &SceneEngine::InferenceBoard;
        h[109] = &SceneEngine::ExcludeCandidate;
        h[110] = &SceneEngine::StartCharacterMotion;
        h[111] = &SceneEngine::EndCharacterMotion;
        h[112] = &SceneEngine::SetPlatesVisible;
        h[113] = &SceneEngine::FlashNotebookButton;
        h[114] = &SceneEngine::JumpIfAnswerProof;
        h[115] = &SceneEngine::SetCorrelationPerson;
        h[116] = &SceneEngine::SetCorrelationFace;
        h[117] = &SceneEngine::SetCorrelationLink;
        h[118] = &SceneEngine::SetProofAttrA;
        h[119] = &SceneEngine::SetProofAttrB;
        h[120] = &SceneEngine::SetProofAttrC;
        h[121] = &SceneEngine::AddDiaryEntry;
        h[122] = &SceneEngine::SetCharacterMet;
        h[123] = &SceneEngine::LoadBackgroundFixedArea;
    }
};

const HandlerTable kHandlerTable;

}  // namespace

// Runs at most one instruction per call. The result is true on every path, so a fault shows only
// in scriptStopped and scriptFailed.
bool SceneEngine::StepScript() {
    if (scriptStopped || !scriptBase) {
        // Runs once per failure. scriptFailed is cleared but scriptStopped stays set, so later
        // calls reach the idle sleep below until ResetScriptBuffer installs a script with bytes.
        if (scriptFailed) {
            // The player has seen the fault's box; the script cannot go on,
            // and the game goes back where the script's end would have led:
            // the title, or the replay gallery while a scene is replayed.
            scriptFailed = 0;
            if (gSceneManager) {
                gSceneManager->dirtyRect = kClientRect;
                gSceneManager->mode = replayMode ? GameMode::SceneReplay : GameMode::Title;
            }
            if (replayMode) replayMode = 1;
            return true;
        }
        // The script mode is not paced; a stopped interpreter idles like a
        // paced frame so that the window stays responsive and cheap.
        platform::SleepMs(8);
        return true;
    }
    const size_t offset = static_cast<size_t>(scriptIp - scriptBase);
    const size_t size = static_cast<size_t>(scriptSize);
    InstructionExtent extent = MeasureInstruction(scriptBase, size, offset);
    if (extent.fault == InstructionFault::UnknownOpcode) {
        // One box, then the interpreter stays on the instruction.
        char text[64];
        std::snprintf(text, sizeof text, "Not Found ScrNo\n[%8d][%#08x]", scriptIp[0], static_cast<unsigned>(offset));
        FailScript(text);
        return true;
    }
    if (extent.fault != InstructionFault::None) {
        // scriptIp may come to rest exactly at the end of the script: in a 12-byte script, a last
        // instruction at offset 8 that takes 4 bytes leaves it at 12. That case gets its own
        // message because there is no instruction left to describe.
        ReportScriptFault(offset == size ? "the script ends without an end instruction"
                                         : InstructionFaultText(extent.fault));
        return true;
    }
    const uint8_t code = scriptIp[0];
    // There is one operand record per opcode, holding the latest instruction of that kind. Running
    // the same opcode again overwrites it.
    uint8_t* copy = operandCopies[code];
    // Clearing first matters when operandEnd is smaller than the record: the bytes after it then
    // read as zero.
    std::memset(copy, 0, kOperandCopyBytes);
    std::memcpy(copy, scriptIp, std::min<size_t>(extent.layout->operandEnd, kOperandCopyBytes));
    // Must be set before the handler is called, because NextInstruction builds its result from it.
    pendingNext_ = extent.next;

    // The engine's state before the handler decides what a journalled
    // instruction replaces.
    if (!replayingScene && journal::IsJournalled(code)) JournalInstruction(scriptIp, extent.next - offset);
    // ChangeScript can free and replace the script buffer inside this call. Afterwards the old
    // scriptIp value, the offset and the size no longer describe the current script; only the
    // returned pointer does.
    uint8_t* next = (this->*kHandlerTable.handlers[code])(scriptIp);
    if (!replayingScene && gSceneManager) JournalModeStarted(gSceneManager->mode);
    // Tested before the null check: a handler that reported a fault has already shown its box and
    // returned null, and needs no second report.
    if (scriptStopped) return true;
    if (!next) {
        ReportScriptFault("no next instruction");
        return true;
    }
    scriptIp = next;
    return true;
}

// Ignores ip and uses the offset StepScript stored for the instruction being run, so it is
// meaningful only inside a handler. After LoadScript that offset belongs to the previous script,
// which is why ChangeScript returns LoadScript's result instead.
uint8_t* SceneEngine::NextInstruction(const uint8_t* ip) const { return scriptBase + pendingNext_; }

// Runs after each instruction with whatever mode is then current, changed or not. A new GameMode
// falls into the default case and empties the journal, so a mode that leaves the pictures alone
// has to be added to the first group.
void SceneEngine::JournalModeStarted(GameMode mode) {
    switch (mode) {
        // Modes that leave the scene pictures alone, or whose drawing the
        // journal holds with the instruction that started them.
        case GameMode::RunScript:
        case GameMode::Message:
        case GameMode::PageWait:
        case GameMode::Transition:
        case GameMode::ScreenEffect:
        case GameMode::PicturePan:
        case GameMode::ColourFade:
        case GameMode::CrossfadeUnderWindow:
        case GameMode::Choice:
        case GameMode::TimedWait:
        case GameMode::AutoAdvance:
        case GameMode::LogMessage:
        case GameMode::WaitForSprites:
        case GameMode::WaitForClick:
        case GameMode::WaitForVoice:
        case GameMode::StopVoice:
        case GameMode::Hold: break;
        // The window's fades draw through layer 1 and free it.
        case GameMode::ShowMessageWindow:
        case GameMode::HideMessageWindow: JournalDrawing(journal::kFreeLayer1, {}); break;
        // A screen or sequence of its own draws the pictures as it goes:
        // what they show afterwards comes back from the layer names.
        default: sceneJournal.Clear(); break;
    }
}

// Repeats one journalled instruction from bytes outside the script and finishes any picture effect
// it starts within this call. Bytes that are not exactly one such instruction are ignored.
// Afterwards the mode is RunScript and modeStep is 0, whatever they were before.
void SceneEngine::RunInstructionCopy(const uint8_t* bytes, size_t length) {
    if (length < 2 || !journal::IsJournalled(bytes[0]) || !gSceneManager) return;
    std::vector<uint8_t> copy(bytes, bytes + length);
    copy.push_back(0);  // a string operand ends inside the copy
    // Measured against length, not copy.size(), so the added zero byte is not taken for part of
    // the instruction.
    const InstructionExtent extent = MeasureInstruction(copy.data(), length, 0);
    // The instruction must fill the bytes exactly: 12 bytes holding an 8-byte instruction give
    // next = 8 and are refused.
    if (extent.fault != InstructionFault::None || extent.next != length) return;
    const uint8_t code = copy[0];
    std::memset(operandCopies[code], 0, kOperandCopyBytes);
    std::memcpy(operandCopies[code], copy.data(), std::min<size_t>(extent.layout->operandEnd, kOperandCopyBytes));
    // The handler's next instruction is not followed: the copy stands alone.
    const uint32_t pending = pendingNext_;
    // With 0 here, NextInstruction gives scriptBase, a harmless value that is thrown away. The
    // saved offset goes back after the handler so that an instruction in progress still finds its
    // own successor.
    pendingNext_ = 0;
    SceneManager& m = *gSceneManager;
    m.mode = GameMode::RunScript;
    modeStep = 0;
    // Both the engine's flag and the player's setting are forced on for the replay, so both are
    // saved here and put back at the end. A return added in between would leave effects skipped
    // for the rest of the game.
    const uint8_t skip = skipEffects, skipSetting = gSystemData.skipEffects;
    skipEffects = 1;
    gSystemData.skipEffects = 1;
    (this->*kHandlerTable.handlers[code])(copy.data());
    pendingNext_ = pending;
    // The mode it starts runs to its end at once: every effect mode ends in
    // a few steps when effects are skipped.
    for (int step = 0; step < 8 && m.mode != GameMode::RunScript; ++step) {
        switch (m.mode) {
            case GameMode::Transition: RunTransitionMode(effectType, static_cast<uint32_t>(effectDuration)); break;
            case GameMode::ScreenEffect: RunScreenEffect(effectType, static_cast<uint32_t>(effectDuration)); break;
            case GameMode::PicturePan: RunPicturePan(); break;
            case GameMode::ColourFade: RunColourFade(); break;
            case GameMode::CrossfadeUnderWindow: RunCrossfadeUnderWindow(); break;
            // Other modes are dropped without being run, so the replay does not wait for a click,
            // a voice or a message.
            default: m.mode = GameMode::RunScript; break;
        }
    }
    // Also covers an effect that has not finished after eight steps: the loop gives up and the
    // mode is forced back.
    m.mode = GameMode::RunScript;
    modeStep = 0;
    skipEffects = skip;
    gSystemData.skipEffects = skipSetting;
}

// Turns a byte offset into a pointer. In a 100-byte script 99 is accepted, while 100 and -1 are
// reported and give null. Only the range is checked here; StepScript measures the bytes found
// there on its next call.
uint8_t* SceneEngine::ScriptTarget(int32_t target) {
    if (target < 0 || target >= scriptSize) {
        char what[80];
        std::snprintf(what, sizeof what, "target %d outside the script", target);
        ReportScriptFault(what);
        return nullptr;
    }
    return scriptBase + target;
}

// Takes 64-bit values so that unsigned 16-bit and signed 32-bit operands both arrive unchanged.
// The limit is exclusive but the message shows the last valid index: index 100 with limit 100
// reads "100 outside 0 to 99". On false the fault is already reported and the handler should
// return null.
bool SceneEngine::CheckOperandIndex(int64_t index, int64_t limit, const char* what) {
    if (index >= 0 && index < limit) return true;
    char text[120];
    std::snprintf(text, sizeof text, "%s %lld outside 0 to %lld", what, static_cast<long long>(index),
                  static_cast<long long>(limit - 1));
    ReportScriptFault(text);
    return false;
}

// Only the first fault shows a box; once the interpreter has stopped, further reports are dropped.
void SceneEngine::ReportScriptFault(const char* what) {
    if (scriptStopped) return;
    const size_t offset = scriptBase ? static_cast<size_t>(scriptIp - scriptBase) : 0;
    // At the end of the script there is no opcode to quote, so the code is shown as 0.
    const int code = scriptBase && offset < static_cast<size_t>(scriptSize) ? scriptIp[0] : 0;
    char text[400];
    // The width of 8 includes the 0x prefix, so offset 28 is printed as 0x00001c.
    std::snprintf(text, sizeof text, "Bad Script %.127s\n%s\n[%8d][%#08x]", CurrentScriptName(), what, code,
                  static_cast<unsigned>(offset));
    FailScript(text);
}

// scriptStopped halts stepping, and scriptFailed makes the next StepScript call leave the script.
// Setting only the first would leave the game idling on the stopped script.
void SceneEngine::FailScript(const char* text) {
    ShowScriptError(text);
    scriptStopped = 1;
    scriptFailed = 1;
}

// ---------------------------------------------------------------------------
// Control flow and variables

uint8_t* SceneEngine::EndScript(uint8_t* ip) {
    // Leaves the script by changing the mode. It still returns the next instruction, because
    // StepScript treats null as a fault.
    if (gSceneManager) {
        gSceneManager->dirtyRect = kClientRect;
        gSceneManager->mode = replayMode ? GameMode::SceneReplay : GameMode::Title;
    }
    if (replayMode) replayMode = 1;
    return NextInstruction(ip);
}

// Clears layers, names and characters before loading, so a failed load has already emptied the
// stage. In replay mode no script is loaded and execution goes on with the instruction after this
// one.
uint8_t* SceneEngine::ChangeScript(uint8_t* ip) {
    ScriptInstruction in{ip};
    ClearLayerSlots();
    JournalDrawing(journal::kFreeLayers, {});
    if (gSceneManager) {
        // Layer 1 keeps its picture through the change, so it keeps its name:
        // a game saved before the next script loads a picture restores the
        // scene on screen instead of a black one.
        for (int slot = 0; slot < kLayerCount; ++slot)
            if (slot != kNextPictureSlot) std::memset(gSceneManager->layerNames[slot], 0, kNameBytes);
        std::memset(gSceneManager->characterNames, 0, sizeof gSceneManager->characterNames);
    }
    ClearStage(kCharacterSlotCount, kClearCharacters);
    uint8_t* next;
    if (replayMode) {
        next = NextInstruction(ip);
    } else {
        // The name is copied out because s points into the script buffer, which LoadScript frees
        // before it formats some of its messages. At most 255 characters go into 260 zeroed bytes,
        // so the copy is always terminated.
        char name[260] = {};
        std::string_view s = in.String();
        std::memcpy(name, s.data(), std::min<size_t>(s.size(), 255));
        next = LoadScript(name);  // null when refused or missing: the interpreter has stopped
    }
    notebookFlashActive = 0;
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    return next;
}

// Does nothing but advance while a scene is being replayed, so a replayed script cannot switch
// modes this way.
uint8_t* SceneEngine::SetMode(uint8_t* ip) {
    if (!replayMode && gSceneManager) gSceneManager->mode = static_cast<GameMode>(ScriptInstruction{ip}.U8(2));
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetVar(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (!CheckOperandIndex(in.U16(2), kScriptVariableCount, "variable")) return nullptr;
    variables[in.U16(2)] = in.S32(4);
    return NextInstruction(ip);
}

// Shares SetVar's operand layout: the index in bytes 2 and 3, the amount from byte 4.
uint8_t* SceneEngine::AddVar(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (!CheckOperandIndex(in.U16(2), kScriptVariableCount, "variable")) return nullptr;
    int32_t& v = variables[in.U16(2)];
    // Adds as unsigned so that overflow wraps instead of being undefined: 2147483647 plus 1
    // becomes -2147483648.
    v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(in.S32(4)));
    return NextInstruction(ip);
}

// The variable index is a 32-bit operand at byte 4 here, unlike the 16-bit one at byte 2 in
// SetVar. The comparison is signed. For JumpIfGreater with variable 3 holding 5, value 4 and
// target 120, 5 > 4 holds and the script continues at offset 120.
uint8_t* SceneEngine::JumpIfCompare(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (!CheckOperandIndex(in.S32(4), kScriptVariableCount, "variable")) return nullptr;
    const int32_t a = variables[in.S32(4)];
    const int32_t b = in.S32(8);
    bool holds = false;
    switch (static_cast<Opcode>(in.Code())) {
        case Opcode::JumpIfEqual: holds = a == b; break;
        case Opcode::JumpIfNotEqual: holds = a != b; break;
        case Opcode::JumpIfGreater: holds = a > b; break;
        case Opcode::JumpIfLess: holds = a < b; break;
        case Opcode::JumpIfGreaterEqual: holds = a >= b; break;
        case Opcode::JumpIfLessEqual: holds = a <= b; break;
        default: break;
    }
    // The target is checked only when the jump is taken, so a bad target goes unreported while the
    // condition is false.
    return holds ? ScriptTarget(in.S32(12)) : NextInstruction(ip);
}

uint8_t* SceneEngine::Jump(uint8_t* ip) { return ScriptTarget(ScriptInstruction{ip}.S32(4)); }

uint8_t* SceneEngine::DoNothing(uint8_t* ip) { return NextInstruction(ip); }

// Only starts the wait. The returned instruction runs once WaitForClick has set the mode back to
// RunScript.
uint8_t* SceneEngine::WaitClick(uint8_t* ip) {
    if (gSceneManager) gSceneManager->mode = GameMode::WaitForClick;
    return NextInstruction(ip);
}

// Advances through modeStep, one step per call: the first call only arms the wait, later calls
// look for a click, and a final call resumes the script.
bool SceneEngine::WaitForClick() {
    switch (modeStep) {
        case 0: modeStep = 1; break;
        case 1:
            if (gInputState && gInputState->click) {
                // Consumes the click so that code running later does not act on it again.
                gInputState->click = 0;
                modeStep = 2;
            }
            break;
        default:
            // Back to 0 so that the next mode to use modeStep starts at its first step.
            modeStep = 0;
            if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
            break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reading a script file

bool SceneEngine::ReadScriptFile(const char* name, std::vector<uint8_t>& bytes) {
    // Relative names resolve in the script folder, then in its archive.
    SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Script));
    MemoryFile file;
    // On failure bytes is left untouched. An empty file still counts as read; InstallScript is
    // what reports it.
    if (file.Open(name) != kMemoryFileOk) return false;
    // The same cap as in ResetScriptBuffer, so nothing more is cut off there.
    const uint32_t size = std::min<uint32_t>(file.Size(), INT32_MAX - 1);
    // Copied before Close, so the caller's bytes do not depend on the file object.
    bytes.assign(file.Data(), file.Data() + size);
    file.Close();
    return true;
}
