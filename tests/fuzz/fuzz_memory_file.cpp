// Fuzzes MemoryFile on a fuzzed archive: the input is an archive held in
// memory, and "a.bmp" and the names of its first four entries are read from
// it through MemoryFile::OpenMember, which runs the directory search, size
// checks and stage decoding of an archive file on the input's bytes, undoing
// whatever stages the entries' flags name. The whole directory is read by
// every open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "resource/MemoryFile.h"
#include "resource/PackArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> archive(data, data + size);
    // A member of a real archive unpacks to a small multiple of what it
    // stores, so a declared size is kept below 16 times the archive's size;
    // the reader's own checks see every other value as it is.
    const uint32_t sizeCap = uint32_t(std::min<size_t>(archive.size(), 0x10000)) * 16 + 1;
    std::vector<std::string> names = {"a.bmp"};
    for (size_t i = 0; 16 + 48 * (i + 1) <= archive.size() && i < 4; ++i) {
        uint8_t* e = archive.data() + 16 + 48 * i;
        PackEntry entry = ParsePackEntry(e);
        if (entry.unpackedSize != kInvalidUnpackedSize) {
            entry.unpackedSize %= sizeCap;
            SerializePackEntry(entry, e);
        }
        names.push_back(PackEntryName(entry));
    }
    for (const std::string& name : names) {
        MemoryFile file;
        int result = file.OpenMember(std::span<const uint8_t>(archive), name);
        if (result == 0 && file.Size() > 0 && file.Data()[file.Size()] != 0) __builtin_trap();
        if (result != 0 && file.Data() != nullptr) __builtin_trap();
    }
    return 0;
}
