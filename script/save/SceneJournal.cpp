#include "script/save/SceneJournal.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "script/OpcodeTable.h"
#include "script/ScriptFile.h"

namespace journal {

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kLayerCount = 10;
constexpr int kCharacterCount = 15;

int16_t S16(const uint8_t* p, int at) { return static_cast<int16_t>(p[at] | (p[at + 1] << 8)); }

// The cell of an image slot a script may name (0 to 63); the back surface
// and the engine's copies for 64 to 66.
uint64_t SlotCell(int slot) {
    if (slot >= 0 && slot < kLayerCount) return Bit(kCellSlot0 + slot);
    if (slot == 64) return Bit(kCellBack);
    if (slot == 65) return Bit(kCellClean);
    if (slot == 66) return Bit(kCellCopy);
    return Bit(kCellOther);
}
// The cells a slot's picture can be wholly replaced in: one of the ten.
uint64_t ReplaceableCell(int slot) { return slot >= 0 && slot < kLayerCount ? Bit(kCellSlot0 + slot) : 0; }

constexpr uint64_t kScene = Bit(kCellSlot0), kLayer1 = Bit(kCellSlot0 + 1);

}  // namespace

// The journalled instructions are the rows of CellsOf: one list, asked
// once of a blank instruction of every opcode.
bool IsJournalled(uint8_t opcode) {
    static const std::array<bool, 256> rows = [] {
        std::array<bool, 256> t{};
        for (int op = 0; op < 256; ++op) {
            uint8_t blank[32] = {static_cast<uint8_t>(op)};
            InstructionContext c;
            Entry e;
            t[op] = CellsOf(blank, c, e);
        }
        return t;
    }();
    return rows[opcode];
}

bool CellsOf(const uint8_t* ip, const InstructionContext& c, Entry& e) {
    uint64_t r = 0, w = 0, k = 0;
    // Without the engine's state (an entry read back from a record) every
    // slot may hold a picture and nothing is known to be wholly replaced
    // but what the instruction always replaces.
    auto exists = [&c](int slot) { return slot >= 0 && slot < 64 && (!c.known || c.slotExists[slot]); };
    // A plain copy into the scene replaces it only from a picture of at
    // least the screen's size; a smaller one leaves the rest.
    auto covers = [&c](int slot) { return c.known && slot >= 0 && slot < 67 && c.slotCovers[slot]; };
    switch (static_cast<Opcode>(ip[0])) {
        case Opcode::LoadEventPicture:
        case Opcode::LoadBackground:
        case Opcode::LoadBackgroundFixedArea: {
            const int slot = static_cast<int8_t>(ip[2]);
            if (slot < 0 || slot >= kLayerCount) break;
            w = k = SlotCell(slot) | Bit(kCellWindowFlag) |
                    (slot == 1 ? Bit(kCellClean) | Bit(kCellCopy) | Bit(kCellLayer1Name) : 0);
            break;
        }
        case Opcode::RestoreLayers:
            r = Bit(kCellClean);
            w = Bit(kCellWindowFlag);
            k = Bit(kCellWindowFlag);
            if (S16(ip, 6) == 1) {
                // The scene takes the picture of layer 1's name, of any size.
                r |= Bit(kCellLayer1Name) | kScene;
                w |= Bit(kCellClean) | kScene;
                if (c.known && c.slotExists[65]) k |= Bit(kCellClean);
            } else {
                w |= kLayer1;
                if (c.known && c.slotExists[65]) k |= kLayer1;
            }
            break;
        case Opcode::LoadCharacter: {
            const int slot = static_cast<int8_t>(ip[2]);
            if (slot >= 0 && slot < kCharacterCount) w = k = Bit(kCellCharacter0 + slot);
            break;
        }
        case Opcode::DrawCharacter: {
            const int slot = static_cast<int8_t>(ip[2]);
            if (slot < 0 || slot >= kCharacterCount) break;
            r = Bit(kCellCharacter0 + slot) | kLayer1;
            w = kLayer1 | Bit(kCellDrawCopy);
            k = Bit(kCellDrawCopy);
            break;
        }
        case Opcode::Transition: {
            const int type = ip[2];
            // The mode's end frees layer 1. The scene becomes layer 1 (its
            // copy from before the window was drawn over it), or the back
            // surface as the last frame left it (types 2 and 34, and the
            // full-screen style's redraw), or stays (type 3).
            r = Bit(kCellWindowFlag);
            w = k = kLayer1;
            if (!c.known) {
                r |= Bit(kCellBack) | kLayer1 | kScene;
                w |= kScene;
            } else if (type == 2 || type == 34 || c.windowStyle == 1) {
                r |= Bit(kCellBack) | kLayer1 | kScene;
                w |= kScene;
            } else if (type == 3) {
                if (c.windowFlag) r |= kScene, w |= kScene;
            } else if (c.windowFlag) {
                // The scene takes a screen copy of layer 1 made before the
                // window was drawn over it (the screen's part of a scene
                // larger than it).
                r |= kLayer1;
                w = k = kLayer1 | kScene;
                if (!c.sceneFits) k = kLayer1, r |= kScene;
            } else {
                r |= kLayer1;
                w |= kScene;
                if (covers(1) && c.sceneFits) k |= kScene;
                else r |= kScene;
            }
            break;
        }
        case Opcode::ScreenEffect: {
            const int kind = ip[2];
            if (kind == 11 || kind == 13) {
                // Layer 1 filtered in place; the filtered copy stays in the
                // effects' work slot (31), one of the script's slots.
                r = kLayer1 | Bit(kCellOther);
                w = kLayer1 | Bit(kCellOther);
            } else {
                // Layer 1 becomes a work picture and is freed at the end; the
                // scene stays.
                w = k = kLayer1;
            }
            break;
        }
        case Opcode::FillLayer: {
            const int slot = ip[2];
            if (slot >= kLayerCount) break;
            w = k = SlotCell(slot) | Bit(kCellWindowFlag) | (slot == 1 ? Bit(kCellClean) | Bit(kCellLayer1Name) : 0);
            break;
        }
        case Opcode::TintLayer:
            if (!exists(1)) break;
            r = kLayer1;
            w = kLayer1 | Bit(kCellWindowFlag);
            k = Bit(kCellWindowFlag);
            break;
        case Opcode::PanPicture: {
            const int slot = ip[2], fadeMode = ip[4];
            if (slot < 1 || slot >= 64 || !exists(slot)) break;
            // The pan picture is freed at the end; its last view becomes the
            // scene, but for a view reaching outside the picture, which
            // draws nothing, and fade modes 2 and 3. Mode 3 leaves what the
            // last frame drew; mode 2 takes the last frame too, which fades
            // back to the scene as it ends (a replay, whose pan ends at
            // once, leaves the scene so).
            r = SlotCell(slot);
            w = SlotCell(slot) | kScene;
            k = ReplaceableCell(slot);
            const int64_t x = S16(ip, 12), y = S16(ip, 14);
            if (fadeMode == 3) r |= Bit(kCellBack);
            if (c.known && fadeMode != 2 && c.sceneFits && x >= 0 && y >= 0 && x + kScreenWidth <= c.panWidth &&
                y + kScreenHeight <= c.panHeight)
                k |= kScene;
            else
                r |= kScene;
            break;
        }
        case Opcode::CopyImageRect: {
            const int dst = ip[2], src = ip[8];
            if (dst >= 64 || src >= 67) break;
            // Nothing is drawn into or out of an empty slot.
            const bool fromAny = src >= 64 ? !c.known || c.slotExists[src] : exists(src);
            if (!exists(dst) || !fromAny) break;
            r = SlotCell(dst) | SlotCell(src);
            w = SlotCell(dst);
            break;
        }
        case Opcode::CreateImage: {
            const int slot = ip[2];
            if (slot >= 64) break;
            w = SlotCell(slot);
            k = ReplaceableCell(slot);
            break;
        }
        case Opcode::RebuildLayer: {
            const int slot = ip[2];
            if (slot >= 64) break;
            r = Bit(kCellClean);
            w = SlotCell(slot) | Bit(kCellWindowFlag);
            k = ReplaceableCell(slot) | Bit(kCellWindowFlag);
            break;
        }
        case Opcode::ColourFade:
            // The faded scene passes through layer 1, which is freed, and
            // becomes the clean background copy too.
            r = kScene;
            w = kScene | kLayer1 | Bit(kCellClean);
            k = kLayer1 | Bit(kCellClean);
            break;
        case Opcode::ResetSprites:
            r = kScene;
            w = k = Bit(kCellCopy);
            break;
        case Opcode::CrossfadeImage: {
            const int slot = ip[2];
            if (slot >= kCharacterCount) break;
            r = (exists(slot) ? SlotCell(slot) : 0) | Bit(kCellDrawCopy) | kLayer1;
            w = kLayer1 | kScene;
            if (covers(1) && c.sceneFits) k = kScene;
            else r |= kScene;
            break;
        }
        case Opcode::RefreshWindow:
            // Layer 1 kept in the layer copy and the window's copy, then the
            // window drawn over layer 1 and its text over the scene.
            r = kLayer1 | kScene;
            w = kLayer1 | kScene | Bit(kCellCopy) | Bit(kCellWindowCopy);
            k = Bit(kCellCopy) | Bit(kCellWindowCopy);
            break;
        case Opcode::RedrawWindow:
            // The full-screen style's scene from the window's copy, the
            // window over it. The copy is often the message window's own
            // (from the screen as shown), which a replay has not: the replay
            // does this only after a window refresh it replayed made the
            // copy, and what drew the scene before stays.
            if (c.known && c.windowStyle != 1) break;
            r = Bit(kCellWindowCopy) | kScene;
            w = kScene;
            break;
        default: return false;
    }
    e.reads = r;
    e.writes = w;
    e.replaces = k & w;
    return true;
}

void CellsOfDrawing(Entry& e) {
    e.reads = e.writes = e.replaces = 0;
    switch (e.kind) {
        case kSpriteBake:
            e.reads = e.writes = kScene;
            break;
        case kSceneFromClean:
            e.reads = Bit(kCellClean);
            e.writes = kScene;
            if (e.payload.size() == 1 && e.payload[0] == 1) e.replaces = kScene;
            else e.reads |= kScene;
            break;
        case kCharacterBake:
            e.reads = kScene | (e.payload.empty() || e.payload[0] >= kCharacterCount
                                    ? 0
                                    : Bit(kCellCharacter0 + e.payload[0]));
            e.writes = kScene;
            break;
        case kFreeLayers:
            e.writes = e.replaces = kLayerSlots;
            break;
        case kFreeLayer1:
            e.writes = e.replaces = kLayer1;
            break;
        case kSceneStart: {
            Start start;
            if (!ParseStart(e.payload, start)) break;
            for (size_t k = 0; k < std::size(kStartSlots); ++k)
                if (start.pictures[k].state != kStartUnknown) e.writes |= SlotCell(kStartSlots[k]);
            e.writes |= Bit(kCellLayer1Name);
            e.replaces = e.writes;
            break;
        }
        default: break;
    }
}

Entry StartEntry(const Start& start) {
    Entry e;
    e.kind = kSceneStart;
    for (const StartPicture& p : start.pictures) {
        e.payload.push_back(p.state);
        if (p.state != kStartSolid) continue;
        for (uint32_t v : {uint32_t{p.width}, uint32_t{p.height}}) {
            e.payload.push_back(static_cast<uint8_t>(v));
            e.payload.push_back(static_cast<uint8_t>(v >> 8));
        }
        for (int b = 0; b < 4; ++b) e.payload.push_back(static_cast<uint8_t>(p.colour >> (8 * b)));
    }
    const size_t n = std::min(start.layer1Name.size(), kStartNameBytes);
    e.payload.push_back(static_cast<uint8_t>(n));
    e.payload.insert(e.payload.end(), start.layer1Name.begin(), start.layer1Name.begin() + static_cast<long>(n));
    CellsOfDrawing(e);
    return e;
}

bool ParseStart(const std::vector<uint8_t>& payload, Start& start) {
    size_t at = 0;
    for (StartPicture& p : start.pictures) {
        if (at >= payload.size() || payload[at] > kStartEmpty) return false;
        p = StartPicture{};
        p.state = static_cast<StartState>(payload[at++]);
        if (p.state != kStartSolid) continue;
        if (payload.size() - at < 8) return false;
        p.width = static_cast<uint16_t>(payload[at] | payload[at + 1] << 8);
        p.height = static_cast<uint16_t>(payload[at + 2] | payload[at + 3] << 8);
        p.colour = uint32_t{payload[at + 4]} | uint32_t{payload[at + 5]} << 8 | uint32_t{payload[at + 6]} << 16 |
                   uint32_t{payload[at + 7]} << 24;
        at += 8;
        if (p.width == 0 || p.height == 0 || p.width > 4096 || p.height > 4096) return false;
    }
    if (at >= payload.size()) return false;
    const size_t n = payload[at++];
    if (n > kStartNameBytes || payload.size() - at != n) return false;
    start.layer1Name.assign(payload.begin() + static_cast<long>(at), payload.end());
    return start.layer1Name.find('\0') == std::string::npos;
}

uint32_t Crc32(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int b = 0; b < 8; ++b) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void SceneJournal::Clear() {
    entries_.clear();
    readsBefore_ = kFinalCells;
    needsStart_ = true;
}

void SceneJournal::Append(Entry entry) {
    needsStart_ = false;
    if (entry.writes == 0) return;  // draws nothing a restore keeps
    entries_.push_back(std::move(entry));
    Compact();
    // A scene drawn over without end keeps no more than a save can hold,
    // and a little over, so that this is seldom done.
    if (StoredBytes() > 2 * kJournalBytes) {
        size_t bytes = 0;
        const std::vector<bool> keep = Kept(bytes);
        size_t to = 0;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!keep[i]) continue;
            if (to != i) entries_[to] = std::move(entries_[i]);
            ++to;
        }
        entries_.resize(to);
        Compact();
    }
}

// Backwards from the end: an entry is kept when a cell it writes is still
// needed after it; before it, the cells it wholly replaces are no longer
// needed and those it reads are.
void SceneJournal::Compact() {
    uint64_t live = kFinalCells;
    std::vector<bool> keep(entries_.size());
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (!(e.writes & live)) continue;
        keep[i] = true;
        live = (live & ~e.replaces) | e.reads;
    }
    size_t to = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!keep[i]) continue;
        if (to != i) entries_[to] = std::move(entries_[i]);
        ++to;
    }
    entries_.resize(to);
    readsBefore_ = live;
}

namespace {
// An entry's bytes as stored, with the context that may stand before it.
size_t EntryBytes(const Entry& e) { return 2 + e.payload.size() + (e.hasContext ? kContextBytes : 0); }
}  // namespace

size_t SceneJournal::StoredBytes() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += EntryBytes(e);
    return n;
}

namespace {
// The journal's bytes lie at every fourth byte of the thumbnail.
void PutAt(uint8_t* thumbnail, size_t i, uint8_t v) { thumbnail[4 * i + 3] = v; }
uint8_t GetAt(const uint8_t* thumbnail, size_t i) { return thumbnail[4 * i + 3]; }
}  // namespace

// Everything when it fits. Otherwise the entries that wholly replace a
// picture stay (what the scene is built on), and of the others the newest
// that fit: the oldest drawings over a picture give way, and with them what
// later drawings covered again. When even the replacing ones do not fit, the
// newest entries that do.
std::vector<bool> SceneJournal::Kept(size_t& bytes) const {
    std::vector<bool> keep(entries_.size(), true);
    bytes = StoredBytes();
    if (bytes <= kJournalBytes) return keep;
    size_t base = 0;
    for (const Entry& e : entries_)
        if (e.replaces) base += EntryBytes(e);
    const bool keepReplacing = base <= kJournalBytes;
    bytes = keepReplacing ? base : 0;
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (keepReplacing && e.replaces) continue;
        keep[i] = bytes + EntryBytes(e) <= kJournalBytes;
        if (keep[i]) {
            bytes += EntryBytes(e);
        } else if (!keepReplacing) {
            for (size_t j = 0; j < i; ++j) keep[j] = false;
            break;
        }
    }
    return keep;
}

void SceneJournal::Store(uint8_t* thumbnail) const {
    size_t bound = 0;
    const std::vector<bool> keep = Kept(bound);
    std::vector<uint8_t> bytes;
    bytes.reserve(bound);
    bool haveContext = false;
    Context last;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!keep[i]) continue;
        const Entry& e = entries_[i];
        if (e.hasContext && (!haveContext || !(e.context == last))) {
            bytes.insert(bytes.end(), {uint8_t{kContext}, uint8_t{4}, e.context.windowStyle, e.context.windowFlag,
                                       static_cast<uint8_t>(e.context.present),
                                       static_cast<uint8_t>(e.context.present >> 8)});
            haveContext = true;
            last = e.context;
        }
        // An instruction that wholly replaced the scene says so: read back,
        // the state that decided it is not known.
        bytes.push_back(e.kind == kInstruction && (e.replaces & kScene) ? uint8_t{kInstructionReplacingScene} : e.kind);
        bytes.push_back(static_cast<uint8_t>(e.payload.size()));
        bytes.insert(bytes.end(), e.payload.begin(), e.payload.end());
    }
    const size_t n = bytes.size();  // never above the bound, which fits
    std::vector<uint8_t> head{static_cast<uint8_t>(kJournalMark), static_cast<uint8_t>(kJournalMark >> 8),
                              static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    std::vector<uint8_t> summed(head.begin() + 2, head.end());
    summed.insert(summed.end(), bytes.begin(), bytes.end());
    const uint32_t crc = Crc32(summed.data(), summed.size());
    for (int b = 0; b < 4; ++b) head.push_back(static_cast<uint8_t>(crc >> (8 * b)));
    size_t at = 0;
    for (uint8_t v : head) PutAt(thumbnail, at++, v);
    for (uint8_t v : bytes) PutAt(thumbnail, at++, v);
    while (at < kJournalRoom) PutAt(thumbnail, at++, 0);
}

bool SceneJournal::Load(const uint8_t* thumbnail, std::string& error) {
    Clear();
    needsStart_ = false;
    const uint16_t mark = static_cast<uint16_t>(GetAt(thumbnail, 0) | GetAt(thumbnail, 1) << 8);
    if (mark != kJournalMark && mark != kOldJournalMark) {
        error = "the scene's journal is missing";
        return false;
    }
    const bool checked = mark == kJournalMark;
    const size_t head = checked ? 8 : 4, room = checked ? kJournalBytes : kOldJournalBytes;
    const size_t bytes = GetAt(thumbnail, 2) | size_t(GetAt(thumbnail, 3)) << 8;
    if (bytes > room) {
        error = "the scene's journal is longer than its room";
        return false;
    }
    if (checked) {
        std::vector<uint8_t> summed(2 + bytes);
        for (size_t i = 0; i < summed.size(); ++i) summed[i] = GetAt(thumbnail, 2 + (i < 2 ? i : i + 4));
        uint32_t stored = 0;
        for (int b = 0; b < 4; ++b) stored |= uint32_t{GetAt(thumbnail, 4 + b)} << (8 * b);
        if (Crc32(summed.data(), summed.size()) != stored) {
            error = "the scene's journal is damaged (its checksum differs)";
            return false;
        }
    }
    std::vector<Entry> read;
    size_t at = head;
    const size_t end = head + bytes;
    bool haveContext = false;
    Context context;
    while (at < end) {
        if (end - at < 2) {
            error = "the scene's journal ends inside an entry";
            return false;
        }
        Entry e;
        e.kind = GetAt(thumbnail, at);
        const size_t length = GetAt(thumbnail, at + 1);
        at += 2;
        if (length > end - at) {
            error = "the scene's journal ends inside an entry";
            return false;
        }
        e.payload.resize(length);
        for (size_t i = 0; i < length; ++i) e.payload[i] = GetAt(thumbnail, at + i);
        at += length;
        bool known = false;
        const bool replacesScene = e.kind == kInstructionReplacingScene;
        if (replacesScene) e.kind = kInstruction;
        switch (e.kind) {
            case kInstruction: {
                // One whole instruction of the journalled kinds, as the
                // interpreter measures it, and nothing after it.
                if (length < 2 || !IsJournalled(e.payload[0])) break;
                std::vector<uint8_t> copy(e.payload);
                copy.push_back(0);
                const InstructionExtent x = MeasureInstruction(copy.data(), length, 0);
                if (x.fault != InstructionFault::None || x.next != length) break;
                InstructionContext unknown;
                unknown.known = false;
                known = CellsOf(copy.data(), unknown, e);
                if (replacesScene) {
                    e.writes |= kScene;
                    e.replaces |= kScene;
                    e.reads &= ~(kScene | Bit(kCellBack));
                }
                e.hasContext = haveContext;
                e.context = context;
                break;
            }
            case kContext:
                if (!checked || length != 4 || e.payload[1] > 1 || e.payload[3] >= 0x10) break;
                context = {e.payload[0], e.payload[1], static_cast<uint16_t>(e.payload[2] | e.payload[3] << 8)};
                haveContext = true;
                continue;
            case kSpriteBake:
                known = length > kSpriteBakeFixed && e.payload[0] <= 1 && length - kSpriteBakeFixed < 128;
                break;
            case kSceneFromClean: known = length == 1 && e.payload[0] <= 1; break;
            case kFreeLayers:
            case kFreeLayer1: known = length == 0; break;
            case kCharacterBake: known = length == 5 && e.payload[0] < kCharacterCount; break;
            case kSceneStart: {
                Start start;
                known = checked && ParseStart(e.payload, start);
                break;
            }
            default: break;
        }
        if (!known) {
            error = "the scene's journal holds an unknown entry (kind " + std::to_string(e.kind) + ", " + std::to_string(length) + " bytes)";
            return false;
        }
        if (e.kind != kInstruction) CellsOfDrawing(e);
        read.push_back(std::move(e));
    }
    for (size_t i = end; i < kJournalRoom; ++i) {
        if (GetAt(thumbnail, i) != 0) {
            error = "the scene's journal has bytes after its end";
            return false;
        }
    }
    entries_ = std::move(read);
    Compact();
    return true;
}

}  // namespace journal
