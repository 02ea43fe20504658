// Icon slots through assembled scripts and the window pass: the appearing
// and shown phases of the effect codes drawn from a sheet of coloured
// cells, the ending, the frame-animated levels and the swing's work picture.

#include <string>

#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kScene = 0x202020;
constexpr uint32_t kA = 0xC03030, kB = 0x30C030, kC = 0x3030C0, kRing = 0x808000, kSymbol = 0x008080,
                   kElement = 0x800080, kFrame50 = 0xF0E0D0, kDrift = 0x406080;
constexpr uint32_t kBanner[3] = {0xA00000, 0x00A000, 0x0000A0};

// An opaque cell (alpha 255) blended at a level over the scene: the slot-6
// weights a' x L >> 8 and 255 minus it.
uint32_t AtLevel(uint32_t colour, uint32_t level) {
    if (level >= 255) return colour;
    const uint32_t ws = 256 * level >> 8, wd = 255 - (256 * level >> 8);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((((colour >> shift) & 0xFF) * ws >> 8) + (((kScene >> shift) & 0xFF) * wd >> 8)) << shift;
    return out;
}

class IconSlotTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        tooling::BmpPicture sheet;
        sheet.width = 400;
        sheet.height = 530;
        sheet.bitCount = 32;
        sheet.pixels.assign(400 * 530, 0);
        auto fill = [&](int x, int y, int w, int h, uint32_t c) {
            for (int j = y; j < y + h; ++j)
                for (int i = x; i < x + w; ++i) sheet.pixels[j * 400 + i] = 0xFF000000u | c;
        };
        fill(0, 0, 58, 58, kA);
        fill(58, 0, 58, 58, kB);
        fill(58, 58, 58, 58, kC);
        fill(0, 116, 116, 116, kRing);
        fill(116, 0, 58, 58, kSymbol);
        fill(232, 116, 116, 116, kElement);
        for (int k = 0; k < 3; ++k) fill(0, 232 + 80 * k, 224, 80, kBanner[k]);
        for (int k = 0; k < 3; ++k) fill(60 * k, 472, 60, 50, kFrame50);
        fill(224, 430, 50, 26, kDrift);
        auto bytes = tooling::EncodeBmp(sheet);
        game.Write("system/t_icon.bmp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        delete gIconImage;
        gIconImage = new Image();
        gIconImage->LoadFile(nullptr, (ResourceFolders::GetPath(ResourceKind::System) + "t_icon.bmp").c_str());
        ASSERT_EQ(gIconImage->Width(), 400);
        gImageSlots[kSceneSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kScene));
        engine->windowStyle = 0;
        engine->messageWindowShown = 1;
    }
    // The frame's drawing with the bottom window shown: the icons are its
    // fourth step.
    void Frame(uint32_t advance = 0) {
        platform::AdvanceClock(advance);
        manager->mode = GameMode::TimedWait;
        manager->PaceFrame();
    }
    uint32_t At(int x, int y) { return Rgb(gImageSlots[kBackSurfaceSlot], x, y); }
    void Start(int slot, int code, int x, int y, int w, int h, int duration) {
        Run("StartIcon " + std::to_string(slot) + ", " + std::to_string(code) + ", " + std::to_string(x) + ", " +
            std::to_string(y) + ", " + std::to_string(w) + ", " + std::to_string(h) + ", " + std::to_string(duration));
    }
};

TEST_F(IconSlotTest, ZoomInFromTheCentreThenHold) {
    Start(0, 0, 100, 100, 58, 58, 1000);
    EXPECT_EQ(engine->iconSlots.state[0], 1);
    Frame();  // a point at (129, 129): nothing to see
    EXPECT_EQ(At(129, 129), kScene);
    Frame(500);  // g = 29 at level 127: (115, 115) to (143, 143)
    EXPECT_EQ(engine->iconSlots.alpha[0], 127);
    EXPECT_EQ(At(115, 115), AtLevel(kA, 127));
    EXPECT_EQ(At(143, 143), AtLevel(kA, 127));
    EXPECT_EQ(At(114, 114), kScene);
    EXPECT_EQ(At(144, 144), kScene);
    Frame(500);  // the phase ends; this frame draws nothing
    EXPECT_EQ(engine->iconSlots.phase[0], 1);
    EXPECT_EQ(At(129, 129), kScene);
    Frame(16);
    EXPECT_EQ(At(100, 100), kA);
    EXPECT_EQ(At(157, 157), kA);
    EXPECT_EQ(At(158, 158), kScene);

    // Ending removes the mark in the next frame, without a fade.
    Run("EndIcon 0");
    Frame(16);
    EXPECT_EQ(At(120, 120), kScene);
    EXPECT_EQ(engine->iconSlots.state[0], 0);
    // Slots above 4 do nothing; a duration of 0 ends the phase at once.
    Run("StartIcon 5, 0, 0, 0, 58, 58, 100\nEndIcon 9");
    Start(1, 0, 300, 300, 58, 58, 0);
    Frame();
    Frame();
    EXPECT_EQ(At(300, 300), kA);
}

TEST_F(IconSlotTest, PulseBreathesOncePerDuration) {
    Start(0, 1, 100, 100, 58, 58, 1000);
    Frame();
    Frame(1000);  // the zoom ends
    Frame(16);    // p = 1016 x 180 / 1000 = 182: the pulse restarts, b = 0
    EXPECT_EQ(At(106, 106), kA);  // 12 pixels smaller
    EXPECT_EQ(At(105, 105), kScene);
    Frame(250);  // p = 45: b = trunc(12 x sine 45) = 8: (102, 102) to (155, 155)
    EXPECT_EQ(At(102, 102), kA);
    EXPECT_EQ(At(101, 101), kScene);
    EXPECT_EQ(At(155, 155), kA);
    EXPECT_EQ(At(156, 156), kScene);
    Frame(250);  // p = 90: full size
    EXPECT_EQ(At(100, 100), kA);
    EXPECT_EQ(At(157, 157), kA);
}

TEST_F(IconSlotTest, SlideDropAndDriftEndTheirTime) {
    // Code 6 with duration 500 drops 16 pixels, holds, and is gone after 1500 ms.
    Start(0, 6, 100, 100, 58, 58, 500);
    Frame();
    Frame(600);
    EXPECT_EQ(At(100, 116), kC);
    EXPECT_EQ(At(100, 115), kScene);
    Frame(899);
    EXPECT_EQ(engine->iconSlots.phase[0], 0);
    EXPECT_EQ(At(100, 116), kC);
    Frame(1);  // 1500 ms: drawn once more, then the phase ends
    EXPECT_EQ(engine->iconSlots.phase[0], 1);
    Frame(100);
    EXPECT_EQ(At(100, 116), kScene);

    // Code 55 drifts 14 pixels left and down and is gone after 500 ms.
    Start(1, 55, 400, 100, 0, 0, 500);
    Frame();
    Frame(250);  // g = 7 at level 127
    EXPECT_EQ(At(393, 107), AtLevel(kDrift, 127));
    EXPECT_EQ(At(392, 107), kScene);
    Frame(250);
    Frame(100);
    EXPECT_EQ(At(395, 110), kScene);

    // Code 5 slides 16 pixels down; the frame that ends its phase draws fully.
    Start(2, 5, 600, 100, 58, 58, 500);
    Frame();
    Frame(500);
    EXPECT_EQ(At(600, 116), kB);
    EXPECT_EQ(At(600, 115), kScene);
}

TEST_F(IconSlotTest, RingGrowsThenShowsItsSymbol) {
    Start(0, 10, 100, 100, 0, 0, 1000);
    Frame();
    Frame(500);  // g = 58: the ring's bottom-left quarter
    EXPECT_EQ(At(100, 158), AtLevel(kRing, 127));
    EXPECT_EQ(At(100, 157), kScene);
    EXPECT_EQ(At(158, 200), kScene);
    Frame(500);
    Frame(16);
    EXPECT_EQ(At(105, 105), kRing);
    EXPECT_EQ(At(130, 130), kSymbol);
    EXPECT_EQ(At(215, 215), kRing);
}

TEST_F(IconSlotTest, FrameAnimationsAndTheirLevels) {
    // Code 50: frames one per 150 ms at levels 255 - 60 k, starting with frame 1.
    Start(0, 50, 100, 100, 0, 0, 100);
    Frame();
    Frame(100);  // the phase ends
    Frame(16);
    EXPECT_EQ(engine->iconSlots.elapsed[0], 1u);
    EXPECT_EQ(At(110, 110), AtLevel(kFrame50, 195));
    Frame(151);
    EXPECT_EQ(At(110, 110), AtLevel(kFrame50, 135));
    Frame(151);
    EXPECT_EQ(At(110, 110), kFrame50);

    // Code 35: the banner's frames every 200 ms.
    Start(1, 35, 300, 300, 0, 0, 0);
    Frame();
    Frame();
    EXPECT_EQ(At(310, 310), kBanner[1]);
    Frame(201);
    EXPECT_EQ(At(310, 310), kBanner[2]);

    // Code 36 starts from frame 0, whatever frame the slot was showing.
    Start(1, 36, 500, 400, 0, 0, 100);
    Frame();
    EXPECT_EQ(At(110, 410), kBanner[0]);  // 400 pixels left of its x
    Frame(201);
    EXPECT_EQ(At(110, 410), kBanner[1]);
}

TEST_F(IconSlotTest, SwingKeepsItsWorkPicture) {
    Start(0, 30, 300, 300, 0, 0, 100);
    Frame();
    Frame(100);  // the phase ends: slot 60 is made
    ASSERT_NE(gImageSlots[60], nullptr);
    // The element over the ring at weights 255 and 1: 128 x 255 >> 8 = 127.
    const uint32_t element = 0x7F007F;
    Frame();  // p = 0: the element is not turned and covers the ring
    EXPECT_EQ(At(301, 301), element);
    EXPECT_EQ(At(358, 358), element);
    EXPECT_EQ(At(299, 358), kScene);
    Frame(350);  // p = 45: r = trunc(24 x sine 90) = 24 degrees; the corners turn in
    EXPECT_EQ(At(301, 301), kRing);
    EXPECT_EQ(At(358, 358), element);

    // Ending another icon leaves the swing its picture; one freed by an
    // overlay screen is made again.
    Start(1, 0, 0, 0, 58, 58, 0);
    Run("EndIcon 1");
    Frame(16);
    EXPECT_NE(gImageSlots[60], nullptr);
    DeleteImageSlot(60);
    Frame(16);
    ASSERT_NE(gImageSlots[60], nullptr);
    EXPECT_EQ(At(358, 358), element);
    Run("EndIcon 0");
    Frame(16);
    EXPECT_EQ(gImageSlots[60], nullptr);
    EXPECT_EQ(At(358, 358), kScene);
}

}  // namespace
