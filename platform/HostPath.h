#pragma once
// Translation between the game's virtual paths and host paths.
//
// The game works in Windows-style virtual paths: backslash separators, a drive
// prefix, letters matched without regard to case, Shift-JIS text. The host
// folder the game runs in (the game folder, the working directory at start-up)
// appears in the virtual domain as "C:" followed by its host path with
// backslashes, for example /home/u/Game is "C:\home\u\Game". A virtual path is
// translated once, when a file is opened: the components it shares with the
// game folder's path map to the game folder's own host components, as they
// are; every further component is matched case-insensitively against the
// entries of the host directory.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/HostFile.h"

namespace platform {

// The host game folder: the working directory (the game never changes it
// after start-up), unless SetGameFolder chose another folder (the tools and
// the tests do; an empty path goes back to the working directory).
std::filesystem::path GameFolder();
void SetGameFolder(const std::filesystem::path& hostFolder);

// Which game folder lookups are made from: the count of SetGameFolder's
// choices, and the working directory's path while it serves as the game
// folder (empty otherwise).
struct GameFolderMark {
    uint64_t choice = 0;
    std::string workingDirectory;
    bool operator==(const GameFolderMark&) const = default;
};
GameFolderMark CurrentGameFolderMark();

// The game folder in the virtual domain, without a trailing separator: what
// the game sees as its current directory.
std::string VirtualCurrentDirectory();

// True when the absolute virtual path names the game folder or lies below it
// without stepping out of it (no "." or ".." component).
bool IsInsideGameFolder(std::string_view virtualPath);

// The host path of an existing regular file or directory named by an absolute
// virtual path (drive form), or nothing.
std::optional<std::filesystem::path> FindHostFile(std::string_view virtualPath);
bool IsHostDirectory(std::string_view virtualPath);

// The host path to write the file named by an absolute virtual path: its
// folder must exist (matched as above); the last component matches an
// existing entry without regard to case or is used as given.
std::optional<std::filesystem::path> HostPathForWrite(std::string_view virtualPath);

// What an answer about the host's files rests on: the folders whose entries
// decided it and the files it found, each with the stamp it had before it
// was looked at. Unusable when one of them had no stamp, was not settled
// (see FileStamp) or could not be read: the answer may then change without
// a new stamp.
struct LookupTrail {
    std::vector<std::pair<std::string, FileStamp>> stamps;  // host paths as they are
    bool usable = true;

    // Notes the path's stamp, taken before it was looked at (a settled one,
    // else the trail is unusable).
    void Note(const std::filesystem::path& hostPath, const FileStamp& stamp);
    void Note(const std::string& hostPath, const FileStamp& stamp);
    void Add(const LookupTrail& other);
    // True while every noted path has the stamp it had.
    bool StillHolds() const;
};

// While one lives, the lookups on its thread (FindHostFile, and what the
// caller notes itself) note in its trail what their answers rest on.
class LookupTrailScope {
public:
    explicit LookupTrailScope(LookupTrail* trail);
    ~LookupTrailScope();
    LookupTrailScope(const LookupTrailScope&) = delete;
    LookupTrailScope& operator=(const LookupTrailScope&) = delete;
    // The trail being noted on this thread, or null.
    static LookupTrail* Current();

private:
    LookupTrail* outer_;
};

// Answers remembered by key, each with the game folder it was found from and
// the trail it rests on, in a fixed table of slots picked by the key's hash:
// a new key takes the place of the one in its slot, so that a game asking
// for ever new names keeps a bounded table, and finding a key costs one
// comparison.
template <typename Answer, size_t kSlots = 512>
class RememberedAnswers {
public:
    struct Kept {
        GameFolderMark gameFolder;
        LookupTrail trail;
        Answer answer;
    };

    // The answer kept for key, while it was found from this game folder and
    // nothing it rests on has changed; null otherwise.
    std::shared_ptr<const Kept> Find(const std::string& key, const GameFolderMark& folder) {
        std::shared_ptr<const Kept> kept;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const Slot& slot = SlotOf(key);
            if (slot.kept && slot.key == key) kept = slot.kept;
        }
        if (kept && kept->gameFolder == folder && kept->trail.StillHolds()) return kept;
        return nullptr;
    }

    // Keeps the answer when its trail is usable.
    void Remember(const std::string& key, const GameFolderMark& folder, LookupTrail trail, Answer answer) {
        if (!trail.usable) return;
        auto kept = std::make_shared<const Kept>(Kept{folder, std::move(trail), std::move(answer)});
        std::lock_guard<std::mutex> lock(mutex_);
        Slot& slot = SlotOf(key);
        slot.key = key;
        slot.kept = std::move(kept);
    }

private:
    struct Slot {
        std::string key;
        std::shared_ptr<const Kept> kept;
    };
    Slot& SlotOf(const std::string& key) { return slots_[std::hash<std::string>{}(key) % kSlots]; }

    std::mutex mutex_;
    std::array<Slot, kSlots> slots_;
};

}  // namespace platform
