// The settings screen and its voice volume page, run through the frame with
// an injected pointer, buttons and keys.

#include "tests/support/PointerFixture.h"

#include "app/DisplayDevice.h"
#include "graphics/PicturePrefetch.h"
#include "resource/SystemData.h"
#include "script/message/MessageSound.h"
#include "screens/SettingsScreen.h"
#include "sound/SoundPlayers.h"

#include <cstring>
#include <filesystem>

namespace {

constexpr uint32_t kGame = 0x808080;
constexpr uint32_t kBar = 0x0000C0;
constexpr uint32_t kBarLit = 0x00C000;
constexpr uint32_t kMark = 0xC00000;
// The voice page's bar cells: each pixel tells its cell (red), its column
// (green) and its row (blue) in the cell, so a bar drawn from the wrong cell
// or to the wrong place shows. Behind the sliders the page's base picture
// tells its own position.
constexpr uint32_t VoiceBar(bool lit, int dx, int dy) {
    return uint32_t(lit ? 0x61 : 0x51) << 16 | uint32_t(dx) << 8 | uint32_t(0x10 + dy);
}
constexpr uint32_t VoiceBase(int x, int y) { return 0x300000u | uint32_t(x & 0xFF) << 8 | uint32_t(y & 0xFF); }
constexpr uint32_t kPlate1 = 0x303030;
constexpr uint32_t kPlate2 = 0x505050;
constexpr uint32_t kVoiceGlow = 0x0000C0;  // the voice-page button's pressed glow

class Settings : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        auto in = [](int x, int y, int l, int t, int w, int h) { return x >= l && x < l + w && y >= t && y < t + h; };
        WritePicture("system/config_base.bmp", 800, 600, [](int, int) { return 0u; });
        WritePicture("system/config_p.bmp", 366, 137, [in](int x, int y) -> uint32_t {
            if (in(x, y, 0, 126, 147, 11)) return 0xFF000000u | kBar;
            if (in(x, y, 147, 126, 147, 11)) return 0xFF000000u | kBarLit;
            if (in(x, y, 180, 114, 22, 10)) return 0xFF000000u | kMark;
            if (in(x, y, 180, 82, 142, 32)) return 0xFF000000u | kVoiceGlow;
            return 0;
        });
        // The base is clear but for the sliders' places (entry i's slider at
        // (237 + 398c, 81 + 38r), c and r its column and row).
        WritePicture("system/chara_v_base.bmp", 800, 600, [in](int x, int y) -> uint32_t {
            for (int c = 0; c < 2; ++c)
                for (int r = 0; r < 14; ++r)
                    if (in(x, y, 237 + 398 * c, 81 + 38 * r, 147, 11)) return 0xFF000000u | VoiceBase(x, y);
            return 0;
        });
        WritePicture("system/chara_v_parts.bmp", 331, 132, [in](int x, int y) -> uint32_t {
            if (in(x, y, 0, 58, 147, 11)) return 0xFF000000u | VoiceBar(false, x, y - 58);
            if (in(x, y, 0, 69, 147, 11)) return 0xFF000000u | VoiceBar(true, x, y - 69);
            return 0;
        });
        // The plates' names fill their left 200 pixels; the rest, where the
        // sliders lie, is clear.
        WritePicture("system/voice_p.bmp", 760, 27 * 38, [](int x, int) {
            return x % 380 < 200 ? 0xFF000000u | (x < 380 ? kPlate1 : kPlate2) : 0u;
        });
        for (const char* s : {"se/sys_a002.ogg", "se/sys_010.ogg", "se/sys_f003.ogg", "se/sys_e002.ogg"}) WriteSound(s);
        for (int i = 0; i < 28; ++i) WriteSound(std::string("voice/") + SampleVoiceTable[i]);
        WriteSound(std::string("voice/") + SampleVoiceFallback);
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, kGame);
        TakeBackSurfaceSnapshot();
    }

    void Open(bool fromGame = true) {
        gSceneManager->returnMode = GameMode::Message;
        gSceneEngine->openedFromGame = fromGame ? 1 : 0;
        gSceneManager->mode = GameMode::Settings;
        HoldCtrl();
        for (int i = 0; i < 20 && State() != 3; ++i) Frame();
        HoldCtrl(false);
        ASSERT_EQ(State(), 3);
    }
    void Escape() {
        platform::InjectKey(platform::kKeyEscape, true);
        platform::InjectKey(platform::kKeyEscape, false);
        Pump();
    }
    bool RunUntil(const std::function<bool()>& pred) { return PointerTest::RunUntil(pred, 60); }
    // Entry e's slider, 147 x 11 at (237 + 398c, 81 + 38r) with c = (e - 1) mod 2
    // and r = (e - 1) div 2, shows the left 7 x (v div 5 + 1) pixels of its bar
    // cell (lit: the highlighted cell (0, 69), else the bar (0, 58)) and the base
    // picture to their right.
    static void ExpectVoiceBar(int entry, bool lit, int value) {
        const int left = 237 + 398 * ((entry - 1) % 2), top = 81 + 38 * ((entry - 1) / 2);
        const int width = 7 * (value / 5 + 1);
        for (int dy = 0; dy < 11; ++dy) {
            for (int dx = 0; dx < 147; ++dx) {
                const uint32_t want = dx < width ? VoiceBar(lit, dx, dy) : VoiceBase(left + dx, top + dy);
                const uint32_t got = Back(left + dx, top + dy);
                if (got != want) {
                    ADD_FAILURE() << "entry " << entry << (lit ? " lit" : " normal") << " at " << value << ": pixel ("
                                  << left + dx << ", " << top + dy << ") is " << std::hex << got << ", not " << want;
                    return;
                }
            }
        }
    }
    static uint8_t State() { return gSettingsScreen ? gSettingsScreen->state : 255; }
    static uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(&gSystemData); }
};

TEST_F(Settings, SliderPositionsGiveValuesInStepsOfFiveAndApplyTheVolumesAtOnce) {
    WriteSound("se/loop.ogg");
    WriteSound("bgm/music.ogg");
    gSePlayers[2] = new SePlayer();
    gSePlayers[2]->Open("loop.ogg");
    gSceneEngine->seLoopActive = 1;
    gBgmPlayer = new BgmPlayer();
    gBgmPlayer->Open("music.ogg");
    gSceneEngine->bgmActive = 1;
    Open();
    struct Row {
        int dx;
        uint8_t value;
    };
    const Row rows[] = {{0, 0}, {6, 0}, {7, 5}, {140, 100}, {146, 100}, {70, 50}};
    for (const Row& r : rows) {
        // The effect volume (control 1, left 131) and the music volume (control 2).
        Press(131 + r.dx, 176);
        Frame();
        EXPECT_EQ(gSystemData.seVolume, r.value) << r.dx;
        EXPECT_EQ(gSeVolume.load(), r.value) << r.dx;
        // The lit bar is 7 x (v / 5 + 1) pixels wide.
        const int width = 7 * (r.value / 5 + 1);
        EXPECT_EQ(Back(131 + width - 1, 176), kBarLit) << r.dx;
        if (width < 147) {
            EXPECT_NE(Back(131 + width, 176), kBarLit) << r.dx;
        }
        Release();
        Press(131 + r.dx, 210);
        Frame();
        EXPECT_EQ(gSystemData.bgmVolume, r.value) << r.dx;
        EXPECT_EQ(gBgmVolume.load(), r.value) << r.dx;
        Release();
        Frame();
    }
    // While the button is held the value follows the pointer; above the
    // rectangle or after the release it stays.
    Press(131 + 35, 176);
    Frame();
    EXPECT_EQ(gSystemData.seVolume, 25);
    MoveTo(131 + 70, 176);
    Frame();
    EXPECT_EQ(gSystemData.seVolume, 50);
    MoveTo(131 + 105, 170);
    Frame();
    EXPECT_EQ(gSystemData.seVolume, 50);
    Release();
    MoveTo(131 + 105, 176);
    Frame();
    Frame();
    EXPECT_EQ(gSystemData.seVolume, 50);
}

TEST_F(Settings, OptionBoxesSetTheirValueMarkItAndSwitchTheDisplayOnlyOnAChange) {
    gSystemData.rightClickAction = 7;  // a value with no box, from a bad Config.dat
    gSystemData.skipEffects = 0;
    Open();
    EXPECT_NE(Back(173, 445), kMark);
    EXPECT_NE(Back(317, 445), kMark);
    Click(176, 470);  // control 12: right-click action 2
    EXPECT_EQ(gSystemData.rightClickAction, 2);
    EXPECT_EQ(Back(173, 464), kMark);  // the mark at (left - 2, top - 2)
    EXPECT_TRUE(Called("se0 open sys_f003.ogg"));
    Click(320, 450);  // control 11: value 1, the old mark erased
    EXPECT_EQ(gSystemData.rightClickAction, 1);
    EXPECT_EQ(Back(317, 445), kMark);
    EXPECT_NE(Back(173, 464), kMark);
    Click(610, 212);  // skip effects on: also the engine's copy
    EXPECT_EQ(gSystemData.skipEffects, 1);
    EXPECT_EQ(gSceneEngine->skipEffects, 1);
    Click(528, 212);
    EXPECT_EQ(gSceneEngine->skipEffects, 0);

    ASSERT_NE(gDisplayDevice, nullptr);
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 0);
    Click(479, 283);  // the box of the mode in force: no switch
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 0);
    Click(614, 283);  // full screen
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 1);
    EXPECT_EQ(gSystemData.fullScreen, 1);
    Click(614, 283);  // again: already full screen
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 1);
    // Cancel keeps the display and its flag.
    Escape();
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::Settings; }));
    EXPECT_EQ(gDisplayDevice->fullScreenActive, 1);
    EXPECT_EQ(gSystemData.fullScreen, 1);
    EXPECT_EQ(gSystemData.rightClickAction, 7);  // restored as it was
}

TEST_F(Settings, CancelRestoresEveryBackedUpByteExceptFullScreenAfterDefaults) {
    uint8_t before[SettingsScreen::kBackupBytes];
    for (int i = 0; i < SettingsScreen::kBackupBytes; ++i) Bytes()[i] = static_cast<uint8_t>(i % 2 + (i % 5) * 10);
    gSystemData.fullScreen = 0;
    gSystemData.skipEffects = 1;
    gSceneEngine->skipEffects = 1;
    std::memcpy(before, Bytes(), sizeof before);
    Open(false);
    Click(700, 140);  // defaults
    ASSERT_TRUE(RunUntil([] { return State() == 3; }));
    EXPECT_EQ(gSystemData.textSpeed, 50);
    EXPECT_EQ(gSystemData.windowTransparency, 40);
    EXPECT_EQ(gSystemData.voiceVolumes[26], 50);
    EXPECT_EQ(gSystemData.skipEffects, 0);
    EXPECT_EQ(gSceneEngine->skipEffects, 0);
    EXPECT_EQ(gSystemData.fullScreen, 0);
    EXPECT_EQ(gSystemData.clearFlag, before[0x24]);
    Click(614, 283);  // full screen on
    gSystemData.clearFlag = 9;  // set meanwhile: not one of the settings
    Click(700, 460);  // cancel
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::Settings; }));
    EXPECT_EQ(gSceneManager->mode, GameMode::Title);  // opened from the title
    EXPECT_EQ(Back(400, 300), 0x000000u);             // faded to black
    for (int i = 0; i < SettingsScreen::kBackupBytes; ++i) {
        if (i == 0) EXPECT_EQ(Bytes()[i], 1);
        else if (i == 0x24) EXPECT_EQ(Bytes()[i], 9);
        else EXPECT_EQ(Bytes()[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(gSceneEngine->skipEffects, 1);
    EXPECT_EQ(gSePlayers[3], nullptr);
    for (int slot = 20; slot <= 47; ++slot) EXPECT_EQ(gImageSlots[slot], nullptr) << slot;
}

TEST_F(Settings, AcceptFromTheGameFadesToTheGameAndRightClickIsCancel) {
    gSystemData.seVolume = 20;
    Open();
    Click(131 + 70, 176);
    Click(700, 425);  // accept
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::Settings; }));
    EXPECT_EQ(gSceneManager->mode, GameMode::Message);
    EXPECT_EQ(Back(400, 300), kGame);
    EXPECT_EQ(gSystemData.seVolume, 50);

    gSystemData.seVolume = 30;
    Open();
    Click(131 + 140, 176);
    MoveTo(10, 590);
    platform::InjectButton(platform::kKeyRButton, true);
    platform::InjectButton(platform::kKeyRButton, false);
    Pump();
    Frame();
    EXPECT_EQ(State(), 8);
    EXPECT_EQ(gSettingsScreen->hoverButton, 3);
    ASSERT_TRUE(RunUntil([] { return gSceneManager->mode != GameMode::Settings; }));
    EXPECT_EQ(gSystemData.seVolume, 30);
}

// The voice-page button's glow rises to 127 over 250 ms, then falls from
// 255 to 0 over 100 ms. The glow cell's blue 0xC0 at full alpha adds
// ((0xC0 x 255) >> 8) x level >> 8 to the screen's 0x80.
TEST_F(Settings, VoicePageButtonGlowRisesThenFallsFromFull) {
    Open();
    Click(500, 465);  // the voice-page button
    ASSERT_EQ(State(), 8);
    auto blue = [](int level) { return 0x808000u | (0x80u + ((((0xC0u * 255u) >> 8) * uint32_t(level)) >> 8)); };
    Frame(200);
    EXPECT_EQ(Back(440, 455), blue(200 * 128 / 250));
    Frame(50);  // the rise ends at 127
    ASSERT_EQ(State(), 9);
    EXPECT_EQ(Back(440, 455), blue(127));
    Frame(50);  // p = 50 x 255 / 100 = 127: level 255 - 127
    EXPECT_EQ(State(), 9);
    EXPECT_EQ(Back(440, 455), blue(128));
    EXPECT_EQ(Back(436 + 141, 451 + 31), blue(128));
    EXPECT_EQ(Back(435, 455), kGame);
    Frame(50);
    EXPECT_EQ(State(), 10);
}

// The click that opens the voice page reads its pictures ahead: the page
// built after the glow shows them though their files are gone by then.
TEST_F(Settings, VoicePageTakesThePicturesReadAheadAtItsClick) {
    gSceneEngine->characterMet[6] = 1;  // entry 1
    gSystemData.voiceVolumes[0] = 50;
    Open();
    Click(500, 465);  // the voice-page button
    ASSERT_EQ(State(), 8);
    WaitForPrefetchedPictures();
    for (const char* f : {"chara_v_base.bmp", "chara_v_parts.bmp", "voice_p.bmp"})
        ASSERT_TRUE(std::filesystem::remove(folder_.path() / "system" / f)) << f;
    ASSERT_TRUE(RunUntil([] { return State() == 12; }));
    ExpectVoiceBar(1, false, 50);
    EXPECT_EQ(Back(12, 57), kPlate1);
}

// With entry 1's sample playing, its slider follows a held button: each
// value is drawn with the highlighted bar and reaches the sample at once;
// the bar goes back to normal when the pointer leaves it. A hovered slider of
// the second column (entry 2) and the last row (entry 28) is lit in its own
// place.
TEST_F(Settings, VoicePageLitBarsWhileASamplePlays) {
    gSceneEngine->characterMet[6] = 1;  // entry 1
    gSceneEngine->characterMet[2] = 1;  // entry 2
    gSystemData.voiceVolumes[0] = 50;
    gSystemData.voiceVolumes[1] = 25;
    gSystemData.otherVoiceVolume = 95;
    Open();
    Click(500, 465);  // the voice-page button
    ASSERT_TRUE(RunUntil([] { return State() == 12; }));
    ExpectVoiceBar(1, false, 50);
    ExpectVoiceBar(2, false, 25);
    ExpectVoiceBar(28, false, 95);

    Click(320, 66);  // entry 1's sample
    ASSERT_NE(gVoicePlayers[0], nullptr);
    ASSERT_EQ(gSettingsScreen->samplePlaying, 1);
    struct Drag {
        int dx;
        uint8_t value;
    };
    for (const Drag& d : {Drag{0, 0}, Drag{38, 25}, Drag{146, 100}, Drag{72, 50}}) {
        SCOPED_TRACE(d.dx);
        Press(237 + d.dx, 86);
        Frame();
        ASSERT_NE(gVoicePlayers[0], nullptr);
        EXPECT_EQ(gSystemData.voiceVolumes[0], d.value);
        EXPECT_EQ(gVoiceVolume.load(), d.value);
        ExpectVoiceBar(1, true, d.value);
        Release();
    }
    MoveTo(100, 300);  // off every control
    Frame();
    Frame();
    ExpectVoiceBar(1, false, 50);

    MoveTo(635 + 100, 85);  // entry 2, hovered
    Frame();
    ExpectVoiceBar(2, true, 25);
    MoveTo(635 + 10, 580);  // entry 28: entry 2 back to normal
    Frame();
    ExpectVoiceBar(2, false, 25);
    ExpectVoiceBar(28, true, 95);
    EXPECT_EQ(gSettingsScreen->samplePlaying, 1) << "hovering plays nothing";
}

TEST_F(Settings, VoicePageShowsMetCharactersAndEditsTheirVolumes) {
    gSceneEngine->characterMet[6] = 1;   // entry 1
    gSceneEngine->characterMet[2] = 2;   // entry 2: the second plate column
    gSceneEngine->characterMet[7] = 200; // entry 3: a column the plates lack
    gSystemData.voiceVolumes[3] = 70;    // entry 4, not met
    Open();
    Click(500, 465);  // the voice-page button
    ASSERT_TRUE(RunUntil([] { return State() == 12; }));
    EXPECT_EQ(Back(12, 57), kPlate1);          // entry 1, column 0
    EXPECT_EQ(Back(410, 57), kPlate2);         // entry 2, column 1
    EXPECT_EQ(Back(12, 95), kGame);            // entry 3: no plate
    EXPECT_EQ(Back(237, 81 + 38), VoiceBar(false, 0, 0));  // but its slider
    EXPECT_EQ(Back(410, 95), kGame);           // entry 4: nothing at all
    EXPECT_EQ(Back(635 + 1, 575), VoiceBar(false, 1, 0));  // entry 28 always

    // Not met: its slider does not react.
    Press(635 + 140, 81 + 38);
    Frame();
    Release();
    EXPECT_EQ(gSystemData.voiceVolumes[3], 70);
    // Entry 1's sample plays at its volume; moving its slider changes it at once.
    Click(320, 66);
    ASSERT_NE(gVoicePlayers[0], nullptr);
    EXPECT_EQ(gSettingsScreen->samplePlaying, 1);
    Press(237 + 14, 85);
    Frame();
    Release();
    EXPECT_EQ(gSystemData.voiceVolumes[0], 10);
    EXPECT_EQ(gVoiceVolume.load(), 10);
    // Muted first group: entry 1's sample does not play.
    StopAndDeleteVoice(0);
    gSystemData.muteVoiceGroup1 = 1;
    Click(320, 66);
    EXPECT_EQ(gVoicePlayers[0], nullptr);
    gSystemData.muteVoiceGroup1 = 0;
    // Entry 28 plays the fallback while character 3 is not met.
    Click(720, 556);
    EXPECT_EQ(gSettingsScreen->samplePlaying, 28);

    // All to 50, then back restoring: the volumes of the opening.
    Click(700, 30);
    ASSERT_TRUE(RunUntil([] { return State() == 12; }));
    EXPECT_EQ(gSystemData.voiceVolumes[3], 50);
    EXPECT_EQ(gSystemData.otherVoiceVolume, 50);
    Escape();  // a right click or Escape is button 30
    ASSERT_TRUE(RunUntil([] { return State() == 3; }));
    EXPECT_EQ(gSystemData.voiceVolumes[0], 50);
    EXPECT_EQ(gSystemData.voiceVolumes[3], 70);
    EXPECT_EQ(gImageSlots[30], nullptr);
    EXPECT_NE(gImageSlots[35], nullptr);
    EXPECT_EQ(gVoicePlayers[0], nullptr);
    // The settings page takes input again.
    Click(131 + 70, 176);
    EXPECT_EQ(gSystemData.seVolume, 50);
}

}  // namespace
