// A save made in the demo game and restored in a fresh process, through the
// recorder: the restored screen and state are those of the running game,
// and the story goes on from there exactly as it did.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TitleSkipInput.h"

#include "tools/lib/FileIo.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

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

// Clicks every 60 frames of the story, shifted back by `shift` frames; a run
// that starts at the logo intro first passes it and the title.
void WriteClicks(const fs::path& file, int shift, bool fromTheStart = false) {
    std::ostringstream s;
    if (fromTheStart) s << TitleToStoryInput();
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

    // The story begins after the logo intro and the title, kStoryFrameShift
    // frames in. Story frame 719 waits for the click on a spoken line over
    // the office; the click of story frame 720 moves on.
    const int s0 = kStoryFrameShift;
    auto frameFile = [](const char* kind, int f) {
        char name[40];
        std::snprintf(name, sizeof name, "%s-%06d.%s", kind, f, kind[0] == 'f' ? "bmp" : "txt");
        return std::string(name);
    };
    WriteClicks(tmp.path() / "clicks.txt", -s0, true);
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "a").string() + " --frames " +
                      std::to_string(780 + s0) + " --step 50 --input " + (tmp.path() / "clicks.txt").string() +
                      " --save-at " + std::to_string(719 + s0) + " " + save.string() + " --dump " +
                      std::to_string(719 + s0) + "," + std::to_string(779 + s0)),
              0);
    ASSERT_EQ(fs::file_size(save), 236180u);
    const std::string savedState = ReadText(tmp.path() / "a" / frameFile("state", 719 + s0));
    ASSERT_NE(savedState.find("mode 3\n"), std::string::npos) << savedState;

    // Restored before its first frame, without a click: the same screen but
    // for the phase of the animated click-wait mark, and the same state.
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "b").string() +
                      " --frames 1 --step 50 --load " + save.string() + " --dump 0"),
              0);
    EXPECT_EQ(ReadText(tmp.path() / "b" / "state-000000.txt"), savedState);
    for (auto [x, y] : FrameDifferences(tmp.path() / "a" / frameFile("frame", 719 + s0), tmp.path() / "b" / "frame-000000.bmp")) {
        ASSERT_TRUE(x >= 658 && x < 718 && y >= 540 && y < 600) << "pixel " << x << "," << y << " differs";
    }

    // With the same clicks from there, the next line comes out identical.
    WriteClicks(tmp.path() / "later.txt", 720);
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "c").string() +
                      " --frames 60 --step 50 --load " + save.string() + " --input " +
                      (tmp.path() / "later.txt").string() + " --dump 59"),
              0);
    EXPECT_EQ(ReadText(tmp.path() / "c" / "state-000059.txt"), ReadText(tmp.path() / "a" / frameFile("state", 779 + s0)));
    EXPECT_TRUE(
        FrameDifferences(tmp.path() / "a" / frameFile("frame", 779 + s0), tmp.path() / "c" / "frame-000059.bmp").empty());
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
