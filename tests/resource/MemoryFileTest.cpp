#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <thread>

#include <fcntl.h>
#include <time.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/HostFile.h"
#include "resource/MemoryFile.h"
#include "resource/PackArchive.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/TempGame.h"
#include "tools/lib/PackEncoders.h"

namespace {

struct RawMember {
    std::string name;       // stored as given (up to 32 bytes)
    std::string bytes;      // stored bytes
    uint32_t flags = 0;
    int64_t unpacked = -1;  // -1: the stored size
};

void Le32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A small archive writer of the test's own, byte by byte from the format.
std::vector<uint8_t> MakeArchive(const std::vector<RawMember>& members, int64_t count = INT64_MIN,
                                 const char* magic = "PACKDAT.") {
    size_t dirEnd = 16 + 48 * members.size();
    std::vector<uint8_t> out(dirEnd, 0);
    std::memcpy(out.data(), magic, 8);
    Le32(out, 12, static_cast<uint32_t>(count == INT64_MIN ? static_cast<int64_t>(members.size()) : count));
    for (size_t i = 0; i < members.size(); ++i) {
        const RawMember& m = members[i];
        size_t e = 16 + 48 * i;
        std::memcpy(out.data() + e, m.name.data(), std::min<size_t>(32, m.name.size()));
        Le32(out, e + 32, static_cast<uint32_t>(out.size()));
        Le32(out, e + 36, m.flags);
        Le32(out, e + 40, m.unpacked < 0 ? static_cast<uint32_t>(m.bytes.size()) : static_cast<uint32_t>(m.unpacked));
        Le32(out, e + 44, static_cast<uint32_t>(m.bytes.size()));
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    }
    return out;
}

std::string Contents(MemoryFile& f) { return std::string(reinterpret_cast<const char*>(f.Data()), f.Size()); }

class Lookup : public ::testing::Test {
protected:
    TempGame game;
    void SetUp() override { SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Bmp)); }
};

TEST_F(Lookup, LooseFileThenFolderArchiveThenParentArchive) {
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "folder archive"}, {"b.bmp", "only in bmp.dat"}}));
    game.WriteAbove("Game.dat", MakeArchive({{"bmp\\a.bmp", "parent archive"}, {"bmp\\c.bmp", "from above"}}));
    MemoryFile f;
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "folder archive");
    game.Write("bmp/a.bmp", "loose");
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "loose");
    ASSERT_EQ(f.Open("B.BMP"), 0);
    EXPECT_EQ(Contents(f), "only in bmp.dat");
    ASSERT_EQ(f.Open("c.bmp"), 0);
    EXPECT_EQ(Contents(f), "from above");
    EXPECT_EQ(f.Data()[f.Size()], 0);
    EXPECT_EQ(f.Open("missing.bmp"), 1);
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Data(), nullptr);
}

TEST_F(Lookup, NamesCountsAndDuplicates) {
    game.Write("bmp.dat", MakeArchive({{"UP.BMP", "upper"},
                                       {"dup.bmp", "first"},
                                       {"dup.bmp", "second"},
                                       {"sub/slash.bmp", "slash"},
                                       {"sub\\back.bmp", "back"},
                                       {std::string(32, 'n'), "full name"}}));
    MemoryFile f;
    ASSERT_EQ(f.Open("up.bmp"), 0);
    EXPECT_EQ(Contents(f), "upper");
    ASSERT_EQ(f.Open("dup.bmp"), 0);
    EXPECT_EQ(Contents(f), "first");
    EXPECT_EQ(f.Open("sub\\slash.bmp"), 1);
    EXPECT_EQ(f.Open("sub/slash.bmp"), 1);
    ASSERT_EQ(f.Open("sub/back.bmp"), 0);
    EXPECT_EQ(Contents(f), "back");
    ASSERT_EQ(f.Open(std::string(32, 'N')), 0);
    EXPECT_EQ(Contents(f), "full name");
}

TEST_F(Lookup, SkippedArchivesLetTheSearchGoUp) {
    game.WriteAbove("Game.dat", MakeArchive({{"bmp\\a.bmp", "above"}}));
    MemoryFile f;
    for (int32_t count : {0, -5}) {
        game.Write("bmp.dat", MakeArchive({{"a.bmp", "skipped"}}, count));
        ASSERT_EQ(f.Open("a.bmp"), 0) << count;
        EXPECT_EQ(Contents(f), "above");
    }
    // Without the magic a file is never read as an archive, not even after a
    // real archive was seen lower down.
    game.Write("bmp.dat", MakeArchive({{"x.bmp", "other"}}));
    game.WriteAbove("Game.dat", MakeArchive({{"bmp\\a.bmp", "no magic"}}, INT64_MIN, "PACKDAT!"));
    EXPECT_EQ(f.Open("a.bmp"), 1);
    // A directory cut off before the matching entry.
    std::vector<uint8_t> cut = MakeArchive({{"x.bmp", "1"}, {"a.bmp", "2"}});
    cut.resize(16 + 48 + 20);
    game.Write("bmp.dat", cut);
    EXPECT_EQ(f.Open("a.bmp"), 1);
}

TEST_F(Lookup, NamesOutsideTheGameFolderAreNotFound) {
    game.WriteAbove("secret.bmp", std::vector<uint8_t>{'s'});
    game.Write("bmp/ok.bmp", "ok");
    MemoryFile f;
    EXPECT_EQ(f.Open("..\\..\\secret.bmp"), 1);
    EXPECT_EQ(f.Open("x\\..\\..\\..\\secret.bmp"), 1);
    EXPECT_EQ(f.Open((game.Root() / "secret.bmp").string()), 1);
    EXPECT_EQ(f.Open("C:" + (game.Root() / "secret.bmp").string()), 1);
    EXPECT_EQ(f.Open("\\\\server\\share\\secret.bmp"), 1);
    EXPECT_EQ(f.Open("D:\\secret.bmp"), 1);
    EXPECT_EQ(f.Open("..\\bmp\\ok.bmp"), 0);
    EXPECT_EQ(f.Open(ResourceFolders::GetPath(ResourceKind::Bmp) + "OK.BMP"), 0);
    EXPECT_EQ(Contents(f), "ok");
}

TEST_F(Lookup, NamesThatAreNoRegularFilesAreLookedUpInTheArchive) {
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "from the archive"}, {"d.bmp", "member d"}}));
    std::filesystem::create_directories(game.Game() / "bmp" / "d.bmp");
    FifoWatch fifo(game.Game() / "bmp" / "a.bmp");
    ASSERT_TRUE(fifo.Made());
    MemoryFile f;
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_FALSE(fifo.Blocked()) << "opening waited on the FIFO";
    EXPECT_EQ(Contents(f), "from the archive");
    ASSERT_EQ(f.Open("d.bmp"), 0);
    EXPECT_EQ(Contents(f), "member d");
}

TEST_F(Lookup, SizesOfMembersAreChecked) {
    game.Write("bmp.dat", MakeArchive({{"invalid.bmp", "abc", 0, 0xFFFFFFFFll},
                                       {"toolong.bmp", "abcdef", 0, 3},
                                       {"short.bmp", "abc", 0, 8}}));
    MemoryFile f;
    EXPECT_EQ(f.Open("invalid.bmp"), 2);
    EXPECT_EQ(f.Size(), 0u);
    // Unpacked sizes beyond what any resource needs are refused as out of
    // memory before anything is allocated.
    game.Write("big.dat", MakeArchive({{"near4g.bmp", "abc", 0, 0xFFFFFFF0ll},
                                       {"overcap.bmp", "abc", 0, int64_t{kMaxResourceSize} + 1},
                                       {"coded.bmp", "abc", PackCoding::Lzss, 0xFFFFFFF0ll}}));
    for (const char* name : {"near4g.bmp", "overcap.bmp", "coded.bmp"}) {
        EXPECT_EQ(f.Open(std::string("..\\big\\") + name), 3) << name;
        EXPECT_EQ(f.Data(), nullptr);
    }
    EXPECT_EQ(f.Open("toolong.bmp"), 2);
    // Fewer stored than unpacked bytes: the rest reads as zeros.
    ASSERT_EQ(f.Open("short.bmp"), 0);
    EXPECT_EQ(Contents(f), std::string("abc\0\0\0\0\0", 8));
    // A member whose bytes lie beyond the end of the archive.
    std::vector<uint8_t> cut = MakeArchive({{"cut.bmp", "0123456789"}});
    cut.resize(cut.size() - 4);
    game.Write("bmp.dat", cut);
    EXPECT_EQ(f.Open("cut.bmp"), 4);
    EXPECT_EQ(f.Path(), "");
}

TEST_F(Lookup, OpenPackMemberGivesTheByteRange) {
    game.Write("bmp.dat", MakeArchive({{"first.bmp", "AAAA"}, {"snd.ogg", "OggS-data", 0x40}}));
    game.Write("bmp/loose.ogg", "loose bytes");
    PackEntry entry{};
    auto handle = OpenPackMember("snd.ogg", entry);
    ASSERT_TRUE(handle);
    EXPECT_EQ(entry.offset, 16u + 2 * 48 + 4);
    EXPECT_EQ(entry.flags, 0x40u);
    EXPECT_EQ(entry.unpackedSize, 9u);
    EXPECT_EQ(entry.storedSize, 9u);
    EXPECT_EQ(handle->Start(), entry.offset);
    char buf[16] = {};
    EXPECT_EQ(handle->ReadAt(4, buf, sizeof buf), 5);
    EXPECT_EQ(std::string(buf, 5), "-data");
    EXPECT_EQ(handle->ReadAt(9, buf, 1), 0);
    entry = PackEntry{};
    handle = OpenPackMember("loose.ogg", entry);
    ASSERT_TRUE(handle);
    EXPECT_EQ(entry.offset, 0u);
    EXPECT_EQ(entry.flags, 0u);
    EXPECT_EQ(entry.unpackedSize, 11u);
    EXPECT_EQ(entry.storedSize, 11u);
    EXPECT_FALSE(OpenPackMember("", entry));
}

// An archive held in memory is read as the same bytes are read from
// bmp.dat: the same members, the same errors.
TEST_F(Lookup, AnArchiveInMemoryReadsAsTheSameArchiveFile) {
    const std::string plain = "coded member: the stages undo to these bytes, these bytes";
    const tooling::Bytes plainBytes(plain.begin(), plain.end());
    const uint32_t stages = PackCoding::Scramble | PackCoding::Range | PackCoding::Lzss | PackCoding::Bwt;
    const std::optional<tooling::Bytes> coded = tooling::ApplyCodingStages(plainBytes, stages);
    ASSERT_TRUE(coded);
    const std::string codedBytes(coded->begin(), coded->end());
    // The transform's row (after the last column) set to the block's size,
    // one past its last row: the inverse transform fails.
    const std::optional<tooling::Bytes> bwt = tooling::ApplyCodingStages(plainBytes, PackCoding::Bwt);
    ASSERT_TRUE(bwt);
    std::vector<uint8_t> badBwt = *bwt;
    const uint32_t pastRow = static_cast<uint32_t>(plain.size());
    for (int i = 0; i < 4; ++i) badBwt[badBwt.size() - 4 + i] = static_cast<uint8_t>(pastRow >> (8 * (3 - i)));

    const std::vector<uint8_t> good = MakeArchive({{"a.bmp", "alpha"},
                                                   {"Sub\\B.bmp", "beta"},
                                                   {"dup.bmp", "first"},
                                                   {"dup.bmp", "second"},
                                                   {"short.bmp", "abc", 0, 6},
                                                   {"coded.bmp", codedBytes, stages},
                                                   {std::string(32, 'n'), "full name"}});
    std::vector<uint8_t> cutDirectory = MakeArchive({{"x.bmp", "1"}, {"a.bmp", "2"}});
    cutDirectory.resize(16 + 48 + 20);
    std::vector<uint8_t> cutMember = MakeArchive({{"cut.bmp", "0123456789"}});
    cutMember.resize(cutMember.size() - 4);
    std::vector<uint8_t> farMember = MakeArchive({{"far.bmp", "far"}});
    Le32(farMember, 16 + 32, 0xFFFFFFF0u);
    std::vector<uint8_t> codedBad = MakeArchive({{"bwt.bmp", "", PackCoding::Bwt, int64_t(badBwt.size())}});
    codedBad.insert(codedBad.end(), badBwt.begin(), badBwt.end());
    Le32(codedBad, 16 + 44, static_cast<uint32_t>(badBwt.size()));

    struct Case {
        const char* what;
        std::vector<uint8_t> archive;
        const char* name;
        int result;
        std::string contents;  // when the result is kMemoryFileOk
    };
    const std::vector<Case> cases = {
        {"plain member", good, "a.bmp", kMemoryFileOk, "alpha"},
        {"slash and case", good, "sub/b.bmp", kMemoryFileOk, "beta"},
        {"upper case asked", good, "SUB\\B.BMP", kMemoryFileOk, "beta"},
        {"first of equal names", good, "dup.bmp", kMemoryFileOk, "first"},
        {"fewer stored than unpacked bytes", good, "short.bmp", kMemoryFileOk, std::string("abc\0\0\0", 6)},
        {"coding stages undone", good, "coded.bmp", kMemoryFileOk, plain},
        {"name of 32 bytes", good, "NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN", kMemoryFileOk, "full name"},
        {"no such member", good, "missing.bmp", kMemoryFileNotFound, ""},
        {"no magic", MakeArchive({{"a.bmp", "x"}}, INT64_MIN, "PACKDAT!"), "a.bmp", kMemoryFileNotFound, ""},
        {"count 0", MakeArchive({{"a.bmp", "x"}}, 0), "a.bmp", kMemoryFileNotFound, ""},
        {"negative count", MakeArchive({{"a.bmp", "x"}}, -1), "a.bmp", kMemoryFileNotFound, ""},
        {"header cut off", std::vector<uint8_t>(good.begin(), good.begin() + 12), "a.bmp", kMemoryFileNotFound, ""},
        {"entry before the cut, its bytes cut off", cutDirectory, "x.bmp", kMemoryFileReadError, ""},
        {"entry cut off", cutDirectory, "a.bmp", kMemoryFileNotFound, ""},
        // Too many entries to index: searched entry by entry up to the cut.
        {"count past the index", MakeArchive({{"x.bmp", "1"}, {"a.bmp", "2"}}, (1 << 20) + 1), "a.bmp",
         kMemoryFileOk, "2"},
        {"invalid unpacked size", MakeArchive({{"a.bmp", "abc", 0, 0xFFFFFFFFll}}), "a.bmp", kMemoryFileBadSize, ""},
        {"more stored than unpacked", MakeArchive({{"a.bmp", "abcdef", 0, 3}}), "a.bmp", kMemoryFileBadSize, ""},
        {"unpacked size past the cap", MakeArchive({{"a.bmp", "abc", 0, int64_t{kMaxResourceSize} + 1}}), "a.bmp",
         kMemoryFileNoMemory, ""},
        {"stage that fails", codedBad, "bwt.bmp", kMemoryFileNoMemory, ""},
        {"member past the end", cutMember, "cut.bmp", kMemoryFileReadError, ""},
        {"member offset far past the end", farMember, "far.bmp", kMemoryFileReadError, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.Write("bmp.dat", c.archive);
        MemoryFile fromFile;
        MemoryFile fromMemory;
        const int fileResult = fromFile.Open(c.name);
        const int memoryResult = fromMemory.OpenMember(std::span<const uint8_t>(c.archive), c.name);
        EXPECT_EQ(fileResult, c.result);
        EXPECT_EQ(memoryResult, c.result);
        EXPECT_EQ(fromMemory.Path(), fromFile.Path());
        if (c.result == kMemoryFileOk) {
            EXPECT_EQ(Contents(fromFile), c.contents);
            EXPECT_EQ(Contents(fromMemory), c.contents);
            EXPECT_EQ(fromMemory.Data()[fromMemory.Size()], 0);
        } else {
            EXPECT_EQ(fromFile.Data(), nullptr);
            EXPECT_EQ(fromMemory.Data(), nullptr);
            EXPECT_EQ(fromMemory.Size(), 0u);
        }
    }
    MemoryFile f;
    EXPECT_EQ(f.OpenMember(std::span<const uint8_t>(good), ""), kMemoryFileEmptyPath);
}

TEST_F(Lookup, ReadAndSeek) {
    game.Write("bmp/ten.bin", "0123456789");
    MemoryFile f;
    EXPECT_EQ(f.Open(""), -1);
    ASSERT_EQ(f.Open("ten.bin"), 0);
    EXPECT_EQ(f.Open(""), -1);
    EXPECT_EQ(f.Size(), 10u);  // an empty path leaves the open file alone
    EXPECT_EQ(f.FileName(), "ten.bin");
    EXPECT_EQ(f.Extension(), "bin");
    char buf[100];
    uint32_t got = 99;
    EXPECT_EQ(f.Read(nullptr, 5, &got), 0);
    EXPECT_EQ(got, 99u);
    EXPECT_EQ(f.Seek(7, 0), 7u);
    EXPECT_EQ(f.Read(buf, 100, &got), 1);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buf, 3), "789");
    EXPECT_EQ(f.Read(buf, 100, &got), 1);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(f.Seek(15, 0), 10u);
    EXPECT_EQ(f.Seek(-1, 0), 10u);
    EXPECT_EQ(f.Seek(2, 0), 2u);
    EXPECT_EQ(f.Seek(3, 1), 5u);
    EXPECT_EQ(f.Seek(100, 1), 10u);
    EXPECT_EQ(f.Seek(-4, 1), 6u);
    EXPECT_EQ(f.Seek(-6, 1), 6u);  // would reach 0: stays
    EXPECT_EQ(f.Seek(-5, 1), 1u);
    EXPECT_EQ(f.Seek(-3, 2), 7u);
    EXPECT_EQ(f.Seek(0, 2), 10u);
    EXPECT_EQ(f.Seek(-11, 2), 10u);
    EXPECT_EQ(f.Seek(1, 7), 10u);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Path(), "");
    EXPECT_EQ(f.Seek(0, 0), 0u);
}

}  // namespace

namespace {

// Waits until the files written so far are settled (changed two seconds
// ago or more), as installed game files are, so that an archive's index and
// a folder's listing are kept between opens.
void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

TEST_F(Lookup, AKeptArchiveIndexFollowsTheArchiveAndFindsTheFirstOfEqualNames) {
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "first"}, {"B.bmp", "upper"}, {"A.BMP", "second a"}}));
    LetSettle();
    MemoryFile f;
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(f.Open("a.bmp"), 0);
        EXPECT_EQ(Contents(f), "first");
        ASSERT_EQ(f.Open("b.bmp"), 0);
        EXPECT_EQ(Contents(f), "upper");
        EXPECT_EQ(f.Open("c.bmp"), kMemoryFileNotFound);
    }
    // Written anew in the same size: the index is read again.
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "FIRST"}, {"c.bmp", "upper"}, {"A.BMP", "second a"}}));
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "FIRST");
    EXPECT_EQ(f.Open("b.bmp"), kMemoryFileNotFound);
    ASSERT_EQ(f.Open("c.bmp"), 0);
    // Unsettled, it is read on every open, as it may change within its
    // clock tick.
    game.Write("bmp.dat", MakeArchive({{"d.bmp", "new"}}));
    ASSERT_EQ(f.Open("d.bmp"), 0);
    game.Write("bmp.dat", MakeArchive({{"e.bmp", "new"}}));
    EXPECT_EQ(f.Open("d.bmp"), kMemoryFileNotFound);
    ASSERT_EQ(f.Open("e.bmp"), 0);
}

// Rewrites the file's bytes in place (no truncation, same inode) and puts
// its modification time back as it was, so that only its change time and
// the kernel's notices can tell.
void RewriteInPlaceKeepingTime(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    EXPECT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// An archive changed in the last two seconds keeps its index from one open
// to the next, and reads it again once after each change: rewritten in
// place in the same size with its modification time put back, and replaced
// by another file under its name.
TEST_F(Lookup, AnArchiveChangedJustNowIsReadOncePerChange) {
    const std::filesystem::path archive = game.Game() / "bmp.dat";
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "first"}, {"b.bmp", "bee"}}));
    MemoryFile f;
    const uint64_t start = PackIndexReadCount();
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(f.Open("a.bmp"), 0);
        EXPECT_EQ(Contents(f), "first");
        ASSERT_EQ(f.Open("b.bmp"), 0);
        EXPECT_EQ(f.Open("c.bmp"), kMemoryFileNotFound);
    }
    EXPECT_EQ(PackIndexReadCount(), start + 1);

    RewriteInPlaceKeepingTime(archive, MakeArchive({{"c.bmp", "FIRST"}, {"b.bmp", "BEE"}}));
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(f.Open("a.bmp"), kMemoryFileNotFound);
        ASSERT_EQ(f.Open("c.bmp"), 0);
        EXPECT_EQ(Contents(f), "FIRST");
        ASSERT_EQ(f.Open("b.bmp"), 0);
        EXPECT_EQ(Contents(f), "BEE");
    }
    EXPECT_EQ(PackIndexReadCount(), start + 2);

    // Only a member's bytes changed: the directory is the same, but the
    // file is read again all the same (the index cannot know).
    RewriteInPlaceKeepingTime(archive, MakeArchive({{"c.bmp", "FIRST"}, {"b.bmp", "bed"}}));
    ASSERT_EQ(f.Open("b.bmp"), 0);
    EXPECT_EQ(Contents(f), "bed");
    EXPECT_EQ(PackIndexReadCount(), start + 3);

    const std::filesystem::path other = game.Game() / "other.dat";
    tooling::WriteWholeFile(other, MakeArchive({{"d.bmp", "dee"}, {"e.bmp", "eee"}}));
    std::filesystem::rename(other, archive);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(f.Open("c.bmp"), kMemoryFileNotFound);
        ASSERT_EQ(f.Open("d.bmp"), 0);
        EXPECT_EQ(Contents(f), "dee");
    }
    EXPECT_EQ(PackIndexReadCount(), start + 4);
}

// Where a file system's clock ticks less often than an archive changes, a
// rewrite in place in the same size keeps the archive's stamp (here every
// stamp reads one moment still to come, so none is settled either): only
// the watch on the archive tells that its kept index no longer holds.
TEST_F(Lookup, AChangeThatKeepsTheArchivesStampIsSeenThroughItsWatch) {
    struct StampTimes {
        StampTimes() {
            struct timespec now {};
            ::clock_gettime(CLOCK_REALTIME, &now);
            platform::SetStampTimesForTests((int64_t(now.tv_sec) + 3600) * 1000000000);
        }
        ~StampTimes() { platform::SetStampTimesForTests(0); }
    } coarse;
    const std::filesystem::path archive = game.Game() / "bmp.dat";
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "first"}, {"b.bmp", "bee"}}));
    MemoryFile f;
    const uint64_t start = PackIndexReadCount();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(f.Open("a.bmp"), 0);
        EXPECT_EQ(Contents(f), "first");
    }
    EXPECT_EQ(PackIndexReadCount(), start + 1);

    platform::FileStamp before, after;
    ASSERT_TRUE(platform::StampOf(archive, &before));
    RewriteInPlaceKeepingTime(archive, MakeArchive({{"c.bmp", "FIRST"}, {"b.bmp", "BEE"}}));
    ASSERT_TRUE(platform::StampOf(archive, &after));
    ASSERT_TRUE(after == before);

    EXPECT_EQ(f.Open("a.bmp"), kMemoryFileNotFound);
    ASSERT_EQ(f.Open("c.bmp"), 0);
    EXPECT_EQ(Contents(f), "FIRST");
    ASSERT_EQ(f.Open("b.bmp"), 0);
    EXPECT_EQ(Contents(f), "BEE");
    EXPECT_EQ(PackIndexReadCount(), start + 2);
}

// Where a name was found is remembered while the folders searched and the
// files found are unchanged; every change that moves a name (a loose file
// made over an archive's member, or removed from over it, an archive
// written anew, a name made that was missing) is seen by the next open.
TEST_F(Lookup, RememberedPlacesFollowTheFilesAndFolders) {
    game.Write("bmp/a.bmp", "loose a");
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "packed a"}, {"b.bmp", "packed b"}}));
    LetSettle();
    MemoryFile f;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(f.Open("a.bmp"), 0);
        EXPECT_EQ(Contents(f), "loose a");
        ASSERT_EQ(f.Open("b.bmp"), 0);
        EXPECT_EQ(Contents(f), "packed b");
        EXPECT_EQ(f.Open("c.bmp"), kMemoryFileNotFound);
    }
    game.Write("bmp/B.BMP", "loose b");
    ASSERT_EQ(f.Open("b.bmp"), 0);
    EXPECT_EQ(Contents(f), "loose b");
    game.Write("bmp/c.bmp", "loose c");
    ASSERT_EQ(f.Open("c.bmp"), 0);
    EXPECT_EQ(Contents(f), "loose c");
    std::filesystem::remove(game.Game() / "bmp" / "a.bmp");
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "packed a");
    game.Write("bmp.dat", MakeArchive({{"A.BMP", "packed anew"}}));
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "packed anew");

    // The same once all of it has settled and been remembered again.
    LetSettle();
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) ASSERT_EQ(f.Open(name), 0) << name;
    std::filesystem::remove(game.Game() / "bmp" / "B.BMP");
    std::filesystem::remove(game.Game() / "bmp" / "c.bmp");
    EXPECT_EQ(f.Open("b.bmp"), kMemoryFileNotFound);
    EXPECT_EQ(f.Open("c.bmp"), kMemoryFileNotFound);
    game.Write("bmp/a.bmp", "loose again");
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "loose again");
}

// Once a folder's listing is kept, names in it are answered from the listing
// exactly as from the folder: the name as asked (lowered) when an entry has
// it, though another entry differs from it only in case; else the entry
// equal without regard to case; else nothing.
TEST_F(Lookup, AKeptFolderListingAnswersAsTheFolderWould) {
    game.Write("pics/Pic.bmp", "upper");
    game.Write("pics/pic.bmp", "lower");
    game.Write("pics/Only.BMP", "only");
    LetSettle();
    MemoryFile f;
    const std::string game = platform::VirtualCurrentDirectory();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(f.Open(game + "\\pics\\none.bmp"), kMemoryFileNotFound);
        ASSERT_EQ(f.Open(game + "\\pics\\PIC.BMP"), 0);
        EXPECT_EQ(Contents(f), "lower");
        ASSERT_EQ(f.Open(game + "\\PICS\\only.bmp"), 0);
        EXPECT_EQ(Contents(f), "only");
    }
}

TEST_F(Lookup, ALooseFileMadeWhileRunningIsFoundInAKeptFolderListing) {
    game.Write("bmp.dat", MakeArchive({{"a.bmp", "packed"}, {"n.bmp", "packed n"}}));
    game.Write("Save/Old.sav", "old");
    LetSettle();
    MemoryFile f;
    // "bmp" is no folder: the game folder's listing is searched and kept.
    ASSERT_EQ(f.Open("a.bmp"), 0);
    EXPECT_EQ(Contents(f), "packed");
    const std::string save = platform::VirtualCurrentDirectory() + "\\save\\";
    ASSERT_EQ(f.Open(save + "old.sav"), 0);
    EXPECT_EQ(Contents(f), "old");
    // A file saved now, in a name whose case differs from the one asked.
    game.Write("Save/New.SAV", "new");
    ASSERT_EQ(f.Open(save + "new.sav"), 0);
    EXPECT_EQ(Contents(f), "new");
    // A loose folder made now shadows the archive's member.
    game.Write("BMP/N.bmp", "loose n");
    ASSERT_EQ(f.Open("n.bmp"), 0);
    EXPECT_EQ(Contents(f), "loose n");
}

}  // namespace
