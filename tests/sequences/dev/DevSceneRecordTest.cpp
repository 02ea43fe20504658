// The recorder's "devscene" input: the scenes run in a real run of the
// runtime in place of a mode handler, Space moves on to the next scene, and
// the bench's run count carries over into the point field's title.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "tools/lib/FileIo.h"
#include "tools/lib/RecordInput.h"

namespace {

namespace fs = std::filesystem;

std::string Title(const fs::path& state) {
    const std::string text = ReadText(state);
    const size_t at = text.find("title ");
    if (at == std::string::npos) return "(none)";
    return text.substr(at + 6, text.find('\n', at) - at - 6);
}

TEST(DevSceneRecord, ScenesRunAndSpaceMovesOnKeepingTheBenchCount) {
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    ASSERT_TRUE(WriteSolid(game / "bmp" / "e035.bmp", 800, 600, 0x3060C0));
    ASSERT_TRUE(WriteSolid(game / "bmp" / "e037.bmp", 800, 600, 0xC06030));
    ASSERT_TRUE(WriteSolid(game / "bmp" / "bg13a.bmp", 800, 600, 0x102030));
    // At 100 ms a frame the bench's first run draws frames 0 to 9, ends in
    // frame 10 and shows its frame count in 11; a click in 13 starts the
    // second run. Space three times: rain, the expressions, the point field
    // (built in frame 24, its first frame in 25).
    const std::string input =
        "0 devscene bench\n"
        "13 button down left\n14 button up left\n"
        "20 key down Space\n21 key up Space\n"
        "22 key down Space\n23 key up Space\n"
        "24 key down Space\n25 key up Space\n";
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", input));
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 26 --step 100 --input " +
                      (tmp.path() / "input.txt").string() + " --dump 5,11,21,25"),
              0);
    EXPECT_EQ(Title(out / "state-000005.txt"), "0");
    EXPECT_EQ(Title(out / "state-000011.txt"), "0:10");
    EXPECT_EQ(FramePixel(out / "frame-000011.bmp", 400, 300), 0x3060C0u);
    EXPECT_NE(FramePixel(out / "frame-000005.bmp", 400, 300), 0x3060C0u);  // halfway through the crossfade
    EXPECT_EQ(FramePixel(out / "frame-000021.bmp", 0, 0), 0x102030u);  // the rain's background
    EXPECT_EQ(Title(out / "state-000025.txt"), "<1> [0.00] point[ 266:-266][3.00]");
    auto state = tooling::ReadWholeFile(out / "state-000025.txt");
    ASSERT_TRUE(state);
    EXPECT_NE(std::string(state->begin(), state->end()).find("mode 45\n"), std::string::npos);
}

// The effect sequence reads its build's pictures ahead in the frame it is
// started in and builds in the next (a black frame); its first flash wipe
// shows in the frame after that.
TEST(DevSceneRecord, TheEffectSequenceBuildsAFrameAfterItsStart) {
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    ASSERT_TRUE(WriteSolid(game / "bmp" / "f036bk3.bmp", 800, 600, 0x204060));
    ASSERT_TRUE(WriteSolid(game / "bmp" / "mask32.bmp", 800, 600, 0x808080));
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", "0 devscene effects\n"));
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 3 --step 100 --input " +
                      (tmp.path() / "input.txt").string() + " --dump 1,2"),
              0);
    EXPECT_EQ(FramePixel(out / "frame-000001.bmp", 400, 300), 0u);
    EXPECT_NE(FramePixel(out / "frame-000002.bmp", 400, 300), 0u);
}

TEST(DevSceneRecord, UnknownSceneNameIsAnInputError) {
    std::vector<tooling::RecordEvent> events;
    std::string error;
    EXPECT_FALSE(tooling::ParseRecordInput("3 devscene nowhere\n", events, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_TRUE(tooling::ParseRecordInput("3 devscene rain-faces\n", events, error));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, tooling::RecordEvent::DevScene);
    EXPECT_EQ(events[0].frame, 3);
}

}  // namespace
