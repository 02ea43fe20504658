// Fuzzes the archive directory reader: the input is the archive file. Looks
// up a fixed name and the names of the first entries the input holds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "resource/PackArchive.h"
#include "resource/ResourceFolders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto read = [&](uint64_t offset, void* destination, size_t count) -> int64_t {
        if (offset >= size) return 0;
        size_t n = count < size - offset ? count : static_cast<size_t>(size - offset);
        std::memcpy(destination, data + offset, n);
        return static_cast<int64_t>(n);
    };
    PackEntry found{};
    FindPackEntry(read, "a.bmp", &found);
    for (size_t i = 0; i < 4 && 16 + 48 * (i + 1) <= size; ++i) {
        PackEntry e = ParsePackEntry(data + 16 + 48 * i);
        std::string name = PackEntryName(e);
        ToLowerPath(name);
        if (FindPackEntry(read, name, &found) && PackEntryName(found).size() > kPackNameSize) __builtin_trap();
    }
    return 0;
}
