// Every kind of instruction that changes what is on screen without loading
// layer 1, alone and in the sequences the demo uses, saved at the message
// that follows it and restored in a fresh process: the restored picture is
// the saved one pixel for pixel (but for the click-wait mark, and for the
// strips a quake uncovers, which keep what the window showed before), and
// after the next click both games go on alike to the next message.
//
// Each case is the demo game with a start script of its own: the office
// comes up, the case's instructions run, a message waits; the play saves at
// frame 290 and clicks at frame 300; the restored game is given its click
// at the same time after the load.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "script/ScriptFile.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Passed as --step to both the played and the restored recording, so that the two games move
// through time alike. Frame numbers can be matched across them only while both use the same step.
constexpr int kStep = 50;
// Frame numbers of the played game. They must keep the order save, save + 5 (the first
// comparison), click, later. With 290, 300 and 420 the first comparison falls on 295, still before
// the click, and the second comes 120 frames after it, the time in which a case's second part has
// to reach its message. The played game's input spells the click out as 300 and 301, so kClickAt
// and that text change together.
constexpr long kSaveAt = 290, kClickAt = 300, kLater = 420;

// One row of the table. The strings are borrowed, not owned, so they must outlive the table:
// literals do, and so does a string with static storage. The last two fields have defaults, so a
// row names them only when it needs them.
struct Case {
    const char* what;
    // Spliced straight in front of the ShowMessage line, as is the second part, so each has to end
    // in a newline or be empty.
    const char* before;  // instructions before the first message
    const char* after;   // instructions between the first and the second message
    // In both quake rows this is one more than the third number of StartQuake: 10 gives 11, 8
    // gives 9. Zero compares the full width.
    int quakeStrip = 0;  // width of the strips at the left and right a quake uncovers
    // With this set, the case's first instruction runs without a picture having been put into
    // layer 1.
    bool bare = false;   // the story's first instructions: no office shown before them
};

// The key slides in from the left and fades in; the glow (24-bit, added)
// slides along under it.
#define KEY_SPRITE                                                         \
    "LoadSprite 0, \"key_sp.bmp\"\n"                                       \
    "SetSpriteStart 0, 0, -120, 380, 96, 48, 0, 0, 96, 48, 0, 0, 0\n"      \
    "SetSpriteMotion 0, 1, 352, 380, 96, 48, 0, 0, 96, 48, 90, 0, 1400\n"  \
    "SetSpriteOpacityWaveStart 0, 0, 0\n"
// The glow keeps the key's centre at both ends of the slide: it starts at -136 + 64 = -72 across
// and 372 + 32 = 404 down, as the key does at -120 + 48 and 380 + 24, and both end centred on x
// 400. Unlike the key's text, this one also starts its wave and its sprite, while the key's leaves
// both to the case, which picks the wave's angle and target.
#define GLOW_SPRITE                                                         \
    "LoadSprite 1, \"glow.bmp\"\n"                                          \
    "SetSpriteStart 1, 0, -136, 372, 128, 64, 0, 0, 128, 64, 0, 0, 0\n"     \
    "SetSpriteMotion 1, 20, 336, 372, 128, 64, 0, 0, 128, 64, 90, 0, 1400\n" \
    "SetSpriteOpacityWaveStart 1, 0, 0\n"                                   \
    "StartSpriteOpacityWave 1, 90, 200, 600\n"                              \
    "StartSprite 1\n"
// The key, once baked, slides up to the right and fades to half.
#define MOVE_KEY                                                          \
    "SetSpriteMotion 0, 1, 560, 120, 96, 48, 0, 0, 96, 48, 90, 0, 800\n"   \
    "StartSpriteOpacityWave 0, 90, 128, 400\n"                             \
    "StartSprite 0\n"                                                      \
    "WaitSprites 0, 1200\n"
// The view travels from x 0 to x 800, where it rests on the right half of the harbour picture. As
// with the sprite texts, this is a plain literal, so the compiler joins it to the literals written
// beside it in a row.
#define PAN                                          \
    "LoadBackground 5, \"bg05_harbour.bmp\"\n"        \
    "PanPicture 5, 1, 1, 0, 0, 800, 0, 1500\n"

// Ten keys in a row, each baked at full strength; then slot 0 is cleared and
// takes the glow, drawn where the first key lay.
const std::string kTenBakedKeys = [] {
    std::string text;
    for (int i = 0; i < 10; ++i) {
        // The steps are smaller than a 96 x 48 key, so each key overlaps the one before it by 20
        // columns and 18 rows, and the order in which they are baked shows in the picture. The
        // last one, at 704, 330, ends exactly at the window's right edge: 704 + 96 = 800.
        const std::string n = std::to_string(i), x = std::to_string(20 + 76 * i), y = std::to_string(60 + 30 * i);
        // Start and motion name the same place, so the keys stand still and only their opacity
        // changes, from 0 to 256.
        text += "LoadSprite " + n + ", \"key_sp.bmp\"\nSetSpriteStart " + n + ", 0, " + x + ", " + y +
                ", 96, 48, 0, 0, 96, 48, 0, 0, 0\nSetSpriteMotion " + n + ", 1, " + x + ", " + y +
                ", 96, 48, 0, 0, 96, 48, 90, 0, 100\nSetSpriteOpacityWaveStart " + n + ", 0, 0\n"
                "StartSpriteOpacityWave " + n + ", 90, 256, 100\nStartSprite " + n + "\n";
    }
    // The wait comes before the bake so that the keys are baked at the end of their waves and not
    // halfway. The glow then covers x 20 to 148 and y 60 to 124, which takes in the whole first
    // key and a corner of the second, at 96, 90. A restored game therefore has to bring back the
    // baked keys as well as the new picture in slot 0.
    return text + "WaitSprites 0, 400\nBakeSprites 9\nClearSprite 0\nLoadSprite 0, \"glow.bmp\"\n"
                  "SetSpriteStart 0, 0, 20, 60, 128, 64, 0, 0, 128, 64, 0, 0, 0\n"
                  "SetSpriteMotion 0, 1, 20, 60, 128, 64, 0, 0, 128, 64, 90, 0, 100\n"
                  "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 200, 100\nStartSprite 0\n"
                  "WaitSprites 0, 400\n";
}();

// This table has to stay below kTenBakedKeys: objects in one source file are initialised in order,
// and the row that takes its c_str() needs the string to be built already. A new row's first part
// must reach its message before frame 290, and its second part the next message before frame 420.
// Effects may still be running at the save, as in the quake and raster rows, which stop them after
// the click.
const Case kCases[] = {
    {"picture pan", PAN, ""},
    {"picture pan without a fade, to the middle", "LoadBackground 5, \"bg05_harbour.bmp\"\nPanPicture 5, 0, 0, 0, 0, 400, 0, 800\n", ""},
    {"colour fade", "ColourFade 0, 600, 140, 255, 110, 40\n", ""},
    {"two colour fades", "ColourFade 0, 300, 100, 0, 0, 80\nColourFade 0, 300, 90, 255, 200, 0\n", ""},
    {"three colour fades", "ColourFade 0, 300, 100, 0, 0, 80\nColourFade 0, 300, 90, 255, 200, 0\n"
                           "ColourFade 0, 300, 120, 0, 60, 255\n", ""},
    {"a pan, then a picture smaller than the view into its layer", PAN "LoadBackground 5, \"bg_office.bmp\"\n", ""},
    {"a pan, then a larger picture into its layer", "LoadBackground 5, \"bg05_harbour.bmp\"\n"
                                                   "PanPicture 5, 0, 0, 0, 0, 200, 0, 600\nLoadBackground 5, \"e027.bmp\"\n",
     ""},
    {"ten sprites baked, the first slot cleared and given a new picture", kTenBakedKeys.c_str(), ""},
    {"pan, colour fade, flash", PAN "ColourFade 0, 600, 140, 255, 110, 40\nWait 300\nScreenEffect 3, 480\n", ""},
    {"pan, colour fade, wave", PAN "ColourFade 0, 600, 140, 255, 110, 40\nScreenEffect 7, 400\n", ""},
    {"colour fade, then a flash after the click", "ColourFade 0, 600, 140, 255, 110, 40\n", "ScreenEffect 3, 480\n"},
    {"shake", "ScreenEffect 0, 400\n", ""},
    {"fill and tint", "FillLayer 1, 3158096\nTintLayer 128, 255, 0, 0\nTransition 0, 300\n", ""},
    {"negative filter", "LoadBackground 1, \"bg01a.bmp\"\nScreenEffect 11, 100\nTransition 0, 300\n", ""},
    {"rebuild with the shade", "RebuildLayer 1\nTransition 0, 300\n", ""},
    {"sprites reset while drawn", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n" GLOW_SPRITE
                                  "WaitSprites 0, 1800\nResetSprites\n",
     ""},
    {"sprite drawn at the message, cleared after the click",
     KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\nWaitSprites 0, 1800\n", "ClearSprite 0\n"},
    {"sprite baked while it slides", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                     "WaitSprites 0, 300\nBakeSprites 0\nClearSprite 0\n",
     ""},
    {"sprite baked at a wave that ends at 45 degrees", KEY_SPRITE "StartSpriteOpacityWave 0, 45, 256, 600\n"
                                                      "StartSprite 0\nWaitSprites 0, 1800\nBakeSprites 0\nClearSprite 0\n",
     ""},
    {"sprite baked, then a pan", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                 "WaitSprites 0, 1800\nBakeSprites 0\nClearSprite 0\n" PAN,
     ""},
    {"sprite baked, then moved and waited on", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                              "WaitSprites 0, 1800\nBakeSprites 0\n" MOVE_KEY,
     ""},
    {"sprite baked, moved, then cleared", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                          "WaitSprites 0, 1800\nBakeSprites 0\n" MOVE_KEY "ClearSprite 0\n",
     ""},
    {"sprite baked, moved, then reset", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                        "WaitSprites 0, 1800\nBakeSprites 0\n" MOVE_KEY "ResetSprites\n",
     ""},
    {"sprite baked, moved, cleared after the click", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\n"
                                                     "StartSprite 0\nWaitSprites 0, 1800\nBakeSprites 0\n" MOVE_KEY,
     "ClearSprite 0\n"},
    {"sprite baked, cleared, then reset", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                          "WaitSprites 0, 1800\nBakeSprites 0\nClearSprite 0\nResetSprites\n",
     ""},
    {"sprite baked, moved and baked again", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\nStartSprite 0\n"
                                            "WaitSprites 0, 1800\nBakeSprites 0\n" MOVE_KEY "BakeSprites 0\nClearSprite 0\n",
     ""},
    {"sprite baked, then a new sprite in its slot", KEY_SPRITE "StartSpriteOpacityWave 0, 90, 256, 600\n"
                                                    "StartSprite 0\nWaitSprites 0, 1800\nBakeSprites 0\nClearSprite 0\n"
                                                    "LoadSprite 0, \"glow.bmp\"\n"
                                                    "SetSpriteStart 0, 0, 100, 100, 128, 64, 0, 0, 128, 64, 0, 0, 0\n"
                                                    "SetSpriteMotion 0, 1, 100, 100, 128, 64, 0, 0, 128, 64, 90, 0, 100\n"
                                                    "SetSpriteOpacityWaveStart 0, 0, 0\n"
                                                    "StartSpriteOpacityWave 0, 90, 200, 100\nStartSprite 0\n"
                                                    "WaitSprites 0, 600\n",
     ""},
    {"a picture loaded into layer 1 before any is shown", "LoadBackground 1, \"bg62_street.bmp\"\n", "", 0, true},
    {"an event picture loaded before any is shown, the window hidden",
     "LoadEventPicture 1, \"e035.bmp\"\nHideWindow 162\n", "", 0, true},
    {"a fill, then a colour fade that frees layer 1, before any picture is shown",
     "FillLayer 1, 7416843\nColourFade 1, 530, 0, 220, 183, 29\n", "", 0, true},
    {"a character drawn while no layer 1 exists, then a transition",
     "LoadCharacter 5, \"chy0201.bmp\"\nDrawCharacter 5, 0, 156, 0\nTransition 0, 50\n", "", 0, true},
    {"a pan without layer 1, then a transition",
     "LoadBackground 5, \"bg_office.bmp\"\nPanPicture 5, 2, 1, 0, 0, 0, 0, 57\nTransition 0, 50\n", "", 0, true},
    {"a crossfade of another slot while no layer 1 exists",
     "LoadBackground 7, \"bg_hospital.bmp\"\nCrossfadeImage 7, 0, 203\n", ""},
    {"a sprite whose ease and wave end short of their targets",
     "LoadSprite 0, \"key_sp.bmp\"\nSetSpriteStart 0, 0, 100, 300, 96, 48, 0, 0, 96, 48, 0, 0, 0\n"
     "SetSpriteMotion 0, 1, 500, 300, 96, 48, 0, 0, 96, 48, 45, 0, 500\nSetSpriteOpacityWaveStart 0, 0, 0\n"
     "StartSpriteOpacityWave 0, 90, 256, 300\nStartSprite 0\nWaitSprites 0, 800\n",
     ""},
    {"a picture shown in the letterbox, then the bottom window",
     "SetWindowStyle 2\nLoadBackground 1, \"bg62_street.bmp\"\nTransition 0, 0\nSetWindowStyle 0\n", ""},
    {"a picture made in layer 1, the window refreshed over it, then a transition",
     "CreateImage 1, 800, 600\nRefreshWindow\nTransition 0, 50\n", ""},
    {"a fill, the window refreshed over it, then the layer copy drawn into the scene",
     "FillLayer 1, 3158096\nRefreshWindow\nCopyImageRect 0, 0, 0, 66, 0, 0, 800, 600\n", ""},
    {"a fill before any picture is shown", "FillLayer 1, 13469382\n", "", 0, true},
    {"a picture loaded before any is shown, then a transition that keeps the scene",
     "LoadBackground 1, \"e027.bmp\"\nTransition 3, 152\n", "", 0, true},
    {"a picture loaded before any is shown, then a screen effect",
     "LoadBackground 1, \"f003c02.bmp\"\nScreenEffect 8, 331\n", "", 0, true},
    {"quake running", "StartQuake 0, 1, 10, 500\n", "StopQuake\n", 11},
    {"raster wave running", "StartQuake 6, 1, 8, 1000\n", "StopQuake\n", 9},
    {"character bobbing", "LoadCharacter 0, \"chy_st.bmp\"\nStartCharacterMotion 0, 1, 900, 0, 560, 0, 0, 255, 900\n"
                          "Wait 1000\nStartCharacterMotion 0, 2, 560, 0, 560, 0, 255, 255, 700\n",
     "EndCharacterMotion 0\n"},
};

std::string StartScript(const Case& c) {
    // The leading std::string makes the rest string concatenation, since two bare pointers cannot
    // be added. The one click after the first message brings the second, where the later
    // comparison is made; the third gives the script something to go on to after that.
    return std::string(c.bare ? "" : "LoadBackground 1, \"bg_office.bmp\"\nTransition 0, 300\n") + c.before +
           "ShowMessage \"" + "一つ目の文です。" + "\"\n" + c.after + "ShowMessage \"" + "二つ目の文です。" +
           "\"\nShowMessage \"" + "三つ目。" + "\"\n";
}

// Pixels that differ outside the click-wait mark and the quake's strips.
long Differences(const fs::path& a, const fs::path& b, int strip) {
    // Both files must be 800 x 600 bitmaps of 24 bits: 54 bytes of header and 1,440,000 of pixels.
    // A row is 2400 bytes, a multiple of four, so no padding lies between rows and the pixels can
    // be walked as one run. A missing file or another size gives -1, which fails a comparison with
    // 0 just as a differing pixel does.
    auto x = tooling::ReadWholeFile(a), y = tooling::ReadWholeFile(b);
    if (!x || !y || x->size() != y->size() || x->size() != 54u + 800 * 600 * 3) return -1;
    long count = 0;
    // Steps over whole pixels, so a pixel that differs in all three channels counts once. The
    // headers are not compared.
    for (size_t i = 54; i < x->size(); i += 3) {
        if (std::memcmp(x->data() + i, y->data() + i, 3) == 0) continue;
        const size_t p = (i - 54) / 3;
        // Bitmap rows are stored from the bottom up, hence the 599 minus. The pixel at byte 54 + 3
        // * 658 = 2028 has p 658, so it is column 658 of the bottom row, 599, inside the
        // click-wait mark.
        const int px = int(p % 800), py = 599 - int(p / 800);
        if (px >= 658 && px < 718 && py >= 540) continue;  // the click-wait mark
        // A strip of 11 leaves out columns 0 to 10 and 789 to 799 over the full height. With 0
        // neither test can hold.
        if (px < strip || px >= 800 - strip) continue;
        ++count;
    }
    return count;
}

// The two input files are shared by all cases, while each case gets its own game folder, save and
// output folders. A failed ASSERT ends the whole test and leaves the later cases unrun; a failed
// EXPECT on a picture or state lets the next case go on.
TEST(SceneChangeSave, EachSceneChangeComesBackAsItWasAndGoesOn) {
    const fs::path demo = fs::path(SORVANE_BINARY_DIR) / "demo-game";
    ASSERT_TRUE(fs::exists(demo / "script.dat")) << "the demo game is built with the tests";
    TempFolder tmp;
    // Ctrl through the intro and the title's opening, the new game at frame
    // 17; the click on the first message at frame 300.
    const fs::path playInput = tmp.path() / "play.txt";
    // Ctrl is let go at frame 20, so it is not held while the message waits. Both inputs put the
    // pointer at 100, 300, so its place cannot make the pictures differ.
    ASSERT_TRUE(tooling::WriteWholeFile(playInput, "0 key down Ctrl\n0 move 100 300\n17 button down left\n"
                                                   "18 button up left\n20 key up Ctrl\n300 button down left\n"
                                                   "301 button up left\n"));
    const fs::path restInput = tmp.path() / "rest.txt";
    const long offset = kSaveAt;  // the restored frame r is the played frame r + offset
    // With an offset of 290 the click falls on restored frames 10 and 11, the same distance from
    // the save as in the played game. Neither Ctrl nor a title click is needed, since the game
    // begins from the save.
    ASSERT_TRUE(tooling::WriteWholeFile(restInput, "0 move 100 300\n" + std::to_string(kClickAt - offset) +
                                                       " button down left\n" + std::to_string(kClickAt + 1 - offset) +
                                                       " button up left\n"));
    int index = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const fs::path game = tmp.path() / ("game" + std::to_string(index));
        const fs::path played = tmp.path() / ("played" + std::to_string(index));
        const fs::path restored = tmp.path() / ("restored" + std::to_string(index));
        const fs::path save = tmp.path() / ("case" + std::to_string(index) + ".sav");
        ++index;
        // A fresh copy for each case, because the start script is written into it. The played and
        // the restored game run from the same copy, so both read the same script.
        fs::copy(demo, game, fs::copy_options::recursive);
        tooling::AssembleResult script = tooling::AssembleScript(StartScript(c));
        ASSERT_TRUE(script.ok) << script.error;
        // The assembler's bytes are turned into the form script files are stored in before they
        // are written.
        const auto stored = ScriptFile::Complemented(script.bytes);
        fs::create_directories(game / "script");
        ASSERT_TRUE(tooling::WriteWholeFile(game / "script" / "start.s",
                                            std::string(stored.begin(), stored.end())));
        // Frame 295 lies five frames after the save and five before the click, so both games
        // should still be waiting at the first message when they are dumped.
        const long compare = kSaveAt + 5;
        // This run writes the save that the second run loads, so it has to come first. Frames
        // count from 0, so one more than kLater is asked for to have frame 420 itself dumped.
        ASSERT_EQ(RunTool("record " + game.string() + " --out " + played.string() + " --step " +
                          std::to_string(kStep) + " --input " + playInput.string() + " --frames " +
                          std::to_string(kLater + 1) + " --save-at " + std::to_string(kSaveAt) + " " +
                          save.string() + " --dump " + std::to_string(compare) + "," + std::to_string(kLater)),
                  0);
        const std::string atSave = ReadText(played / RecordedName("state", compare));
        // rfind from position 0 tests for a prefix. A case that has not reached its message in
        // time, or a game that never got into the start script, stops here, before two pictures of
        // the wrong moment could be compared and found equal.
        ASSERT_EQ(atSave.rfind("mode 3\nscript start.s\n", 0), 0u) << "the play waits at the first message:\n"
                                                                   << atSave;
        // The second process knows the scene only from the save and the game folder. It runs 131
        // frames and dumps frames 5 and 130, the counterparts of 295 and 420.
        ASSERT_EQ(RunTool("record " + game.string() + " --out " + restored.string() + " --step " +
                          std::to_string(kStep) + " --load " + save.string() + " --input " + restInput.string() +
                          " --frames " + std::to_string(kLater - offset + 1) + " --dump " +
                          std::to_string(compare - offset) + "," + std::to_string(kLater - offset)),
                  0);
        EXPECT_EQ(Differences(played / RecordedName("frame", compare), restored / RecordedName("frame", compare - offset),
                              c.quakeStrip),
                  0)
            << "at the save";
        // The state is compared only after the click, where it shows that the restored game went
        // on to the same point as the played one even if a picture happens to match.
        EXPECT_EQ(StateOf(restored / RecordedName("state", kLater - offset)), StateOf(played / RecordedName("state", kLater)));
        // The strip still applies here although the quake has been stopped, because what it
        // uncovered can stay on screen.
        EXPECT_EQ(Differences(played / RecordedName("frame", kLater), restored / RecordedName("frame", kLater - offset), c.quakeStrip),
                  0)
            << "at the next message";
        // The error code keeps a failed removal from throwing, so it does not fail the case.
        // Removing each game copy as its case ends keeps the copies from piling up on disk; the
        // recordings and the save are left in the temporary folder.
        std::error_code ec;
        fs::remove_all(game, ec);
    }
}

}  // namespace
