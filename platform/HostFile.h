#pragma once
// Read access to host files by descriptor. Reads are positional (pread), so
// several threads may read one open file without sharing a file position.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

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

}  // namespace platform
