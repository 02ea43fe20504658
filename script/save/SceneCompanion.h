#pragma once
// The scene companion: the exact pictures of a save that its record cannot
// bring back. A save is proved when it is made (ProveSaveImage): what a load
// of the record would show is built in a world of its own, from the record
// alone, and compared with the running game's pictures (image slots 0 to 9,
// the clean background and the layer copy, the window copy, the sprite
// pictures and where each sprite stands). Whatever differs is kept, its
// pixels compressed, in the companion file "savefileNN.scn" beside the save,
// which the record names by the CRC-32 of the file's bytes, kept in two
// reserved fields of the record (kCompanionCheckLow and kCompanionCheckHigh).
//
// A load takes the companion only when its checksum is the record's and
// every part of it checks out; otherwise it is left aside and the scene
// comes from the journal or the layer names as it does without one.
//
// File layout (little-endian): the mark "SCN1", u16 entry count, then each
// entry: u8 kind, u8 index and the kind's body.
//   kPicture (index: image slot), kWindowCopy (index 0), kSpritePicture
//   (index: sprite slot): u16 width, u16 height (both 0: no picture), u8
//   source bit depth, u32 stream length, a zlib stream of width x height
//   pixels of 4 bytes (B, G, R, A), rows top first.
//   kSpriteStand (index: sprite slot): s16[9] placement (destination x, y,
//   width, height, source x, y, width, height, opacity), u8 blend kind, s32
//   angle.

#include <cstdint>
#include <string>
#include <vector>

#include "frame/GameMode.h"
#include "script/save/SaveRecord.h"

namespace save {

// The record's fields that hold the companion's checksum: low and high
// halves. Both 0 when the save has no companion.
constexpr Field kCompanionCheckLow = kReserved7;
constexpr Field kCompanionCheckHigh = kReserved11;

namespace companion {

enum Kind : uint8_t {
    kPicture = 1,
    kWindowCopy = 2,
    kSpritePicture = 3,
    kSpriteStand = 4,
};

// The image slots a companion may hold.
constexpr int kSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66};
bool IsCompanionSlot(int slot);
// The largest picture side a companion holds, and the largest file read.
constexpr int kMaxSide = 4096;
constexpr uint64_t kFileLimit = 64u << 20;

struct Picture {
    uint8_t kind = kPicture;
    uint8_t index = 0;
    int width = 0, height = 0;  // 0 x 0: the slot holds no picture
    int bitDepth = 0;
    std::vector<uint32_t> pixels;  // width x height, rows top first
};

struct SpriteStand {
    uint8_t index = 0;
    int16_t placement[9] = {};
    uint8_t kind = 0;
    int32_t angle = 0;
};

struct Companion {
    std::vector<Picture> pictures;
    std::vector<SpriteStand> sprites;
    bool Empty() const { return pictures.empty() && sprites.empty(); }
};

std::vector<uint8_t> Encode(const Companion& c);
// False, with a reason, when the bytes are not a whole companion of known
// entries: every size, slot and length is checked before it is used.
bool Decode(const uint8_t* bytes, size_t size, Companion& out, std::string& error);

// The checksum the record names, 0 for none.
uint32_t RecordCheck(const SaveRecord& record);
void SetRecordCheck(SaveRecord& record, uint32_t check);
// The checksum of a companion's bytes as a record names it (never 0).
uint32_t CheckOf(const std::vector<uint8_t>& bytes);

}  // namespace companion

// The companion's path for a save file: the same name with ".scn".
std::filesystem::path CompanionPath(const std::filesystem::path& saveFile);

}  // namespace save

// The companion file bytes of gSaveImage: empty when it needs none (or a
// record read from a file had none, or one that did not match).
extern std::vector<uint8_t> gSaveCompanion;

// Proves gSaveImage, which BuildSaveImage has just filled from the running
// game: builds what a load would show, compares, and fills gSaveCompanion
// with what differs (empty when nothing does), naming it in the record.
// The running game is left as it was. Returns the bytes of the companion.
size_t ProveSaveImage();

// The pictures a screen makes for itself when a load resumes into it. A save
// made while the choice menu, the map, a search or an inference choice waits
// resumes by running the script again from its resume point, so that the
// screen is entered anew and makes these pictures again before it waits, and
// what they held at the save is never shown after the load. Each such
// screen declares them next to its handler; the proof leaves them out of the
// comparison, and a screen that declares none has every picture compared.
struct ScreenOwnPictures {
    uint16_t slots = 0;       // bit n: image slot n (0 to 9)
    bool windowCopy = false;  // the window copy
};
// Declares the pictures of the screen of mode (the mode a save records as
// the one it returns to). Returns true, for a declaration at namespace scope.
bool DeclareScreenOwnPictures(GameMode mode, ScreenOwnPictures pictures);
ScreenOwnPictures ScreenOwnPicturesOf(GameMode mode);

// Reads ahead, on the loader thread, the pictures the proof of a save of the
// running game will read (graphics/PicturePrefetch.h), so that the frame
// that saves takes them decoded. Asked once the save is certain, the frame
// before it is made: the files are read at the player's confirmation. The
// running game and gSaveImage are left as they were.
void PrefetchProofPictures();

// The pictures of a companion put into the running game, after a restore
// built the scene from the record: the slots, the window copy and the
// sprites it holds are replaced. Used by the restore.
void ApplySceneCompanion(const save::companion::Companion& c);
