#include "resource/MemoryFile.h"

#include <cstring>

#include "resource/PackArchive.h"
#include "resource/PackCoding.h"
#include "resource/PackCodingInternal.h"
#include "resource/ResourceFolders.h"

ResourceFile::~ResourceFile() = default;

MemoryFile::~MemoryFile() = default;

std::string MemoryFile::FileName() const { return PathFileName(path); }

std::string MemoryFile::Extension() const { return PathExtension(path); }

int MemoryFile::Open(const std::string& p) {
    if (p.empty()) return kMemoryFileEmptyPath;
    Close();
    path = p;
    PackEntry entry{};
    std::unique_ptr<PackMemberHandle> handle = OpenPackMember(p, entry);
    return Load(std::move(handle), entry);
}

int MemoryFile::OpenMember(std::span<const uint8_t> archive, const std::string& name) {
    if (name.empty()) return kMemoryFileEmptyPath;
    Close();
    path = name;
    // The member name as a lookup in the archive beside a folder forms it.
    std::string member = name;
    for (size_t i = 0; i < member.size(); ++i) {
        if (IsSjisLeadByte(static_cast<uint8_t>(member[i])))
            ++i;
        else if (member[i] == '/')
            member[i] = '\\';
    }
    ToLowerPath(member);
    PackEntry entry{};
    std::unique_ptr<PackMemberHandle> handle = OpenArchiveMember(archive, member, entry);
    return Load(std::move(handle), entry);
}

int MemoryFile::Load(std::unique_ptr<PackMemberHandle> handle, const PackEntry& entry) {
    if (!handle) return kMemoryFileNotFound;
    // The read buffer holds unpackedSize bytes; more stored bytes than that
    // cannot be read into it.
    if (entry.unpackedSize == kInvalidUnpackedSize || entry.storedSize > entry.unpackedSize) {
        handle->Close();
        return kMemoryFileBadSize;
    }
    // The stored bytes are read over the buffer's start; the bytes the
    // member does not store read as 0. A short tail is cleared here; a
    // long one (a size from the archive far beyond the stored bytes) comes
    // cleared, a fresh mapping's pages costing nothing until read.
    const uint32_t tail = entry.unpackedSize - entry.storedSize;
    const bool longTail = tail > (1u << 20);
    StageBuffer buffer;
    if (!NewStageBuffer(&buffer, entry.unpackedSize, longTail)) {
        handle->Close();
        return kMemoryFileNoMemory;
    }
    if (!longTail) std::memset(buffer.bytes.get() + entry.storedSize, 0, tail);
    int64_t got = handle->ReadAt(0, buffer.bytes.get(), entry.storedSize);
    if (got != static_cast<int64_t>(entry.storedSize)) {
        handle->Close();
        Close();
        return kMemoryFileReadError;
    }
    if ((entry.flags & PackCoding::AllStages) != 0 &&
        !UndoCodingStages(entry.flags, &buffer, entry.storedSize)) {
        handle->Close();
        return kMemoryFileNoMemory;
    }
    if (!handle->Close()) {
        Close();
        return kMemoryFileCloseError;
    }
    data = std::move(buffer.bytes);
    size = buffer.size;
    position = 0;
    return kMemoryFileOk;
}

int MemoryFile::Close() {
    data.reset();
    size = 0;
    path.clear();
    return 0;
}

int MemoryFile::Read(void* buffer, uint32_t length, uint32_t* countRead) {
    if (buffer == nullptr) return 0;
    uint32_t available = size - position;
    uint32_t n = length < available ? length : available;
    if (n > 0) std::memcpy(buffer, data.get() + position, n);
    position += n;
    if (countRead != nullptr) *countRead = n;
    return 1;
}

uint32_t MemoryFile::Seek(int32_t offset, int origin) {
    switch (origin) {
    case 0:
        if (offset >= 0) position = static_cast<uint32_t>(offset);
        if (position > size) position = size;
        break;
    case 1:
        if (offset > 0) {
            uint64_t target = static_cast<uint64_t>(position) + static_cast<uint32_t>(offset);
            position = target > size ? size : static_cast<uint32_t>(target);
        } else if (offset < 0) {
            uint32_t back = static_cast<uint32_t>(-static_cast<int64_t>(offset));
            if (back < position) position -= back;
        }
        break;
    case 2:
        // Counted back from the end: 0 is the end, a negative offset moves
        // towards the start; beyond either end the position stays put.
        if (offset <= 0) {
            uint32_t back = static_cast<uint32_t>(-static_cast<int64_t>(offset));
            if (back <= size) position = size - back;
        }
        break;
    default:
        break;
    }
    return position;
}
