// Character slots through assembled scripts and the window pass: loading and
// placing into layer 1, the three error boxes, the rebuild of SetScrCharSet,
// and the character motions with the positions the frames draw.

#include <string>

#include "graphics/Blit.h"
#include "tests/support/InstructionFixture.h"

namespace {

constexpr uint32_t kRoom = 0x304050;   // the background
constexpr uint32_t kFigure = 0xE0A070; // the character picture, opaque
constexpr int kW = 100, kH = 200;

class CharacterSlotTest : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WritePicture("bmp/room.bmp", 800, 600, kRoom);
        WritePicture("chara/girl.bmp", kW, kH, kFigure, true);
        WritePicture("chara/sub/girl.bmp", kW, kH, 0x102030, true);
        Run("LoadBackground 1, \"room.bmp\"");
        Blit(gImageSlots[kSceneSlot], 0, 0, gImageSlots[1], 0, 0, 800, 600);
    }
    Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
    Image* Scene() { return gImageSlots[kSceneSlot]; }
    // The frame's drawing in the timed wait: the window pass runs the motions.
    void Frame(uint32_t advance = 0) {
        platform::AdvanceClock(advance);
        manager->mode = GameMode::TimedWait;
        manager->PaceFrame();
    }
    std::vector<std::string> BoxTexts() {
        std::vector<std::string> out;
        for (const auto& b : platform::RecordedMessageBoxes()) out.push_back(b.text + "|" + b.caption);
        return out;
    }
    // The figure's columns on row y of a picture: first and one past the last.
    static std::pair<int, int> Columns(Image* img, int y, uint32_t colour = kFigure) {
        int first = -1, last = -1;
        for (int x = 0; x < 800; ++x)
            if (Rgb(img, x, y) == colour) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last + 1};
    }
};

TEST_F(CharacterSlotTest, LoadDrawAndRebuild) {
    Run("LoadCharacter 2, \"girl.bmp\"\nDrawCharacter 2, 7, 300, 40");
    EXPECT_STREQ(manager->characterNames[2], "girl.bmp");
    EXPECT_EQ(manager->characterCentreX[2], 300);
    EXPECT_EQ(manager->characterVisible[2], 1);
    EXPECT_EQ(manager->characterDrawArgs[2], 7);
    // Centred on x 300 and 40 pixels lower.
    EXPECT_EQ(Columns(gImageSlots[1], 40), std::make_pair(250, 350));
    EXPECT_EQ(Rgb(gImageSlots[1], 300, 39), kRoom);
    EXPECT_EQ(Rgb(gImageSlots[1], 300, 239), kFigure);

    // A rebuild draws at y 0 and reloads only the file part of the name.
    Run("LoadCharacter 3, \"sub\\\\girl.bmp\"\nDrawCharacter 3, 0, 600, 0");
    EXPECT_EQ(Rgb(gImageSlots[1], 600, 0), 0x102030u);
    Image* dst = new Image();
    dst->Create(nullptr, 800, 600, 32);
    engine->SetScrCharSet(dst);
    EXPECT_EQ(Rgb(dst, 249, 0), 0u);
    EXPECT_EQ(Rgb(dst, 250, 0), kFigure);
    EXPECT_EQ(Rgb(dst, 349, 199), kFigure);
    EXPECT_EQ(Rgb(dst, 350, 0), 0u);
    EXPECT_EQ(Rgb(dst, 300, 200), 0u);
    EXPECT_EQ(Rgb(dst, 600, 0), kFigure);  // chara\girl.bmp, not chara\sub\girl.bmp
    delete dst;

    // Loading again unplaces the slot; the script change clears every record.
    Run("LoadCharacter 2, \"girl.bmp\"");
    EXPECT_EQ(manager->characterVisible[2], 0);
    EXPECT_EQ(manager->characterCentreX[2], 0);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(CharacterSlotTest, ErrorBoxesAndSlotRanges) {
    Run("DrawCharacter 4, 0, 100, 0");
    DeleteImageSlot(1);
    Run("LoadCharacter 4, \"girl.bmp\"\nDrawCharacter 4, 0, 100, 0");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Not Base|Error", "Not cdib[1]|Error:SetScrCharSet"}));
    EXPECT_EQ(manager->characterVisible[4], 1);  // placed, though nothing could be drawn
    EXPECT_EQ(gImageSlots[1], nullptr);

    // Slots outside the tables do nothing.
    Run("LoadCharacter 15, \"girl.bmp\"\nLoadCharacter -1, \"girl.bmp\"\nDrawCharacter 20, 0, 0, 0\n"
        "StartCharacterMotion 5, 0, 0, 0, 100, 0, 255, 255, 1000\nEndCharacterMotion -2");
    EXPECT_EQ(BoxTexts().size(), 2u);
    for (int i = 0; i < kCharacterMotionCount; ++i) EXPECT_EQ(engine->characterMotions.active[i], 0);

    // A name of 255 bytes keeps what fits its row, cut at a character.
    std::string name = "ab";
    for (int i = 0; i < 126; ++i) name += "い";
    Run("LoadCharacter 1, \"" + name + "\"");
    EXPECT_EQ(std::string(manager->characterNames[1]), Sj(name.c_str()).substr(0, 126));
}

TEST_F(CharacterSlotTest, SlideMotionAndItsFinish) {
    Run("LoadCharacter 0, \"girl.bmp\"\nDrawCharacter 0, 0, 200, 0\n"
        "StartCharacterMotion 0, 0, 200, 0, 600, 0, 255, 255, 1000");
    // The character drawn into the scene earlier is removed by the first frame.
    Blit(Scene(), 0, 0, gImageSlots[1], 0, 0, 800, 600);
    Frame();
    EXPECT_EQ(engine->characterMotions.state[0], 1);
    EXPECT_EQ(manager->characterCentreX[0], 600);
    EXPECT_EQ(Rgb(Scene(), 200, 10), kRoom);
    ASSERT_NE(gMotionSnapshot, nullptr);
    EXPECT_EQ(Columns(gMotionSnapshot, 0), std::make_pair(550, 650));
    EXPECT_EQ(Columns(Back(), 10).first, 150);  // the copy was taken before the reset

    Frame(500);  // centre 200 + 400 x 500 / 1000
    EXPECT_EQ(Columns(Back(), 10), std::make_pair(350, 450));
    Frame(500);  // the end: drawn at the end place, then baked
    EXPECT_EQ(Columns(Back(), 10), std::make_pair(550, 650));
    EXPECT_EQ(engine->characterMotions.state[0], 2);
    EXPECT_EQ(Rgb(Scene(), 600, 10), kRoom);
    Frame(16);
    EXPECT_EQ(Columns(Scene(), 10), std::make_pair(550, 650));
    EXPECT_EQ(engine->characterMotions.active[0], 0);
    EXPECT_EQ(manager->characterVisible[0], 1);
}

TEST_F(CharacterSlotTest, FadesBobsAndDips) {
    // The fade: opacity 255 to 0 over 1000 ms is at 128 after 500 ms, and
    // the faded-out character leaves its slot's placement.
    Run("LoadCharacter 1, \"girl.bmp\"\nDrawCharacter 1, 3, 400, 0\n"
        "StartCharacterMotion 1, 0, 400, 0, 400, 0, 255, 0, 1000");
    Frame();
    Frame(500);
    const uint32_t level = 255 + (0 - 255) * 500 / 1000;  // 128
    const uint32_t ws = 256 * level >> 8, wd = 255 - (256 * (255 - (255 - level)) >> 8);
    uint32_t expected = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        expected |= ((((kFigure >> shift) & 0xFF) * ws >> 8) + (((kRoom >> shift) & 0xFF) * wd >> 8)) << shift;
    EXPECT_EQ(Rgb(Back(), 400, 10), expected);
    Frame(500);
    Frame(1);
    EXPECT_EQ(Rgb(Scene(), 400, 10), kRoom);
    EXPECT_EQ(manager->characterVisible[1], 0);
    EXPECT_EQ(manager->characterDrawArgs[1], 0);

    // Kind 2 bobs 12 pixels at the middle of its slide, then bobs in place
    // until it is ended; ending it stops it without baking.
    Run("LoadCharacter 2, \"girl.bmp\"\nStartCharacterMotion 2, 2, 100, 0, 100, 0, 255, 255, 1000");
    Frame();
    Frame(500);
    EXPECT_EQ(Rgb(Back(), 100, 11), kRoom);
    EXPECT_EQ(Rgb(Back(), 100, 12), kFigure);
    Frame(500);
    EXPECT_EQ(engine->characterMotions.state[2], 3);
    Frame(500);
    EXPECT_EQ(Rgb(Back(), 100, 12), kFigure);
    EXPECT_EQ(Rgb(Back(), 100, 11), kRoom);
    Run("EndCharacterMotion 2");
    EXPECT_EQ(engine->characterMotions.active[2], 0);
    Frame(16);
    EXPECT_EQ(Rgb(Scene(), 100, 100), kRoom);  // not baked
    EXPECT_EQ(manager->characterVisible[2], 1);

    // The double dip is 16 pixels down a quarter through; the single dip at
    // the half. A duration of 0 finishes at once.
    struct Dip {
        int kind;
        int duration;
        uint32_t at;
        int y;
    } const dips[] = {{3, 1000, 250, 16}, {3, 1000, 500, 0}, {4, 1000, 500, 16}, {4, 1000, 250, 11}};
    for (const Dip& d : dips) {
        SCOPED_TRACE(testing::Message() << "kind " << d.kind << " at " << d.at);
        Run("LoadCharacter 3, \"girl.bmp\"\nDrawCharacter 3, 0, 700, 0\n"
            "StartCharacterMotion 3, " + std::to_string(d.kind) + ", 700, 0, 700, 0, 255, 255, " +
            std::to_string(d.duration));
        Frame();
        Frame(d.at);
        EXPECT_EQ(Rgb(Back(), 700, d.y), kFigure);
        if (d.y > 0) {
            EXPECT_EQ(Rgb(Back(), 700, d.y - 1), kRoom);
        }
        Frame(2000);
        Frame(1);
        EXPECT_EQ(engine->characterMotions.active[3], 0);
    }
    Run("LoadCharacter 4, \"girl.bmp\"\nStartCharacterMotion 4, 0, 0, 0, 500, 0, 255, 255, 0");
    Frame();
    Frame();
    EXPECT_EQ(Columns(Back(), 100), std::make_pair(450, 550));
    Frame();
    EXPECT_EQ(engine->characterMotions.active[4], 0);
    EXPECT_EQ(Columns(Scene(), 100), std::make_pair(450, 550));
}

TEST_F(CharacterSlotTest, EndedBeforeItsFirstFrame) {
    // Started and ended by consecutive instructions: the scene is not reset
    // and the character is baked at its previous centre.
    Run("LoadCharacter 0, \"girl.bmp\"\nDrawCharacter 0, 0, 150, 0\n"
        "StartCharacterMotion 0, 0, 150, 0, 650, 0, 255, 255, 1000\nEndCharacterMotion 0");
    Scene()->FillRect(0, 0, 10, 10, 0x111111);
    Frame();
    EXPECT_EQ(Rgb(Scene(), 5, 5), 0x111111u);
    EXPECT_EQ(Columns(Scene(), 10), std::make_pair(100, 200));
    EXPECT_EQ(engine->characterMotions.active[0], 0);
    EXPECT_EQ(gMotionSnapshot, nullptr);
}

}  // namespace
