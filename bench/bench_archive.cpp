// Opening an archive member by name: the first and the last of 100,000
// members of one archive (settled, as installed game files are), the last
// again within two seconds of a change to the archive (its index read once
// after the change, before the timed opens), and a loose file beside it.
// The goal: the last costs at most twice the first, just changed or not.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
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

ArchiveGame& TheGame() {
    static ArchiveGame game;
    return game;
}

void Open(benchmark::State& state, const std::string& path) {
    TheGame();
    MemoryFile f;
    for (auto _ : state) {
        if (f.Open(path) != kMemoryFileOk) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(f.Data());
    }
}

// The archive's bytes rewritten in place as they are, which gives it a new
// modification time; false when that failed.
bool TouchArchive(const std::filesystem::path& archive) {
    const int fd = ::open(archive.c_str(), O_WRONLY);
    if (fd < 0) return false;
    uint8_t magic[8];
    std::memcpy(magic, kPackMagic, 8);
    const bool written = ::pwrite(fd, magic, 8, 0) == 8;
    return ::close(fd) == 0 && written;
}

// The last member, opened within two seconds of the archive's change: the
// open right after the change reads the index again, untimed; the timed ones
// find it kept. index_reads: the directory reads per timed open (0 when the
// index is kept).
void BM_OpenLastMemberJustChanged(benchmark::State& state) {
    const ArchiveGame& game = TheGame();
    const std::string path = "bmp\\" + MemberName(kMembers - 1);
    if (!TouchArchive(game.root / "bmp.dat")) state.SkipWithError("touch failed");
    const auto changed = std::chrono::steady_clock::now();
    MemoryFile f;
    if (f.Open(path) != kMemoryFileOk) state.SkipWithError("open failed");
    const uint64_t reads = PackIndexReadCount();
    for (auto _ : state) {
        if (f.Open(path) != kMemoryFileOk) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(f.Data());
    }
    if (std::chrono::steady_clock::now() - changed >= std::chrono::milliseconds(1900))
        state.SkipWithError("the opens took longer than the two seconds after the change");
    state.counters["index_reads"] = benchmark::Counter(double(PackIndexReadCount() - reads),
                                                       benchmark::Counter::kAvgIterations);
}

void BM_OpenFirstMember(benchmark::State& state) { Open(state, "bmp\\" + MemberName(0)); }
void BM_OpenLastMember(benchmark::State& state) { Open(state, "bmp\\" + MemberName(kMembers - 1)); }
void BM_OpenLooseFile(benchmark::State& state) { Open(state, "loose.txt"); }
BENCHMARK(BM_OpenFirstMember)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLastMember)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLooseFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLastMemberJustChanged)->Unit(benchmark::kMicrosecond)->MinTime(0.3);

}  // namespace

SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_OpenLastMember", "BM_OpenFirstMember"},
                                   {"BM_OpenLastMemberJustChanged", "BM_OpenFirstMember"})
