// The timed wait, the picture pan, the colour fade, the crossfade under the
// window and the hold, each started from an assembled script and run through
// the frame on the headless clock: views at sample times for every easing,
// the fade modes' pixels, the ends by time, duration and skip inputs, and
// what each mode leaves in the slots.

#include <cstdint>
#include <cstring>

#include "tests/support/ChannelMix.h"
#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kOld = 0xC86432;       // slot 0, the scene
constexpr uint32_t kNew = 0x1E96FA;       // slot 1, layer 1
constexpr uint32_t kPrevious = 0x0A0B0C;  // the back surface before the mode
constexpr int kPanSlot = 5;

uint32_t MapChannels(uint32_t a, uint32_t b, uint32_t (*f)(uint32_t, uint32_t)) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) out |= f((a >> shift) & 0xFF, (b >> shift) & 0xFF) << shift;
    return out;
}
uint32_t Limit(uint32_t v) { return v > 255 ? 255 : v; }

// The table crossfade at progress p: the next pixel weighs p, the current one 256 - p.
uint32_t TableFade(uint32_t current, uint32_t next, uint32_t p) {
    static uint32_t q;
    q = p;
    return MapChannels(current, next, [](uint32_t c, uint32_t n) { return Limit((n * q >> 8) + (c * (256 - q) >> 8)); });
}

Image* Solid(int w, int h, uint32_t colour) {
    Image* image = new Image();
    image->Create(nullptr, w, h, 32);
    image->FillRect(0, 0, w, h, static_cast<int>(colour));
    return image;
}

// A picture whose pixel (x, y) holds x << 10 | y, so a pixel of a copy
// tells where in the picture it came from.
Image* Coordinates(int w, int h) {
    Image* image = new Image();
    image->Create(nullptr, w, h, 32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t v = uint32_t(x) << 10 | uint32_t(y);
            std::memcpy(image->PixelAddress(x, y), &v, 4);
        }
    return image;
}
int ViewX(uint32_t pixel) { return static_cast<int>(pixel >> 10); }
int ViewY(uint32_t pixel) { return static_cast<int>(pixel & 0x3FF); }

class ModeTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        Slot(0)->FillRect(0, 0, 800, 600, static_cast<int>(kOld));
        Slot(64)->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
        ReplaceImageSlot(1, Solid(800, 600, kNew));
    }
    // Runs the instruction; the mode it starts must be the given one.
    void Start(const std::string& instruction, GameMode mode) {
        Run(instruction);
        ASSERT_EQ(manager->mode, mode);
    }
    // One frame of the running game: the mode's handler and the pacing.
    void Frame() { manager->Frame(); }
    // Frames until the script mode is back (at most 10); the count.
    int FramesToScript() {
        int n = 0;
        while (manager->mode != GameMode::RunScript && n < 10) {
            Frame();
            ++n;
        }
        return n;
    }
    static Image* Slot(int i) { return gImageSlots[i]; }
};

// ---- Timed wait

TEST_F(ModeTest, WaitEndsInTheFirstFrameAtOrAfterItsDuration) {
    struct Case {
        int32_t duration;
        uint32_t lastWaiting;  // elapsed of the last frame that still waits; 0: none
    } const cases[] = {{1000, 999}, {1, 0}, {0, 0}, {-5, 0}, {100000000, 99999999}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        TearDown();
        SetUp();
        Start("Wait " + std::to_string(c.duration), GameMode::TimedWait);
        const int32_t resume = engine->ScriptOffset(engine->scriptIp);
        Frame();  // step 0: the clock starts
        if (c.lastWaiting) {
            platform::AdvanceClock(c.lastWaiting);
            Frame();
            EXPECT_EQ(manager->mode, GameMode::TimedWait);
            platform::AdvanceClock(1);
        } else {
            platform::AdvanceClock(1);
        }
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(engine->modeStep, 0);
        EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), resume);
    }
}

TEST_F(ModeTest, WaitClearsTheTypedTextAndEndsWithEachSkipInput) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        delete gTextLayerImage;
        gTextLayerImage = Solid(800, 120, 0x445566);
        delete gTextLayerTemplate;
        gTextLayerTemplate = Solid(800, 120, 0x000001);
        Start("Wait 5000", GameMode::TimedWait);
        Frame();
        EXPECT_EQ(Rgb(gTextLayerImage, 400, 60), 0x000001u);
        EXPECT_EQ(manager->mode, GameMode::TimedWait);
        if (which == 0) gInputState->ctrlHeld = 1;
        if (which == 1) engine->skipEffects = 1;
        if (which == 2) engine->skipMode = 1;
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
    }
}

// ---- Picture pan

class PanTest : public ModeTest {
protected:
    void SetUp() override {
        ModeTest::SetUp();
        ReplaceImageSlot(kPanSlot, Coordinates(1600, 1200));
    }
    // PanPicture slot, easing, fade mode, from x, from y, to x, to y, duration.
    void StartPan(int easing, int fadeMode, int fx, int fy, int tx, int ty, int32_t duration, int slot = kPanSlot) {
        Start("PanPicture " + std::to_string(slot) + ", " + std::to_string(easing) + ", " + std::to_string(fadeMode) +
                  ", " + std::to_string(fx) + ", " + std::to_string(fy) + ", " + std::to_string(tx) + ", " +
                  std::to_string(ty) + ", " + std::to_string(duration),
              GameMode::PicturePan);
    }
    // The view shown in the back surface after a frame at the elapsed time.
    uint32_t FrameAt(uint32_t elapsed) {
        platform::SetClock(start_ + elapsed);
        Frame();
        return Rgb(Slot(64), 0, 0);
    }
    uint32_t start_ = 100000;
};

TEST_F(PanTest, LinearViewFollowsTheClockAndTheFinalViewBecomesTheScene) {
    StartPan(0, 0, 0, 0, 800, 0, 2000);
    const int32_t resume = engine->ScriptOffset(engine->scriptIp);
    platform::SetClock(start_);
    struct Sample {
        uint32_t elapsed;
        int x;
    } const samples[] = {{0, 0}, {1, 0}, {1000, 400}, {1999, 799}};
    for (const Sample& s : samples) {
        const uint32_t view = FrameAt(s.elapsed);
        EXPECT_EQ(ViewX(view), s.x) << s.elapsed;
        EXPECT_EQ(ViewY(view), 0);
        EXPECT_EQ(Rgb(Slot(64), 799, 599), uint32_t(s.x + 799) << 10 | 599u);
        EXPECT_EQ(Rgb(Slot(0), 400, 300), kOld);
    }
    FrameAt(2000);  // progress 255: nothing drawn
    EXPECT_EQ(ViewX(Rgb(Slot(64), 0, 0)), 799);
    EXPECT_EQ(engine->fadeLevel, 255);
    EXPECT_EQ(manager->mode, GameMode::PicturePan);
    Frame();  // the final view, into the back surface and the scene
    EXPECT_EQ(Rgb(Slot(64), 0, 0), 800u << 10);
    EXPECT_EQ(Rgb(Slot(0), 0, 0), 800u << 10);
    EXPECT_EQ(Rgb(Slot(0), 799, 599), 1599u << 10 | 599u);
    EXPECT_EQ(Slot(kPanSlot), nullptr);
    EXPECT_EQ(manager->mode, GameMode::PicturePan);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);
    EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), resume);
}

TEST_F(PanTest, ViewAtSampleTimesForEveryEasing) {
    // Over 900 ms the angle a is elapsed / 10 degrees. -1: the frame draws
    // nothing (the back surface keeps the previous pixels).
    struct Case {
        int easing, from, to;
        uint32_t elapsed;
        int x;
    } const cases[] = {
        {0, 800, 0, 450, 400},   {0, 800, 0, 225, 600},   {0, 0, 3, 450, 1},  // integer steps toward the end
        {1, 0, 400, 300, 200},   {1, 0, 400, 600, 346},   {1, 400, 0, 600, 53},
        {2, 0, 400, 0, 400},     {2, 0, 400, 600, 200},   // starts at the end, moves back
        {3, 0, 400, 9, -1},      {3, 0, 400, 300, 296},   // log10(9 x 0.5 + 1) = 0.7404
        {4, 0, 400, 9, -1},      {4, 0, 400, 300, 377},   {4, 0, 400, 600, 296},
        {5, 0, 400, 300, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "easing " << c.easing << " from " << c.from << " at " << c.elapsed);
        TearDown();
        SetUp();
        StartPan(c.easing, 0, c.from, 20, c.to, 20, 900);
        FrameAt(0);  // the pan's clock starts
        if (c.x < 0) Slot(64)->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
        const uint32_t view = FrameAt(c.elapsed);
        if (c.x < 0) {
            EXPECT_EQ(view, kPrevious);
        } else {
            EXPECT_EQ(ViewX(view), c.x);
            EXPECT_EQ(ViewY(view), 20);
        }
        EXPECT_EQ(manager->mode, GameMode::PicturePan);
    }
}

// Easing 2 from (0, 0) to (400, 0) ends on the end position all the same.
TEST_F(PanTest, ReversedEasingEndsOnTheEndPosition) {
    StartPan(2, 0, 0, 0, 400, 0, 900);
    FrameAt(0);
    EXPECT_EQ(ViewX(Rgb(Slot(64), 0, 0)), 400);
    EXPECT_EQ(ViewX(FrameAt(800)), 69);  // sine(170) = 0.1736
    FrameAt(900);
    FramesToScript();
    EXPECT_EQ(ViewX(Rgb(Slot(0), 0, 0)), 400);
    EXPECT_EQ(ViewX(Rgb(Slot(64), 0, 0)), 400);
}

TEST_F(PanTest, FadeModesBlendTheViewAndChooseTheFinalPicture) {
    constexpr uint32_t kPan = 0x50A0F0;
    struct Case {
        int fadeMode;
        uint32_t first;   // the back surface after the first frame (progress 0)
        uint32_t middle;  // after the frame at 500 of 1000 ms (progress 127)
        uint32_t scene;   // slot 0 at the end
        uint32_t back;    // the back surface at the end
    };
    const uint32_t over3First = TableFade(kPrevious, kPan, 255);
    const uint32_t over3Middle = TableFade(over3First, kPan, 128);
    const Case cases[] = {
        {0, kPan, kPan, kPan, kPan},
        {1, kPrevious, TableFade(kOld, kPan, 127), kPan, kPan},  // progress 0 draws nothing
        {2, TableFade(kOld, kPan, 255), TableFade(kOld, kPan, 128), kOld, kOld},
        {3, over3First, over3Middle, over3Middle, over3Middle},  // over the back surface as it stands
        {4, kPrevious, kPrevious, kPan, kPan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fadeMode);
        TearDown();
        SetUp();
        ReplaceImageSlot(kPanSlot, Solid(1000, 700, kPan));
        StartPan(0, c.fadeMode, 0, 0, 200, 100, 1000);
        platform::SetClock(start_);
        EXPECT_EQ(FrameAt(0), c.first);
        EXPECT_EQ(FrameAt(500), c.middle);
        FrameAt(1000);
        FramesToScript();
        EXPECT_EQ(Rgb(Slot(0), 400, 300), c.scene);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), c.back);
        EXPECT_EQ(Slot(kPanSlot), nullptr);
    }
}

// Fade mode 3 blends the view with the sine easings as with the others.
TEST_F(PanTest, BlendOverTheBackSurfaceWithASineEasing) {
    constexpr uint32_t kPan = 0x50A0F0;
    ReplaceImageSlot(kPanSlot, Solid(1000, 700, kPan));
    StartPan(1, 3, 0, 0, 200, 100, 1000);
    EXPECT_EQ(FrameAt(0), TableFade(kPrevious, kPan, 255));
}

// Ctrl and the skip-effects setting end the pan at once; the skip mode does not.
TEST_F(PanTest, SkipInputs) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        if (which == 0) gInputState->ctrlHeld = 1;
        if (which == 1) engine->skipEffects = 1;
        if (which == 2) engine->skipMode = 1;
        StartPan(0, 0, 0, 0, 800, 0, 2000);
        Slot(64)->FillRect(0, 0, 800, 600, static_cast<int>(kPrevious));
        const uint32_t view = FrameAt(0);
        if (which == 2) {
            EXPECT_EQ(ViewX(FrameAt(1000)), 400);
            EXPECT_EQ(engine->modeStep, 1);
        } else {
            EXPECT_EQ(view, kPrevious);
            EXPECT_EQ(engine->modeStep, 2);
            Frame();
            EXPECT_EQ(ViewX(Rgb(Slot(0), 0, 0)), 800);
        }
    }
}

// A duration of 0 or below ends at once; a slot the pan may not free, or one
// without a picture, hands back to the script with nothing drawn or deleted.
TEST_F(PanTest, BadDurationsAndSlots) {
    for (int32_t duration : {0, -1, -2147483647}) {
        SCOPED_TRACE(duration);
        TearDown();
        SetUp();
        StartPan(0, 0, 0, 0, 800, 0, duration);
        EXPECT_EQ(FrameAt(0), kPrevious);
        EXPECT_EQ(engine->modeStep, 2);
        EXPECT_EQ(FramesToScript(), 2);
        EXPECT_EQ(ViewX(Rgb(Slot(0), 0, 0)), 800);
    }
    for (int slot : {0, 7, 64, 65, 66, 200}) {
        SCOPED_TRACE(slot);
        TearDown();
        SetUp();
        ReplaceImageSlot(65, Solid(800, 600, 0x111111));
        ReplaceImageSlot(66, Solid(800, 600, 0x222222));
        StartPan(0, 0, 0, 0, 800, 0, 1000, slot);
        Frame();
        EXPECT_EQ(manager->mode, GameMode::RunScript);
        EXPECT_EQ(engine->modeStep, 0);
        for (int kept : {0, 64, 65, 66, kPanSlot}) EXPECT_NE(Slot(kept), nullptr) << kept;
        EXPECT_EQ(Rgb(Slot(64), 0, 0), kPrevious);
    }
}

// ---- Colour fade

TEST_F(ModeTest, ColourFadeCrossfadesToTheTintedSceneAndKeepsIt) {
    struct Case {
        int alpha;
        uint32_t target;  // slot 1 after step 0: the scene with the colour over it
    } const cases[] = {
        {0, kOld},
        {255, Mix(kOld, 0x204080, 255)},  // 0x1F3F7F: weight 255 against 0
        {128, Mix(kOld, 0x204080, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alpha);
        TearDown();
        SetUp();
        Start("ColourFade 3, 1000, " + std::to_string(c.alpha) + ", 32, 64, 128", GameMode::ColourFade);
        EXPECT_EQ(engine->currentSlot, 3);
        EXPECT_EQ(engine->fadeColour, uint32_t(c.alpha) << 24 | 0x204080u);
        Frame();  // step 0 draws nothing
        EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
        EXPECT_EQ(Rgb(Slot(1), 400, 300), c.target);
        platform::AdvanceClock(500);
        Frame();
        EXPECT_EQ(engine->fadeLevel, 127);
        EXPECT_EQ(Rgb(Slot(64), 400, 300), Mix(kOld, c.target, 127));
        platform::AdvanceClock(500);
        Frame();  // the end: the target on screen
        EXPECT_EQ(Rgb(Slot(64), 400, 300), c.target);
        EXPECT_EQ(FramesToScript(), 2);
        EXPECT_EQ(Rgb(Slot(0), 400, 300), c.target);
        EXPECT_EQ(Rgb(Slot(65), 400, 300), c.target);
        EXPECT_EQ(Slot(1), nullptr);
    }
}

// Slot 65 is made when the script made none, so later flashes keep the colour.
TEST_F(ModeTest, ColourFadeMakesTheCleanBackgroundCopy) {
    DeleteImageSlot(65);
    Start("ColourFade 0, 0, 255, 0, 0, 255", GameMode::ColourFade);
    EXPECT_EQ(FramesToScript(), 4);
    ASSERT_NE(Slot(65), nullptr);
    EXPECT_EQ(Rgb(Slot(65), 799, 599), 0x0000FEu);
    EXPECT_EQ(Rgb(Slot(0), 0, 0), 0x0000FEu);
}

TEST_F(ModeTest, ColourFadeSkipInputs) {
    for (int which = 0; which < 3; ++which) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        Start("ColourFade 0, 1000, 255, 255, 255, 255", GameMode::ColourFade);
        Frame();
        if (which == 0) gInputState->ctrlHeld = 1;
        if (which == 1) engine->skipEffects = 1;
        if (which == 2) engine->skipMode = 1;
        platform::AdvanceClock(500);
        Frame();
        EXPECT_EQ(Rgb(Slot(64), 400, 300), which == 2 ? Mix(kOld, 0xFEFEFE, 127) : 0xFEFEFEu);
        EXPECT_EQ(engine->modeStep, which == 2 ? 1 : 2);
    }
}

// ---- Crossfade under the window (instruction 74)

class CrossfadeTest : public ModeTest {
protected:
    static constexpr uint32_t kCharacter = 0x802040;
    void SetUp() override {
        ModeTest::SetUp();
        delete gWindowBaseImage;
        gWindowBaseImage = Solid(800, 120, 0xFF000000u);
        delete gWindowCopyImage;
        gWindowCopyImage = nullptr;
        ReplaceImageSlot(2, Solid(100, 100, 0xFF000000u | kCharacter));
        delete gCharacterImages[2];
        gCharacterImages[2] = Solid(100, 100, 0xFF000000u | kCharacter);
    }
    // The character in slot 2 centred at x 400, top 100, drawn onto layer 1
    // by both instructions.
    void StartCrossfade(int32_t duration) {
        Start("DrawCharacter 2, 0, 400, 100\nCrossfadeImage 2, 0, " + std::to_string(duration),
              GameMode::CrossfadeUnderWindow);
    }
};

TEST_F(CrossfadeTest, StripFirstThenTheWholeScreenFades) {
    StartCrossfade(1000);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    EXPECT_EQ(Rgb(Slot(1), 400, 150), kCharacter);
    Frame();
    ASSERT_NE(gWindowCopyImage, nullptr);
    // The strip under the window shows the new picture at once; progress 0
    // draws nothing elsewhere.
    EXPECT_EQ(Rgb(Slot(64), 400, 550), kNew);
    EXPECT_EQ(Rgb(Slot(64), 400, 479), kPrevious);
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(Rgb(Slot(64), 400, 300), Mix(kOld, kNew, 127));
    EXPECT_EQ(Rgb(Slot(64), 400, 150), Mix(kOld, kCharacter, 127));
    EXPECT_EQ(Rgb(Slot(64), 400, 550), Mix(kOld, kNew, 127));
    platform::AdvanceClock(500);
    Frame();
    EXPECT_EQ(engine->fadeLevel, 255);
    EXPECT_EQ(FramesToScript(), 2);
    EXPECT_EQ(Rgb(Slot(0), 400, 150), kCharacter);
    EXPECT_EQ(Rgb(Slot(0), 400, 300), kNew);
    EXPECT_EQ(Rgb(Slot(64), 400, 150), kCharacter);
    // Layer 1 and the window copy stay.
    EXPECT_NE(Slot(1), nullptr);
    EXPECT_EQ(Rgb(gWindowCopyImage, 400, 150), kCharacter);
}

TEST_F(CrossfadeTest, EndsAtOnceWithCtrlSkipEffectsOrNoDuration) {
    struct Case {
        int32_t duration;
        int which;  // 0 none, 1 Ctrl, 2 skip effects, 3 skip mode (ignored)
        bool ends;
    } const cases[] = {{5000, 1, true}, {5000, 2, true}, {5000, 3, false}, {0, 0, true}, {-3, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.which);
        TearDown();
        SetUp();
        if (c.which == 1) gInputState->ctrlHeld = 1;
        if (c.which == 2) engine->skipEffects = 1;
        if (c.which == 3) engine->skipMode = 1;
        StartCrossfade(c.duration);
        Frame();
        EXPECT_EQ(engine->modeStep, c.ends ? 2 : 1);
    }
}

TEST_F(CrossfadeTest, MissingLayerOneHandsBackAtOnce) {
    StartCrossfade(1000);
    DeleteImageSlot(1);
    Frame();
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(gWindowCopyImage, nullptr);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
}

// ---- Hold

// Nothing leaves the hold: the script stays after the instruction however
// long the frames run and whatever the player presses.
TEST_F(ModeTest, HoldNeverHandsBack) {
    Start("Hold 4, 9, 1234", GameMode::Hold);
    EXPECT_EQ(engine->currentSlot, 4);
    EXPECT_EQ(engine->effectType, 9);
    EXPECT_EQ(engine->effectDuration, 1234);
    const int32_t at = engine->ScriptOffset(engine->scriptIp);
    for (int i = 0; i < 50; ++i) {
        gInputState->click = 1;
        gInputState->ctrlHeld = 1;
        platform::AdvanceClock(100);
        Frame();
    }
    EXPECT_EQ(manager->mode, GameMode::Hold);
    EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), at);
    EXPECT_EQ(Rgb(Slot(64), 400, 300), kPrevious);
}

}  // namespace
