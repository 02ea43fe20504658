// The eyecatch from an assembled script through the frame, in both designs:
// the fade from black, the title that assembles from its pieces with the
// subtitle, the hold, the fade to black; and a design that does not exist.

#include "tests/sequences/CardFixture.h"

namespace {

struct DesignPictures {
    const char* card;
    const char* title;
    uint32_t cardColour, titleColour, subtitleColour;
    int subtitleRows;
};
constexpr DesignPictures kPictures[2] = {
    {"system/eye_base.bmp", "system/eye_t.bmp", 0x605040, 0xE0C0A0, 0x20A0E0, 24},
    {"system/eye_base02.bmp", "system/eye_t02.bmp", 0x506070, 0xC0E0A0, 0xA020E0, 22},
};

class Eyecatch : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        for (const DesignPictures& p : kPictures) {
            WriteSolid(p.card, 800, 600, p.cardColour);
            WritePicture(p.title, 360, 110 + p.subtitleRows, [&p](int, int y) {
                return 0xFF000000u | (y < 110 ? p.titleColour : p.subtitleColour);
            });
        }
    }
    void StartEyecatch(int design) {
        StartScript("Eyecatch " + std::to_string(design) + "\nSetVar 1, 7\nstay:\nJump stay\n");
        Frame();
        ASSERT_EQ(Mode(), GameMode::Eyecatch);
        ASSERT_EQ(gSceneEngine->effectType, design);
    }
};

TEST_F(Eyecatch, BothDesignsAssembleTheirTitle) {
    // A point of the design and the picture that covers it 500 ms into the
    // assembly (d = 16, m = 10, opacity 500 x 254 / 750 = 169), and the
    // points just outside.
    struct Point {
        int x, y;
        char what;  // 't' title, 's' subtitle, 'c' the card alone
    };
    const std::vector<Point> points[2] = {
        // Design 0: even columns at y 282 - 16 = 266, odd ones at 218 + 16 =
        // 234; the subtitle at x 600 - 10 = 590, y 226.
        {{430, 266, 't'}, {430, 265, 'c'}, {519, 375, 't'}, {519, 376, 'c'}, {520, 234, 't'}, {520, 233, 'c'},
         {609, 343, 't'}, {610, 266, 't'}, {700, 250, 't'}, {789, 343, 't'}, {790, 300, 'c'},
         {590, 227, 's'}, {589, 227, 'c'}, {789, 226, 's'}, {700, 225, 'c'}},
        // Design 1: even rows at x 16 - 12 = 4, odd ones at 52 - 16 = 36;
        // the subtitle at x 36, y 376 - 10 = 366.
        {{4, 245, 't'}, {3, 245, 'c'}, {363, 266, 't'}, {364, 266, 'c'}, {36, 267, 't'}, {35, 267, 'c'},
         {395, 288, 't'}, {4, 289, 't'}, {3, 289, 'c'}, {4, 354, 't'}, {4, 244, 'c'},
         {36, 366, 's'}, {36, 365, 'c'}, {233, 387, 's'}, {234, 387, 'c'}},
    };
    for (int design = 0; design < 2; ++design) {
        SCOPED_TRACE(design);
        const DesignPictures& p = kPictures[design];
        gImageSlots[kBackSurfaceSlot]->FillRect(0, 0, 800, 600, static_cast<int>(kSceneColour));
        StartEyecatch(design);
        Frame();  // the build: the screen is black
        EXPECT_EQ(Back(400, 300), 0u);
        EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
        Frame(500);
        EXPECT_EQ(Back(400, 300), Mix(0, p.cardColour, 127));
        Frame(500);
        ASSERT_EQ(StepOf(), 2);
        EXPECT_EQ(Back(400, 300), p.cardColour);

        Frame(500);
        for (const Point& pt : points[design]) {
            const uint32_t want = pt.what == 't'   ? Mix(p.cardColour, p.titleColour, 169)
                                  : pt.what == 's' ? Mix(p.cardColour, p.subtitleColour, 169)
                                                   : p.cardColour;
            EXPECT_EQ(Back(pt.x, pt.y), want) << pt.x << "," << pt.y;
        }
        // From 750 ms on the pieces are opaque: at 800 ms d = 25, so the
        // first piece stands at y 282 - 25 (design 0) or x 25 - 12 (design 1).
        Frame(300);
        EXPECT_EQ(design == 0 ? Back(430, 257) : Back(13, 245), p.titleColour);
        Frame(200);
        ASSERT_EQ(StepOf(), 3);
        // The end: the title and subtitle baked in their places at level 254.
        const int titleX = design == 0 ? 430 : 20, titleY = design == 0 ? 250 : 245;
        const int subX = design == 0 ? 580 : 36, subY = design == 0 ? 226 : 356;
        EXPECT_EQ(Back(titleX, titleY + 109), Mix(p.cardColour, p.titleColour, 254));
        EXPECT_EQ(Back(titleX + 359, titleY), Mix(p.cardColour, p.titleColour, 254));
        EXPECT_EQ(Back(titleX, titleY - 1), p.cardColour);
        EXPECT_EQ(Back(subX, subY), Mix(p.cardColour, p.subtitleColour, 254));
        EXPECT_EQ(Back(subX - 1, subY), p.cardColour);

        // The hold, then the fade to black, then the script.
        gInputState->ctrlHeld = 0;
        Frame(1000);
        ASSERT_EQ(StepOf(), 4);
        Frame(500);
        EXPECT_EQ(Back(100, 100), Mix(p.cardColour, 0, 127));
        Frame(500);
        ASSERT_EQ(StepOf(), 5);
        EXPECT_EQ(Back(100, 100), 0u);
        Frame();
        EXPECT_EQ(Mode(), GameMode::RunScript);
        EXPECT_EQ(StepOf(), 0);
        EXPECT_EQ(SlotImage(1), nullptr);
        EXPECT_EQ(SlotImage(2), nullptr);
        EXPECT_EQ(Rgb(SlotImage(0), 400, 300), 0u);
        Frame();
        EXPECT_EQ(gSceneEngine->variables[1], 7);
        gSceneEngine->variables[1] = 0;
    }
}

TEST_F(Eyecatch, ADesignThatDoesNotExistEndsAtOnce) {
    StartEyecatch(2);
    Frame();
    EXPECT_EQ(Mode(), GameMode::RunScript);
    EXPECT_EQ(StepOf(), 0);
    EXPECT_EQ(Back(400, 300), kSceneColour);  // nothing was drawn
    EXPECT_EQ(SlotImage(1), nullptr);
    EXPECT_EQ(SlotImage(2), nullptr);
    Frame();
    EXPECT_EQ(gSceneEngine->variables[1], 7);
}

}  // namespace
