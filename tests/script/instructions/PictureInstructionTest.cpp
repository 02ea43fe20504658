// The picture instructions: what each leaves in slots 0, 1, 65 and 66, in the
// layer names, the area index and the place flags, the event-picture flags,
// and the slot operands that must not reach the back surface, the work
// images or a slot outside the tables.

#include "tests/support/InstructionFixture.h"

#include "script/InstructionTables.h"

namespace {

// Each picture is filled with one flat colour, so reading a single pixel tells which file a slot
// was drawn from.
constexpr uint32_t kRed = 0xCC2010;
constexpr uint32_t kBlue = 0x1030C0;
constexpr uint32_t kGreen = 0x20B040;

class PictureInstructions : public InstructionFixture {
protected:
    // The bg and e files cover the whole 800 x 600 screen. pic.bmp is only 40 x 20, so the
    // crossfade test can find its edges against a filled layer.
    void SetUp() override {
        InstructionFixture::SetUp();
        WritePicture("bmp/bg03_room.bmp", 800, 600, kRed);
        WritePicture("bmp/bg71.bmp", 800, 600, kBlue);
        WritePicture("bmp/e023.bmp", 800, 600, kGreen);
        WritePicture("bmp/pic.bmp", 40, 20, kGreen, true);
    }
};

// The lookups return -1 for a name they do not list, and a background can have an area without
// having a place row, as bg66 does (66 and -1).
TEST(InstructionTables, PositionsAndFlagIndexes) {
    // The area is a position in a table and cannot be computed from the number in the name: bg71
    // sits at 2, which moves bg03 to 3, and bg36 comes before bg35. Case and anything after the
    // two digits are ignored, so BG02x.bmp still gives 1.
    struct StemCase {
        const char* name;
        int area;
        int placeRow;
    } stems[] = {
        {"bg01", 0, 6},       {"BG02x.bmp", 1, 6}, {"bg71", 2, 4},  {"bg03", 3, 19}, {"bg34", 34, 1},
        {"bg36", 35, 13},     {"bg35", 36, 13},    {"bg65", 49, 15}, {"bg49", 50, 16}, {"bg64", 65, 18},
        {"bg66", 66, -1},     {"bg70", 70, -1},    {"bg72", 71, 7},  {"bg75", 74, -1}, {"bg76", -1, -1},
        {"bg0", -1, -1},
    };
    for (const auto& c : stems) {
        EXPECT_EQ(BackgroundAreaIndex(c.name), c.area) << c.name;
        EXPECT_EQ(PlaceBackgroundRow(c.name), c.placeRow) << c.name;
    }
    // The values fit ten flags per picture number, with the order inside the ten set by the table
    // and not by the k suffix: e023k2 is 220, the plain e023 is 222 and e023k5 is 224. A folder in
    // front of the name makes the lookup fail, so callers must strip it first.
    struct FlagCase {
        const char* name;
        int flag;
    } flags[] = {
        {"e001.bmp", 0},      {"e003k2.bmp", 22},   {"e005k6.bmp", 45},  {"e005k5.bmp", -1},
        {"E023.BMP", 222},    {"e023k2.bmp", 220},  {"e023k5.bmp", 224}, {"e040k3.bmp", 392},
        {"e040k1.bmp", -1},   {"e101.bmp", 1000},   {"e102.bmp", -1},    {"bmp\\e001.bmp", -1},
    };
    for (const auto& c : flags) EXPECT_EQ(EventPictureFlagIndex(c.name), c.flag) << c.name;
    // The row counts from 0, so row 4 is e005, and cell 7 would be flag 47. An unused cell and a
    // row past the end both give a null pointer, which callers must expect.
    EXPECT_EQ(EventPictureCell(4, 7), std::string("e005k8.bmp"));
    EXPECT_EQ(EventPictureCell(4, 8), nullptr);
    EXPECT_EQ(EventPictureCell(101, 0), nullptr);
}

TEST_F(PictureInstructions, BackgroundIntoLayerOneFillsTheCopiesAndThePlaces) {
    Run("LoadBackground 1, \"bg03_room.bmp\"");
    EXPECT_EQ(Rgb(gImageSlots[1], 10, 10), kRed);
    EXPECT_EQ(Rgb(gImageSlots[65], 799, 599), kRed);
    EXPECT_EQ(Rgb(gImageSlots[66], 0, 0), kRed);
    EXPECT_STREQ(manager->layerNames[1], "bg03_room.bmp");
    EXPECT_EQ(engine->areaIndex, 3);
    EXPECT_EQ(engine->backgroundShown, 1);
    // Row 19 of the place table marks place 4 with 2; the 19 flags have no 19th.
    uint8_t expected[kPlaceCount] = {};
    expected[4] = 2;
    // Comparing the whole array also proves that no place other than 4 was touched.
    EXPECT_EQ(0, std::memcmp(engine->placeSeen, expected, sizeof expected));

    // The folder is cut off before the name is stored and looked up. Place 4 drops from 2 to 1, so
    // a later background overwrites the mark and does not keep the higher one.
    Run("LoadBackground 1, \"sub\\\\bg71.bmp\"");
    EXPECT_STREQ(manager->layerNames[1], "bg71.bmp");
    EXPECT_EQ(engine->areaIndex, 2);
    EXPECT_EQ(engine->placeSeen[4], 1);
    // The value has bits above the 24 of a colour, so it cannot be mistaken for a pixel. Name,
    // area and place are updated even though the picture failed to load.
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), 0xDEADBEEF);  // sub\bg71.bmp does not exist: an empty picture
}

// Only fills of slot 1 make the copies in 65 and 66, while area and places follow LoadBackground
// into any layer tried here. The fixed-area form stores 77 where bg71 would give 2, and marks no
// place.
TEST_F(PictureInstructions, EachInstructionsSlotsAndFields) {
    struct Case {
        const char* script;
        int slot;               // the slot the instruction fills
        uint32_t slotColour;
        bool copiesMade;        // slots 65 and 66 made from it
        const char* layerName;  // of the slot
        int area;
        int backgroundShown;
        int place4;
    } cases[] = {
        {"LoadBackground 3, \"bg03_room.bmp\"", 3, kRed, false, "bg03_room.bmp", 3, 1, 2},
        {"LoadBackgroundFixedArea 1, \"bg71.bmp\"", 1, kBlue, true, "bg71.bmp", 77, 1, 0},
        {"LoadEventPicture 1, \"E023.BMP\"", 1, kGreen, true, "E023.BMP", 0, 0, 0},
        {"LoadEventPicture 0, \"pic.bmp\"", 0, kGreen, false, "pic.bmp", 0, 0, 0},
        {"FillLayer 2, 0x00336699", 2, 0x336699, false, "\x01", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The copies are removed first, so finding them afterwards proves that this row's
        // instruction made them.
        DeleteImageSlot(65);
        DeleteImageSlot(66);
        // 9 is the result of no row, so an expected area of 0 shows that the instruction wrote it.
        // backgroundShown is not reset: the first event picture's 0 is seen against the 1 left by
        // the background rows.
        engine->areaIndex = 9;
        std::memset(engine->placeSeen, 0, sizeof engine->placeSeen);
        Run(c.script);
        EXPECT_EQ(Rgb(gImageSlots[c.slot], 5, 5), c.slotColour);
        EXPECT_EQ(gImageSlots[65] != nullptr, c.copiesMade);
        EXPECT_EQ(gImageSlots[66] != nullptr, c.copiesMade);
        EXPECT_STREQ(manager->layerNames[c.slot], c.layerName);
        EXPECT_EQ(engine->areaIndex, c.area);
        EXPECT_EQ(engine->backgroundShown, c.backgroundShown);
        EXPECT_EQ(engine->placeSeen[4], c.place4);
    }
    // Set by the E023.BMP row, whose flag index is 222 whatever the case of the name.
    EXPECT_EQ(gSystemData.cgSeenFlags[222], 1);
}

TEST_F(PictureInstructions, FillIntoLayerOneRefreshesOnlyTheCleanCopy) {
    Run("LoadBackground 1, \"bg03_room.bmp\"\nFillLayer 1, 0x00336699");
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), 0x336699u);
    EXPECT_EQ(Rgb(gImageSlots[65], 0, 0), 0x336699u);
    // Slot 66 still holds the background as loaded, so after a fill the two copies differ.
    EXPECT_EQ(Rgb(gImageSlots[66], 0, 0), kRed);
    EXPECT_EQ(engine->layerFillColour, 0x336699u);
    // A filled layer has no file, so its name becomes the single byte 1 and a terminator.
    EXPECT_EQ(manager->layerNames[1][0], 1);
    EXPECT_EQ(manager->layerNames[1][1], 0);
}

TEST_F(PictureInstructions, TintRebuildAndRestore) {
    // The operands are opacity, red, green, blue. The colour is stored even when the opacity of 0
    // makes the tint invisible.
    Run("LoadBackground 1, \"bg03_room.bmp\"\nTintLayer 0, 1, 2, 3");
    EXPECT_EQ(engine->layerTintColour, 0x00010203u);
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), kRed);  // opacity 0 leaves the layer as it was

    Run("TintLayer 255, 0, 0, 255");
    // Opacity 255 weighs the colour 255 and the layer 0, over a shift of 8.
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), 0x0000FEu);
    EXPECT_EQ(Rgb(gImageSlots[65], 0, 0), kRed);      // the clean copy has no tint

    Run("RebuildLayer 1");
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), kRed);
    EXPECT_EQ(engine->layerGradient, 1u);
    EXPECT_EQ(engine->layerTintColour, 0u);

    // Blanking the scene first means that the red found below can only come from the restore.
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0);
    Run("RestoreLayers 1");
    EXPECT_EQ(Rgb(gImageSlots[0], 400, 300), kRed);
    EXPECT_EQ(Rgb(gImageSlots[64], 400, 300), kRed);
    EXPECT_EQ(engine->windowDuringTransition, 1);
    // RebuildLayer left 1 here, so the 0 is the restore's own write.
    EXPECT_EQ(engine->layerGradient, 0u);
}

// No background is loaded, so slot 65 is empty and there is nothing to restore from. The scene
// must then survive while the stage characters and their sprites go.
TEST_F(PictureInstructions, RestoreWithoutCleanCopyClearsOnlyTheStage) {
    manager->characterVisible[3] = 1;
    manager->characterVisible[12] = 1;
    gSpriteImages[2] = new Image();
    // Keeping the pointer shows that slot 0 still holds the same object, not a new one in its
    // place.
    Image* scene = gImageSlots[0];
    Run("RestoreLayers 1");
    EXPECT_EQ(gImageSlots[0], scene);
    EXPECT_EQ(gImageSlots[1], nullptr);
    EXPECT_EQ(manager->characterVisible[3], 0);
    EXPECT_EQ(manager->characterVisible[12], 1);  // characters 10 to 14 stay
    EXPECT_EQ(gSpriteImages[2], nullptr);
    EXPECT_EQ(engine->windowDuringTransition, 1);
}

TEST_F(PictureInstructions, CrossfadePictureAtTheLastCharacterPosition) {
    // The black fill makes the picture's edges visible. Centred on x 0, its 40 columns run from
    // -20 to 19 and its 20 rows from 0 to 19, so column 20 stays black.
    Run("FillLayer 1, 0\nLoadEventPicture 3, \"pic.bmp\"\nCrossfadeImage 3, 7, 500");
    // No DrawCharacter yet: the picture's centre at x 0, its top at 0.
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), kGreen);
    EXPECT_EQ(Rgb(gImageSlots[1], 19, 19), kGreen);
    EXPECT_EQ(Rgb(gImageSlots[1], 20, 0), 0u);
    EXPECT_EQ(manager->mode, GameMode::CrossfadeUnderWindow);
    // Operand 3 is both the picture slot and the character index. The 7 goes to the effect type
    // and to that character's draw argument.
    EXPECT_EQ(engine->currentSlot, 3);
    EXPECT_EQ(engine->effectType, 7);
    EXPECT_EQ(engine->effectDuration, 500);
    EXPECT_EQ(manager->characterVisible[3], 1);
    EXPECT_EQ(manager->characterDrawArgs[3], 7);

    // Slot 9 has no character picture (a box); the crossfade still takes
    // the position operands of that instruction.
    Run("DrawCharacter 9, 0, 400, 100\nFillLayer 1, 0\nCrossfadeImage 3, 0, 10");
    // Centre 400 less half of 40 gives a left edge of 380, so 379 is still the fill.
    EXPECT_EQ(Rgb(gImageSlots[1], 380, 100), kGreen);
    EXPECT_EQ(Rgb(gImageSlots[1], 379, 100), 0u);
    EXPECT_EQ(manager->characterCentreX[3], 400);

    // DrawCharacter 9 has already recorded a box, which would spoil the count of one below.
    platform::ClearRecordedMessageBoxes();
    Run("CrossfadeImage 5, 0, 10");
    ASSERT_EQ(platform::RecordedMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].text, "Not Frame");
    EXPECT_EQ(platform::RecordedMessageBoxes()[0].caption, "Error:SetScrCharSet");
    EXPECT_EQ(manager->mode, GameMode::CrossfadeUnderWindow);
}

TEST_F(PictureInstructions, SlotOperandsOutsideTheirRangeDoNothing) {
    Run("LoadBackground 1, \"bg03_room.bmp\"");
    // The pointers reveal a slot that was created, freed or replaced, but not one that was drawn
    // into, which is why pixels are read as well.
    Image* before[kImageSlotCount];
    std::memcpy(before, gImageSlots, sizeof before);
    // Flag 0 belongs to e001.bmp, the picture that the refused LoadEventPicture names.
    const uint8_t seenBefore = gSystemData.cgSeenFlags[0];
    // Negative slots would pass a check of the upper bound alone. 65535 x 65535 pixels at four
    // bytes each overflow 32 bits, and 4097 x 4096 is just one column more than 4096 x 4096.
    Run("LoadBackground 10, \"bg71.bmp\"\n"
        "LoadBackground -1, \"bg71.bmp\"\n"
        "LoadEventPicture 12, \"e001.bmp\"\n"
        "LoadBackgroundFixedArea -128, \"bg71.bmp\"\n"
        "FillLayer 10, 0\n"
        "CreateImage 64, 8, 8\nCreateImage 65, 8, 8\nCreateImage 66, 8, 8\nCreateImage 200, 8, 8\n"
        "CreateImage 1, 65535, 65535\nCreateImage 2, 4097, 4096\n"
        "RebuildLayer 64\nRebuildLayer 65\nRebuildLayer 66\nRebuildLayer 255\n"
        "CopyImageRect 64, 0, 0, 1, 0, 0, 800, 600\n"
        "CopyImageRect 65, 0, 0, 1, 0, 0, 800, 600\n"
        "CopyImageRect 1, 0, 0, 90, 0, 0, 800, 600\n"
        "CrossfadeImage 15, 0, 10");
    for (int s = 0; s < kImageSlotCount; ++s) EXPECT_EQ(gImageSlots[s], before[s]) << "slot " << s;
    EXPECT_EQ(Rgb(gImageSlots[1], 0, 0), kRed);
    // Slot 1 is red, so a copy let through to slot 64 would show here.
    EXPECT_EQ(Rgb(gImageSlots[64], 0, 0), 0u);
    EXPECT_STREQ(manager->layerNames[1], "bg03_room.bmp");
    EXPECT_EQ(gSystemData.cgSeenFlags[0], seenBefore);
    EXPECT_EQ(engine->areaIndex, 3);
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
}

TEST_F(PictureInstructions, CreateCopyAndWindowStrip) {
    // CopyImageRect takes the target slot and position, then the source slot and position, then
    // the size: columns 10 to 29 turn red and the rest keep the 0 of a new picture.
    Run("LoadBackground 1, \"bg03_room.bmp\"\nCreateImage 5, 40, 30\nCopyImageRect 5, 10, 0, 1, 0, 0, 20, 30");
    ASSERT_NE(gImageSlots[5], nullptr);
    EXPECT_EQ(gImageSlots[5]->Width(), 40);
    EXPECT_EQ(gImageSlots[5]->Height(), 30);
    EXPECT_EQ(Rgb(gImageSlots[5], 9, 0), 0u);
    EXPECT_EQ(Rgb(gImageSlots[5], 10, 0), kRed);
    EXPECT_EQ(Rgb(gImageSlots[5], 29, 29), kRed);
    EXPECT_EQ(Rgb(gImageSlots[5], 30, 0), 0u);

    // The global owns its picture, so the old one is deleted before it is replaced. The height of
    // 120 puts the strip at 600 - 120 = 480.
    delete gTextLayerImage;
    gTextLayerImage = new Image();
    gTextLayerImage->Create(nullptr, 800, 120, 32);
    gImageSlots[0]->FillRect(0, 0, 800, 600, 0x445566);
    engine->messageWindowShown = 1;
    Run("RestoreWindowStrip");
    EXPECT_EQ(Rgb(gImageSlots[64], 0, 479), 0u);
    EXPECT_EQ(Rgb(gImageSlots[64], 0, 480), 0x445566u);
    EXPECT_EQ(Rgb(gImageSlots[64], 799, 599), 0x445566u);
    EXPECT_EQ(engine->messageWindowShown, 0);
    // The rectangle's right and bottom are exclusive: 800 and 600 are one past the last pixel.
    EXPECT_EQ(manager->dirtyRect.top, 480);
    EXPECT_EQ(manager->dirtyRect.right, 800);
    EXPECT_EQ(manager->dirtyRect.bottom, 600);
}

TEST_F(PictureInstructions, LayerNameCutAtACharacterBoundary) {
    // 126 single bytes and a double-byte character: the character would end
    // at byte 128, so the 127-byte field keeps only the single bytes.
    std::string name(126, 'a');
    name += Sj("あ");
    // A plain cut at 127 bytes would keep the first half of the double-byte character, and a
    // reader would pair that half with whatever byte follows.
    Run("LoadEventPicture 2, \"" + std::string(126, 'a') + "あ\"");
    EXPECT_EQ(std::string(manager->layerNames[2]), std::string(126, 'a'));
}

}  // namespace
