#pragma once
// "PACKDAT." archives and the lookup of resources as loose files or archive
// members.
//
// Layout, little-endian: the magic "PACKDAT." (8 bytes), a reserved u32, the
// entry count (int32; 0 or less and the archive is skipped), then that many
// 48-byte entries: a NUL-terminated name of at most 32 bytes (backslash
// separators, Shift-JIS, compared after lower-casing), the member's offset,
// its coding flags, its unpacked size and its stored size (u32 each).
//
// The archive of a folder F is the file named F with ".dat" appended, in F's
// parent folder; its member names are relative to F.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/HostFile.h"

// The coding stage bits of PackEntry::flags. Other bits are not interpreted.
struct PackCoding {
    static constexpr uint32_t Scramble = 0x10000;
    static constexpr uint32_t Recency = 0x1;
    static constexpr uint32_t Range = 0x2;
    static constexpr uint32_t Lzss = 0x200;
    static constexpr uint32_t Bwt = 0x100;
    static constexpr uint32_t AllStages = Scramble | Recency | Range | Lzss | Bwt;
};

inline constexpr char kPackMagic[9] = "PACKDAT.";
inline constexpr size_t kPackHeaderSize = 16;
inline constexpr size_t kPackEntrySize = 48;
inline constexpr size_t kPackNameSize = 32;
inline constexpr uint32_t kInvalidUnpackedSize = 0xFFFFFFFFu;

struct PackEntry {
    char name[kPackNameSize];
    uint32_t offset;
    uint32_t flags;
    uint32_t unpackedSize;
    uint32_t storedSize;
};
static_assert(sizeof(PackEntry) == kPackEntrySize);

// Decoding and encoding of one 48-byte directory entry (explicit offsets).
PackEntry ParsePackEntry(const uint8_t* bytes);
void SerializePackEntry(const PackEntry& entry, uint8_t* bytes);
// The entry's name up to its first NUL (at most 32 bytes).
std::string PackEntryName(const PackEntry& entry);

// Reads count bytes at an absolute offset of an archive; returns the count
// read (short at the end) or -1.
using PackReadFn = std::function<int64_t(uint64_t offset, void* destination, size_t count)>;

// The directory search of one archive: checks the magic and the entry count,
// reads the entries in order and returns true with the first one whose
// lower-cased name equals member (already lower case). A file without the
// magic, with a count of 0 or less or cut off in its directory gives false.
bool FindPackEntry(const PackReadFn& read, std::string_view member, PackEntry* found);

// Where the bytes of an archive (or of a loose file) are read from: an open
// host file, or bytes held in memory that outlive every reader of them. Both
// read alike: positional reads, short only at the end of the bytes, nothing
// past it, -1 once closed. A memory source has no descriptor and no stamp.
class PackSource {
public:
    explicit PackSource(platform::HostFile file) : file_(std::move(file)) {}
    explicit PackSource(std::span<const uint8_t> bytes) : bytes_(bytes), inMemory_(true), memoryOpen_(true) {}

    bool InMemory() const { return inMemory_; }
    // The host file's descriptor; -1 in memory.
    int Descriptor() const { return file_.Descriptor(); }
    uint64_t Size() const;
    // The host file's stamp; false in memory, so that nothing read from
    // memory is kept as if it were an unchanged file.
    bool Stamp(platform::FileStamp* stamp) const;
    // Starts the watch on the host file; false in memory or when the file
    // cannot be watched.
    bool StartWatch(platform::FileWatch* watch) const { return !inMemory_ && watch->Start(file_); }
    // Reads up to n bytes at the absolute offset; the count read or -1.
    int64_t ReadAt(uint64_t offset, void* destination, size_t n) const;
    // Closes the file (in memory: stops reading); false when closing failed.
    bool Close();
    // Hands the descriptor to the caller, who then owns and closes it (-1 in
    // memory).
    int ReleaseDescriptor() { return file_.Release(); }

private:
    platform::HostFile file_;
    std::span<const uint8_t> bytes_;
    bool inMemory_ = false;
    bool memoryOpen_ = false;
};

// An open resource: its source and the byte range of the member's stored
// bytes in it (the whole file for a loose file). Reads are positional, so a
// sound's feeder thread reads through its own handle without sharing a file
// position with anyone.
class PackMemberHandle {
public:
    PackMemberHandle(PackSource source, uint32_t start, uint32_t size)
        : source_(std::move(source)), start_(start), size_(size) {}

    int Descriptor() const { return source_.Descriptor(); }
    // Offset of the member's first stored byte in the file.
    uint32_t Start() const { return start_; }
    // Number of stored bytes of the member.
    uint32_t Size() const { return size_; }
    // Reads up to n bytes at position pos of the member (0 = its first byte),
    // never beyond its last byte. Returns the count read or -1.
    int64_t ReadAt(uint64_t pos, void* destination, size_t n) const;
    // Closes the source; false when closing failed.
    bool Close() { return source_.Close(); }
    // Hands the descriptor to the caller, who then owns and closes it.
    int ReleaseDescriptor() { return source_.ReleaseDescriptor(); }

private:
    PackSource source_;
    uint32_t start_;
    uint32_t size_;
};

// Finds the resource path (relative to the base directory or absolute) as a
// loose file, else as a member of the archive of the nearest enclosing folder,
// then of the next one up, and so on below the root. On success fills the
// entry's offset, flags and sizes (not its name; a loose file gives 0, 0 and
// its size twice) and returns the open handle; otherwise returns null. A
// name that resolves outside the game folder is never found.
std::unique_ptr<PackMemberHandle> OpenPackMember(const std::string& path, PackEntry& entry);

// Finds the member (a name relative to the archive's folder, lower case,
// backslash separators) in the archive whose bytes are held in memory, with
// the directory search OpenPackMember runs on an archive file, and returns a
// handle that reads the member's stored bytes from those bytes (which must
// outlive it); fills the entry as OpenPackMember does. Null when the bytes
// are no archive or hold no such member. Nothing read is kept.
std::unique_ptr<PackMemberHandle> OpenArchiveMember(std::span<const uint8_t> archive, std::string_view member,
                                                    PackEntry& entry);

// How many times an archive's directory has been read into an index (for
// tests and benchmarks: an unchanged archive file is read once).
uint64_t PackIndexReadCount();
