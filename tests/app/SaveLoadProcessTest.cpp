// A save made in the demo game and restored in a fresh process, through the
// recorder: the restored screen and state are those of the running game,
// and the story goes on from there exactly as it did.

#include "tests/support/RuntimeFixture.h"

#include "tools/lib/FileIo.h"

#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& args) {
    std::string command = std::string(SORVANE_TOOL_PATH) + " " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& p) {
    auto bytes = tooling::ReadWholeFile(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Pixels (x, y, window coordinates) where two recorded frames differ.
std::vector<std::pair<int, int>> FrameDifferences(const fs::path& a, const fs::path& b) {
    auto x = tooling::ReadWholeFile(a), y = tooling::ReadWholeFile(b);
    std::vector<std::pair<int, int>> out;
    if (!x || !y || x->size() != y->size() || x->size() != 54u + 800 * 600 * 3) {
        out.push_back({-1, -1});
        return out;
    }
    for (size_t i = 54; i < x->size(); i += 3) {
        if (std::memcmp(x->data() + i, y->data() + i, 3) == 0) continue;
        const size_t p = (i - 54) / 3;
        out.push_back({int(p % 800), 599 - int(p / 800)});  // bottom-up rows
    }
    return out;
}

// Clicks every 60 frames, shifted back by `shift` frames.
void WriteClicks(const fs::path& file, int shift) {
    std::ostringstream s;
    for (int f = 60; f <= 900; f += 60) {
        if (f - shift < 0) continue;
        s << f - shift << " button down left\n" << f + 1 - shift << " button up left\n";
    }
    ASSERT_TRUE(tooling::WriteWholeFile(file, s.str()));
}

TEST(SaveAndLoad, RestoredInAFreshProcessTheGameGoesOnAsItWas) {
    const fs::path demo = fs::path(SORVANE_BINARY_DIR) / "demo-game";
    ASSERT_TRUE(fs::exists(demo / "script.dat")) << "the demo game is built with the tests";
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", save = tmp.path() / "slot.sav";
    fs::copy(demo, game, fs::copy_options::recursive);

    // Frame 719 waits for the click on a spoken line over the office; the
    // click of frame 720 moves on.
    WriteClicks(tmp.path() / "clicks.txt", 0);
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "a").string() +
                      " --frames 780 --step 50 --input " + (tmp.path() / "clicks.txt").string() +
                      " --save-at 719 " + save.string() + " --dump 719,779"),
              0);
    ASSERT_EQ(fs::file_size(save), 236180u);
    const std::string savedState = ReadText(tmp.path() / "a" / "state-000719.txt");
    ASSERT_NE(savedState.find("mode 3\n"), std::string::npos) << savedState;

    // Restored before its first frame, without a click: the same screen but
    // for the phase of the animated click-wait mark, and the same state.
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "b").string() +
                      " --frames 1 --step 50 --load " + save.string() + " --dump 0"),
              0);
    EXPECT_EQ(ReadText(tmp.path() / "b" / "state-000000.txt"), savedState);
    for (auto [x, y] : FrameDifferences(tmp.path() / "a" / "frame-000719.bmp", tmp.path() / "b" / "frame-000000.bmp")) {
        ASSERT_TRUE(x >= 658 && x < 718 && y >= 540 && y < 600) << "pixel " << x << "," << y << " differs";
    }

    // With the same clicks from there, the next line comes out identical.
    WriteClicks(tmp.path() / "later.txt", 720);
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "c").string() +
                      " --frames 60 --step 50 --load " + save.string() + " --input " +
                      (tmp.path() / "later.txt").string() + " --dump 59"),
              0);
    EXPECT_EQ(ReadText(tmp.path() / "c" / "state-000059.txt"), ReadText(tmp.path() / "a" / "state-000779.txt"));
    EXPECT_TRUE(FrameDifferences(tmp.path() / "a" / "frame-000779.bmp", tmp.path() / "c" / "frame-000059.bmp").empty());
}

TEST(SaveAndLoad, TheRecorderRefusesADamagedSave) {
    TempFolder tmp;
    const fs::path game = tmp.path() / "game";
    fs::create_directories(game / "script");
    const fs::path shortFile = tmp.path() / "short.sav", badFile = tmp.path() / "bad.sav";
    ASSERT_TRUE(tooling::WriteWholeFile(shortFile, std::string(1000, '\0')));
    // A whole record that names no script.
    ASSERT_TRUE(tooling::WriteWholeFile(badFile, std::string(236180, '\0')));
    for (const fs::path& f : {shortFile, badFile, tmp.path() / "none.sav"})
        EXPECT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "o").string() + " --load " + f.string()), 1)
            << f;
    EXPECT_EQ(RunTool("record " + game.string() + " --out x --save-at 3"), 2);
    EXPECT_EQ(RunTool("record " + game.string() + " --out x --save-at a b"), 2);
}

}  // namespace
