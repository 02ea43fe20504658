// The two trailers from an assembled script through the frame: when each
// gate of the music clock is reached, when the music stops and when the
// trailer ends; the skips before and after the music starts; what a
// complete playing leaves; and some of the pictures the timelines draw.

#include "tests/sequences/CardFixture.h"

#include "frame/SceneManager.h"
#include "screens/ScreenConventions.h"
#include "sequences/SecondTrailerScene.h"
#include "sequences/TrailerScene.h"
#include "sound/SoundPlayers.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSheetColour = 0xC08040;

class Trailer : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        // Backgrounds big enough for every offset the bands read.
        for (const char* name : {"base01_1", "base01_2", "base02_1", "base02_2", "base03_1", "base03_2", "base04_1",
                                 "base04_2", "base05_1", "base05_2", "base07_1", "base07_2", "base08_1", "base09_1",
                                 "yokoku02_b01", "yokoku02_b02", "yokoku02_b03", "yokoku02_b04", "yokoku02_b05",
                                 "yokoku02_b10", "yokoku02_b11"})
            WritePicture(std::string("system/") + name + ".bmp", 1000, 750,
                         [](int x, int y) { return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40; });
        WriteSolid("system/yokoku02_b06.bmp", 800, 1000, 0x405060);
        for (const char* name : {"yokoku_p01", "yokoku_p02", "yokoku_p03", "yokoku_p04", "yokoku_p05", "yokoku_p06",
                                 "yokoku02_p01", "yokoku02_p02", "yokoku02_p03", "yokoku02_p04", "yokoku02_p05"})
            WriteSolid(std::string("system/") + name + ".bmp", 700, 620, kSheetColour);
        for (const char* s : {"bgm/bgm11b.ogg", "bgm/bgm16.ogg", "bgm/bgm001.ogg", "se/SE209.ogg", "voice/msb9001.ogg",
                              "voice/msb9002a.ogg", "voice/msb9003.ogg"})
            WriteSound(s);
    }

    // The script: the game's music, then the trailer, the instructions
    // `after` and a mark.
    void StartTrailer(int mode, bool gameMusic = false, const std::string& after = "") {
        std::string text = gameMusic ? "PlayBgm 1, \"bgm001\"\n" : "";
        text += "SetMode " + std::to_string(mode) + "\n" + after + "SetVar 1, 7\nstay:\nJump stay\n";
        StartScript(text);
        if (gameMusic) Frame();
        Frame();
        ASSERT_EQ(int(Mode()), mode);
        start_ = platform::TimeGetTime();
    }

    // What a trailer object shows of itself.
    struct View {
        bool present = false;
        uint8_t phase = 0, step = 0;
        uint32_t stepStart = 0, musicStart = 0;
        const std::vector<trailer::Phase>* phases = nullptr;
    };
    static View Look() {
        View v;
        if (gTrailerScene) {
            v = {true, gTrailerScene->phase, gTrailerScene->step, gTrailerScene->stepStartTime,
                 gTrailerScene->musicStartTime, &TrailerScene::Phases()};
        } else if (gSecondTrailerScene) {
            v = {true, gSecondTrailerScene->phase, gSecondTrailerScene->step, gSecondTrailerScene->stepStartTime,
                 gSecondTrailerScene->musicStartTime, &SecondTrailerScene::Phases()};
        }
        return v;
    }

    // The next frame lands exactly where the current step ends: its
    // duration after its start, or its gate on the music clock; the steps
    // that end on their own test run in frames of 10 ms.
    uint32_t ToStepEnd() {
        const View v = Look();
        if (!v.present) return 0;  // the frame that builds it
        const trailer::Row& row = (*v.phases)[v.phase][v.step];
        const uint32_t now = platform::TimeGetTime();
        auto until = [now](uint32_t at) { return int32_t(at - now) > 0 ? at - now : 0u; };
        switch (row.end) {
            case trailer::EndOn::Time:
            case trailer::EndOn::TimeOrClick: return until(v.stepStart + row.ms);
            case trailer::EndOn::Gate: return until(v.musicStart + row.ms);
            case trailer::EndOn::Custom: return 10;
        }
        return 16;
    }

    // Plays the trailer to its end, noting when each gate is reached (the
    // music clock at the end of the step before it) and when the music
    // player goes.
    struct Run {
        std::vector<int64_t> gates;  // music time on arrival at each gate
        int64_t musicStop = -1;      // music time at which the player went
        int64_t endMusic = -1, endTotal = -1;
        int64_t musicStart = -1;     // since the trailer's first frame
    };
    Run PlayThrough(int mode) {
        Run r;
        View last;
        bool hadPlayer = false;
        for (int frames = 0; frames < 20000 && int(Mode()) == mode; ++frames) {
            const View v = Look();
            if (v.present && (!last.present || v.phase != last.phase || v.step != last.step) &&
                (*v.phases)[v.phase][v.step].end == trailer::EndOn::Gate)
                r.gates.push_back(int64_t(v.stepStart - v.musicStart));
            if (v.present) last = v;
            Frame(ToStepEnd());
            const View after = Look();
            if (r.musicStart < 0 && gBgmPlayer && after.present && after.musicStart != 0)
                r.musicStart = int64_t(after.musicStart - start_);
            if (hadPlayer && !gBgmPlayer && int(Mode()) == mode)
                r.musicStop = int64_t(platform::TimeGetTime() - after.musicStart);
            hadPlayer = gBgmPlayer != nullptr;
        }
        r.endMusic = int64_t(platform::TimeGetTime() - last.musicStart);
        r.endTotal = int64_t(platform::TimeGetTime() - start_);
        return r;
    }

    // Runs frames that land on the step ends until phase/step is current.
    bool RunTo(int phase, int step) {
        for (int i = 0; i < 20000; ++i) {
            const View v = Look();
            if (v.present && v.phase == phase && v.step == step) return true;
            if (!v.present && i > 0) return false;
            Frame(ToStepEnd());
        }
        return false;
    }

    uint32_t start_ = 0;
};

TEST_F(Trailer, FirstTrailerReachesEachGateOnTheMusicClock) {
    StartTrailer(32);
    const Run r = PlayThrough(32);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    // Music after 1500 + 1750 ms of pause and dissolve and the first seven
    // steps of the opening (6250 ms).
    EXPECT_EQ(r.musicStart, 9500);
    // Every section ends before its gate, which holds until the music
    // reaches it.
    const std::vector<int64_t> gates{16500, 29600, 34051, 47530, 55530, 63030, 70530, 78500, 84850};
    EXPECT_EQ(r.gates, gates);
    EXPECT_EQ(r.musicStop, 85500 + 13000);
    EXPECT_EQ(r.endMusic, 117800);
    EXPECT_EQ(r.endTotal, 127300);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(Trailer, SecondTrailerRowsRunPastThreeOfItsGates) {
    StartTrailer(33);
    const Run r = PlayThrough(33);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(r.musicStart, 8000);
    // The steps between gates 27,500 and 45,500 take 18,553 ms, so the gates
    // 45,500, 62,000 and 90,000 have already passed when they are reached
    // and end in their first frame. The steps ending on their own tests run
    // in 10 ms frames here and end up to 10 ms late each time.
    const int64_t expected[] = {12454, 27000, 46053, 63053, 98653};
    ASSERT_EQ(r.gates.size(), 5u);
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(double(r.gates[i]), double(expected[i]), 10.0) << i;
    EXPECT_NEAR(double(r.musicStop), 75553.0, 10.0);
    EXPECT_NEAR(double(r.endMusic), 109761.0, 10.0);
    EXPECT_NEAR(double(r.endTotal), 117761.0, 10.0);
}

// A trailer's finish: the images of its slots freed, the back surface black,
// the music and voice slot 0 stopped, and nothing recorded as playing: the
// name of the music goes with its player (see the test after the skips).
uint32_t BackPixel(int x, int y) {
    Image* back = gImageSlots[kBackSurfaceSlot];
    uint32_t v = 0;
    std::memcpy(&v, back->ReadPixelAddress(x, y), 4);
    return v & 0xFFFFFF;
}
void ExpectFinished(int lastSlot) {
    EXPECT_EQ(gSceneManager->mode, GameMode::RunScript);
    for (int s = 1; s <= lastSlot; ++s) EXPECT_EQ(gImageSlots[s], nullptr) << s;
    EXPECT_EQ(BackPixel(400, 300), 0u);
    EXPECT_EQ(BackPixel(0, 0), 0u);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(gVoicePlayers[0], nullptr);
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
}

TEST_F(Trailer, SkipsBeforeAndAfterTheMusicStarts) {
    struct Case {
        int mode;
        int phase, step;  // run until this step is current, then skip
        bool ctrl;
        const char* name;
    };
    const Case cases[] = {
        {32, -1, 0, true, "first trailer, first frame"},
        {32, 2, 0, false, "first trailer, before its music"},
        {32, 4, 5, true, "first trailer, with its music"},
        {32, 7, 4, false, "first trailer, after its music stopped"},
        {33, -1, 0, false, "second trailer, first frame"},
        {33, 1, 2, true, "second trailer, before its music"},
        {33, 1, 8, false, "second trailer, after the first voice"},
        {33, 2, 22, true, "second trailer, after its music stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartTrailer(c.mode, true);
        ASSERT_NE(gBgmPlayer, nullptr);
        const int lastSlot = c.mode == 32 ? 5 : 4;
        for (int s = 1; s <= 5; ++s) screen::FillSlot(s, 0x112233);
        if (c.phase >= 0) {
            for (int i = 0; i < 20000; ++i) {
                const View v = Look();
                if (v.present && v.phase == c.phase && v.step == c.step) break;
                Frame(ToStepEnd());
            }
            const View v = Look();
            ASSERT_TRUE(v.present && v.phase == c.phase && v.step == c.step);
        }
        if (c.phase == 1 && c.step == 8) {
            EXPECT_NE(gVoicePlayers[0], nullptr);
        }
        if (c.ctrl) gInputState->ctrlHeld = 1;
        else gInputState->cancel = 1;
        Frame();
        EXPECT_EQ(gInputState->ctrlHeld, 0);
        EXPECT_EQ(gInputState->cancel, 0);
        ExpectFinished(lastSlot);
        if (c.mode == 33) {
            EXPECT_NE(gImageSlots[5], nullptr);  // only slots 1 to 4 are the second trailer's
        }
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 7);
        gSceneEngine->variables[1] = 0;
        screen::FreeSlots(0, 5);
    }
}

// SceneEngine::bgmName is what the music instructions compare to leave a
// piece playing. A skip stops the music, the game's before the trailer's
// starts and the trailer's after, so the name goes too: the script's next
// start of the same piece plays it again instead of taking it for playing.
TEST_F(Trailer, AfterASkipTheScriptStartsTheStoppedPieceAgain) {
    const struct {
        int phase, step;
        const char* piece;
    } cases[] = {
        {2, 0, "bgm001"},  // the game's music, stopped before the trailer's began
        {4, 5, "bgm11b"},  // the trailer's own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        StartTrailer(32, true, std::string("PlayBgm 1, \"") + c.piece + "\"\n");
        ASSERT_TRUE(RunTo(c.phase, c.step));
        const size_t opened = Count(std::string("bgm open ") + c.piece + ".ogg");
        gInputState->cancel = 1;
        Frame();
        ExpectFinished(5);
        Frame();  // the script's next instruction: the music start
        EXPECT_NE(gBgmPlayer, nullptr);
        EXPECT_EQ(Count(std::string("bgm open ") + c.piece + ".ogg"), opened + 1);
        ASSERT_NE(gSceneEngine->bgmName, nullptr);
        EXPECT_STREQ(gSceneEngine->bgmName, (std::string(c.piece) + ".ogg").c_str());
    }
}

TEST_F(Trailer, CompletePlayingsLeaveSlotZeroAsTheirFinishesSay) {
    StartTrailer(32);
    PlayThrough(32);
    ExpectFinished(5);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);  // filled black by the last dissolve
    EXPECT_NE(gSePlayers[0], nullptr);            // the sound effect plays on
    EXPECT_TRUE(Called("se0 open SE209.ogg"));
    EXPECT_TRUE(Called("voice0 open msb9001.ogg"));

    StartTrailer(33);
    gSceneEngine->variables[1] = 0;
    PlayThrough(33);
    ExpectFinished(4);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);  // the copy of the last (black) frame
    EXPECT_TRUE(Called("voice0 open msb9002a.ogg"));
    EXPECT_TRUE(Called("voice0 open msb9003.ogg"));
}

// With the music off no player is made: the gates keep their times, and the
// name of the trailer's piece is set and kept to the end, through the
// timeline's music stop and the finish, as the staff rolls keep theirs;
// also when the trailer is skipped.
TEST_F(Trailer, WithMusicOffTheGatesKeepTheirTimesAndTheNameStays) {
    gSystemData.bgmOff = 1;
    StartTrailer(32);
    const Run r = PlayThrough(32);
    EXPECT_EQ(r.gates.size(), 9u);
    EXPECT_EQ(r.endTotal, 127300);
    EXPECT_EQ(gBgmPlayer, nullptr);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm11b.ogg");

    StartTrailer(33);
    PlayThrough(33);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm16.ogg");

    StartTrailer(32);
    for (int i = 0; i < 20000 && !(gTrailerScene && gTrailerScene->phase == 4); ++i) Frame(ToStepEnd());
    ASSERT_NE(gTrailerScene, nullptr);
    gInputState->cancel = 1;
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm11b.ogg");
}

TEST_F(Trailer, FirstTrailerLetterboxFlashAndWordTiles) {
    StartTrailer(32);
    auto runTo = [&](int phase, int step) {
        for (int i = 0; i < 20000; ++i) {
            const View v = Look();
            if (v.phase == phase && v.step == step) return;
            Frame(ToStepEnd());
        }
        FAIL() << "never reached " << phase << "/" << step;
    };
    // The screen the trailer starts from stays through the pause.
    Frame(1000);
    EXPECT_EQ(Back(400, 300), kSceneColour);
    // The letterbox: a white band between black bars.
    runTo(2, 1);
    EXPECT_EQ(Back(400, 74), 0u);
    EXPECT_EQ(Back(400, 75), 0xFFFFFFu);
    EXPECT_EQ(Back(400, 524), 0xFFFFFFu);
    EXPECT_EQ(Back(400, 525), 0u);

    // Phase 4 step 8 (1 ms): the band is white in its first frame.
    runTo(4, 7);
    Frame(1);
    EXPECT_EQ(Back(400, 300), 0xFFFFFFu);
    EXPECT_EQ(Back(400, 50), 0u);

    // Word scene 1, step b: the tiles leave the centre 371 and reach their
    // places 186 + tx at 2500 ms. The first tile (tx 35) rests at 221.
    // At 1250 ms the spread is log10(1 + 9 sin 45) = 0.867: the first tile,
    // 150 from its place, is 130 out, at x 241.
    runTo(5, 4);
    Frame(1250);
    EXPECT_EQ(Back(241, 300), kSheetColour);
    EXPECT_NE(Back(240, 300), kSheetColour);
    Frame(1250);
    EXPECT_EQ(Back(221, 300), kSheetColour);
    EXPECT_NE(Back(220, 300), kSheetColour);
    EXPECT_EQ(Back(186 + 335 + 59, 300), kSheetColour);
    EXPECT_NE(Back(186 + 335 + 60, 300), kSheetColour);
}

TEST_F(Trailer, SecondTrailerLinesDriftApartAndThePicturesDissolve) {
    StartTrailer(33);
    // Phase 1, the drifting lines: element 0 starts as the step does; the
    // frames here come every 10 ms.
    ASSERT_TRUE(RunTo(1, 6));
    for (int i = 0; i < 425; ++i) Frame(10);
    // 4250 ms: line 0 has moved 4250 x 128 / 8500 = 64 to x 116 at full
    // opacity (the top of its arch). Line 1 started at 3460 ms, the first
    // frame after line 0 had moved 52: 790 ms in, it is 11 along, at x 37,
    // faint.
    EXPECT_EQ(gSecondTrailerScene->elementPanX[0], 64);
    EXPECT_EQ(gSecondTrailerScene->elementAlpha[0], 255);
    EXPECT_EQ(gSecondTrailerScene->elementPanX[1], 11);
    EXPECT_EQ(gSecondTrailerScene->elementAlpha[1], 70);  // 255 x sine 16 degrees
    EXPECT_EQ(Back(115, 270), kSceneColour);
    EXPECT_EQ(Back(116, 270), kSheetColour);
    EXPECT_EQ(Back(659, 289), kSheetColour);
    EXPECT_EQ(Back(660, 270), kSceneColour);
    EXPECT_EQ(Back(36, 300), kSceneColour);
    EXPECT_NE(Back(37, 300), kSceneColour);
    EXPECT_NE(Back(37, 300), kSheetColour);
    EXPECT_EQ(Back(400, 100), kSceneColour);  // nothing outside the strip

    // Phase 2, picture sequence A: at 2500 ms the first picture is at the
    // top of its arch, read at (100, 100), and the second has just started
    // at opacity 0, so it is not drawn.
    ASSERT_TRUE(RunTo(2, 6));
    for (int i = 0; i < 250; ++i) Frame(10);
    EXPECT_EQ(gSecondTrailerScene->elementAlpha[0], 255);
    EXPECT_EQ(gSecondTrailerScene->elementActive[1], 1);
    EXPECT_EQ(gSecondTrailerScene->elementAlpha[1], 0);
    // Source (110, 110) of yokoku02_b02, each channel x 255 / 256.
    EXPECT_EQ(Back(10, 85), 0x6D6D3Fu);
    // The bars still show the screen the trailer started from.
    EXPECT_EQ(Back(400, 30), kSceneColour);
    EXPECT_EQ(Back(400, 570), kSceneColour);
    // The frame that ends the sequence shows the band black.
    for (int i = 0; i < 2000 && Look().step == 6; ++i) Frame(10);
    EXPECT_EQ(Look().step, 7);
    EXPECT_EQ(Back(400, 300), 0u);
    EXPECT_EQ(Back(400, 30), kSceneColour);
}

TEST_F(Trailer, ClickShortensOnlyTheLastCaptionsHold) {
    StartTrailer(32);
    ASSERT_TRUE(RunTo(4, 0));
    gInputState->click = 1;  // no effect here: the step runs its time
    Frame(100);
    EXPECT_EQ(Look().phase, 4);
    EXPECT_EQ(Look().step, 0);
    gInputState->click = 0;
    ASSERT_TRUE(RunTo(8, 0));
    Frame(100);
    EXPECT_EQ(Look().phase, 8);
    gInputState->click = 1;
    Frame(16);
    EXPECT_EQ(Look().phase, 9);
    EXPECT_EQ(gInputState->click, 0);
    // The tall caption is baked into slot 0, which the dissolve starts from.
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kSheetColour);
    EXPECT_EQ(Rgb(SlotImage(1), 400, 300), 0u);
}

}  // namespace
