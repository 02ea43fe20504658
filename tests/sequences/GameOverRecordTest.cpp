// The recorder's "gameover" input: the game-over sequence runs in place of
// the script in a real run of the runtime, and the script goes on after it.

#include "tests/support/RuntimeFixture.h"

#include "script/ScriptFile.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

#include <cstdlib>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

int RunTool(const std::string& args) {
    std::string command = std::string(SORVANE_TOOL_PATH) + " " + args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Pixel (x, y) of a recorded 24-bit frame (rows bottom-up), as 0xRRGGBB.
uint32_t FramePixel(const fs::path& bmp, int x, int y) {
    auto bytes = tooling::ReadWholeFile(bmp);
    if (!bytes || bytes->size() < 54u + 800 * 600 * 3) return 0xDEADBEEF;
    const size_t at = 54 + size_t(599 - y) * 2400 + size_t(x) * 3;
    return uint32_t((*bytes)[at + 2]) << 16 | uint32_t((*bytes)[at + 1]) << 8 | (*bytes)[at];
}

std::string ReadText(const fs::path& p) {
    auto bytes = tooling::ReadWholeFile(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

bool WriteSolid(const fs::path& path, int w, int h, uint32_t rgb) {
    std::vector<uint32_t> pixels(size_t(w) * h, 0xFF000000u | rgb);
    fs::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, tooling::EncodeBmp32(pixels.data(), w, h, w));
}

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
    // At 50 ms a frame: the build in frame 10, the 2500 ms fade-in (frames
    // 11-60), the 3000 ms hold (61-120), the 3000 ms fade to black (121-180)
    // and the hand-back in frame 181.
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 200 --step 50 --input " +
                      (tmp.path() / "input.txt").string() + " --dump 9,35,100,181,199"),
              0);
    // Halfway through the fade-in (1250 ms, level 127) over the black
    // screen, the label already in its place.
    EXPECT_EQ(FramePixel(out / "frame-000035.bmp", 688, 538), uint32_t(0xF0 * 127 >> 8) * 0x010101u);
    EXPECT_EQ(FramePixel(out / "frame-000035.bmp", 687, 538), uint32_t(0x80 * 127 >> 8) << 16 | (0x20 * 127 >> 8) << 8);
    EXPECT_EQ(FramePixel(out / "frame-000100.bmp", 400, 300), 0x802000u);
    EXPECT_EQ(FramePixel(out / "frame-000100.bmp", 700, 550), 0xF0F0F0u);
    EXPECT_EQ(FramePixel(out / "frame-000181.bmp", 700, 550), 0u);
    // The script counted until frame 9 and waited until the hand-back.
    const std::string before = ReadText(out / "state-000009.txt");
    const std::string during = ReadText(out / "state-000100.txt");
    const std::string after = ReadText(out / "state-000199.txt");
    EXPECT_NE(during.find("mode 2\n"), std::string::npos) << during;
    auto count = [](const std::string& state) {
        const size_t at = state.find(" 1=");
        return at == std::string::npos ? -1 : std::atoi(state.c_str() + at + 3);
    };
    ASSERT_GT(count(before), 0) << before;
    EXPECT_EQ(count(during), count(before));
    EXPECT_GT(count(after), count(during));
}

}  // namespace
