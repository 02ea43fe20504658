#pragma once
// Whole-resource reading: a loose file or an archive member (of an archive
// file, or of an archive held in memory), with the member's coding stages
// undone, served from memory.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "resource/PackCoding.h"

class PackMemberHandle;
struct PackEntry;

// The interface of a readable resource.
class ResourceFile {
public:
    virtual int Open(const std::string& path) = 0;
    virtual std::string Path() const = 0;
    virtual std::string FileName() const = 0;
    virtual std::string Extension() const = 0;
    virtual uint8_t* Data() = 0;
    virtual uint32_t Size() const = 0;
    virtual int Close() = 0;
    virtual int Read(void* buffer, uint32_t length, uint32_t* countRead) = 0;
    virtual uint32_t Seek(int32_t offset, int origin) = 0;
    virtual ~ResourceFile();
};

// Result codes of MemoryFile::Open.
enum MemoryFileResult : int {
    kMemoryFileOk = 0,
    kMemoryFileEmptyPath = -1,
    kMemoryFileNotFound = 1,
    kMemoryFileBadSize = 2,     // invalid unpacked size, or more stored than unpacked bytes
    kMemoryFileNoMemory = 3,    // the buffer cannot be made, or a coding stage failed
    kMemoryFileReadError = 4,
    kMemoryFileCloseError = 5,
};

class MemoryFile : public ResourceFile {
public:
    MemoryFile() = default;
    ~MemoryFile() override;
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    // Reads the resource wholly; one of the MemoryFileResult codes. The bytes
    // are followed by one NUL that is not counted in the size.
    int Open(const std::string& path) override;
    // Reads the member name (relative to the archive's folder; slashes and
    // letter case as Open takes them, "." and ".." not resolved) of the
    // archive whose bytes are held in memory, exactly as Open reads a member
    // of an archive file: the same directory search, size checks, coding
    // stages and result codes. Path() is then the name.
    int OpenMember(std::span<const uint8_t> archive, const std::string& name);
    std::string Path() const override { return path; }
    std::string FileName() const override;
    std::string Extension() const override;
    uint8_t* Data() override { return data.get(); }
    uint32_t Size() const override { return size; }
    int Close() override;
    // Copies min(length, size - position) bytes; 0 for a null buffer, else 1.
    int Read(void* buffer, uint32_t length, uint32_t* countRead) override;
    // Origin 0 from the start, 1 from the position, 2 from the end; the
    // position stays within 0..size. Result the new position.
    uint32_t Seek(int32_t offset, int origin) override;

    uint32_t Position() const { return position; }

private:
    // Reads the found member (or gives kMemoryFileNotFound for none).
    int Load(std::unique_ptr<PackMemberHandle> handle, const PackEntry& entry);

    StageBytes data;
    uint32_t size = 0;
    uint32_t position = 0;
    std::string path;
};
