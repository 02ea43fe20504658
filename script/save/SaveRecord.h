#pragma once
// SaveRecord: a saved game, the raw 236,180-byte file "savefile%02d.sav".
// No header, magic, version or checksum; every number is little-endian and
// every byte not named below is 0. The record is kept as plain bytes and
// every field is read and written at its offset, never through a struct.
//
// BuildSaveImage fills the one live buffer gSaveImage from SceneManager and
// SceneEngine; RestoreFromSave applies it to the running game. A record is
// outside input: RestoreFromSave checks it whole before it changes anything
// and refuses a damaged one, leaving the game as it was.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {
class Window;
}

namespace save {

// One field of the record: its offset and size in bytes.
struct Field {
    uint32_t offset;
    uint32_t size;
};

constexpr Field kThumbnail{0x0000, 30000};  // 100 x 75 pixels, 4 bytes each (B, G, R, A)
constexpr Field kResumeOffset{0x7530, 4};
constexpr Field kReturnMode{0x7534, 1};
constexpr Field kLayerNames{0x7535, 1280};      // char[10][128]
constexpr Field kCharacterNames{0x7a35, 1920};  // char[15][128]
constexpr Field kSpriteNames{0x81b5, 1280};     // char[10][128]
constexpr Field kReserved1{0x86b5, 1};
constexpr Field kSpritePlacement{0x86b6, 180};  // s16[9][10], row by row
constexpr Field kReserved2{0x876a, 2};
constexpr Field kSpriteReservedA{0x876c, 40};
constexpr Field kSpriteReservedB{0x8794, 40};
constexpr Field kReserved3{0x87bc, 40};
constexpr Field kBgmName{0x87e4, 128};
constexpr Field kScriptName{0x8864, 128};
constexpr Field kLoopSoundName{0x88e4, 128};
constexpr Field kCharacterDrawArgs{0x8964, 15};
constexpr Field kReserved4{0x8973, 1};
constexpr Field kCharacterCentreX{0x8974, 30};  // s16[15]
constexpr Field kCharacterVisible{0x8992, 30};  // u16[15]
constexpr Field kLayerFillColour{0x89b0, 4};
constexpr Field kLayerTintColour{0x89b4, 4};
constexpr Field kLayerGradient{0x89b8, 4};
constexpr Field kPreviewLine{0x89bc, 256};
constexpr Field kLastMessageText{0x8abc, 256};
constexpr Field kSpeakerName{0x8bbc, 128};
constexpr Field kVariables{0x8c3c, 1024};  // s32[256]
constexpr Field kReserved5{0x903c, 1};
constexpr Field kSpareFlag{0x903d, 1};
constexpr Field kParticleLevel{0x903e, 1};
constexpr Field kDay{0x903f, 1};
constexpr Field kActNumber{0x9040, 1};
constexpr Field kPlatesVisible{0x9041, 1};
constexpr Field kLayerFilter{0x9042, 1};
constexpr Field kReserved6{0x9043, 1};
constexpr Field kBacklogCount{0x9044, 4};
constexpr Field kTextIndex{0x9048, 4};  // SceneEngine::textIndex - 2
constexpr Field kLineBytes{0x904c, 1};
constexpr Field kBackgroundShown{0x904d, 1};
constexpr Field kReserved7{0x904e, 2};
constexpr Field kAreaIndex{0x9050, 4};
constexpr Field kScriptMark{0x9054, 1};
constexpr Field kParticleKind{0x9055, 1};
constexpr Field kWindowStyle{0x9056, 1};
constexpr Field kReserved8{0x9057, 1};
constexpr Field kPenX{0x9058, 2};
constexpr Field kPenY{0x905a, 2};
constexpr Field kLineCount{0x905c, 1};
constexpr Field kNotebookTab{0x905d, 1};
constexpr Field kSpeakerIndex{0x905e, 1};
constexpr Field kMapPeriod{0x905f, 1};
constexpr Field kMapKeepVisited{0x9060, 1};
constexpr Field kMapVisited{0x9061, 10};
constexpr Field kSearchScene{0x906b, 1};
constexpr Field kSearchCloseUp{0x906c, 1};
constexpr Field kSearchVisits{0x906d, 20};
constexpr Field kNotebookPeople{0x9081, 361};
constexpr Field kNotebookProofs{0x91ea, 1537};
constexpr Field kNotebookDiary{0x97eb, 201};
constexpr Field kMapPins{0x98b4, 9};
constexpr Field kPlaceSeen{0x98bd, 19};
constexpr Field kIconState{0x98d0, 5};
constexpr Field kIconEffect{0x98d5, 5};
constexpr Field kIconX{0x98da, 10};
constexpr Field kIconY{0x98e4, 10};
constexpr Field kIconWidth{0x98ee, 10};
constexpr Field kIconHeight{0x98f8, 10};
constexpr Field kReserved9{0x9902, 2};
constexpr Field kIconStartTime{0x9904, 20};
constexpr Field kIconElapsed{0x9918, 20};
constexpr Field kIconPhase{0x992c, 5};
constexpr Field kReserved10{0x9931, 1};
constexpr Field kIconAlpha{0x9932, 10};
constexpr Field kIconDuration{0x993c, 20};
constexpr Field kCorrelationChart{0x9950, 250};  // present, face, label, link, link label; 50 each
constexpr Field kCharacterMet{0x9a4a, 45};
constexpr Field kInferenceNumber{0x9a77, 1};
constexpr Field kBacklogText{0x9a78, 65536};     // complemented
constexpr Field kBacklogSpeaker{0x19a78, 65536};  // complemented
constexpr Field kBacklogVoice{0x29a78, 65536};    // complemented
constexpr Field kSceneRect{0x39a78, 16};          // left, top, right, bottom
constexpr Field kSaveTime{0x39a88, 10};           // year, month, day, hour, minute
constexpr Field kReserved11{0x39a92, 2};

constexpr uint32_t kRecordSize = 236180;

// Every field in file order: each one starts where the one before it ends.
constexpr Field kFieldOrder[] = {
    kThumbnail, kResumeOffset, kReturnMode, kLayerNames, kCharacterNames, kSpriteNames, kReserved1,
    kSpritePlacement, kReserved2, kSpriteReservedA, kSpriteReservedB, kReserved3, kBgmName, kScriptName,
    kLoopSoundName, kCharacterDrawArgs, kReserved4, kCharacterCentreX, kCharacterVisible, kLayerFillColour,
    kLayerTintColour, kLayerGradient, kPreviewLine, kLastMessageText, kSpeakerName, kVariables, kReserved5,
    kSpareFlag, kParticleLevel, kDay, kActNumber, kPlatesVisible, kLayerFilter, kReserved6, kBacklogCount,
    kTextIndex, kLineBytes, kBackgroundShown, kReserved7, kAreaIndex, kScriptMark, kParticleKind, kWindowStyle,
    kReserved8, kPenX, kPenY, kLineCount, kNotebookTab, kSpeakerIndex, kMapPeriod, kMapKeepVisited, kMapVisited,
    kSearchScene, kSearchCloseUp, kSearchVisits, kNotebookPeople, kNotebookProofs, kNotebookDiary, kMapPins,
    kPlaceSeen, kIconState, kIconEffect, kIconX, kIconY, kIconWidth, kIconHeight, kReserved9, kIconStartTime,
    kIconElapsed, kIconPhase, kReserved10, kIconAlpha, kIconDuration, kCorrelationChart, kCharacterMet,
    kInferenceNumber, kBacklogText, kBacklogSpeaker, kBacklogVoice, kSceneRect, kSaveTime, kReserved11,
};

constexpr bool FieldsAreContiguous() {
    uint32_t at = 0;
    for (const Field& f : kFieldOrder) {
        if (f.offset != at) return false;
        at += f.size;
    }
    return at == kRecordSize;
}
static_assert(FieldsAreContiguous(), "save record fields must tile the record exactly");
static_assert(kRecordSize == 0x39a94);
static_assert(kNotebookPeople.size == 8 * 45 + 1);
static_assert(kNotebookProofs.size == 6 * 256 + 1);
static_assert(kNotebookDiary.size == 1 + 2 * 100);

// The scene block. The two reserved bytes at 0x876a, the sprite slots' two
// reserved words (nothing ever sets them: they are 0 in every save) and the
// 40 reserved bytes after them lie back to back, 122 bytes. A save of this
// program marks them with kSceneBlockMark in the first two bytes and keeps
// there what the other fields cannot hold for the picture to come back as it
// was: what the scene picture shows (a pan's view, colour fades), how each
// sprite slot's record is drawn, the quake, the character motions, the
// clock of the save (which the icons' start times count in) and the icons
// still appearing. A record without the mark (all 0, the layout without the
// block) loads as it always did: the scene from layer 1, every recorded
// sprite stamped into it, no quake and no motion.
constexpr Field kSceneBlock{0x876a, 122};
static_assert(kSceneBlock.offset == kReserved2.offset &&
              kSceneBlock.offset + kSceneBlock.size == kReserved3.offset + kReserved3.size);
constexpr uint16_t kSceneBlockMark = 0x5253;  // the bytes "SR"
// The scene block's layer byte of a save whose scene pictures come back from
// the scene journal kept in the thumbnail's fourth bytes (see SceneJournal.h):
// the block's pan view and colour fades are then 0, and the sprites' stamped
// marks tell only which records were baked (their copies are in the journal).
constexpr uint8_t kSceneFromJournal = 0xFE;
// Offsets inside the block.
constexpr uint32_t kSceneMarkAt = 0;         // u16
constexpr uint32_t kSceneLayerAt = 2;        // u8: layer slot the scene picture shows (see ShownScene), or kSceneFromJournal
constexpr uint32_t kSceneFadeCountAt = 3;    // u8
constexpr uint32_t kSceneViewXAt = 4;        // s16
constexpr uint32_t kSceneViewYAt = 6;        // s16
constexpr uint32_t kSceneFadesAt = 8;        // u32[2]: A, R, G, B from the top byte down
constexpr uint32_t kSaveClockAt = 16;        // u32: the clock at the save, which the icons' start times count in
constexpr uint32_t kQuakeFlagsAt = 20;       // u8: bit 0 active, bit 1 repeat
constexpr uint32_t kQuakeModeAt = 21;        // u8
constexpr uint32_t kQuakeAmplitudeAt = 22;   // s16
constexpr uint32_t kQuakePeriodAt = 24;      // s32 (the rotation's degrees for mode 10)
constexpr uint32_t kQuakePhaseAt = 28;       // s32: the phase the saved picture showed
constexpr uint8_t kRotationQuake = 10;      // the quake mode that turns the scene
constexpr uint32_t kQuakeElapsedAt = 32;     // u32: ms from the quake's start to the save
constexpr uint32_t kSpriteDrawAt = 36;       // u8[10]: kSpriteStamped | kSpriteLive
constexpr uint32_t kSpriteKindAt = 46;       // u8[10]: a live slot's blend kind (its motion kind)
constexpr uint32_t kMotionsAt = 56;          // 5 x kMotionBytes: the character motions
constexpr uint32_t kMotionBytes = 13;
// Outside the block, in the two reserved bytes at 0x9902 and read only with
// the block's mark: the notebook button's pulse, 1 + the ms from its start to
// the save (at most 0xFFFF), 0 when it does not pulse.
constexpr Field kNotebookPulse = kReserved9;
constexpr uint32_t kIconsAppearingAt = 121;  // u8: bit i set while icon slot i was still appearing
static_assert(kMotionsAt + 5 * kMotionBytes <= kIconsAppearingAt && kIconsAppearingAt < kSceneBlock.size);
// Inside one motion: u8 state | active << 2 | kind << 3 (a kind above 4
// draws nothing, so 31 stands for all of them); s16 from x; s16 to x; u8
// from and to opacity; u24 duration; u24 ms from its start to the save.
constexpr uint8_t kSpriteStamped = 1;  // the slot's record was baked into the scene
constexpr uint8_t kSpriteLive = 2;     // the slot is drawn over the scene every frame
// With both of the above: the slot was baked and then drawn on (it may have
// moved since). The record's placement stays the bake's, and the placement
// it is drawn with lies in its name's row, 9 s16 from byte kLivePlacementAt
// on, after the name's terminator. A name too long to leave that room
// keeps the one placement: the live slot is drawn where the bake drew it.
constexpr uint8_t kSpriteLiveAfterName = 4;
constexpr uint32_t kLivePlacementAt = 109;
// With kSpriteLive: how the live slot is drawn beyond its placement, in its
// name's row from byte kLiveDrawAt on, after the name's terminator: u8
// kLiveRotated | kLiveCharacter, s32 the angle it is turned by.
// A character slot's name is its file in the character folder. A name too
// long to leave that room, or an unknown flag, leave the slot drawn
// upright from the picture folder.
constexpr uint8_t kSpriteLiveDrawn = 8;
constexpr uint32_t kLiveDrawAt = 104;
constexpr uint8_t kLiveRotated = 1;    // drawn turned by its angle
constexpr uint8_t kLiveCharacter = 2;  // its picture is in the character folder
static_assert(kLiveDrawAt + 5 == kLivePlacementAt);
// Outside the block, in the reserved byte at 0x86b5 and read only with the
// block's mark: the rule picture the sprites were being revealed through (the
// sprite instruction's mask number), 0 when none. Its level is slot 0's
// opacity.
constexpr Field kSpriteRuleMask = kReserved1;
// Outside the block, in the four reserved bytes at 0x8973, 0x903c, 0x9043
// and 0x9057, low byte first, and read only with the block's mark: the state
// of the shared random generator at the save, which the row-jitter
// transitions draw from, so that a load jitters as the played game goes on
// to.
constexpr Field kRandomStateBytes[4] = {kReserved4, kReserved5, kReserved6, kReserved8};
// Outside the block, in the reserved byte at 0x9931 and read only with the
// block's mark: bit 0, the transitions draw the window over the pictures
// they blend (set by the layer restore, cleared by a picture load, fill,
// tint or rebuild); bit 1, the transitions' table was built (building it
// starts the random generator again, which a game that had built it does
// not do); the other bits are 0.
constexpr Field kEngineFlags = kReserved10;
constexpr uint8_t kWindowDuringTransition = 1;
constexpr uint8_t kTransitionTableBuilt = 2;

// Thumbnail geometry: pixel (i, j) is pixel (8i, 8j) of the source picture.
constexpr int kThumbnailWidth = 100;
constexpr int kThumbnailHeight = 75;
constexpr int kThumbnailStep = 8;

}  // namespace save

struct SaveRecord {
    uint8_t bytes[save::kRecordSize] = {};
};
static_assert(sizeof(SaveRecord) == save::kRecordSize);

// The one record buffer, shared by the save and load screens.
extern SaveRecord gSaveImage;

// Fills gSaveImage from the current state. The caller stamps
// SceneEngine::saveTime first.
void BuildSaveImage();

// SceneEngine::saveTime from the local clock: year, month, day, hour, minute.
void StampSaveTime();

// Checks the record as RestoreFromSave would before applying it: false with
// a reason when it is refused. (The script it names is not looked at here.)
bool CheckSaveRecord(const SaveRecord& record, std::string& error);

// Applies gSaveImage to the running game. A record that fails its checks
// (see CheckSaveRecord), whose script cannot be read or whose resume point
// lies outside that script is refused: false with the reason, and nothing
// has changed.
bool RestoreFromSave(platform::Window* hwnd, std::string* error = nullptr);

// What the load screen does with a record in gSaveImage: frees the speaker
// name, stops the looping sound of script sound channel 1, restores, and
// sets the game mode to the saved return mode when it is 3 (message) or 55
// (page wait), otherwise to the script mode. False, with nothing changed,
// when the record is refused.
bool ResumeSavedGame(platform::Window* hwnd, std::string* error = nullptr);

// gSaveImage to a host file, written whole to a temporary file and renamed
// over the target; with it its scene companion (gSaveCompanion, see
// SceneCompanion.h) beside it, or the removal of a companion there when the
// save needs none. False when it cannot be written.
bool WriteSaveFile(const std::filesystem::path& path);
// A host file's first record into gSaveImage, and the companion beside it
// into gSaveCompanion (empty when the record names none or it cannot be
// read). False, with a reason and gSaveImage unchanged, when the record
// cannot be read or is shorter than a record.
bool ReadSaveFile(const std::filesystem::path& path, std::string& error);
// The companion beside the save file at path into gSaveCompanion, for the
// record in gSaveImage; empty when it names none or none can be read.
void ReadSaveCompanion(const std::filesystem::path& path);
