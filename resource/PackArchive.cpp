#include "resource/PackArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"

namespace {

uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

// Directory entries are read in chunks of this many.
constexpr size_t kEntriesPerChunk = 1024;

// Archives with more entries than this are searched entry by entry on every
// open rather than indexed, so that a hostile count cannot make the index
// take more memory than the directory search does.
constexpr int32_t kMaxIndexedEntries = 1 << 20;
// Indexes kept at once; a game has a handful of archives.
constexpr size_t kMaxIndexes = 16;

// An archive's directory, read once: the whole entries that the directory
// search would see, in order, and their lower-cased names sorted (equal
// names in entry order), so that a member is found by a binary search to
// the first entry of that name, as the search in order finds it. It stands
// while the file keeps its stamp and either the stamp is settled or the
// watch started before the directory was read has seen no change.
struct PackIndex {
    platform::FileStamp stamp;
    bool settled = false;
    platform::FileWatch watch;
    bool watched = false;
    std::vector<PackEntry> entries;
    std::vector<std::pair<std::string, uint32_t>> names;

    bool StandsFor(const platform::FileStamp& now) const {
        return stamp == now && (settled || (watched && watch.Unchanged()));
    }

    const PackEntry* Find(std::string_view member) const {
        auto it = std::lower_bound(names.begin(), names.end(), member,
                                   [](const auto& a, std::string_view m) { return std::string_view(a.first) < m; });
        if (it == names.end() || it->first != member) return nullptr;
        return &entries[it->second];
    }
};

// Walks an archive's directory in chunks, handing each whole entry and its
// lower-cased name to `visit` until it returns true. A short read ends the
// directory (the archive is cut off), a failed read ends the walk. Returns
// the header's entry count, 0 when the file is no archive or holds no
// entries; when the count is above maxCount nothing is walked.
template <class Visit>
int32_t WalkPackDirectory(const PackReadFn& read, int32_t maxCount, Visit&& visit) {
    uint8_t header[kPackHeaderSize];
    if (read(0, header, 8) != 8) return 0;
    if (std::memcmp(header, kPackMagic, 8) != 0) return 0;
    if (read(8, header + 8, 8) != 8) return 0;
    const int32_t count = static_cast<int32_t>(GetU32(header + 12));
    if (count <= 0) return 0;
    if (count > maxCount) return count;
    std::vector<uint8_t> chunk;
    uint64_t remaining = static_cast<uint64_t>(count);
    uint64_t offset = kPackHeaderSize;
    while (remaining > 0) {
        size_t n = static_cast<size_t>(remaining < kEntriesPerChunk ? remaining : kEntriesPerChunk);
        chunk.resize(n * kPackEntrySize);
        int64_t got = read(offset, chunk.data(), chunk.size());
        if (got < 0) break;
        size_t whole = static_cast<size_t>(got) / kPackEntrySize;
        for (size_t i = 0; i < whole; ++i) {
            PackEntry e = ParsePackEntry(chunk.data() + i * kPackEntrySize);
            std::string name = PackEntryName(e);
            ToLowerPath(name);
            if (visit(e, std::move(name))) return count;
        }
        if (whole < n) break;
        remaining -= n;
        offset += chunk.size();
    }
    return count;
}

// Reads the directory as FindPackEntry searches it; false when the archive
// has more entries than are indexed (it is then searched as it is read).
bool ReadPackIndex(const PackReadFn& read, PackIndex* index) {
    const int32_t count = WalkPackDirectory(read, kMaxIndexedEntries, [index](const PackEntry& e, std::string&& name) {
        index->names.emplace_back(std::move(name), static_cast<uint32_t>(index->entries.size()));
        index->entries.push_back(e);
        return false;
    });
    if (count > kMaxIndexedEntries) return false;
    std::stable_sort(index->names.begin(), index->names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

std::mutex gIndexMutex;
std::atomic<uint64_t> gPackIndexReads{0};
// The indexes by host path, the most recently used last.
std::vector<std::pair<std::string, std::shared_ptr<const PackIndex>>> gIndexes;

PackReadFn ReaderOf(const PackSource& source) {
    return [&source](uint64_t offset, void* destination, size_t count) {
        return source.ReadAt(offset, destination, count);
    };
}

// The index of the open archive: for an archive file at hostPath the kept
// one while it stands for the file, else read anew (bytes in memory have no
// stamp and are always read anew). Null when the archive is too large to
// index.
std::shared_ptr<const PackIndex> IndexOf(const std::string& hostPath, const PackSource& source) {
    platform::FileStamp stamp;
    bool stamped = source.Stamp(&stamp);
    if (!source.InMemory()) {
        std::lock_guard<std::mutex> lock(gIndexMutex);
        for (size_t i = 0; i < gIndexes.size(); ++i) {
            if (gIndexes[i].first != hostPath) continue;
            if (stamped && gIndexes[i].second->StandsFor(stamp)) {
                std::rotate(gIndexes.begin() + static_cast<ptrdiff_t>(i),
                            gIndexes.begin() + static_cast<ptrdiff_t>(i) + 1, gIndexes.end());
                return gIndexes.back().second;
            }
            gIndexes.erase(gIndexes.begin() + static_cast<ptrdiff_t>(i));
            break;
        }
    }
    auto index = std::make_shared<PackIndex>();
    // A file changed within the last two seconds may change again without a
    // new stamp: its index is kept only under a watch, taken before the
    // stamp and the directory are read, and used for this open alone when
    // the file cannot be watched.
    index->settled = stamped && platform::Settled(stamp);
    if (stamped && !index->settled) {
        index->watched = source.StartWatch(&index->watch);
        stamped = source.Stamp(&stamp);
        index->settled = stamped && platform::Settled(stamp);
    }
    index->stamp = stamp;
    gPackIndexReads.fetch_add(1, std::memory_order_relaxed);
    if (!ReadPackIndex(ReaderOf(source), index.get())) return nullptr;
    if (stamped && (index->settled || index->watched)) {
        std::lock_guard<std::mutex> lock(gIndexMutex);
        if (gIndexes.size() >= kMaxIndexes) gIndexes.erase(gIndexes.begin());
        gIndexes.emplace_back(hostPath, index);
    }
    return index;
}

// Looks the member up in the directory of the open archive: through its
// index, or entry by entry when it has too many entries to be indexed. On
// success fills the entry's offset, flags and sizes and returns the handle
// of the member's stored bytes; otherwise null.
std::unique_ptr<PackMemberHandle> OpenMemberOf(PackSource source, const std::string& hostPath,
                                               std::string_view member, PackEntry& entry) {
    PackEntry found;
    if (std::shared_ptr<const PackIndex> index = IndexOf(hostPath, source)) {
        const PackEntry* e = index->Find(member);
        if (e == nullptr) return nullptr;
        found = *e;
    } else if (!FindPackEntry(ReaderOf(source), member, &found)) {
        return nullptr;
    }
    entry.offset = found.offset;
    entry.flags = found.flags;
    entry.unpackedSize = found.unpackedSize;
    entry.storedSize = found.storedSize;
    return std::make_unique<PackMemberHandle>(std::move(source), found.offset, found.storedSize);
}

}  // namespace

uint64_t PackIndexReadCount() { return gPackIndexReads.load(std::memory_order_relaxed); }

PackEntry ParsePackEntry(const uint8_t* bytes) {
    PackEntry e;
    std::memcpy(e.name, bytes, kPackNameSize);
    e.offset = GetU32(bytes + 32);
    e.flags = GetU32(bytes + 36);
    e.unpackedSize = GetU32(bytes + 40);
    e.storedSize = GetU32(bytes + 44);
    return e;
}

void SerializePackEntry(const PackEntry& entry, uint8_t* bytes) {
    std::memcpy(bytes, entry.name, kPackNameSize);
    PutU32(bytes + 32, entry.offset);
    PutU32(bytes + 36, entry.flags);
    PutU32(bytes + 40, entry.unpackedSize);
    PutU32(bytes + 44, entry.storedSize);
}

std::string PackEntryName(const PackEntry& entry) {
    size_t n = 0;
    while (n < kPackNameSize && entry.name[n] != '\0') ++n;
    return std::string(entry.name, n);
}

bool FindPackEntry(const PackReadFn& read, std::string_view member, PackEntry* found) {
    bool hit = false;
    WalkPackDirectory(read, std::numeric_limits<int32_t>::max(), [&](const PackEntry& e, std::string&& name) {
        if (name != member) return false;
        *found = e;
        hit = true;
        return true;
    });
    return hit;
}

uint64_t PackSource::Size() const {
    if (!inMemory_) return file_.Size();
    return memoryOpen_ ? bytes_.size() : 0;
}

bool PackSource::Stamp(platform::FileStamp* stamp) const { return !inMemory_ && file_.Stamp(stamp); }

int64_t PackSource::ReadAt(uint64_t offset, void* destination, size_t n) const {
    if (!inMemory_) return file_.ReadAt(offset, destination, n);
    if (!memoryOpen_ || offset > static_cast<uint64_t>(INT64_MAX)) return -1;
    if (offset >= bytes_.size()) return 0;
    const size_t left = static_cast<size_t>(bytes_.size() - offset);
    if (n > left) n = left;
    if (n > 0) std::memcpy(destination, bytes_.data() + offset, n);
    return static_cast<int64_t>(n);
}

bool PackSource::Close() {
    if (!inMemory_) return file_.Close();
    memoryOpen_ = false;
    bytes_ = {};
    return true;
}

int64_t PackMemberHandle::ReadAt(uint64_t pos, void* destination, size_t n) const {
    if (pos >= size_) return pos == size_ ? 0 : -1;
    uint64_t left = size_ - pos;
    if (n > left) n = static_cast<size_t>(left);
    return source_.ReadAt(static_cast<uint64_t>(start_) + pos, destination, n);
}

namespace {

// Where OpenPackMember found a name: nowhere, a loose file, or a member of
// an archive.
struct MemberPlace {
    enum Kind { kNowhere, kLoose, kArchive } kind = kNowhere;
    std::filesystem::path host;  // the loose file or the archive
    std::string member;          // the name inside the archive
};

std::unique_ptr<PackMemberHandle> OpenLoose(platform::HostFile file, PackEntry& entry) {
    uint64_t size = file.Size();
    uint32_t size32 = size >= kInvalidUnpackedSize ? kInvalidUnpackedSize : static_cast<uint32_t>(size);
    entry.offset = 0;
    entry.flags = 0;
    entry.unpackedSize = size32;
    entry.storedSize = size32;
    return std::make_unique<PackMemberHandle>(PackSource(std::move(file)), 0, size32);
}

std::unique_ptr<PackMemberHandle> LookUpPackMember(const std::string& path, PackEntry& entry, MemberPlace* place) {
    const std::string full = MakeAbsolutePath(path);
    // Names that climb out of the game folder or name another place (a drive,
    // a share) are never found.
    if (!platform::IsInsideGameFolder(full)) return nullptr;

    if (std::optional<std::filesystem::path> host = platform::FindHostFile(full)) {
        platform::HostFile file;
        if (file.Open(*host)) {
            place->kind = MemberPlace::kLoose;
            place->host = *host;
            return OpenLoose(std::move(file), entry);
        }
        // There but not readable (a folder of that name, or no permission):
        // that may change without a new stamp.
        if (platform::LookupTrail* trail = platform::LookupTrailScope::Current()) trail->usable = false;
    }

    // Walk up: the archive of the nearest enclosing folder first, then the
    // archive of the next folder up, and so on; never an archive at the root.
    std::string dir = full;
    for (;;) {
        ParentDirectory(dir);
        std::string probe = dir;
        if (ParentDirectory(probe) == 1) return nullptr;
        const std::string member = full.substr(dir.size());
        std::string archive = dir.substr(0, dir.size() - 1) + ".dat";
        dir = archive;

        std::optional<std::filesystem::path> host = platform::FindHostFile(archive);
        if (!host) continue;
        platform::HostFile file;
        if (!file.Open(*host)) {
            if (platform::LookupTrail* trail = platform::LookupTrailScope::Current()) trail->usable = false;
            continue;
        }
        if (auto handle = OpenMemberOf(PackSource(std::move(file)), host->string(), member, entry)) {
            place->kind = MemberPlace::kArchive;
            place->host = *host;
            place->member = member;
            return handle;
        }
    }
}

// Where names were found, by the name and the folder a relative name is
// taken from, each with the game folder it was found from and what the
// answer rests on (the folders searched, the files and archives found:
// an archive's stamp stands for its directory). A game opens the same few
// names over and over (the window's pictures on every load), and each
// lookup otherwise makes the name absolute, checks it against the game
// folder and, for a name that is not loose, looks for the archive of every
// folder up to the root; while nothing it rests on has changed, the place
// is opened directly.
platform::RememberedAnswers<MemberPlace> gPlaces;

// The remembered place opened again: null when it cannot be (the caller
// then looks the name up anew).
std::unique_ptr<PackMemberHandle> OpenPlace(const MemberPlace& place, PackEntry& entry, bool* done) {
    *done = false;
    if (place.kind == MemberPlace::kNowhere) {
        *done = true;
        return nullptr;
    }
    platform::HostFile file;
    if (!file.Open(place.host)) return nullptr;
    if (place.kind == MemberPlace::kLoose) {
        *done = true;
        return OpenLoose(std::move(file), entry);
    }
    auto handle = OpenMemberOf(PackSource(std::move(file)), place.host.string(), place.member, entry);
    *done = handle != nullptr;
    return handle;
}

}  // namespace

std::unique_ptr<PackMemberHandle> OpenPackMember(const std::string& path, PackEntry& entry) {
    if (path.empty()) return nullptr;
    // A relative name by the base directory it is taken from (asked for only
    // then, as making the name absolute asks for it).
    thread_local std::string key;
    key.clear();
    if (!IsAbsolutePath(path)) {
        key = GetBaseDirectory();
        key += '\0';
    }
    key += path;
    const platform::GameFolderMark folder = platform::CurrentGameFolderMark();
    platform::LookupTrail* const outer = platform::LookupTrailScope::Current();
    if (auto kept = gPlaces.Find(key, folder)) {
        bool done = false;
        auto handle = OpenPlace(kept->answer, entry, &done);
        if (done) {
            if (outer) outer->Add(kept->trail);
            return handle;
        }
    }
    platform::LookupTrail trail;
    MemberPlace place;
    std::unique_ptr<PackMemberHandle> handle;
    {
        platform::LookupTrailScope scope(&trail);
        handle = LookUpPackMember(path, entry, &place);
    }
    if (outer) outer->Add(trail);
    gPlaces.Remember(key, folder, std::move(trail), std::move(place));
    return handle;
}

std::unique_ptr<PackMemberHandle> OpenArchiveMember(std::span<const uint8_t> archive, std::string_view member,
                                                    PackEntry& entry) {
    return OpenMemberOf(PackSource(archive), std::string(), member, entry);
}
