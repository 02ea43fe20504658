// The movie mode object with a generated MPEG-1 movie: the picture at the top
// left of the window, its sound through the mixer, its end and cancel.

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Movie.h"
#include "platform/Window.h"
#include "sound/MoviePlayer.h"
#include "sound/SoundDevice.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/TempGame.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/MovieWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

intptr_t NoopProc(platform::Window*, uint32_t, uintptr_t, intptr_t) { return 0; }

// Frames 0-4 red, 5-9 blue.
uint32_t RedThenBlue(int frame) { return frame < 5 ? 0x00C02020 : 0x002020C0; }

bool Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 16)
            return false;
    return (got >> 24) == 0;
}

class MovieTest : public ::testing::Test {
protected:
    TempGame game;
    platform::Window* window = nullptr;

    void SetUp() override {
        platform::ResetWindowSystemForTests();
        platform::WindowDesc desc;
        desc.proc = NoopProc;
        window = platform::CreateMainWindow(desc);
        ASSERT_NE(window, nullptr);
        uint32_t* c = platform::WindowContents(window);
        std::fill(c, c + 800 * 600, 0x00ABCDEF);
        gSceneManager = new SceneManager(window, nullptr);
        gSceneManager->mode = GameMode::OpeningMovie;
        gInputState = new InputState();
        platform::ClearRecordedMessageBoxes();
        platform::SetClock(10000);
        tooling::MovieLayout layout;
        layout.colour = RedThenBlue;
        ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "opening.mpg").string(), layout));
    }
    void TearDown() override {
        delete gSceneManager;
        gSceneManager = nullptr;
        delete gInputState;
        gInputState = nullptr;
        platform::ResetWindowSystemForTests();
    }
    uint32_t At(int x, int y) { return platform::WindowContents(window)[y * 800 + x]; }
};

}  // namespace

TEST_F(MovieTest, GeneratedMovieHasItsLength) {
    platform::Movie movie(game.Game() / "opening.mpg");
    ASSERT_TRUE(movie.IsOpen());
    EXPECT_EQ(movie.Width(), 160);
    EXPECT_EQ(movie.Height(), 120);
    EXPECT_NEAR(static_cast<int>(movie.LengthMs()), 400, 60);
    platform::Movie missing(game.Game() / "none.mpg");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.LengthMs(), 0u);
    // A FIFO is not a movie, and is not waited on.
    FifoWatch fifo(game.Game() / "fifo.mpg");
    ASSERT_TRUE(fifo.Made());
    platform::Movie notAFile(game.Game() / "fifo.mpg");
    EXPECT_FALSE(notAFile.IsOpen());
    EXPECT_FALSE(fifo.Blocked());
}

TEST_F(MovieTest, APathOfAnyLengthIsOpenedWhole) {
    // Three folders of 100 characters: the full path is well over 260 bytes.
    std::string relative, host;
    for (char c : {'a', 'b', 'c'}) {
        relative += std::string(100, c) + "\\";
        host += std::string(100, c) + "/";
    }
    std::filesystem::create_directories(game.Game() / host);
    std::filesystem::rename(game.Game() / "opening.mpg", game.Game() / host / "opening.mpg");
    relative += "opening.mpg";
    MoviePlayer player(window, nullptr, relative.c_str(), 0);
    ASSERT_GT(player.path.size(), 320u);
    EXPECT_EQ(player.path, platform::VirtualCurrentDirectory() + "\\" + relative);
    player.Update(window);
    ASSERT_NE(player.movieWindow, nullptr);
    EXPECT_TRUE(player.movieWindow->IsOpen());
    EXPECT_GT(player.length, 300);
    EXPECT_TRUE(Near(At(10, 10), 0x00C02020)) << std::hex << At(10, 10);
}

TEST_F(MovieTest, PlaysAtTheTopLeftWithItsSoundAndEndsNearItsEnd) {
    ASSERT_TRUE(InitSound(window));
    MoviePlayer player(window, nullptr, "opening.mpg", 0);
    EXPECT_EQ(player.path, platform::VirtualCurrentDirectory() + "\\opening.mpg");
    player.Update(window);  // open, start and first check in one frame
    EXPECT_EQ(player.state, 2);
    ASSERT_NE(player.movieWindow, nullptr);
    EXPECT_GT(player.length, 300);
    EXPECT_EQ(gSceneManager->dirtyRect, (Rect32{0, 0, 0, 0}));
    EXPECT_TRUE(Near(At(10, 10), 0x00C02020)) << std::hex << At(10, 10);
    EXPECT_TRUE(Near(At(159, 119), 0x00C02020));
    EXPECT_EQ(At(160, 10), 0x00ABCDEFu);  // outside the movie: untouched
    EXPECT_EQ(At(10, 120), 0x00ABCDEFu);

    // The sound goes through the mixer.
    std::vector<int16_t> out(4410 * 2);
    gSoundDevice.directSound->Mix(out.data(), 4410);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 2000);

    platform::AdvanceClock(300);
    player.Update(window);
    EXPECT_EQ(player.state, 2);
    EXPECT_TRUE(Near(At(10, 10), 0x002020C0)) << std::hex << At(10, 10);

    platform::AdvanceClock(static_cast<uint32_t>(player.length - 16 - 300));
    player.Update(window);  // at length - 16: finished
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(player.state, 0);
    EXPECT_EQ(player.movieWindow, nullptr);
    EXPECT_TRUE(player.path.empty());
    EXPECT_EQ(gSceneManager->dirtyRect, (Rect32{0, 0, 800, 600}));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

// A sound track that goes from stereo to mono halfway (two movies one after
// the other in one file) is heard through the change, in both channels.
TEST_F(MovieTest, ASoundThatChangesItsChannelsPlaysOn) {
    tooling::MovieLayout stereo;
    stereo.frames = 5;
    tooling::MovieLayout mono = stereo;
    mono.channels = 1;
    mono.toneHz = 660;
    ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "a.mpg").string(), stereo));
    ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "b.mpg").string(), mono));
    auto joined = tooling::ReadWholeFile(game.Game() / "a.mpg");
    const auto second = tooling::ReadWholeFile(game.Game() / "b.mpg");
    ASSERT_TRUE(joined && second);
    joined->insert(joined->end(), second->begin(), second->end());
    ASSERT_TRUE(tooling::WriteWholeFile(game.Game() / "joined.mpg", *joined));
    ASSERT_TRUE(InitSound(window));
    MoviePlayer player(window, nullptr, "joined.mpg", 0);
    player.Update(window);
    ASSERT_NE(player.movieWindow, nullptr);
    ASSERT_TRUE(player.movieWindow->IsOpen());
    std::vector<int16_t> out(17640 * 2);
    gSoundDevice.directSound->Mix(out.data(), 17640);
    // Peaks of the left and right channels over frames [from, to).
    auto peak = [&](size_t from, size_t to, size_t channel) {
        int p = 0;
        for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(static_cast<int>(out[2 * i + channel])));
        return p;
    };
    for (size_t channel : {0u, 1u}) {
        EXPECT_GT(peak(0, 4410, channel), 2000) << channel;       // the stereo part
        EXPECT_GT(peak(13230, 17640, channel), 2000) << channel;  // the mono part
    }
}

TEST_F(MovieTest, CancelEndsEarlyAndClearsTheInput) {
    MoviePlayer player(window, nullptr, "opening.mpg", 0);
    player.Update(window);
    platform::AdvanceClock(100);
    gInputState->cancel = 1;
    gInputState->click = 1;
    player.Update(window);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(player.movieWindow, nullptr);
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(gInputState->click, 0);
}

TEST_F(MovieTest, CtrlAtTheStartEndsWithoutOpeningTheMovie) {
    MoviePlayer player(window, nullptr, "opening.mpg", 0);
    gInputState->ctrlHeld = 1;
    player.Update(window);
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(At(10, 10), 0x00ABCDEFu);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(MovieTest, MissingOrUndecodableFileEndsAtTheFirstCheckWithoutABox) {
    game.Write("broken.mpg", std::string(4000, '\x47'));
    for (const char* name : {"none.mpg", "broken.mpg"}) {
        SCOPED_TRACE(name);
        gSceneManager->mode = GameMode::StaffRollMovie;
        MoviePlayer player(window, nullptr, name, 0);
        player.Update(window);
        EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
        EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    }
}

TEST_F(MovieTest, DeletingWhilePlayingClosesTheMovie) {
    auto* player = new MoviePlayer(window, nullptr, "opening.mpg", 0);
    player->Update(window);
    ASSERT_NE(player->movieWindow, nullptr);
    delete player;  // nothing left running
    EXPECT_EQ(gSceneManager->mode, GameMode::OpeningMovie);
}

namespace {
uint32_t Green(int) { return 0x0020C020; }
}  // namespace

// Movies of different sizes one after the other, each closed before the
// next opens: every one shows its own picture at its own size, to the last
// pixel of every row where the width is not a multiple of eight (and not
// past it where it is one of eight but not of sixteen), and a movie of the
// size of the one before it shows its own colour, not the last picture of
// the other.
TEST_F(MovieTest, MoviesOfDifferentSizesEachShowTheirOwnPicture) {
    tooling::MovieLayout small;
    small.width = 98;  // neither a multiple of eight nor of the alpha loop's steps
    small.height = 62;
    small.frames = 3;
    small.toneHz = 0;
    small.colour = Green;
    ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "small.mpg").string(), small));
    tooling::MovieLayout eights = small;
    eights.width = 104;
    ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "eights.mpg").string(), eights));
    tooling::MovieLayout green;
    green.frames = 3;
    green.toneHz = 0;
    green.colour = Green;
    ASSERT_TRUE(tooling::WriteTestMovie((game.Game() / "green.mpg").string(), green));
    struct Case {
        const char* name;
        int width, height;
        uint32_t colour;
    };
    for (const Case& c : {Case{"opening.mpg", 160, 120, 0x00C02020u}, Case{"small.mpg", 98, 62, 0x0020C020u},
                          Case{"eights.mpg", 104, 62, 0x0020C020u}, Case{"opening.mpg", 160, 120, 0x00C02020u},
                          Case{"opening.mpg", 160, 120, 0x00C02020u}, Case{"green.mpg", 160, 120, 0x0020C020u},
                          Case{"opening.mpg", 160, 120, 0x00C02020u}}) {
        SCOPED_TRACE(c.name);
        platform::Movie movie(game.Game() / c.name);
        ASSERT_TRUE(movie.IsOpen());
        ASSERT_EQ(movie.Width(), c.width);
        ASSERT_EQ(movie.Height(), c.height);
        movie.Play(0, nullptr);
        const uint32_t* picture = movie.Update();
        ASSERT_NE(picture, nullptr);
        for (int y = 0; y < c.height; ++y) {
            for (int x : {0, c.width - 2, c.width - 1}) {
                const uint32_t got = picture[y * c.width + x];
                ASSERT_TRUE(Near(got, c.colour)) << x << "," << y << ": " << std::hex << got;
            }
        }
    }
}
