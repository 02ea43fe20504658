// GameMode::Transition on the headless clock: the progress of a crossfade
// between two solid pictures, the ends by time, duration and skip inputs,
// the slots the mode leaves and the script mode it hands back to.

#include <cstdint>
#include <cstring>
#include <functional>

#include "graphics/transitions/RuleWipe.h"
#include "tests/support/ChannelMix.h"
#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kOld = 0xC86432;  // slot 0, the scene being left
constexpr uint32_t kNew = 0x1E96FA;  // slot 1, the next picture

class TransitionModeTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        gImageSlots[0]->FillRect(0, 0, 800, 600, static_cast<int>(kOld));
        Image* next = new Image();
        next->Create(nullptr, 800, 600, 32);
        next->FillRect(0, 0, 800, 600, static_cast<int>(kNew));
        ReplaceImageSlot(1, next);
        engine->windowStyle = 0;
        engine->windowDuringTransition = 0;
    }
    // Runs the transition instruction; the mode is then the transition's.
    void Start(int type, int32_t duration) {
        Run("Transition " + std::to_string(type) + ", " + std::to_string(duration));
        ASSERT_EQ(manager->mode, GameMode::Transition);
    }
    // One frame of the mode, as the frame dispatcher calls it.
    void Frame() { engine->RunTransitionMode(engine->effectType, static_cast<uint32_t>(engine->effectDuration)); }
    // Frames until the script mode is back (at most a few).
    int FinishFrames() {
        int frames = 0;
        while (manager->mode == GameMode::Transition && frames < 10) {
            Frame();
            ++frames;
        }
        return frames;
    }
    static Image* Slot(int i) { return gImageSlots[i]; }
};

TEST_F(TransitionModeTest, CrossfadeProgressFollowsTheClock) {
    struct Case {
        int32_t duration;
        uint32_t elapsed;
        int level;  // -1: the progress has reached 255 and nothing is drawn
    } const cases[] = {
        {1000, 0, 0},           {1000, 1, 0},   {1000, 500, 127},
        {1000, 999, 254},       {1000, 1000, -1}, {1000, 20000000, -1},  // late frame: 20000000 x 255 exceeds 32 bits
        {100000000, 50000000, 127},  // the product exceeds 32 bits
        {0, 0, -1},             {-5, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " elapsed " << c.elapsed);
        TearDown();
        SetUp();
        Start(0, c.duration);
        platform::SetClock(100000);
        Frame();  // step 0 and step 1 at elapsed 0
        if (c.elapsed != 0) {
            platform::AdvanceClock(c.elapsed);
            Frame();
        }
        if (c.level < 0) {
            EXPECT_EQ(engine->fadeLevel, 255);
            EXPECT_EQ(engine->modeStep, 2);
            // Nothing was drawn: the back surface holds the copy of the old scene.
            EXPECT_EQ(Rgb(Slot(64), 400, 300), kOld);
        } else {
            EXPECT_EQ(engine->fadeLevel, c.level);
            EXPECT_EQ(engine->modeStep, 1);
            // Level 0 draws nothing: the copy of the old scene shows.
            EXPECT_EQ(Rgb(Slot(64), 400, 300), c.level == 0 ? kOld : Mix(kOld, kNew, c.level));
            EXPECT_EQ(Rgb(Slot(64), 0, 599), Rgb(Slot(64), 400, 300));
        }
        EXPECT_EQ(Rgb(Slot(0), 400, 300), kOld);
    }
}

TEST_F(TransitionModeTest, EndingPutsTheNewPictureInSlotZeroAndResumesTheScript) {
    tooling::AssembleResult first = tooling::AssembleScript("Transition 0, 1000");
    ASSERT_TRUE(first.ok);
    Start(0, 1000);
    const int32_t resume = engine->ScriptOffset(engine->scriptIp);
    EXPECT_EQ(resume, static_cast<int32_t>(first.bytes.size()));
    engine->windowRedrawPending = 1;
    Frame();
    platform::AdvanceClock(1000);
    Frame();  // progress 255: nothing drawn, step 2 next
    EXPECT_EQ(manager->mode, GameMode::Transition);
    EXPECT_NE(Slot(1), nullptr);
    Frame();  // the final picture
    EXPECT_EQ(Rgb(Slot(0), 400, 300), kNew);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kNew);
    EXPECT_EQ(Slot(1), nullptr);
    EXPECT_EQ(Slot(31), nullptr);
    EXPECT_EQ(manager->mode, GameMode::Transition);
    Frame();  // hand back
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(engine->windowRedrawPending, 0);
    EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), resume);
}

// Ctrl, the skip-effects setting and the skip mode end the transition in the
// first frame with nothing drawn; the next frame shows the final picture.
TEST_F(TransitionModeTest, SkipInputsEndAtOnce) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        Start(0, 5000);
        if (which == 0) gInputState->ctrlHeld = 1;
        if (which == 1) engine->skipEffects = 1;
        if (which == 2) engine->skipMode = 1;
        Frame();
        EXPECT_EQ(engine->modeStep, 2);
        EXPECT_EQ(engine->fadeLevel, 255);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), kOld);
        Frame();
        EXPECT_EQ(Rgb(Slot(0), 400, 300), kNew);
        EXPECT_EQ(Slot(1), nullptr);
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
    }
}

TEST_F(TransitionModeTest, FinalPictureByType) {
    // The back surface holds a marker that no picture has, so a copy of the
    // last frame drawn (none: the duration is 0) shows as the marker. With
    // the window kept through the transition the first frame leaves slot 64
    // alone (without it, it copies the old scene there).
    constexpr uint32_t kMarker = 0x5A0F77;
    struct Case {
        int type;
        uint32_t scene;  // slot 0 at the end
    } const cases[] = {
        {3, kOld},       // slot 0 keeps the old scene
        {2, kMarker},    // slot 0 gets the last frame drawn (slot 64)
        {34, kMarker},
        {60, kNew},      // slot 0 gets the next picture
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TearDown();
        SetUp();
        Slot(64)->FillRect(0, 0, 800, 600, static_cast<int>(kMarker));
        engine->windowDuringTransition = 1;
        Start(c.type, 0);
        FinishFrames();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(Rgb(Slot(0), 400, 300), c.scene);
        EXPECT_EQ(Slot(1), nullptr);
    }
}

TEST_F(TransitionModeTest, RuleMaskLoadedForMaskTypesAndFreedAtTheEnd) {
    WritePicture("bmp/mask06.bmp", 800, 600, 0x000040);
    WritePicture("bmp/mask30.bmp", 800, 600, 0x000080);
    struct Case {
        int type;
        uint32_t rule;  // 0: the previous rule picture stays
    } const cases[] = {{45, 0x000040}, {69, 0x000080}, {60, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The previous rule picture is 8x8; a new one is the 800x600 mask.
        // (The old picture is freed, so its address may come back: compare
        // the pictures, not the pointers.)
        Image* previous = new Image();
        previous->Create(nullptr, 8, 8, 32);
        previous->FillRect(0, 0, 8, 8, 0x0000FF);
        gRuleImage = previous;
        Start(c.type, 1000);
        Frame();
        ASSERT_NE(gRuleImage, nullptr);
        if (c.rule) {
            EXPECT_EQ(gRuleImage->Width(), 800);
            EXPECT_EQ(Rgb(gRuleImage, 400, 300), c.rule);
        } else {
            EXPECT_EQ(gRuleImage->Width(), 8);
            EXPECT_EQ(Rgb(gRuleImage, 4, 4), 0x0000FFu);
        }
        engine->skipEffects = 1;
        FinishFrames();
        engine->skipEffects = 0;
        EXPECT_EQ(gRuleImage, nullptr);
        // Put layer 1 back for the next case.
        Image* next = new Image();
        next->Create(nullptr, 800, 600, 32);
        next->FillRect(0, 0, 800, 600, static_cast<int>(kNew));
        ReplaceImageSlot(1, next);
    }
}

// The rule picture is found in the game folder's bmp folder after a script
// file was read from the script folder: relative picture names start at the
// current directory, not at the folder of the last file read.
TEST_F(TransitionModeTest, RuleWipeFromAScriptFileUsesTheGameFoldersMask) {
    tooling::BmpPicture mask;
    mask.width = 800;
    mask.height = 600;
    mask.bitCount = 24;
    mask.pixels.assign(800 * 600, 0);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 400; ++x) mask.pixels[size_t(y) * 800 + x] = 0x0000FF;  // changes first
    auto maskBytes = tooling::EncodeBmp(mask);
    game.Write("bmp/mask06.bmp", std::string_view(reinterpret_cast<const char*>(maskBytes.data()), maskBytes.size()));
    tooling::AssembleResult script = tooling::AssembleScript("Transition 45, 1000\nEndScript\n");
    ASSERT_TRUE(script.ok) << script.error;
    auto stored = ScriptFile::Complemented(script.bytes);
    game.Write("script/wipe.s", std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()));

    ASSERT_NE(engine->LoadScript("wipe.s"), nullptr);
    manager->mode = GameMode::RunScript;
    engine->StepScript();
    ASSERT_EQ(manager->mode, GameMode::Transition);
    Frame();
    platform::AdvanceClock(500);
    Frame();
    // Half-way: the half whose rule value is 255 has its full weight of 255
    // (each byte current + ((next - current) x 255 >> 8), arithmetic shift),
    // the half at 0 still shows the scene being left.
    uint32_t full = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int a = int(kOld >> shift & 0xFF), b = int(kNew >> shift & 0xFF);
        full |= uint32_t(a + (((b - a) * 255) >> 8)) << shift;
    }
    EXPECT_EQ(full, 0x1E95F9u);
    EXPECT_EQ(Rgb(Slot(64), 100, 300), full);
    EXPECT_EQ(Rgb(Slot(64), 700, 300), kOld);
}

TEST_F(TransitionModeTest, LetterboxBarsArePartOfTheNewPicture) {
    engine->windowStyle = 2;
    Start(0, 1000);
    Frame();
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 50), Mix(kOld, 0, 127));
    EXPECT_EQ(Rgb(Slot(64), 400, 300), Mix(kOld, kNew, 127));
    EXPECT_EQ(Rgb(Slot(64), 400, 500), Mix(kOld, 0, 127));
}

// With the window kept over the transition both pictures carry it; at the
// end slot 0 gets the new picture without it and the back surface keeps the
// last frame with it.
TEST_F(TransitionModeTest, KeptWindowDrawnOnBothPicturesNotOnTheFinalScene) {
    constexpr uint32_t kWindow = 0x102030;
    Image* base = new Image();
    base->Create(nullptr, 800, 120, 32);
    base->FillRect(0, 0, 800, 120, static_cast<int>(0xFF000000u | kWindow));
    delete gWindowBaseImage;
    gWindowBaseImage = base;
    gSystemData.windowTransparency = 0;
    engine->windowDuringTransition = 1;
    Start(0, 1000);
    Frame();
    EXPECT_EQ(Rgb(Slot(0), 400, 550), kWindow);
    EXPECT_EQ(Rgb(Slot(1), 400, 550), kWindow);
    EXPECT_EQ(Rgb(Slot(31), 400, 550), kNew);
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 550), Mix(kWindow, kWindow, 127));
    EXPECT_EQ(Rgb(Slot(64), 400, 300), Mix(kOld, kNew, 127));
    platform::AdvanceClock(500);
    FinishFrames();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(Rgb(Slot(0), 400, 550), kNew);
    EXPECT_EQ(Rgb(Slot(0), 400, 300), kNew);
    EXPECT_EQ(Rgb(Slot(64), 400, 550), Mix(kWindow, kWindow, 127));
    EXPECT_EQ(Slot(1), nullptr);
    EXPECT_EQ(Slot(31), nullptr);
}

// The kept window's parts, each a picture of its own colour, land at their
// places on both pictures: the button bar at (720, 442), the name plate at
// (3, 442), the notebook button at (728, 400) from its style's cell, and the
// area and day cells chosen by the area index and the day.
TEST_F(TransitionModeTest, KeptWindowPartsAtTheirPlaces) {
    constexpr uint32_t kBar = 0x203040, kPlate = 0x405020, kNote = 0x60A0E0, kNote10 = 0xE0A060;
    constexpr uint32_t kAreaBase = 0x102010, kMark = 0x701070;
    auto picture = [](int w, int h, const std::function<uint32_t(int, int)>& paint) {
        Image* image = new Image();
        image->Create(nullptr, w, h, 32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t v = paint(x, y);
                std::memcpy(image->PixelAddress(x, y), &v, 4);
            }
        return image;
    };
    auto solid = [&](int w, int h, uint32_t rgb) {
        return picture(w, h, [rgb](int, int) { return 0xFF000000u | rgb; });
    };
    // A cell sheet whose cell (column, row) is 0xC0 column row.
    auto cells = [&](int w, int h, int cw, int ch) {
        return picture(w, h, [cw, ch](int x, int y) { return 0xFFC00000u | uint32_t(x / cw) << 8 | uint32_t(y / ch); });
    };
    auto replace = [](Image*& global, Image* image) {
        delete global;
        global = image;
    };
    replace(gButtonBarImage, solid(40, 20, kBar));
    replace(gNamePlateBaseImage, solid(50, 20, kPlate));
    replace(gWindowPartsImage, picture(600, 62, [](int x, int) {
                return x >= 472 && x < 536 ? 0xFF000000u | kNote : x >= 408 && x < 472 ? 0xFF000000u | kNote10 : 0u;
            }));
    replace(gAreaPlateBaseImage, solid(300, 80, kAreaBase));
    replace(gAreaPlateMarkImage, solid(2, 2, kMark));
    replace(gAreaCellsImage, cells(380, 160, 190, 16));
    replace(gDayCellsImage, cells(288, 280, 144, 28));
    gSystemData.windowTransparency = 0;
    engine->windowDuringTransition = 1;
    engine->speakerIndex = 2;
    engine->backgroundShown = 1;
    engine->day = 12;        // day cell (1, 1)
    engine->areaIndex = 13;  // area cell (1, 3)
    for (int style : {0, 10}) {
        SCOPED_TRACE(style);
        engine->windowStyle = style;
        gImageSlots[0]->FillRect(0, 0, 800, 600, static_cast<int>(kOld));
        Image* next = new Image();
        next->Create(nullptr, 800, 600, 32);
        next->FillRect(0, 0, 800, 600, static_cast<int>(kNew));
        ReplaceImageSlot(1, next);
        Start(0, 1000);
        Frame();  // step 0 draws the kept window onto both pictures
        for (int slot : {0, 1}) {
            SCOPED_TRACE(slot);
            const uint32_t scene = slot == 0 ? kOld : kNew;
            EXPECT_EQ(Rgb(Slot(slot), 720, 442), kBar);
            EXPECT_EQ(Rgb(Slot(slot), 759, 461), kBar);
            EXPECT_EQ(Rgb(Slot(slot), 719, 442), scene);
            EXPECT_EQ(Rgb(Slot(slot), 760, 461), style == 10 ? kNote10 : kNote) << "the button under the bar";
            EXPECT_EQ(Rgb(Slot(slot), 3, 442), kPlate);
            EXPECT_EQ(Rgb(Slot(slot), 2, 442), scene);
            EXPECT_EQ(Rgb(Slot(slot), 728, 400), style == 10 ? kNote10 : kNote);
            EXPECT_EQ(Rgb(Slot(slot), 791, 461), style == 10 ? kNote10 : kNote);
            EXPECT_EQ(Rgb(Slot(slot), 727, 400), scene);
            EXPECT_EQ(Rgb(Slot(slot), 0, 0), kAreaBase);
            EXPECT_EQ(Rgb(Slot(slot), 10, 42), kMark);
            EXPECT_EQ(Rgb(Slot(slot), 11, 43), kMark);
            EXPECT_EQ(Rgb(Slot(slot), 10, 44), 0xC00103u) << "area 13";
            EXPECT_EQ(Rgb(Slot(slot), 199, 59), 0xC00103u);
            EXPECT_EQ(Rgb(Slot(slot), 200, 59), kAreaBase);
            EXPECT_EQ(Rgb(Slot(slot), 36, 10), 0xC00101u) << "day 12";
            EXPECT_EQ(Rgb(Slot(slot), 179, 37), 0xC00101u);
        }
        platform::AdvanceClock(1000);
        FinishFrames();
        ASSERT_EQ(manager->mode, GameMode::RunScript);
    }
}

}  // namespace

namespace {

// The end of a transition in the full-screen style while the window is to
// be redrawn: slot 0 becomes the window copy with the page base over it;
// the back surface keeps the last frame drawn. Without a window copy only
// the base is drawn.
TEST_F(TransitionModeTest, FullScreenEndRedrawsThePageOverTheWindowCopy) {
    constexpr uint32_t kCopy = 0x3C5A78;
    constexpr uint32_t kPage = 0x0F1E2D;
    for (bool withCopy : {true, false}) {
        SCOPED_TRACE(withCopy);
        TearDown();
        SetUp();
        Image* base = new Image();
        base->Create(nullptr, 800, 120, 32);
        base->FillRect(0, 0, 800, 120, static_cast<int>(0xFF000000u | kPage));
        delete gWindowBaseImage;
        gWindowBaseImage = base;
        delete gWindowCopyImage;
        gWindowCopyImage = nullptr;
        if (withCopy) {
            gWindowCopyImage = new Image();
            gWindowCopyImage->Create(nullptr, 800, 600, 32);
            gWindowCopyImage->FillRect(0, 0, 800, 600, static_cast<int>(kCopy));
        }
        gSystemData.windowTransparency = 0;
        engine->windowStyle = 1;
        engine->windowRedrawPending = 1;
        gRuleImage = new Image();
        Start(0, 1000);
        Frame();
        platform::AdvanceClock(500);
        Frame();
        const uint32_t last = Mix(kOld, kNew, 127);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), last);
        platform::AdvanceClock(500);
        Frame();  // progress 255
        Frame();  // the final picture
        EXPECT_EQ(Rgb(Slot(0), 400, 60), kPage);
        EXPECT_EQ(Rgb(Slot(0), 400, 300), withCopy ? kCopy : kOld);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), last);
        EXPECT_EQ(Rgb(Slot(64), 400, 60), last);
        EXPECT_EQ(gRuleImage, nullptr);
        EXPECT_EQ(Slot(1), nullptr);
        EXPECT_EQ(engine->windowRedrawPending, 1);
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(engine->windowRedrawPending, 0);
    }
}

// A rule-wipe type whose mask file is missing leaves an empty rule picture:
// the wipe draws nothing and the transition still ends on the new picture.
TEST_F(TransitionModeTest, MissingMaskDrawsNothingAndEnds) {
    Start(45, 1000);
    Frame();
    ASSERT_NE(gRuleImage, nullptr);
    EXPECT_EQ(gRuleImage->Width(), 0);
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kOld);
    platform::AdvanceClock(500);
    FinishFrames();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(Rgb(Slot(0), 400, 300), kNew);
    EXPECT_EQ(gRuleImage, nullptr);
}

}  // namespace
