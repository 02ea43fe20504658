// A game folder whose script archive is damaged, played through the recorder
// from the title: the new game's script cannot run, its box is shown once,
// and the game goes back to the title, where the next new game shows the box
// again instead of leaving the player in a script mode that does nothing.

#include "tests/support/DemoGame.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TitleSkipInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ctrl passes the logo intro and the title's animations; a click on new game
// at frame 17 loads "start.s" in frame 20; once back on the title, Ctrl again
// and a second click on new game at frame 45 load it in frame 48.
std::string TwoNewGames() {
    return TitleToStoryInput() + "30 key down Ctrl\n30 move 100 300\n45 button down left\n46 button up left\n"
                                 "48 key up Ctrl\n48 move 0 0\n";
}

std::string StateLine(const std::string& state, const std::string& key) {
    const size_t at = state.find(key + " ");
    if (at == std::string::npos) return "";
    return state.substr(at + key.size() + 1, state.find('\n', at) - at - key.size() - 1);
}

TEST(DamagedScriptArchive, TheBoxIsShownOnceAndTheGameGoesBackToTheTitle) {
    if (!std::filesystem::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "no demo game built";
    struct Damage {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> apply;
        const char* box;  // the start of the box's text; null: any script fault
    };
    const std::vector<Damage> damages = {
        {"member names cleared",
         [](std::vector<uint8_t>& b) {
             const int32_t count = int32_t(b[12] | b[13] << 8 | b[14] << 16 | uint32_t(b[15]) << 24);
             for (int32_t i = 0; i < count && 16 + size_t(i + 1) * 48 <= b.size(); ++i)
                 std::fill_n(b.begin() + 16 + ptrdiff_t(i) * 48, 32, uint8_t{0});
         },
         "Script not found\nstart.s"},
        {"cut off inside the directory", [](std::vector<uint8_t>& b) { b.resize(16 + 48 * 2 + 7); },
         "Script not found\nstart.s"},
        {"members' bytes overwritten",
         [](std::vector<uint8_t>& b) {
             const int32_t count = int32_t(b[12] | b[13] << 8 | b[14] << 16 | uint32_t(b[15]) << 24);
             uint32_t x = 12345;
             for (size_t i = 16 + size_t(count) * 48; i < b.size(); ++i) {
                 x = x * 214013 + 2531011;
                 b[i] = uint8_t(x >> 16);
             }
         },
         nullptr},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        TempFolder tmp;
        const std::filesystem::path game = tmp.path() / "game", out = tmp.path() / "out";
        std::filesystem::copy(DemoGameFolder(), game, std::filesystem::copy_options::recursive);
        auto bytes = tooling::ReadWholeFile(game / "script.dat");
        ASSERT_TRUE(bytes && bytes->size() > 16 + 48 * 4);
        d.apply(*bytes);
        ASSERT_TRUE(tooling::WriteWholeFile(game / "script.dat", *bytes));
        ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", TwoNewGames()));
        const std::string command = std::string(SORVANE_TOOL_PATH) + " record " + game.string() + " --out " +
                                    out.string() + " --frames 70 --step 50 --input " +
                                    (tmp.path() / "input.txt").string() + " --dump 19,22,30,47,50,69 2>" +
                                    (tmp.path() / "boxes.txt").string() + " >/dev/null";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        auto state = [&](int frame) {
            char name[32];
            std::snprintf(name, sizeof name, "state-%06d.txt", frame);
            return ReadText(out / name);
        };
        EXPECT_EQ(StateLine(state(19), "boxes"), "0");
        // Frame 20 loads the script and shows its box; the next frame of the
        // script mode goes back to the title, and the box is not shown again.
        EXPECT_EQ(StateLine(state(22), "mode"), "1");
        EXPECT_EQ(StateLine(state(22), "boxes"), "1");
        EXPECT_EQ(StateLine(state(30), "mode"), "1");
        EXPECT_EQ(StateLine(state(30), "boxes"), "1");
        // The title answers clicks again: the second new game.
        EXPECT_EQ(StateLine(state(47), "boxes"), "1");
        EXPECT_EQ(StateLine(state(50), "mode"), "1");
        EXPECT_EQ(StateLine(state(50), "boxes"), "2");
        EXPECT_EQ(StateLine(state(69), "mode"), "1");
        EXPECT_EQ(StateLine(state(69), "boxes"), "2");
        const std::string boxes = ReadText(tmp.path() / "boxes.txt");
        if (d.box) {
            EXPECT_NE(boxes.find(d.box), std::string::npos) << boxes;
        }
    }
}

}  // namespace
