// Fuzzes MemoryFile::Open on a fuzzed archive: the input becomes bmp.dat of a
// temporary game folder, and the names of its first entries are opened,
// undoing whatever stages their flags name.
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
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-fuzz-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path = made ? made : pattern;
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
    // Keep the declared buffer sizes within what the fuzzer's memory limit
    // allows; the reader's own checks see every other value as it is.
    std::vector<std::string> names = {"a.bmp"};
    for (size_t i = 0; 16 + 48 * (i + 1) <= archive.size() && i < 8; ++i) {
        uint8_t* e = archive.data() + 16 + 48 * i;
        PackEntry entry = ParsePackEntry(e);
        if (entry.unpackedSize != kInvalidUnpackedSize) {
            entry.unpackedSize &= 0x003FFFFFu;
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
