#pragma once
// SceneJournal: what drew the scene pictures, in the order it happened, so
// that a save can bring the scene back by doing it again.
//
// Each entry is either a copy of a scene instruction as the script ran it
// (picture loads, fills, tints, transitions, pans, colour fades, ...) or one
// of the drawings that happen without an instruction of their own at that
// moment (a sprite baked where it stood, a character motion clearing the
// scene and baking its character at its end, a change of script freeing the
// layer pictures). A restore replays the entries instantly, the modes they
// start run to their end at once.
//
// The journal keeps only what still counts: every entry says which pictures
// (cells) it reads, writes and wholly replaces, and an entry none of whose
// writes reaches the end (each replaced before anything read it) is dropped
// as soon as it is appended. What is left is bounded by kJournalBytes; when
// it does not fit, the oldest entries go, and the restore rebuilds what they
// drew from the record's layer names, as a save without a journal does.
//
// Each instruction is replayed under the state it ran under: the window
// style, the transition's window flag and which of the scene pictures
// existed (a picture the play did not have is taken away before it runs).
// The first entry after the journal starts (a fresh engine, or a screen of
// its own that drew the pictures) is what the engine then held, as far as it
// can be told without pixels: each picture absent, empty, of one colour, or
// not known (rebuilt from the record's names at a restore).
//
// In the record the journal lies in the thumbnail's fourth bytes (the slot
// page reads only blue, green and red): the mark "SK", the length, a CRC-32
// of the length and the entries, then the entries, each a kind byte, a
// length byte and the payload; a context entry before an instruction whose
// state differs from the one before. Journals of the older mark "SJ" have no
// checksum and no contexts and are read as they are. A journal that does not
// decode is damaged: the restore takes the scene from elsewhere.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace journal {

// Cells: what an entry reads or writes.
enum Cell : int {
    kCellSlot0 = 0,         // image slots 0 to 9: the scene and the layers
    kCellClean = 10,        // the clean background copy (slot 65)
    kCellCopy = 11,         // the layer copy (slot 66)
    kCellCharacter0 = 12,   // character pictures 0 to 14
    kCellDrawCopy = 27,     // the operands of the last character drawing
    kCellLayer1Name = 28,   // layer 1's name (the restore instruction reloads it)
    kCellWindowFlag = 29,   // whether a transition draws the window
    kCellOther = 30,        // the script's slots 10 to 63, never wholly replaced
    kCellBack = 31,         // the back surface
    kCellWindowCopy = 32,   // the full-screen window's copy of layer 1 (the window refresh keeps it)
};
constexpr uint64_t Bit(int cell) { return uint64_t{1} << cell; }
constexpr uint64_t kLayerSlots = 0x3FCull;  // slots 2 to 9
// What a restore needs as the journal left it: every cell a later entry may
// read (all but the back surface, which every frame draws anew), since an
// entry dropped is never brought back.
constexpr uint64_t kFinalCells = ((uint64_t{1} << kCellBack) - 1) | Bit(kCellWindowCopy);
// The pictures among them, which a restore rebuilds.
constexpr uint64_t kPictureCells = 0xFFFull;  // slots 0 to 9, clean, copy

enum Kind : uint8_t {
    kInstruction = 1,     // payload: the instruction's bytes
    kSpriteBake = 2,      // payload: u8 folder (0 bmp, 1 chara), s16[9] placement, the name
    kSceneFromClean = 3,  // payload: u8 1 when the clean copy covered the screen
    kCharacterBake = 4,   // payload: u8 character slot, s16 x, s16 level
    kFreeLayers = 5,      // payload: none
    kInstructionReplacingScene = 6,
    kFreeLayer1 = 7,      // payload: none  // as kInstruction, one that left the scene its own picture
    kSceneStart = 8,      // payload: per picture of kStartSlots a state (see StartState) and a solid one's size and colour; u8 length and layer 1's name
    kContext = 9,         // stored only: payload u8 window style, u8 window flag, u16 pictures present (see Context)
};

// The pictures a start entry describes, in its order: the scene, the layers,
// the clean copy and the layer copy.
constexpr int kStartSlots[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66};
// kStartEmpty: a picture of no pixels (a load that found no file), which
// draws nothing and is drawn into nowhere.
enum StartState : uint8_t { kStartUnknown = 0, kStartAbsent = 1, kStartSolid = 2, kStartEmpty = 3 };

constexpr size_t kJournalRoom = 7500;                      // the thumbnail's fourth bytes
constexpr size_t kJournalBytes = kJournalRoom - 8;         // less the mark, length and checksum
constexpr size_t kOldJournalBytes = kJournalRoom - 4;      // the older journal: mark and length only
constexpr uint16_t kJournalMark = 0x4B53;                  // the bytes "SK"
constexpr uint16_t kOldJournalMark = 0x4A53;               // the bytes "SJ"
constexpr int kSpriteBakeFixed = 1 + 18;
constexpr size_t kContextBytes = 2 + 4;                    // a context entry as stored

// The state an instruction ran under.
struct Context {
    uint8_t windowStyle = 0;
    uint8_t windowFlag = 0;
    uint16_t present = 0;  // bit k: the picture of kStartSlots[k] existed
    bool operator==(const Context&) const = default;
};

struct Entry {
    uint8_t kind = 0;
    std::vector<uint8_t> payload;
    uint64_t reads = 0, writes = 0, replaces = 0;
    bool hasContext = false;  // instructions journalled or read from a journal with contexts
    Context context;
};

class SceneJournal {
public:
    // Appends an entry and drops what it makes dead.
    void Append(Entry entry);
    // Forgets every entry: what the pictures show comes from elsewhere.
    void Clear();
    const std::vector<Entry>& Entries() const { return entries_; }
    // The cells whose picture before the first entry the entries read: what
    // a restore must rebuild some other way before replaying them.
    uint64_t ReadsBefore() const { return readsBefore_; }
    // Bytes of the entries as stored.
    size_t StoredBytes() const;

    // Into the thumbnail's fourth bytes of a record (the thumbnail field's
    // start); the oldest entries are left out when all do not fit.
    void Store(uint8_t* thumbnail) const;
    // From a record: false, with a reason, when the bytes there are not a
    // journal of known entries (damaged); the journal is then empty.
    bool Load(const uint8_t* thumbnail, std::string& error);
    // True until the first entry after the journal starts: the caller then
    // appends a start entry (StartEntry) before it.
    bool NeedsStart() const { return needsStart_; }

private:
    void Compact();
    // Which entries a save keeps, and their bytes.
    std::vector<bool> Kept(size_t& bytes) const;
    std::vector<Entry> entries_;
    uint64_t readsBefore_ = kFinalCells;
    bool needsStart_ = true;
};

// What a start entry tells: the state of each picture of kStartSlots (solid
// ones with their size and colour), and layer 1's name, which the restore
// of layer 1 from its name reads.
struct StartPicture {
    StartState state = kStartUnknown;
    uint16_t width = 0, height = 0;
    uint32_t colour = 0;
};
struct Start {
    StartPicture pictures[std::size(kStartSlots)];
    std::string layer1Name;  // at most kStartNameBytes
};
constexpr size_t kStartNameBytes = 127;
Entry StartEntry(const Start& start);
// The start of a start entry's payload; false when it is malformed.
bool ParseStart(const std::vector<uint8_t>& payload, Start& start);
// CRC-32 (the zip polynomial) of bytes.
uint32_t Crc32(const uint8_t* bytes, size_t size);

// The cells of an instruction copy (bytes as the script holds them), for
// the state the engine is in when it runs; false for an instruction that is
// not journalled. The engine's state is read through the arguments.
struct InstructionContext {
    bool known = true;  // false: the state is not known (see CellsOf)
    bool slotExists[67] = {};  // image slots 0 to 66
    bool slotCovers[67] = {};  // and holding at least the screen's size
    uint8_t windowFlag = 0;   // windowDuringTransition
    uint8_t windowStyle = 0;
    int panWidth = 0, panHeight = 0;  // the pan picture's size
    bool windowCopyExists = false;    // the window refresh's copy of layer 1
    bool sceneFits = true;            // the scene no larger than the screen: a screen copy replaces it
};
// Whether CellsOf has a row for the opcode.
bool IsJournalled(uint8_t opcode);
bool CellsOf(const uint8_t* ip, const InstructionContext& c, Entry& e);
// The cells of the other kinds, from their payload.
void CellsOfDrawing(Entry& e);

}  // namespace journal
