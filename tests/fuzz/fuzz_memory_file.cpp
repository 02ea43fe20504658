// Fuzzes MemoryFile::Open on a fuzzed archive: the input becomes bmp.dat of a
// temporary game folder, and "a.bmp" and the names of its first four entries
// are opened, undoing whatever stages their flags name. The whole directory
// is read by every open; four names keep the run on the reader rather than
// on the path lookups around it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/HostPath.h"
#include "resource/MemoryFile.h"
#include "resource/PackArchive.h"
#include "resource/ResourceFolders.h"

namespace {

// The temporary game folder, made at the first input and removed at exit.
struct TempGameFolder {
    std::filesystem::path path;
    TempGameFolder() {
        // In memory where the machine has a memory file system: the archive
        // is written for every input.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
        std::string pattern = (base / "sorvane-fuzz-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path = made ? made : pattern;
        // An empty bmp folder beside the archive: a loose-file lookup then
        // ends in that folder instead of listing the game folder.
        std::filesystem::create_directories(path / "bmp", ec);
        platform::SetGameFolder(path);
        ResourceFolders::Init();
        SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Bmp));
    }
    ~TempGameFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::filesystem::path& GameFolder() {
    static TempGameFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path& folder = GameFolder();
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
    std::FILE* f = std::fopen((folder / "bmp.dat").c_str(), "wb");
    if (f == nullptr) return 0;
    if (!archive.empty()) std::fwrite(archive.data(), 1, archive.size(), f);
    std::fclose(f);
    for (const std::string& name : names) {
        MemoryFile file;
        int result = file.Open(name);
        if (result == 0 && file.Size() > 0 && file.Data()[file.Size()] != 0) __builtin_trap();
        if (result != 0 && file.Data() != nullptr) __builtin_trap();
    }
    return 0;
}
