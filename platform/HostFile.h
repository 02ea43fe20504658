#pragma once
// Read access to host files by descriptor. Reads are positional (pread), so
// several threads may read one open file without sharing a file position.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

// What tells one version of a file (or folder) from another: its identity,
// size and change times. Two equal stamps of the same path mean an unchanged
// file, unless it changed within the clock tick of its last change (a file
// system's times are coarse); Settled tells that this cannot be so any more.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the file or folder at the host path; false when it is not
// there.
bool StampOf(const std::filesystem::path& hostPath, FileStamp* stamp);
bool StampOf(const char* hostPath, FileStamp* stamp);
// True when the stamp's last change lies two seconds or more before now, so
// that any later change gives another stamp.
bool Settled(const FileStamp& stamp);
// For tests: every stamp taken from now on reads its modification and change
// times as `ns` (nanoseconds since the epoch; 0 restores the files' own
// times), as on a file system whose clock ticks less often than the files
// change, where a change in the same size keeps the stamp.
void SetStampTimesForTests(int64_t ns);

class HostFile;

// A watch on one open file through the kernel's change notices: it tells
// that nothing has been done to the file since the watch started, which a
// stamp cannot tell within the clock tick of the file's last change (two
// writes of the same size in one tick leave the same stamp). A notice is
// taken for any write or truncation, a change of its attributes, times or
// links, and its move or removal; the notices are read as Unchanged asks.
// Writes through a shared memory mapping give no notice, nor do changes made
// by another machine to a network file.
class FileWatch {
public:
    FileWatch() = default;
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Starts watching the file `file` is open on (whatever its path is now);
    // false when it cannot be watched (no notices on this system, the
    // user's watches used up, or the file closed). A watch is taken before
    // the file is looked at, so that a change while it is read is seen.
    bool Start(const HostFile& file);
    // True while the watch runs and no notice of a change to the file has
    // come since it started (also false when notices may have been lost).
    bool Unchanged() const;

private:
    int wd_ = -1;
    uint64_t changesAtStart_ = 0;
};

class HostFile {
public:
    HostFile() = default;
    ~HostFile();
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;

    // Opens an existing regular file for reading; false when it cannot.
    bool Open(const std::filesystem::path& hostPath);
    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // The file's size in bytes (0 when closed).
    uint64_t Size() const;
    // The open file's stamp; false when closed or when it cannot be read.
    bool Stamp(FileStamp* stamp) const;
    // Reads up to n bytes at the absolute offset. Returns the count read,
    // which is short only at the end of the file, or -1 on an error.
    int64_t ReadAt(uint64_t offset, void* destination, size_t n) const;
    // Closes the descriptor; false when close reported an error.
    bool Close();
    // Gives up ownership: returns the descriptor (-1 when closed), which the
    // caller must close.
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Writes the bytes to a temporary file in the target's folder, flushes it to
// the disk and renames it over the target, so the target is either the old
// file or the whole new one. False on any failure (the target is untouched).
bool WriteFileAtomically(const std::filesystem::path& target, const void* data, size_t size);

// Removes from folder the temporary files that WriteFileAtomically leaves
// behind when the process dies between the write and the rename: regular
// files named TARGET ".tmp" and six letters or digits, whose TARGET name
// ours accepts, last written before this process started (a younger one
// may belong to a write in progress). Nothing else in the folder is touched.
// Returns the count removed.
int RemoveStaleTemporaryFiles(const std::filesystem::path& folder,
                              const std::function<bool(std::string_view target)>& ours);

}  // namespace platform
