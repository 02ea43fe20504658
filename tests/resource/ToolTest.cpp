/*
 * Runs the built command line tool as a separate process and judges it by exit code and captured
 * output. Source files are packed into an archive in a temporary game folder, then read back
 * through cat or list. The archive has to be written before either command can read it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/support/TempGame.h"
#include "tools/lib/FileIo.h"

namespace {

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Args go to the shell as they are, so callers quote each path themselves. Standard output
// replaces the content of `out`, and error text is dropped.
int RunTool(const std::string& args, const std::filesystem::path& out) {
    std::string cmd = std::string(Quote(SORVANE_TOOL_PATH)) + " " + args + " >" + Quote(out.string()) + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    // A tool that was killed by a signal has no exit code and gives -1, which no normal exit can
    // return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Each instance covers eight of the 32 stage combinations, so that ctest runs
// them side by side.
class PackToolCombinations : public ::testing::TestWithParam<int> {};

TEST_P(PackToolCombinations, PackThenCatReturnsEveryFileByteForByte) {
    TempGame game;
    const std::filesystem::path src = game.Root() / "src";
    std::vector<uint8_t> noise(20000);
    uint32_t seed = 5;
    for (uint8_t& b : noise) {
        // A fixed seed and unsigned wraparound give the same bytes on every run. Most are a, b or
        // c, with other values scattered between them, so the coders meet both repetition and
        // surprises.
        seed = seed * 214013u + 2531011u;
        b = static_cast<uint8_t>((seed >> 16) % 7 == 0 ? seed >> 8 : 'a' + (seed >> 16) % 3);
    }
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"a.bmp", std::vector<uint8_t>{'B', 'M', 0, 1, 2, 3}},
        {"Sub/Deep.TXT", std::vector<uint8_t>(3000, 'x')},
        {"empty.bin", {}},
        {"noise.bin", noise},
    };
    for (const auto& [name, bytes] : files) tooling::WriteWholeFile(src / name, bytes);
    const char* names[] = {"scramble", "recency", "range", "lzss", "bwt"};
    // Each bit of combo switches on one stage: 5 is binary 00101 and gives "scramble,range".
    // Parameter 1 covers 8 to 15.
    for (int combo = GetParam() * 8; combo < GetParam() * 8 + 8; ++combo) {
        std::string stages;
        for (int i = 0; i < 5; ++i)
            if (combo & (1 << i)) stages += std::string(stages.empty() ? "" : ",") + names[i];
        std::filesystem::path archive = game.Game() / "bmp.dat";
        // Combination 0 has no stage names and passes a lone comma as its list. Every round packs
        // to the same bmp.dat, so the cat calls below read the archive just written.
        ASSERT_EQ(RunTool("pack " + Quote(archive.string()) + " " + Quote(src.string()) + " --stages " +
                          Quote(stages.empty() ? "," : stages),
                      game.Root() / "pack.out"),
                  0)
            << stages;
        for (const auto& [name, bytes] : files) {
            // Resource names use backslashes and begin with the archive's name, here in upper case
            // although the file is bmp.dat.
            std::string resource = "BMP\\" + name;
            for (char& c : resource)
                if (c == '/') c = '\\';
            std::filesystem::path out = game.Root() / "cat.out";
            ASSERT_EQ(RunTool("cat " + Quote(game.Game().string()) + " " + Quote(resource), out), 0) << stages << name;
            EXPECT_EQ(*tooling::ReadWholeFile(out), bytes) << stages << " " << name;
        }
    }
}

// Range leaves out its upper end, so the parameters are 0 to 3 and the combinations 0 to 31.
INSTANTIATE_TEST_SUITE_P(Groups, PackToolCombinations, ::testing::Range(0, 4));

TEST(PackTool, ListShowsTheDirectoryAndCatReportsResultCodes) {
    TempGame game;
    const std::filesystem::path src = game.Root() / "src";
    tooling::WriteWholeFile(src / "b.txt", std::string_view("hello"));
    tooling::WriteWholeFile(src / "d/c.txt", std::string_view("hi"));
    std::filesystem::path archive = game.Game() / "script.dat";
    ASSERT_EQ(RunTool("pack " + Quote(archive.string()) + " " + Quote(src.string()), game.Root() / "o"), 0);
    ASSERT_EQ(RunTool("list " + Quote(archive.string()), game.Root() / "list.txt"), 0);
    // Two entries after the 16-byte header and 2 x 48 bytes of directory.
    auto listed = tooling::ReadWholeFile(game.Root() / "list.txt");
    ASSERT_TRUE(listed);
    // The first offset is 16 + 96 = 112, and the five bytes of "hello" put the second at 117. The
    // slash in d/c.txt is listed as a backslash.
    EXPECT_EQ(std::string(listed->begin(), listed->end()), "b.txt\t112\t0x0\t5\t5\nd\\c.txt\t117\t0x0\t2\t2\n");
    EXPECT_EQ(RunTool("cat " + Quote(game.Game().string()) + " 'script\\missing.txt'", game.Root() / "o"), 1);
    // A plain text file is no archive, so list has to refuse it.
    EXPECT_EQ(RunTool("list " + Quote((src / "b.txt").string()), game.Root() / "o"), 1);
    EXPECT_NE(RunTool("pack " + Quote(archive.string()) + " " + Quote(src.string()) + " --stages zip", game.Root() / "o"),
              0);
}

}  // namespace
