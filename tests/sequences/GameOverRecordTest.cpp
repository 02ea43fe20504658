// The recorder's "gameover" input: the game-over sequence runs in place of
// the script in a real run of the runtime, and the script goes on after it.

#include "tests/support/ChannelMix.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "script/ScriptFile.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

namespace {

namespace fs = std::filesystem;

TEST(GameOverRecord, RunsInPlaceOfTheScriptAndHandsBack) {
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    tooling::AssembleResult script = tooling::AssembleScript("count:\nAddVar 1, 1\nJump count\n");
    ASSERT_TRUE(script.ok) << script.error;
    fs::create_directories(game / "script");
    ASSERT_TRUE(tooling::WriteWholeFile(game / "script" / "start.s", ScriptFile::Complemented(script.bytes)));
    ASSERT_TRUE(WriteSolid(game / "system" / "g_o_base.bmp", 800, 600, 0x802000));
    ASSERT_TRUE(WriteSolid(game / "system" / "g_o_font.bmp", 72, 26, 0xF0F0F0));
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", std::string_view("10 gameover\n")));
    // At 50 ms a frame: the build in frame 10 (over whatever frame 9
    // showed), the 2500 ms fade-in (frames 11-60), the 3000 ms hold (61-120),
    // the 3000 ms fade to black (121-180) and the hand-back in frame 181.
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 183 --step 50 --input " +
                      (tmp.path() / "input.txt").string() + " --dump 9,35,100,180,182"),
              0);
    // Halfway through the fade-in (1250 ms, level 127) the label already
    // stands in its place.
    const fs::path before = out / "frame-000009.bmp", half = out / "frame-000035.bmp";
    EXPECT_EQ(FramePixel(half, 688, 538), Mix(FramePixel(before, 688, 538), 0xF0F0F0, 127));
    EXPECT_EQ(FramePixel(half, 687, 538), Mix(FramePixel(before, 687, 538), 0x802000, 127));
    EXPECT_EQ(FramePixel(out / "frame-000100.bmp", 400, 300), 0x802000u);
    EXPECT_EQ(FramePixel(out / "frame-000100.bmp", 700, 550), 0xF0F0F0u);
    EXPECT_EQ(FramePixel(out / "frame-000180.bmp", 700, 550), 0u);
    EXPECT_EQ(FramePixel(out / "frame-000182.bmp", 400, 300), 0u);
    // The script mode is current during the sequence and after it.
    EXPECT_NE(ReadText(out / "state-000100.txt").find("mode 2\n"), std::string::npos);
    EXPECT_NE(ReadText(out / "state-000182.txt").find("mode 2\n"), std::string::npos);
}

}  // namespace
