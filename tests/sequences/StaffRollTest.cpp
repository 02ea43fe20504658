// The staff rolls from an assembled script through the frame: the pauses,
// the opening crossfade, the credits scroll through its phases on a
// coordinate-coded credits picture, the last rows that stay, member A's
// closing crossfade, the hold, the final fade and the script that goes on;
// the skip that only the row's ending flag allows; the music with and
// without SystemData::bgmOff.

#include "tests/sequences/CardFixture.h"

#include "sequences/StaffRollScene.h"
#include "sound/SoundPlayers.h"

#include <vector>

namespace {

constexpr uint32_t kBaseA = 0x405060;
constexpr uint32_t kClosingA = 0x607080;
constexpr uint32_t kBaseC = 0x335577;
constexpr uint32_t kBaseD = 0x553377;

// Pixel (x, y) of a credits picture: the row in red and green, the column
// (modulo 256) in blue.
constexpr uint32_t Code(int x, int y) { return uint32_t(y >> 8) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t(x & 0xFF); }

using Calls = std::vector<std::string>;

class StaffRoll : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
        gSystemData.bgmOff = 0;
        gSystemData.bgmVolume = 50;
        WriteSolid("system/s_r_base.bmp", 800, 600, kBaseA);
        WriteSolid("system/s_r_base01.bmp", 800, 600, kClosingA);
        WriteSolid("system/staff_base01.bmp", 800, 600, kBaseC);
        WriteSolid("system/staff_base02.bmp", 800, 600, kBaseD);
        for (const char* s : {"bgm/bgm05.ogg", "bgm/bgm042.ogg", "bgm/staffroll1.ogg", "bgm/staffroll2.ogg"})
            WriteSound(s);
    }
    void Credits(const char* name, int w, int h) {
        WritePicture(name, w, h, [](int x, int y) { return 0xFF000000u | Code(x, y); });
    }

    // The script that opens the mode and sets a variable after it; the
    // frame that runs the instruction and the one that builds the roll.
    void StartRoll(int mode) {
        StartScript("SetMode " + std::to_string(mode) + "\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(static_cast<int>(Mode()), mode);
        Frame();  // the build
        ASSERT_NE(Scene(), nullptr);
        ASSERT_EQ(Scene()->state, 6);
    }
    static StaffRollScene* Scene() {
        switch (gSceneManager->mode) {
            case GameMode::StaffRollA: return gStaffRollSceneA;
            case GameMode::StaffRollB: return gStaffRollSceneB;
            case GameMode::StaffRollC: return gStaffRollSceneC;
            case GameMode::StaffRollD: return gStaffRollSceneD;
            default: return nullptr;
        }
    }
    // From the build to the first frame of the scroll: the two pauses and
    // the opening crossfade.
    void ToScroll(uint32_t openingMs) {
        Frame(1500);
        ASSERT_EQ(Scene()->state, 7);
        Frame(500);
        ASSERT_EQ(Scene()->state, 1);
        Frame(openingMs);
        ASSERT_EQ(Scene()->state, 2);
        scrolled_ = 0;
    }
    // The next frame at the first millisecond of scroll position pos.
    void ScrollTo(int pos, int distance, uint32_t scrollMs) {
        const uint32_t e = uint32_t((int64_t(pos) * scrollMs + distance - 1) / distance);
        ASSERT_GE(e, scrolled_);
        Frame(e - scrolled_);
        scrolled_ = e;
    }
    uint32_t scrolled_ = 0;
};

TEST(StaffRollRows, TheMemberTable) {
    const StaffRollRow* a = StaffRollRowOf(GameMode::StaffRollA);
    const StaffRollRow* b = StaffRollRowOf(GameMode::StaffRollB);
    const StaffRollRow* c = StaffRollRowOf(GameMode::StaffRollC);
    const StaffRollRow* d = StaffRollRowOf(GameMode::StaffRollD);
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(StaffRollRowOf(GameMode::Epilogue), nullptr);
    EXPECT_EQ(a->skipFlags, 7);
    EXPECT_EQ(b->skipFlags, 4);
    EXPECT_EQ(c->skipFlags, 1);
    EXPECT_EQ(d->skipFlags, 2);
    EXPECT_EQ(b->background, nullptr);
    EXPECT_STREQ(a->credits, b->credits);
    EXPECT_EQ(d->openingMs, 2000u);
    EXPECT_EQ(a->distance, 4100);
    EXPECT_EQ(b->distance, 4550);
    EXPECT_EQ(c->distance, 5120);
    EXPECT_EQ(a->scrollMs, 86000u);
    EXPECT_EQ(d->scrollMs, 131000u);
    EXPECT_FALSE(a->lastRowsStop);
    EXPECT_TRUE(b->lastRowsStop && c->lastRowsStop && d->lastRowsStop);
    EXPECT_EQ(a->closingColour, 0xFFFFFFu);
    EXPECT_EQ(c->closingColour, 0u);
}

// The phases at their edges, for a distance of 5120 (H = 4520) in the
// column x 290, w 220 with an entering width of 200.
TEST(StaffRollRows, ScrollPhasesAtTheirEdges) {
    const struct {
        int pos;
        bool stop;
        CreditsBlock want;
    } rows[] = {
        {0, true, {600, 290, 600, 0, 0, 200, 0}},
        {599, true, {600, 290, 1, 0, 0, 200, 599}},
        {600, true, {600, 290, 0, 0, 0, 220, 600}},
        {4519, true, {600, 290, 0, 0, 3919, 220, 600}},
        {4520, true, {600, 290, 0, 0, 3920, 220, 600}},
        {4769, true, {600, 290, 0, 0, 4169, 220, 351}},
        {4770, true, {270, 290, 0, 0, 4170, 220, 270}},
        {5040, true, {0, 290, 0, 0, 4440, 220, 0}},
        {5119, true, {-79, 290, 0, 0, 4519, 220, -79}},
        // Without the stop the credits leave completely.
        {4770, false, {600, 290, 0, 0, 4170, 220, 350}},
        {5119, false, {600, 290, 0, 0, 4519, 220, 1}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.pos);
        const CreditsBlock b = ScrollBlock(r.pos, 5120, 290, 220, 200, r.stop);
        EXPECT_EQ(b.backgroundHeight, r.want.backgroundHeight);
        EXPECT_EQ(b.x, r.want.x);
        EXPECT_EQ(b.y, r.want.y);
        EXPECT_EQ(b.sx, r.want.sx);
        EXPECT_EQ(b.sy, r.want.sy);
        EXPECT_EQ(b.width, r.want.width);
        EXPECT_EQ(b.height, r.want.height);
    }
}

// Member C on a coordinate-coded staff picture: what each screen row of the
// column shows at the phase edges, the last 80 rows through the hold, the
// fade to black and the script after it.
TEST_F(StaffRoll, ScrollPhasesOnScreen) {
    Credits("system/staff01.bmp", 220, 4520);
    StartRoll(30);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), kSceneColour);  // the screen it starts from
    EXPECT_EQ(Back(400, 300), kSceneColour) << "the pauses draw nothing";
    Frame(1500);
    Frame(500);
    Frame(500);  // half of the opening crossfade
    EXPECT_EQ(Back(100, 100), Mix(kSceneColour, kBaseC, 127));
    Frame(500);
    ASSERT_EQ(Scene()->state, 2);
    EXPECT_EQ(Back(100, 100), kBaseC);
    scrolled_ = 0;

    const int x = 290, D = 5120, H = 4520;
    const uint32_t T = 131000;
    // Entering: the top rows of the credits stand at the bottom edge, 200 wide.
    ScrollTo(599, D, T);
    EXPECT_EQ(Back(x + 5, 0), kBaseC);
    EXPECT_EQ(Back(x + 5, 1), Code(5, 0));
    EXPECT_EQ(Back(x + 5, 599), Code(5, 598));
    EXPECT_EQ(Back(x + 199, 599), Code(199, 598));
    EXPECT_EQ(Back(x + 200, 599), kBaseC) << "the entering width";
    EXPECT_EQ(Back(x - 1, 599), kBaseC);
    // Passing: the whole column, all 220 wide.
    ScrollTo(600, D, T);
    EXPECT_EQ(Back(x + 5, 0), Code(5, 0));
    EXPECT_EQ(Back(x + 219, 599), Code(219, 599));
    EXPECT_EQ(Back(x + 220, 599), kBaseC) << "outside the column the background stays";
    ScrollTo(H - 1, D, T);
    EXPECT_EQ(Back(x + 5, 0), Code(5, H - 1 - 600));
    EXPECT_EQ(Back(x + 5, 599), Code(5, H - 2));
    // Leaving: the bottom of the credits rises from the screen's bottom edge.
    ScrollTo(H, D, T);
    EXPECT_EQ(Back(x + 5, 0), Code(5, H - 600));
    EXPECT_EQ(Back(x + 5, 599), Code(5, H - 1));
    ScrollTo(D - 351, D, T);
    EXPECT_EQ(Back(x + 5, 350), Code(5, H - 1));
    EXPECT_EQ(Back(x + 5, 351), kBaseC);
    // The last block stops: only rows down to D - 80 - pos are redrawn.
    ScrollTo(D - 350, D, T);
    EXPECT_EQ(Back(x + 5, 0), Code(5, H - 350));
    EXPECT_EQ(Back(x + 5, 269), Code(5, H - 81));
    EXPECT_EQ(Back(x + 5, 270), Code(5, H - 81)) << "left as the leaving phase drew it";
    for (int r = 0; r < 80; ++r) ASSERT_EQ(Back(x + 5, 271 + r), Code(5, H - 80 + r)) << r;
    EXPECT_EQ(Back(x + 5, 351), kBaseC);
    ScrollTo(D - 80, D, T);
    EXPECT_EQ(Back(x + 5, 0), Code(5, H - 350)) << "the column is no longer touched";
    ScrollTo(D, D, T);
    EXPECT_EQ(Scene()->state, 3);

    // The hold keeps the last rows; a click ends it, and the fade goes to black.
    Frame(1000);
    EXPECT_EQ(Back(x + 5, 300), Code(5, H - 51));
    gInputState->click = 1;
    Frame();
    EXPECT_EQ(Scene()->state, 4);
    EXPECT_EQ(gInputState->click, 0);
    Frame(500);
    EXPECT_EQ(Back(x + 5, 300), Mix(Code(5, H - 51), 0, 127));
    Frame(500);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(x + 5, 300), 0u);
    EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u) << "slot 0 holds the last screen";
    Frame();
    EXPECT_EQ(gStaffRollSceneC, nullptr);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

// Member A: the credits leave completely, the closing background crossfades
// in, and the final fade goes to white.
TEST_F(StaffRoll, MemberALeavesWholly) {
    Credits("system/s_r_font01.bmp", 400, 3950);
    StartRoll(27);
    ToScroll(1000);
    ScrollTo(4100 - 351, 4100, 86000);
    EXPECT_EQ(Back(405, 350), Code(5, 3499));
    EXPECT_EQ(Back(405, 351), kBaseA);
    ScrollTo(4100 - 1, 4100, 86000);
    EXPECT_EQ(Back(405, 0), Code(5, 3499));
    EXPECT_EQ(Back(405, 1), kBaseA);
    ScrollTo(4100, 4100, 86000);
    EXPECT_EQ(Scene()->state, 10);
    Frame(750);
    EXPECT_EQ(Back(100, 100), Mix(kBaseA, kClosingA, 127));
    Frame(750);
    EXPECT_EQ(Scene()->state, 3);
    EXPECT_EQ(Back(100, 100), kClosingA);
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->fadingOut.load()) << "the fade starts after the closing crossfade";
    Frame(3500);
    EXPECT_EQ(Scene()->state, 4);
    EXPECT_EQ(gBgmPlayer, nullptr);
    Frame(1000);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(Back(100, 100), 0xFFFFFFu);
}

// Member B scrolls the same picture further than it is tall: the rows it
// does not have draw nothing, the rows it has still show.
TEST_F(StaffRoll, CreditsClippedToThePicture) {
    Credits("system/s_r_font01.bmp", 400, 3500);
    StartRoll(29);
    ToScroll(1000);
    ScrollTo(4550 - 600 - 1, 4550, 131000);  // source rows 3349 to 3948
    EXPECT_EQ(Back(245, 0), Code(5, 3349));
    EXPECT_EQ(Back(245, 150), Code(5, 3499));
    EXPECT_EQ(Back(245, 151), 0u) << "the black background";
    EXPECT_EQ(Back(240 + 319, 0), Code(319, 3349));
    EXPECT_EQ(Back(240 + 320, 0), 0u) << "the column is 320 wide";
    EXPECT_EQ(Back(240 + 319, 151), 0u);
    ScrollTo(4200, 4550, 131000);  // source rows from 3600: wholly below the picture
    EXPECT_EQ(Back(245, 0), 0u);
}

TEST_F(StaffRoll, SkipOnlyWithTheRowsFlag) {
    const struct {
        int mode;
        int flag;
        uint32_t colour;
    } rows[] = {{27, 0, 0xFFFFFF}, {27, 1, 0xFFFFFF}, {27, 2, 0xFFFFFF}, {29, 2, 0}, {30, 0, 0}, {31, 1, 0}};
    Credits("system/s_r_font01.bmp", 400, 3950);
    Credits("system/staff01.bmp", 220, 4520);
    Credits("system/staff02.bmp", 220, 4520);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode * 10 + r.flag);
        std::memset(gSystemData.endingFlags, 0, sizeof gSystemData.endingFlags);
        // Every flag but the row's own leaves the roll running.
        for (int f = 0; f < 8; ++f)
            if (f != r.flag && !(r.mode == 27 && f <= 2)) gSystemData.endingFlags[f] = 1;
        StartRoll(r.mode);
        ToScroll(r.mode == 31 ? 2000 : 1000);
        Frame(1000);
        gInputState->cancel = 1;
        gInputState->ctrlHeld = 1;
        Frame();
        ASSERT_EQ(Scene()->state, 2) << "no skip without the row's flag";
        gInputState->cancel = 0;
        gInputState->ctrlHeld = 0;

        gSystemData.endingFlags[r.flag] = 1;
        gInputState->cancel = 1;
        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(gInputState->cancel, 0);
        EXPECT_EQ(Back(100, 100), r.colour);
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(SlotImage(s), nullptr) << s;
        EXPECT_NE(SlotImage(0), nullptr);
        ASSERT_NE(gBgmPlayer, nullptr) << "the roll's music plays on into the script";
        EXPECT_FALSE(gBgmPlayer->IsStopped());
        EXPECT_NE(gSceneEngine->bgmName, nullptr);
        FramesWhile(GameMode::RunScript, 3);
    }
}

// Skipping before the build has run leaves at once; the game's music goes on.
TEST_F(StaffRoll, SkipInTheFirstFrame) {
    gSystemData.endingFlags[0] = 1;
    StartScript("SetMode 30\nstay:\nJump stay\n");
    Frame();
    gInputState->ctrlHeld = 1;
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(Back(10, 10), 0u);
    EXPECT_EQ(gBgmPlayer, nullptr) << "no music was started";
    EXPECT_TRUE(sounds.Lines().empty());
}

// Ctrl without the skip right only cuts the final fade short; a click only
// shortens the hold.
TEST_F(StaffRoll, CtrlAndClickWithoutTheSkipRight) {
    Credits("system/staff02.bmp", 220, 4520);
    StartRoll(31);
    gInputState->click = 1;
    gInputState->ctrlHeld = 1;
    Frame(1500);
    Frame(500);
    EXPECT_EQ(Scene()->state, 1) << "the pauses run their time";
    Frame(1000);
    EXPECT_EQ(Scene()->state, 1) << "D's opening crossfade takes 2000 ms";
    Frame(1000);
    EXPECT_EQ(Scene()->state, 2);
    EXPECT_EQ(gInputState->ctrlHeld, 0) << "cleared at the end of the opening crossfade";
    gInputState->ctrlHeld = 1;
    Frame(131000);
    EXPECT_EQ(Scene()->state, 3);
    EXPECT_EQ(gInputState->click, 0) << "the click made at the start, which nothing read, was dropped";
    Frame(3000);
    EXPECT_EQ(Scene()->state, 3) << "so the hold runs its time";
    gInputState->click = 1;
    Frame();
    EXPECT_EQ(Scene()->state, 4) << "a click in the hold ends it";
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript) << "Ctrl ends the final fade";
    EXPECT_EQ(gInputState->ctrlHeld, 0);
    EXPECT_EQ(Back(100, 100), 0u);
}

TEST_F(StaffRoll, MusicWithAndWithoutBgmOff) {
    Credits("system/staff01.bmp", 220, 4520);
    StartRoll(30);
    EXPECT_EQ(sounds.Lines(), (Calls{"bgm open staffroll1.ogg", "bgm volume 50", "bgm play once"}));
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "staffroll1.ogg");
    ToScroll(1000);
    Frame(131000);
    ASSERT_NE(gBgmPlayer, nullptr);
    EXPECT_TRUE(gBgmPlayer->fadingOut.load());
    EXPECT_EQ(gSceneEngine->bgmActive, 0);
    Frame(3500);
    EXPECT_EQ(gBgmPlayer, nullptr) << "stopped and deleted at the end of the hold";
    EXPECT_EQ(gSceneEngine->bgmName, nullptr);
    EXPECT_TRUE(Called("bgm delete"));
    FramesWhile(GameMode::StaffRollC, 100, 500);

    // With the music switched off no player is made, but the name is set and
    // kept after the end.
    gSystemData.bgmOff = 1;
    sounds.Clear();
    StartScript("SetMode 30\nstay:\nJump stay\n");
    Frame();
    Frame();
    EXPECT_EQ(gBgmPlayer, nullptr);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "staffroll1.ogg");
    EXPECT_LT(FramesWhile(GameMode::StaffRollC, 100, 5000), 100);
    EXPECT_EQ(Mode(), GameMode::RunScript);
    ASSERT_NE(gSceneEngine->bgmName, nullptr);
    EXPECT_STREQ(gSceneEngine->bgmName, "staffroll1.ogg");
    EXPECT_TRUE(sounds.Lines().empty());
}

}  // namespace
