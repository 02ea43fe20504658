// The epilogue from an assembled script through the frame, over pictures of
// our own, hand-made glyphs and voices that the tests end: the letterbox,
// the lines with their layout, timing, voices and backlog entries, the two
// picture changes and the pan, the music change, the white staff roll with
// the orbs and its scroll phases, the final fade, and the skip that only
// ending flag 1 allows.

#include "tests/sequences/CardFixture.h"

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"
#include "sequences/EpilogueScene.h"
#include "sound/SoundPlayers.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// The pan's picture and the first picture tell each pixel's position, the
// first one with the top bit of red set.
constexpr uint32_t Code(int x, int y) { return uint32_t(y >> 8) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF); }
constexpr uint32_t Picture(int x, int y) {
    return uint32_t(0x80 | (y >> 8) << 2 | (x >> 8)) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF);
}
// The first picture under black laid over it at level 220.
uint32_t Dark(int x, int y) { return Mix(Picture(x, y), 0, 220); }

using Calls = std::vector<std::string>;

class Epilogue : public CardTest {
protected:
    void SetUp() override {
        platform::SetGlyphSource(&glyphs);
        CardTest::SetUp();
        std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
        gSystemData.bgmOff = 0;
        gSystemData.bgmVolume = 50;
        gSystemData.voiceVolumes[1] = 30;
        gSystemData.voiceVolumes[2] = 70;
        gSystemData.muteVoiceGroup1 = 0;
        gSystemData.muteVoiceGroup2 = 0;
        SlotImage(0)->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
        WritePicture("bmp/e075a.bmp", 800, 600, [](int x, int y) { return 0xFF000000u | Picture(x, y); });
        WritePicture("bmp/f027a.bmp", 800, 600, [](int x, int y) { return 0xFF000000u | Code(x, y); });
        WritePicture("system/s_r_font03.bmp", 320, 3950, [](int x, int y) { return 0xFF000000u | Code(x, y); });
        // Clear orbs: the field runs, but the pixels under it stay exact.
        WritePicture("system/tama_03.bmp", 8, 8, [](int, int) { return 0x00FFFFFFu; });
        WritePicture("system/tama_02.bmp", 16, 16, [](int, int) { return 0x00FFFFFFu; });
        WritePicture("system/tama_01.bmp", 24, 24, [](int, int) { return 0x00FFFFFFu; });
        WriteSound("se/bgm047.ogg");
        WriteSound("bgm/bgm045.ogg");
        WriteSound("voice/msb_0001.ogg");
        for (const char* v : EpilogueVoiceTable)
            if (v) WriteSound(std::string("voice/") + v);
    }
    void TearDown() override {
        CardTest::TearDown();
        platform::SetGlyphSource(nullptr);
    }

    void Start() {
        StartScript("SetMode 28\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::Epilogue);
        Frame();  // the build
        ASSERT_NE(Scene(), nullptr);
        ASSERT_EQ(Scene()->state, 11);
    }
    static EpilogueScene* Scene() { return gEpilogueScene; }
    // Every pixel of the picture is want(x, y); the first that is not is
    // reported.
    static void ExpectWhole(const char* what, Image* image, const std::function<uint32_t(int, int)>& want) {
        ASSERT_NE(image, nullptr) << what;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (Rgb(image, x, y) != want(x, y)) {
                    ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << std::hex << Rgb(image, x, y)
                                  << ", not " << want(x, y);
                    return;
                }
            }
        }
    }
    // Runs the lines until line `line` is about to begin (its voice step),
    // until a picture step begins when asked, or until the lines are over.
    // A line that waits on its voice gets it stopped, as if it had ended.
    void RunLinesTo(int line, bool stopAtPictures = false) {
        for (int guard = 0; guard < 3000; ++guard) {
            EpilogueScene* s = Scene();
            if (!s || s->state != 12) return;
            if (s->lineStep == 0 && s->lineIndex == line) return;
            if (s->lineStep >= 4) {
                if (stopAtPictures) return;
                Frame(1000);
            } else if (s->lineStep == 1 && s->linePhase == 3) {
                VoicePlayer* v = gVoicePlayers[0];
                if (v && !v->IsStopped()) {
                    v->Stop();
                    Frame();
                } else {
                    Frame(5001);
                }
            } else {
                Frame();
            }
        }
        FAIL() << "the lines did not move on";
    }
    // From the voice step of a line to the frame in which it waits.
    void ShowLine() {
        for (int i = 0; i < 5 && !(Scene()->lineStep == 1 && Scene()->linePhase == 3); ++i) Frame();
        ASSERT_EQ(Scene()->linePhase, 3);
    }
    static std::vector<uint32_t> Codes(const char* text) {
        std::vector<uint32_t> out;
        for (size_t i = 0; text[i]; i += 2) out.push_back(uint32_t(uint8_t(text[i])) << 8 | uint8_t(text[i + 1]));
        return out;
    }
    std::vector<uint32_t> Requested() const {
        std::vector<uint32_t> out;
        for (const auto& r : glyphs.requests) out.push_back(r.code);
        return out;
    }

    platform::FakeGlyphSource glyphs;
};

TEST_F(Epilogue, LetterboxAndTheFirstLine) {
    Start();
    EXPECT_EQ(glyphs.lastHeight, 22);
    EXPECT_FALSE(glyphs.lastVertical);
    EXPECT_EQ(Rgb(SlotImage(1), 400, 300), kSceneColour) << "a copy of the scene";
    Frame(750);  // bars of 750 x 110 / 1500 = 55 rows
    EXPECT_EQ(Back(400, 54), 0u);
    EXPECT_EQ(Back(400, 55), kSceneColour);
    EXPECT_EQ(Back(400, 544), kSceneColour);
    EXPECT_EQ(Back(400, 545), 0u);
    Frame(750);
    ASSERT_EQ(Scene()->state, 12);
    EXPECT_EQ(Back(400, 109), 0u);
    EXPECT_EQ(Back(400, 110), kSceneColour);
    EXPECT_EQ(Back(400, 489), kSceneColour);
    EXPECT_EQ(Back(400, 490), 0u);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 500), 0u) << "slot 0 holds the screen with its bars";
    EXPECT_EQ(sounds.Lines(), (Calls{"se0 open bgm047.ogg", "se0 volume 50", "se0 play once"}));

    // Line 0, unvoiced: laid out, drawn whole in one frame, then 5 seconds.
    const char* text = EpilogueTextTable[0];
    const int len = int(std::strlen(text));
    Frame();  // the voice step: none
    Frame();  // phase 0
    Frame();  // layout
    EXPECT_EQ(Scene()->penX, 400 - (len / 2) * 11);
    EXPECT_EQ(Scene()->penY, 530);
    EXPECT_EQ(gSceneManager->backlogCount, 1);
    EXPECT_STREQ(gSceneManager->backlogText[0], text);
    EXPECT_STREQ(gSceneManager->backlogVoice[0], "");
    glyphs.requests.clear();
    Frame();
    EXPECT_EQ(Requested(), Codes(text));
    for (const auto& r : glyphs.requests) ASSERT_EQ(r.height, 22);
    EXPECT_EQ(Scene()->penX, 400 - (len / 2) * 11 + (len / 2) * 22) << "a double-byte cell is 22 wide";
    EXPECT_EQ(Scene()->linePhase, 3);
    gInputState->click = 1;
    Frame(5000);
    EXPECT_EQ(Scene()->linePhase, 3) << "neither a click nor 5000 ms end it";
    Frame(1);
    EXPECT_EQ(Scene()->lineStep, 2);
    Frame();
    EXPECT_EQ(Scene()->lineIndex, 1);
    EXPECT_EQ(Scene()->lineStep, 0);
}

TEST_F(Epilogue, CtrlShowsTheBarsAtOnce) {
    Start();
    Frame(100);
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(Scene()->state, 12);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(Back(400, 109), 0u);
    EXPECT_EQ(Back(400, 490), 0u);
}

// A line longer than 70 bytes starts two rows up, centred on the bytes
// before its first forced break (here the whole text), wraps at 70 bytes to
// x 72 35 pixels lower and hangs a character that may not begin a row; a
// forced break centres the rest of the text 24 pixels lower.
TEST_F(Epilogue, LineLayout) {
    Start();
    const std::string a = "\x82\xA0";    // あ
    const std::string dot = "\x81\x42";  // 。
    const std::string mark = "\x81\x90";  // the forced break
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const struct {
        std::string text;
        int startX, startY, endX, endY;
        size_t glyphs;
    } rows[] = {
        {times(a, 40), 400 - 40 * 11, 518, 72 + 5 * 22, 553, 40},
        {times(a, 35) + dot, 400 - 36 * 11, 518, 72, 553, 36},
        {times(a, 10) + mark + times(a, 10), 400 - 21 * 11, 530, 290 + 10 * 22, 554, 20},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.size());
        EpilogueScene* s = Scene();
        s->linePhase = 0;
        s->DrawLine(r.text.c_str());
        s->DrawLine(r.text.c_str());
        EXPECT_EQ(s->penX, r.startX);
        EXPECT_EQ(s->penY, r.startY);
        glyphs.requests.clear();
        s->DrawLine(r.text.c_str());
        EXPECT_EQ(s->penX, r.endX);
        EXPECT_EQ(s->penY, r.endY);
        EXPECT_EQ(glyphs.requests.size(), r.glyphs);
    }
}

TEST_F(Epilogue, LineTimingWithVoices) {
    // The game's last voice is still playing: line 0 waits for it.
    auto* game = new VoicePlayer();
    gVoicePlayers[0] = game;
    game->Open("msb_0001.ogg");
    game->Play(false);
    Start();
    Frame(1500);
    ShowLine();
    Frame(6000);
    EXPECT_EQ(Scene()->linePhase, 3);
    game->Stop();
    Frame();
    EXPECT_EQ(Scene()->lineStep, 2) << "ends as soon as the voice has stopped";
    EXPECT_EQ(gVoicePlayers[0], nullptr);

    // Line 5 is the first speaker's: its own voice at voiceVolumes [2]; it
    // holds until the voice stops, however long.
    RunLinesTo(5);
    sounds.Clear();
    Frame();
    EXPECT_EQ(sounds.Lines(), (Calls{"voice0 open tkt9005.ogg", "voice0 volume 70", "voice0 play once"}));
    ShowLine();
    gInputState->click = 1;
    Frame(20000);
    EXPECT_EQ(Scene()->linePhase, 3);
    ASSERT_NE(gVoicePlayers[0], nullptr);
    gVoicePlayers[0]->Stop();
    Frame();
    EXPECT_EQ(Scene()->lineStep, 2);
    EXPECT_EQ(gVoicePlayers[0], nullptr);

    // Line 6, after the first picture, is the second speaker's, muted by
    // the second voice group.
    gSystemData.muteVoiceGroup2 = 1;
    RunLinesTo(6);
    sounds.Clear();
    Frame();
    EXPECT_EQ(sounds.Lines(), (Calls{"voice0 open chy9006.ogg", "voice0 volume 0", "voice0 play once"}));
    ShowLine();
    gVoicePlayers[0]->Stop();
    Frame();
    // Line 7, the first speaker's again, muted by the first group.
    gSystemData.muteVoiceGroup1 = 1;
    RunLinesTo(7);
    sounds.Clear();
    Frame();
    EXPECT_TRUE(Called("voice0 volume 0"));
}

// A looping voice the game left in slot 0 never stops: an unvoiced line
// waits its 5 seconds instead of for ever, and leaves the voice alone.
TEST_F(Epilogue, AnUnvoicedLineDoesNotWaitOnALoopingVoice) {
    auto* game = new VoicePlayer();
    gVoicePlayers[0] = game;
    game->Open("msb_0001.ogg");
    game->Play(true);
    Start();
    Frame(1500);
    ShowLine();
    Frame(5000);
    EXPECT_EQ(Scene()->linePhase, 3);
    Frame(1);
    EXPECT_EQ(Scene()->lineStep, 2);
    EXPECT_EQ(gVoicePlayers[0], game);
    EXPECT_FALSE(game->IsStopped());
    RunLinesTo(5);
    sounds.Clear();
    Frame();
    EXPECT_TRUE(Called("voice0 open tkt9005.ogg")) << "the first voiced line replaces it";
}

TEST_F(Epilogue, PicturesPanAndTheSeenFlag) {
    std::vector<uint8_t> before(sizeof gSystemData);
    std::memcpy(before.data(), &gSystemData, sizeof gSystemData);
    Start();
    Frame(1500);
    RunLinesTo(6, true);
    ASSERT_EQ(Scene()->lineStep, 4);
    EXPECT_EQ(Scene()->lineIndex, 6);
    EXPECT_EQ(gSystemData.cgSeenFlags[750], 1);
    // The first picture crossfades in over 2.5 s.
    Frame(1250);
    EXPECT_EQ(Back(400, 300), Mix(kSceneColour, Picture(400, 300), 127));
    EXPECT_EQ(Back(400, 50), Mix(0, Picture(400, 50), 127));
    Frame(1250);
    EXPECT_EQ(Back(400, 50), Picture(400, 50));
    EXPECT_EQ(Rgb(SlotImage(0), 400, 50), Picture(400, 50));
    EXPECT_EQ(Scene()->lineStep, 0);

    // The music changes before line 15.
    RunLinesTo(15);
    EXPECT_TRUE(Called("bgm open bgm045.ogg"));
    EXPECT_TRUE(Called("bgm play once"));
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm045.ogg");

    // Before line 19: the darkened picture over 0.8 s, then the pan.
    RunLinesTo(19, true);
    ASSERT_EQ(Scene()->lineStep, 5);
    // The first picture again, the black laid over the whole of it.
    ExpectWhole("the darkened picture", SlotImage(1), Dark);
    Frame(800);
    ExpectWhole("the screen after the crossfade", SlotImage(kBackSurfaceSlot), Dark);
    ExpectWhole("the shown picture", SlotImage(0), Dark);
    ASSERT_EQ(Scene()->lineStep, 6);
    EXPECT_EQ(Rgb(SlotImage(1), 10, 20), Code(10, 20)) << "the pan's picture";
    // 500 ms: d = 29, q = 127.
    Frame(500);
    EXPECT_EQ(Back(80, 110), Mix(Dark(80, 110), Code(421, 0), 127));
    EXPECT_EQ(Back(79, 110), Dark(79, 110));
    // 1000 ms: d = 59, faded in whole; the 250x380 window at (80, 110) from
    // x 391 of the pan's picture, the darkened picture around it.
    Frame(500);
    ExpectWhole("the pan", SlotImage(kBackSurfaceSlot), [](int x, int y) {
        const bool window = x >= 80 && x < 330 && y >= 110 && y < 490;
        return window ? Mix(Dark(x, y), Code(391 + x - 80, y - 110), 255) : Dark(x, y);
    });
    Frame(6599);
    EXPECT_EQ(Scene()->lineStep, 6);
    EXPECT_EQ(Back(80, 110), Mix(Dark(80, 110), Code(1, 0), 255)) << "the source has moved to x 1";
    Frame(1);
    EXPECT_EQ(Scene()->lineStep, 0);
    EXPECT_EQ(Scene()->lineIndex, 19);

    // The only progress byte written is the first picture's seen flag.
    std::vector<uint8_t> after(sizeof gSystemData);
    std::memcpy(after.data(), &gSystemData, sizeof gSystemData);
    const size_t flag = offsetof(SystemData, cgSeenFlags) + 750;
    for (size_t i = 0; i < after.size(); ++i) {
        if (i != flag) {
            ASSERT_EQ(after[i], before[i]) << i;
        }
    }
}

// After the lines: to white, the orbs, the credits scroll through its
// phases, the hold, the fade into white and the script after it.
TEST_F(Epilogue, WhiteStaffRollToTheEnd) {
    Start();
    Frame(1500);
    RunLinesTo(kEpilogueLineCount);
    ASSERT_EQ(Scene()->state, 13);
    EXPECT_EQ(gSceneManager->backlogCount, kEpilogueLineCount);
    EXPECT_STREQ(gSceneManager->backlogVoice[5], "tkt9005.ogg");
    Frame(750);
    EXPECT_EQ(Back(400, 300), Mix(Dark(400, 300), kWhite, 127));
    Frame(750);
    ASSERT_EQ(Scene()->state, 10);
    EXPECT_EQ(Back(400, 300), kWhite);
    Frame();  // the build
    ASSERT_EQ(Scene()->state, 6);
    EXPECT_EQ(SlotImage(2)->Height(), 3950);
    EXPECT_EQ(SlotImage(7)->Width(), 24);
    const int32_t firstY = Scene()->orbs.a.y[0];
    Frame(1500);
    Frame(1500);
    ASSERT_EQ(Scene()->state, 1);
    EXPECT_EQ(Scene()->orbs.a.angle[0], 0) << "the field is not called in the pauses";
    Frame(2500);
    EXPECT_EQ(Scene()->orbLevel, 127);
    EXPECT_EQ(Scene()->orbs.a.angle[0], 1) << "one step however long the pause was";
    EXPECT_NE(Scene()->orbs.a.y[0], firstY);
    Frame(2500);
    ASSERT_EQ(Scene()->state, 2);
    EXPECT_EQ(Scene()->orbLevel, 255);

    // pos = e x 4550 / 140000 in the column x 240, 320 wide.
    auto at = [](int pos) { return uint32_t((int64_t(pos) * 140000 + 4549) / 4550); };
    uint32_t e = 0;
    auto to = [&](int pos) {
        Frame(at(pos) - e);
        e = at(pos);
    };
    to(599);
    EXPECT_EQ(Back(245, 0), kWhite);
    EXPECT_EQ(Back(245, 1), Code(5, 0));
    EXPECT_EQ(Back(559, 599), Code(319, 598));
    EXPECT_EQ(Back(239, 599), kWhite);
    EXPECT_EQ(Back(560, 599), kWhite);
    to(600);
    EXPECT_EQ(Back(245, 0), Code(5, 0));
    to(3949);
    EXPECT_EQ(Back(245, 599), Code(5, 3948));
    to(3950);
    EXPECT_EQ(Back(245, 599), Code(5, 3949));
    to(4549);
    EXPECT_EQ(Back(245, 0), Code(5, 3949));
    EXPECT_EQ(Back(245, 1), kWhite) << "the credits leave completely";
    to(4550);
    ASSERT_EQ(Scene()->state, 3);
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->fadingOut.load());
    Frame();
    EXPECT_EQ(Back(245, 0), kWhite) << "the hold draws the white screen and the orbs";

    Frame(3500);
    ASSERT_EQ(Scene()->state, 4);
    Frame(3000);
    EXPECT_EQ(Back(400, 300), Mix(kWhite, kWhite, 127));
    ASSERT_NE(gSePlayers[0], nullptr);
    Frame(3000);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(400, 300), kWhite);
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
    EXPECT_NE(gSePlayers[0], nullptr) << "the opening piece is left as it is";
    EXPECT_EQ(gGlyphRenderer->height, 24) << "the bottom window's font again";
    EXPECT_EQ(gGlyphRenderer->vertical, 0);
    Frame();
    EXPECT_EQ(gEpilogueScene, nullptr);
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

TEST_F(Epilogue, SkipOnlyWithEndingFlag1) {
    for (int f = 0; f < 8; ++f) gSystemData.endingFlags[f] = f != 1;
    Start();
    Frame(1500);
    RunLinesTo(5);
    Frame();
    ShowLine();
    gInputState->cancel = 1;
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(Mode(), GameMode::Epilogue);
    gInputState->cancel = 0;
    gInputState->ctrlHeld = 0;

    gSystemData.endingFlags[1] = 1;
    gInputState->cancel = 1;
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gInputState->cancel, 0);
    EXPECT_EQ(Back(400, 300), 0u);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(SlotImage(s), nullptr) << s;
    ASSERT_NE(gVoicePlayers[0], nullptr);
    EXPECT_FALSE(gVoicePlayers[0]->IsStopped()) << "the voice plays on";
    ASSERT_NE(gSePlayers[0], nullptr);
    EXPECT_FALSE(gSePlayers[0]->IsStopped());
}

// The skip, here in the first frame, sets the font of the window style the
// story is in.
TEST_F(Epilogue, SkipRestoresTheWindowStyleFont) {
    gSystemData.endingFlags[1] = 1;
    const struct {
        uint8_t style;
        int height, vertical;
    } rows[] = {{0, 24, 0}, {1, 22, 1}, {2, 22, 0}, {5, 24, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(int(r.style));
        gSceneEngine->windowStyle = r.style;
        gGlyphRenderer->SetFont(12, 0);
        StartScript("SetMode 28\nstay:\nJump stay\n");
        Frame();
        gInputState->ctrlHeld = 1;
        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(gGlyphRenderer->height, r.height);
        EXPECT_EQ(gGlyphRenderer->vertical, r.vertical);
    }
}

// Each line enters the backlog through the shift at the full history.
TEST_F(Epilogue, BacklogShiftsAtTheLimit) {
    gSceneManager->backlogCount = 250;
    std::strcpy(gSceneManager->backlogText[249], "last");
    Start();
    Frame(1500);
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(gSceneManager->backlogCount, 250);
    EXPECT_STREQ(gSceneManager->backlogText[248], "last");
    EXPECT_STREQ(gSceneManager->backlogText[249], EpilogueTextTable[0]);
}

TEST_F(Epilogue, MusicOff) {
    gSystemData.bgmOff = 1;
    Start();
    Frame(1500);
    EXPECT_EQ(gSePlayers[0], nullptr);
    RunLinesTo(16);
    EXPECT_EQ(gBgmPlayer, nullptr);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "bgm045.ogg");
    EXPECT_FALSE(Called("bgm open bgm045.ogg"));
}

}  // namespace
