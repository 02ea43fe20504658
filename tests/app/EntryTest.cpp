/*
 * Exercises start-up and shutdown on a headless platform: folder creation, window placement, the
 * single running copy, and how a running game handles closing, full screen and its config file.
 * The fixture-based tests inject keys or a close request, step a frame with RunFrameStep or Pump,
 * and then read the effect from globals, the window and the save folder. Where start-up itself is
 * under test, SetUp is overridden to place files in the save folder before the base SetUp runs.
 */
#include "tests/support/RuntimeFixture.h"

#include "app/DisplayDevice.h"
#include "frame/InputState.h"
#include "app/LifecycleSteps.h"
#include "app/MainWindow.h"
#include "platform/BackgroundWrite.h"
#include "platform/SingleInstance.h"
#include "platform/TextCodec.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(MakeDirectories, CreatesEveryMissingLevel) {
    TempFolder tmp;
    std::string base = tmp.path().string();
    fs::create_directories(tmp.path() / "games");
    // Backslashes and slashes both separate levels, and 1 means the whole path is there
    // afterwards, whether or not a folder had to be made.
    EXPECT_EQ(MakeDirectories(base + "\\games\\x\\save"), 1);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "games" / "x" / "save"));
    // Everything already there, and a trailing separator: the same result.
    EXPECT_EQ(MakeDirectories(base + "\\games\\x\\save\\"), 1);
    EXPECT_EQ(MakeDirectories(base + "/games/y/"), 1);
    EXPECT_TRUE(fs::is_directory(tmp.path() / "games" / "y"));
    // An empty path has no level to create, so it counts as success.
    EXPECT_EQ(MakeDirectories(""), 1);
}

TEST(MakeDirectories, StopsAtAFileAndCreatesNothingBelowIt) {
    TempFolder tmp;
    fs::create_directories(tmp.path() / "games");
    std::ofstream(tmp.path() / "games" / "x") << "not a folder";
    EXPECT_EQ(MakeDirectories(tmp.path().string() + "\\games\\x\\save"), 0);
    EXPECT_FALSE(fs::exists(tmp.path() / "games" / "x" / "save"));
    // Here the file is the last level. Existing isn't enough for a 1; the name must be a folder.
    EXPECT_EQ(MakeDirectories(tmp.path().string() + "\\games\\x"), 0);
}

TEST(MakeDirectories, HasNoLengthLimit) {
    TempFolder tmp;
    std::string path = tmp.path().string();
    // Levels 0 to 9 add 7 characters each and 10 to 39 add 8, so the loop adds 70 + 240 = 310 to
    // the base path.
    for (int i = 0; i < 40; ++i) path += "\\level" + std::to_string(i);
    ASSERT_GT(path.size(), 300u);
    EXPECT_EQ(MakeDirectories(path), 1);
    std::string host = path;
    // On this host a backslash is an ordinary character in a file name, so the check needs slashes
    // to see nested folders.
    std::replace(host.begin(), host.end(), '\\', '/');
    EXPECT_TRUE(fs::is_directory(host));
}

TEST(WindowPlacement, IsCentredWithTruncatingDivision) {
    platform::SetHeadlessScreenSize(1280, 1024);
    int x = 0, y = 0;
    CentredWindowPosition(x, y);
    // 800x600 client plus the headless frame (3 each side, caption 23).
    EXPECT_EQ(x, (1280 - 806) / 2);
    // The height is 600 + 3 + 3 + 23 = 629, and half of 395 loses its fraction to give 197.
    EXPECT_EQ(y, (1024 - 629) / 2);
    platform::SetHeadlessScreenSize(640, 480);
    CentredWindowPosition(x, y);
    EXPECT_EQ(x, -83);  // (640 - 806) / 2 truncates toward zero
    // (480 - 629) / 2 is -74.5 and becomes -74, where rounding down would give -75. A window
    // larger than the screen keeps its negative position and isn't clamped to 0.
    EXPECT_EQ(y, -74);
    platform::SetHeadlessScreenSize(1024, 768);
}

TEST(SingleInstance, SecondProcessAsksTheFirstToRaiseAndLeaves) {
    // The process id keeps test runs that overlap from competing for one name.
    const std::string name = "sorvane-test-" + std::to_string(::getpid());
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        // The first copy: take the name, then wait for a raise request.
        bool owns = platform::AcquireSingleInstance(name) == platform::InstanceResult::Owner;
        // This byte tells the parent that the attempt is over. The second process is forked only
        // after a 'y', so it can't win the name first.
        char c = owns ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        bool raised = false;
        // Up to 500 polls with 10 ms between them give the request about five seconds to arrive,
        // so a lost one ends in exit code 3 and not in a hang.
        for (int i = 0; i < 500 && !raised; ++i) {
            raised = platform::PollSingleInstanceRequests();
            if (!raised) usleep(10000);
        }
        // _exit keeps the child from returning into the test runner and from flushing output
        // buffers copied from the parent. Codes 3 and 4 tell which child failed.
        _exit(raised ? 0 : 3);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        bool other = platform::AcquireSingleInstance(name) == platform::InstanceResult::OtherRunning;
        _exit(other ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(waitpid(owner, &status, 0), owner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    // Once the owner is gone the name is free again.
    EXPECT_EQ(platform::AcquireSingleInstance(name), platform::InstanceResult::Owner);
    platform::ReleaseSingleInstance();
    close(ready[0]);
    close(ready[1]);
    close(done[0]);
    close(done[1]);
}

using CloseTest = RuntimeTest;

TEST_F(CloseTest, CancelKeepsEverythingAndOkShutsDown) {
    // The answer is set before the frame step because the box is shown and answered inside that
    // call.
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdCancel); });
    platform::InjectCloseRequest();
    // RunFrameStep returns true while the program goes on and false once it has ended. Starting at
    // -1 shows that the later 0 was really written.
    int code = -1;
    ASSERT_TRUE(RunFrameStep(code));
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Sorvane Ver.1.01");
    EXPECT_EQ(boxes[0].flags, platform::kMbOkCancel | platform::kMbIconQuestion);
    // The recorded text is in code page 932, so it's converted before being compared with the
    // UTF-8 literal.
    EXPECT_EQ(platform::Cp932ToUtf8(boxes[0].text), "ゲームを終了しますか？");
    EXPECT_NE(gSceneManager, nullptr);
    EXPECT_NE(window(), nullptr);

    // Alt+F4 asks the same question.
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdOk); });
    platform::InjectKey(platform::kKeyF4, true, true);
    EXPECT_FALSE(RunFrameStep(code));
    EXPECT_EQ(code, 0);
    boxes = platform::RecordedMessageBoxes();
    // The record keeps growing across frames, so the second question is at index 1 beside the
    // first.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(gSceneManager, nullptr);
    EXPECT_EQ(gDisplayDevice, nullptr);
    EXPECT_EQ(window(), nullptr);
}

// A setting changed just before the player quits is in "Config.dat" once
// the program has ended, though the write runs in the background: the writer
// is held here until the destroy step waits for it.
TEST_F(CloseTest, ASettingChangedJustBeforeQuittingIsOnTheDisk) {
    const fs::path config = folder_.path() / "save" / "Config.dat";
    ASSERT_TRUE(Pump());
    platform::HoldBackgroundWritesUntilWait();
    platform::InjectKey(platform::kKeyReturn, true, true);  // Alt+Enter: full screen
    ASSERT_TRUE(Pump());
    ASSERT_TRUE(SystemDataFullScreen());
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return int(platform::kIdOk); });
    platform::InjectCloseRequest();
    int code = -1;
    EXPECT_FALSE(RunFrameStep(code));
    // A null window shows that the destroy step has run, so the file can be read now.
    ASSERT_EQ(window(), nullptr);
    std::ifstream in(config, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 62082u);
    EXPECT_EQ(bytes[0], 1);  // full screen
}

// Start-up with a "Config.dat" whose full-screen byte is the given value.
class ConfigFullScreenTest : public RuntimeTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        std::vector<char> config(62082, 0);
        // With a signed char, 255 is stored as -1, but the byte in the file is still nonzero.
        config[0] = static_cast<char>(GetParam());
        fs::create_directories(folder_.path() / "save");
        std::ofstream(folder_.path() / "save" / "Config.dat", std::ios::binary).write(config.data(), config.size());
        // The file must be in place before this call, which starts the program.
        RuntimeTest::SetUp();
    }
};

TEST_P(ConfigFullScreenTest, AnyNonzeroByteStartsInFullScreen) {
    bool expected = GetParam() != 0;
    EXPECT_EQ(platform::IsFullScreen(window()), expected);
    // The flag is normalised: a stored 2 or 255 still gives exactly 1 here.
    EXPECT_EQ(gDisplayDevice->fullScreenActive, expected ? 1 : 0);
    EXPECT_EQ(SystemDataFullScreen(), expected);
    // Alt+Enter turns a stored 2 off like a 1.
    platform::InjectKey(platform::kKeyReturn, true, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(platform::IsFullScreen(window()), !expected);
    EXPECT_EQ(SystemDataFullScreen(), !expected);
}

// The values 2 and 255 catch a comparison with 1, and 255 also catches a signed "greater than
// zero" test.
INSTANTIATE_TEST_SUITE_P(Bytes, ConfigFullScreenTest, ::testing::Values(0, 1, 2, 255));

// Start-up with what a save and a "Config.dat" write that died before their
// renames left in the save folder.
class StaleTemporariesTest : public RuntimeTest {
protected:
    void SetUp() override {
        const fs::path save = folder_.path() / "save";
        fs::create_directories(save);
        // An hour-old time keeps these files from looking like writes still in progress.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const char* name : {"savefile07.sav.tmpa1B2c3", "Config.dat.tmpZZ9yy8", "savefile07.sav", "memo.tmpa1B2c3"}) {
            std::ofstream(save / name, std::ios::binary) << "x";
            fs::last_write_time(save / name, old);
        }
        RuntimeTest::SetUp();
    }
};

TEST_F(StaleTemporariesTest, StartRemovesThemAndKeepsTheRest) {
    const fs::path save = folder_.path() / "save";
    EXPECT_FALSE(fs::exists(save / "savefile07.sav.tmpa1B2c3"));
    EXPECT_FALSE(fs::exists(save / "Config.dat.tmpZZ9yy8"));
    EXPECT_TRUE(fs::exists(save / "savefile07.sav"));
    // This name has the same suffix as the removed save temporary, so the suffix alone doesn't
    // condemn a file; the part before it counts too.
    EXPECT_TRUE(fs::exists(save / "memo.tmpa1B2c3"));
}

TEST_F(CloseTest, AltEnterTogglesFullScreenExceptDuringTheOpeningMovie) {
    ASSERT_TRUE(Pump());
    ASSERT_FALSE(SystemDataFullScreen());
    platform::InjectKey(platform::kKeyReturn, true, true);
    ASSERT_TRUE(Pump());
    EXPECT_TRUE(platform::IsFullScreen(window()));
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 1);
    EXPECT_TRUE(SystemDataFullScreen());
    // Other keys with Alt do nothing of their own (no poll, no toggle).
    gKeyState->space = 0;
    platform::InjectKey(platform::kKeySpace, true, true);
    ASSERT_TRUE(Pump());
    EXPECT_EQ(gKeyState->space, 0);

    // Setting the mode directly puts the key handling in the movie's state without playing the
    // movie.
    gSceneManager->mode = GameMode::OpeningMovie;
    platform::InjectKey(platform::kKeyReturn, true, true);
    ASSERT_TRUE(Pump());
    // Full screen is still on from the first toggle, so a key that wasn't ignored would show up as
    // a windowed state.
    EXPECT_TRUE(platform::IsFullScreen(window()));
    // The exception covers the opening movie only. In this other movie mode the same key takes the
    // game back to a window.
    gSceneManager->mode = GameMode::StaffRollMovie;
    platform::InjectKey(platform::kKeyReturn, true, true);
    ASSERT_TRUE(Pump());
    EXPECT_FALSE(platform::IsFullScreen(window()));
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 0);
    EXPECT_FALSE(SystemDataFullScreen());
    // Back in the window: centred again.
    Rect32 r = platform::GetWindowScreenRect(window());
    int x = 0, y = 0;
    CentredWindowPosition(x, y);
    EXPECT_EQ(r.left, x);
    EXPECT_EQ(r.top, y);
}

}  // namespace
