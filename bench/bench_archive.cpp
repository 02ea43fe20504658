// Opening an archive member by name: the first and the last of 100,000
// members of one archive (settled, as installed game files are), and a
// loose file beside it. The goal: the last costs at most twice the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/RatioReport.h"
#include "platform/HostPath.h"
#include "resource/MemoryFile.h"
#include "resource/PackArchive.h"
#include "resource/ResourceFolders.h"
#include "tools/lib/FileIo.h"

namespace {

constexpr int kMembers = 100000;

std::string MemberName(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "m%06d.bmp", i);
    return name;
}

// A game folder with bmp.dat of kMembers members of 4 bytes each and one
// loose file, made once for the whole run.
struct ArchiveGame {
    std::filesystem::path root;
    ArchiveGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sorvane-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::vector<uint8_t> archive(16 + 48 * static_cast<size_t>(kMembers));
        std::memcpy(archive.data(), kPackMagic, 8);
        uint32_t count = kMembers;
        std::memcpy(archive.data() + 12, &count, 4);
        for (int i = 0; i < kMembers; ++i) {
            PackEntry e{};
            std::string name = MemberName(i);
            std::memcpy(e.name, name.data(), name.size());
            e.offset = static_cast<uint32_t>(archive.size());
            e.unpackedSize = e.storedSize = 4;
            SerializePackEntry(e, archive.data() + 16 + 48 * static_cast<size_t>(i));
            archive.insert(archive.end(), {'d', 'a', 't', 'a'});
        }
        tooling::WriteWholeFile(root / "bmp.dat", archive);
        tooling::WriteWholeFile(root / "loose.txt", std::string("loose"));
        // Files changed in the last two seconds are read anew on every
        // open; installed game files are older.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
        platform::SetGameFolder(root);
        ResourceFolders::Init();
    }
    ~ArchiveGame() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

void Open(benchmark::State& state, const std::string& path) {
    static ArchiveGame game;
    MemoryFile f;
    for (auto _ : state) {
        if (f.Open(path) != kMemoryFileOk) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(f.Data());
    }
}

void BM_OpenFirstMember(benchmark::State& state) { Open(state, "bmp\\" + MemberName(0)); }
void BM_OpenLastMember(benchmark::State& state) { Open(state, "bmp\\" + MemberName(kMembers - 1)); }
void BM_OpenLooseFile(benchmark::State& state) { Open(state, "loose.txt"); }
BENCHMARK(BM_OpenFirstMember)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLastMember)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLooseFile)->Unit(benchmark::kMicrosecond);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_OpenLastMember", "BM_OpenFirstMember"})
