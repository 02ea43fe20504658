// The recorder and the runtime as real processes.

#include "tests/support/RuntimeFixture.h"
#include "tests/support/TitleSkipInput.h"

#include "script/ScriptFile.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/RecordInput.h"
#include "tools/lib/ScriptAssembler.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <set>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
    auto bytes = tooling::ReadWholeFile(p);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// Runs the tool; its standard error goes to errors when given.
int RunTool(const std::string& args, const fs::path& errors = {}) {
    std::string command = std::string(SORVANE_TOOL_PATH) + " " + args + " >/dev/null 2>";
    if (errors.empty()) {
        command += "&1";
    } else {
        command += '\'';
        command += errors.string();
        command += '\'';
    }
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordTool, RunsTheFrameLoopAndWritesFramesAndStates) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    fs::create_directories(game / "script");
    // The logo intro and the title pass with Ctrl and a click on "new game"
    // (tests/support/TitleSkipInput.h); frame 20 starts the story.
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", "# frame event\n" + TitleToStoryInput()));
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 22 --step 20 --input " +
                      (tmp.path() / "input.txt").string() + " --dump 0,10,16,21"),
              0);
    EXPECT_NE(ReadText(out / "state-000000.txt").find("mode 0\n"), std::string::npos);
    EXPECT_NE(ReadText(out / "state-000010.txt").find("mode 1\n"), std::string::npos);
    EXPECT_NE(ReadText(out / "state-000016.txt").find("mode 1\n"), std::string::npos);
    // The folder has no "start.s": after its box the script mode hands back
    // to the title in frame 21.
    std::string last = ReadText(out / "state-000021.txt");
    EXPECT_NE(last.find("mode 1\n"), std::string::npos) << last;
    EXPECT_NE(last.find("script start.s\n"), std::string::npos) << last;
    EXPECT_NE(last.find("backlog 0\n"), std::string::npos) << last;
    EXPECT_FALSE(fs::exists(out / "state-000001.txt"));

    auto bmp = tooling::ReadWholeFile(out / "frame-000021.bmp");
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 54u + 800 * 600 * 3);
    EXPECT_EQ((*bmp)[0], 'B');
    EXPECT_EQ((*bmp)[1], 'M');
    EXPECT_EQ(Le32(*bmp, 10), 54u);
    EXPECT_EQ(Le32(*bmp, 18), 800u);
    EXPECT_EQ(Le32(*bmp, 22), 600u);
    EXPECT_EQ((*bmp)[28], 24);
    // The title faded to black and the story has drawn nothing yet.
    EXPECT_EQ(Le32(*bmp, 54) & 0xFFFFFF, 0u);
    EXPECT_EQ(Le32(*bmp, bmp->size() - 4) & 0xFFFFFF, 0u);
    // The shutdown wrote the settings.
    EXPECT_TRUE(fs::exists(game / "save" / "Config.dat"));
}

TEST(RecordTool, FrameTimesGiveEveryFrameItsMicroseconds) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out", times = tmp.path() / "times.txt";
    fs::create_directories(game / "script");
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", TitleToStoryInput()));
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 22 --step 20 --input " +
                      (tmp.path() / "input.txt").string() + " --frame-times " + times.string()),
              0);
    // One "FRAME WALL CPU" line per frame, in order; the frames that build
    // the title and the story take some time. The main thread's CPU time
    // cannot exceed the wall time it passed in (the clocks' steps apart).
    std::istringstream lines(ReadText(times));
    std::string line;
    long expected = 0, wallTotal = 0, cpuTotal = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        long frame = -1, wall = -1, cpu = -1;
        std::string extra;
        ASSERT_TRUE(fields >> frame >> wall >> cpu) << line;
        EXPECT_FALSE(fields >> extra) << line;
        EXPECT_EQ(frame, expected++);
        EXPECT_GE(wall, 0);
        EXPECT_GE(cpu, 0);
        EXPECT_LE(cpu, wall + 1000) << line;
        wallTotal += wall;
        cpuTotal += cpu;
    }
    EXPECT_EQ(expected, 22);
    EXPECT_GT(wallTotal, 0);
    EXPECT_GT(cpuTotal, 0);
    // A file that cannot be written ends the run before the first frame.
    EXPECT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 2 --frame-times " +
                      (tmp.path() / "missing" / "times.txt").string()),
              1);
}

// A line file whose writes fail (a full disk, as /dev/full is) ends the run
// with exit code 1 and an error naming it, also when the run's few lines
// reach the disk only as the file is closed.
TEST(RecordTool, AFailedWriteOfALineFileEndsTheRunWithAnError) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out", errors = tmp.path() / "errors.txt";
    fs::create_directories(game / "script");
    for (const char* option : {"--trace", "--frame-times", "--hash-frames"}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 2 " + option +
                              " /dev/full",
                          errors),
                  1);
        EXPECT_NE(ReadText(errors).find("record: cannot write /dev/full"), std::string::npos) << ReadText(errors);
    }
}

// The frames show the window as painted: a horizontal quake of 16 pixels
// and 400 ms moves the scene's red stripe (x 400 to 409) 16 pixels right a
// quarter period after the quake starts and 16 left three quarters after.
TEST(RecordTool, FramesShowThePaintedQuake) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    tooling::AssembleResult script = tooling::AssembleScript(
        "FillLayer 1, 0x0000FF\nFillLayer 2, 0xFF0000\nCopyImageRect 1, 400, 0, 2, 0, 0, 10, 600\n"
        "Transition 0, 0\nStartQuake 0, 1, 16, 400\nWait 100000\n");
    ASSERT_TRUE(script.ok) << script.error;
    ASSERT_TRUE(tooling::WriteWholeFile(game / "script" / "start.s", ScriptFile::Complemented(script.bytes)));
    // The intro and the title are passed first; the story starts
    // kStoryFrameShift frames later than a run that began in the script.
    const int shift = kStoryFrameShift;
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "input.txt", TitleToStoryInput()));
    std::string dumps;
    for (int f = 10; f < 50; ++f) {
        if (!dumps.empty()) dumps += ',';
        dumps += std::to_string(f + shift);
    }
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames " + std::to_string(50 + shift) +
                      " --step 20 --input " + (tmp.path() / "input.txt").string() + " --dump " + dumps),
              0);
    std::set<int> stripes;
    for (int f = 10; f < 50; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%06d.bmp", f + shift);
        auto bmp = tooling::ReadWholeFile(out / name);
        ASSERT_TRUE(bmp);
        // Row 300 of the bottom-up picture; the first red pixel from the left.
        const size_t row = 54 + size_t(599 - 300) * 800 * 3;
        for (int x = 0; x < 800; ++x)
            if ((Le32(*bmp, row + size_t(x) * 3) & 0xFFFFFF) == 0xFF0000) {
                stripes.insert(x);
                break;
            }
    }
    EXPECT_TRUE(stripes.count(400));
    EXPECT_TRUE(stripes.count(416));
    EXPECT_TRUE(stripes.count(384));
    EXPECT_EQ(*stripes.begin(), 384);
    EXPECT_EQ(*stripes.rbegin(), 416);
}

// The frames are the window's contents after the frame's paint, 24-bit;
// every message box goes to standard error and is counted in the states.
TEST(RecordTool, FramesShowTheWindowAndBoxesAreReported) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out", errors = tmp.path() / "errors.txt";
    fs::create_directories(game / "script");
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "start.txt",
                                        std::string_view("FillLayer 1, 0x00336699\nTransition 0, 0\nWait 1000\nEndScript\n")));
    ASSERT_EQ(RunTool("asm " + (tmp.path() / "start.txt").string() + " " + (game / "script" / "start.s").string()), 0);
    // The logo intro and the title pass first; the title's music and click
    // sound are there, so they show no box either.
    const int shift = kStoryFrameShift;
    WriteTitleSounds(game);
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "in.txt", TitleToStoryInput() + std::to_string(1 + shift) +
                                                                   " button down left\n"));
    auto frame = [](const char* kind, int f) {
        char name[40];
        std::snprintf(name, sizeof name, "%s-%06d.%s", kind, f, kind[0] == 'f' ? "bmp" : "txt");
        return std::string(name);
    };
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames " + std::to_string(20 + shift) +
                          " --input " + (tmp.path() / "in.txt").string() + " --dump " + std::to_string(19 + shift),
                      errors),
              0);
    EXPECT_NE(ReadText(out / frame("state", 19 + shift)).find("boxes 0\n"), std::string::npos);
    auto bmp = tooling::ReadWholeFile(out / frame("frame", 19 + shift));
    ASSERT_TRUE(bmp);
    ASSERT_EQ(bmp->size(), 54u + 800 * 600 * 3);
    // The filled layer on screen, blue 0x99 green 0x66 red 0x33, at the
    // corners (rows are stored bottom-up).
    for (size_t at : {size_t(54), size_t(54 + 599 * 2400), size_t(54 + 599 * 2400 + 799 * 3)}) {
        EXPECT_EQ((*bmp)[at], 0x99) << at;
        EXPECT_EQ((*bmp)[at + 1], 0x66) << at;
        EXPECT_EQ((*bmp)[at + 2], 0x33) << at;
    }

    // Without its first script the story shows an error box.
    fs::remove(game / "script" / "start.s");
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames " + std::to_string(6 + shift) +
                          " --input " + (tmp.path() / "in.txt").string() + " --dump 0," + std::to_string(5 + shift),
                      errors),
              0);
    EXPECT_NE(ReadText(out / "state-000000.txt").find("boxes 0\n"), std::string::npos);
    EXPECT_NE(ReadText(out / frame("state", 5 + shift)).find("boxes 1\n"), std::string::npos);
    EXPECT_NE(ReadText(errors).find("Script not found"), std::string::npos) << ReadText(errors);
}

TEST(RecordTool, CloseQuestionInTheInputEndsTheRun) {
    TempFolder tmp;
    fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    fs::create_directories(game);
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "in.txt",
                                        std::string_view("0 answer cancel\n0 close\n2 answer ok\n2 altkey down F4\n")));
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --frames 6 --input " +
                      (tmp.path() / "in.txt").string() + " --dump 1,5"),
              0);
    EXPECT_TRUE(fs::exists(out / "state-000001.txt"));   // Cancel kept it running
    EXPECT_FALSE(fs::exists(out / "state-000005.txt"));  // OK ended it
}

TEST(RecordTool, RejectsBadArguments) {
    TempFolder tmp;
    EXPECT_EQ(RunTool("record " + tmp.path().string()), 2);
    EXPECT_EQ(RunTool("record " + tmp.path().string() + " --out x --frames 0"), 2);
    EXPECT_EQ(RunTool("record " + tmp.path().string() + " --out x --dump 1,a"), 2);
}

TEST(RecordInput, ParsesEveryEventAndNamesABadLine) {
    std::vector<tooling::RecordEvent> events;
    std::string error;
    ASSERT_TRUE(tooling::ParseRecordInput(
        "\n# comment\n3 key down Return\n3 altkey up F4\n4 move -5 700\n5 button up right\n6 wheel -2\n7 close\n"
        "8 answer cancel\r\n9 gameover\n",
        events, error))
        << error;
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].key, platform::kKeyReturn);
    EXPECT_TRUE(events[0].down);
    EXPECT_TRUE(events[1].alt);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[2].x, -5);
    EXPECT_EQ(events[2].y, 700);
    EXPECT_EQ(events[3].key, platform::kKeyRButton);
    EXPECT_EQ(events[4].steps, -2);
    EXPECT_EQ(events[5].kind, tooling::RecordEvent::Close);
    EXPECT_FALSE(events[6].answerOk);
    EXPECT_EQ(events[7].kind, tooling::RecordEvent::GameOver);

    for (const char* bad : {"x key down Return", "1 key down Enter", "1 key sideways Return", "1 move 3",
                            "1 button down thumb", "-1 close", "1 close now", "1 jump", "1 gameover now"}) {
        events.clear();
        EXPECT_FALSE(tooling::ParseRecordInput(std::string("2 close\n") + bad + "\n", events, error)) << bad;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
}

// Two real copies of the runtime (SDL's dummy video driver in the tests):
// the second asks the first to come to the front and ends with 0. The lock
// is an abstract socket, which lives in the network namespace: the copies run
// in a namespace of their own, so no other run of the game meets them.
TEST(RuntimeProcess, SecondCopyExitsWithZeroAndTheFirstGoesOn) {
    if (std::system("unshare -n true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no network namespaces here";
    TempFolder tmp;
    const std::string script = R"(
cd "$1" || exit 9
"$2" >/dev/null 2>&1 & first=$!
i=0
while [ ! -d save ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done
[ -d save ] || exit 10
"$2" >/dev/null 2>&1; rc=$?
[ $rc -eq 0 ] || exit 11
kill -0 $first || exit 12
kill -TERM $first; wait $first; rc=$?
[ $rc -eq 0 ] || exit 13
[ -f save/Config.dat ] || exit 14
exit 0
)";
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "two.sh", script));
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy unshare -n sh " + (tmp.path() / "two.sh").string() +
                          " " + tmp.path().string() + " " + SORVANE_RUNTIME_PATH;
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 10: the first copy never came up; 11: the second did not end with 0;
    // 12: the first copy died; 13: it did not end with 0; 14: no Config.dat.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
