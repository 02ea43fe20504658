// Restoring a save: a build -> restore -> build round trip on a fresh
// engine, the layers, sprites, music and window of the saved game, and
// damaged records, which are refused (or clamped) without changing the
// running game.

#include "tests/support/InstructionFixture.h"

#include <functional>

#include "graphics/GlyphRenderer.h"
#include "platform/GlyphFake.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneJournal.h"

namespace {

constexpr uint32_t kBackground = 0xC8C8C8;  // 200 in every channel

class SaveRestore : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WritePicture("bmp/bg01.bmp", 800, 600, kBackground);
        WritePicture("bmp/bg03.bmp", 800, 600, 0x102030);
        WritePicture("bmp/sp01.bmp", 100, 100, 0xFF0000);
        WriteScript("story.s",
                    "LoadBackground 1, \"bg01.bmp\"\n"
                    "SetPersonName 4, 2\nSetProofText 7, 1\nAddDiaryEntry 2, 1\nSetCharacterMet 3, 1\n"
                    "SetVar 10, 77\n"
                    "ShowMessage \"hello\"\n"
                    "after: SetVar 11, 1\n"
                    "EndScript\n");
    }
    void WriteScript(const std::string& name, const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        ASSERT_TRUE(r.ok) << r.error;
        game.Write("script/" + name, ScriptFile::Complemented(r.bytes));
    }
    // Plays story.s up to its message (mode 3) and saves there.
    void PlayToMessage() {
        ASSERT_NE(engine->LoadScript("story.s"), nullptr);
        for (int i = 0; i < 20 && manager->mode == GameMode::RunScript; ++i) engine->StepScript();
        ASSERT_EQ(manager->mode, GameMode::Message);
        manager->returnMode = GameMode::Message;
        BuildSaveImage();
    }
    uint8_t* Rec() { return gSaveImage.bytes; }
    // The record as a save made before the scene journal: the scene from
    // layer 1's name and the block's fields.
    void AsSaveWithoutJournal() { Rec()[0x876a + 2] = 1; }
    void Put32(uint32_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) Rec()[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    void PutName(uint32_t at, const char* name) {
        std::memset(Rec() + at, 0, 128);
        std::memcpy(Rec() + at, name, std::strlen(name));
    }
    uint32_t Pixel(int slot, int x, int y) { return Rgb(gImageSlots[slot], x, y); }
};

TEST_F(SaveRestore, RoundTripOnAFreshEngine) {
    PlayToMessage();
    SaveRecord saved = gSaveImage;
    // Layer 1 is loaded and not yet shown: the scene is what it was before.
    const uint32_t playedScene = Pixel(kSceneSlot, 100, 100);
    ASSERT_NE(playedScene, kBackground);
    const int32_t resume = engine->ScriptOffset(engine->resumePoint);

    FreshEngine();
    gSaveImage = saved;
    std::string error;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_EQ(manager->mode, GameMode::Message);
    EXPECT_STREQ(manager->scriptName, "story.s");
    EXPECT_EQ(engine->ScriptOffset(engine->scriptIp), resume);
    EXPECT_EQ(engine->variables[10], 77);
    EXPECT_EQ(engine->personCount, 1);
    EXPECT_EQ(engine->personName[4], 2);
    EXPECT_EQ(engine->proofList[0], 7);
    EXPECT_EQ(engine->diaryCount, 1);
    EXPECT_EQ(engine->characterMet[3], 1);
    EXPECT_STREQ(engine->lastMessageText, "hello");
    EXPECT_EQ(manager->backlogCount, 0);  // the typer had not begun the message
    EXPECT_STREQ(manager->backlogText[0], "hello");
    EXPECT_EQ(engine->modeStep, 3);  // waiting for the click
    EXPECT_EQ(engine->messageWindowShown, 1);
    EXPECT_EQ(Pixel(1, 100, 100), kBackground);
    EXPECT_EQ(Pixel(kSceneSlot, 100, 100), playedScene);
    EXPECT_EQ(Pixel(65, 100, 100), kBackground);

    // The restored game saves the same record again (the thumbnail and the
    // speaker name are not read back).
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    for (uint32_t i = 30000; i < save::kRecordSize; ++i) {
        if (i >= 0x8bbc && i < 0x8bbc + 128) continue;
        ASSERT_EQ(gSaveImage.bytes[i], saved.bytes[i]) << "byte 0x" << std::hex << i;
    }

    // The script goes on after the message.
    manager->mode = GameMode::RunScript;
    engine->StepScript();
    EXPECT_EQ(engine->variables[11], 1);
}

TEST_F(SaveRestore, DamagedRecordsAreRefusedAndChangeNothing) {
    PlayToMessage();
    const SaveRecord good = gSaveImage;
    struct Case {
        const char* what;
        uint32_t at;
        int width;  // 1 or 4 bytes; 0: a script name
        uint32_t value;
        const char* name;
    } cases[] = {
        {"speaker", 0x905e, 1, 50, nullptr},
        {"area below", 0x9050, 4, 0xFFFFFFFF, nullptr},
        {"area above", 0x9050, 4, 100, nullptr},
        {"day past what the day instruction stores", 0x903f, 1, 128, nullptr},
        {"icon state", 0x98d2, 1, 3, nullptr},
        {"resume below", 0x7530, 4, 0xFFFFFFFF, nullptr},
        {"resume past the script", 0x7530, 4, 10000, nullptr},
        {"no script", 0x8864, 0, 0, ""},
        {"missing script", 0x8864, 0, 0, "gone.s"},
    };
    // The running game that must stay as it is.
    engine->variables[10] = 5;
    for (const Case& c : cases) {
        gSaveImage = good;
        if (c.width == 1) Rec()[c.at] = static_cast<uint8_t>(c.value);
        if (c.width == 4) Put32(c.at, c.value);
        if (c.width == 0) PutName(c.at, c.name);
        manager->mode = GameMode::Message;
        uint8_t* ip = engine->scriptIp;
        std::string error;
        EXPECT_FALSE(ResumeSavedGame(nullptr, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(engine->variables[10], 5) << c.what;
        EXPECT_EQ(engine->scriptIp, ip) << c.what;
        EXPECT_EQ(manager->mode, GameMode::Message) << c.what;
        EXPECT_STREQ(manager->scriptName, "story.s") << c.what;
    }
    // A person list entry outside the 45 persons.
    gSaveImage = good;
    Rec()[0x918f] = 45;
    std::string error;
    EXPECT_FALSE(RestoreFromSave(nullptr, &error));
}

// The scene block of a save of this program holds only what a save writes
// there: any other value refuses the record before it changes anything.
TEST_F(SaveRestore, ASceneBlockWithValuesNoSaveWritesIsRefused) {
    // A pan picture of two halves, a red one and a blue one.
    tooling::BmpPicture pan;
    pan.width = 1600;
    pan.height = 600;
    pan.bitCount = 24;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1600; ++x) pan.pixels.push_back(x < 800 ? 0xFFFF0000u : 0xFF0000FFu);
    const auto panBytes = tooling::EncodeBmp(pan);
    game.Write("bmp/pan.bmp", std::string_view(reinterpret_cast<const char*>(panBytes.data()), panBytes.size()));
    PlayToMessage();
    constexpr uint32_t kBlock = 0x876a, kLayer5 = 0x7535 + 5 * 128, kSprite0 = 0x81b5;
    ASSERT_EQ(Rec()[kBlock], 'S');
    ASSERT_EQ(Rec()[kBlock + 1], 'R');
    const SaveRecord good = gSaveImage;
    // 109 bytes reach the live placement kept after a name; 108 leave it.
    const std::string longName(109, 's'), roomName = std::string(104, 's') + ".bmp";
    struct Patch {
        uint32_t at;  // in the block
        int width;    // 1, 2 or 4 bytes
        uint32_t value;
    };
    auto apply = [&](std::initializer_list<Patch> patches) {
        gSaveImage = good;
        for (const Patch& p : patches)
            for (int i = 0; i < p.width; ++i) Rec()[kBlock + p.at + i] = static_cast<uint8_t>(p.value >> (8 * i));
    };
    const struct Case {
        const char* what;
        std::initializer_list<Patch> patches;
        const char* layer5;   // the name of layer 5, or null
        const char* sprite0;  // the name of sprite slot 0, or null
        bool accepted;
    } cases[] = {
        {"a layer past the ten", {{2, 1, 10}}, nullptr, nullptr, false},
        {"a pan picture's slot beyond the layers", {{2, 1, 0xFF}, {4, 2, 0x7FFF}}, nullptr, nullptr, true},
        {"three colour fades", {{3, 1, 3}}, nullptr, nullptr, false},
        {"a colour fade past the count", {{3, 1, 1}, {12, 4, 0x80FF0000}}, nullptr, nullptr, false},
        {"unknown quake flags", {{20, 1, 5}}, nullptr, nullptr, false},
        {"a stopped quake with a mode", {{20, 1, 0}, {21, 1, 2}}, nullptr, nullptr, false},
        {"a stopped quake repeating", {{20, 1, 2}}, nullptr, nullptr, false},
        {"the rotation quake", {{20, 1, 1}, {21, 1, 10}}, nullptr, nullptr, true},
        {"quake mode 8", {{20, 1, 1}, {21, 1, 8}}, nullptr, nullptr, false},
        {"quake mode 9", {{20, 1, 1}, {21, 1, 9}}, nullptr, nullptr, false},
        {"quake mode 11", {{20, 1, 1}, {21, 1, 11}}, nullptr, nullptr, false},
        {"quake mode 255", {{20, 1, 3}, {21, 1, 255}}, nullptr, nullptr, false},
        {"a wave's phase at the lowest number", {{20, 1, 3}, {21, 1, 6}, {28, 4, 0x80000000}}, nullptr, nullptr, false},
        {"a diagonal's phase at the highest number", {{20, 1, 3}, {21, 1, 2}, {28, 4, 0x7FFFFFFF}}, nullptr, nullptr, false},
        {"a phase of 360 degrees", {{20, 1, 1}, {21, 1, 7}, {28, 4, 360}}, nullptr, nullptr, false},
        {"a phase below 0", {{20, 1, 1}, {21, 1, 0}, {28, 4, 0xFFFFFFFF}}, nullptr, nullptr, false},
        {"a wave at 359 degrees, the widest swing, any period and time",
         {{20, 1, 3}, {21, 1, 7}, {22, 2, 0x8000}, {24, 4, 0x80000000}, {28, 4, 359}, {32, 4, 0xFFFFFFFF}},
         nullptr, nullptr, true},
        {"a diagonal at phase 0", {{20, 1, 3}, {21, 1, 5}, {22, 2, 9}, {24, 4, 1}, {32, 4, 5}}, nullptr, nullptr, true},
        {"a drawing for a slot without a sprite", {{36, 1, 1}}, nullptr, nullptr, false},
        {"a named sprite without a drawing", {}, nullptr, "sp01.bmp", false},
        {"a sprite drawn in an unknown way", {{36, 1, 4}}, nullptr, "sp01.bmp", false},
        {"a sprite drawn in an unknown way, 8", {{36, 1, 9}}, nullptr, "sp01.bmp", false},
        {"a blend kind for a stamped sprite", {{36, 1, 1}, {46, 1, 20}}, nullptr, "sp01.bmp", false},
        {"a live placement after a name too long for it", {{36, 1, 7}}, nullptr, longName.c_str(), false},
        {"a live placement after a name that leaves room for it", {{36, 1, 7}}, nullptr, roomName.c_str(), true},
        {"a live sprite with its kind", {{36, 1, 2}, {46, 1, 20}}, nullptr, "sp01.bmp", true},
        {"a motion that does not run, with values", {{56 + 13, 1, 0}, {56 + 13 + 7, 1, 9}}, nullptr, nullptr, false},
        {"an icon appearing past the five", {{121, 1, 0x20}}, nullptr, nullptr, false},
        {"an icon appearing that is not shown", {{121, 1, 1}}, nullptr, nullptr, false},
        {"a view at the pan picture's end", {{2, 1, 5}, {4, 2, 800}}, "pan.bmp", nullptr, true},
        {"a view one pixel past it", {{2, 1, 5}, {4, 2, 801}}, "pan.bmp", nullptr, false},
        {"a view far past it", {{2, 1, 5}, {4, 2, 0x7FFF}}, "pan.bmp", nullptr, false},
        {"a view below it", {{2, 1, 5}, {4, 2, 1200}, {6, 2, 300}}, "pan.bmp", nullptr, false},
        {"a view left of it", {{2, 1, 5}, {4, 2, 0xFFFF}}, "pan.bmp", nullptr, false},
        {"a view inside a colour layer but at its corner", {{2, 1, 5}}, "\x01", nullptr, true},
        {"a view off a colour layer", {{2, 1, 5}, {6, 2, 1}}, "\x01", nullptr, false},
        {"a view of a picture that cannot be read", {{2, 1, 5}, {4, 2, 0x7FFF}}, "gone.bmp", nullptr, true},
    };
    engine->variables[10] = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        apply(c.patches);
        if (c.layer5) PutName(kLayer5, c.layer5);
        if (c.sprite0) PutName(kSprite0, c.sprite0);
        const SaveRecord damaged = gSaveImage;
        std::string error;
        if (!c.accepted) {
            manager->mode = GameMode::Message;
            uint8_t* ip = engine->scriptIp;
            EXPECT_FALSE(ResumeSavedGame(nullptr, &error));
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(engine->variables[10], 5);
            EXPECT_EQ(engine->scriptIp, ip);
            continue;
        }
        ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        // The restored quake runs its offsets over every row, for long.
        for (uint32_t t = 0; t < 3; ++t) {
            platform::AdvanceClock(700);
            for (int line = 0; line < 600; ++line) engine->QuakeOffset(line);
        }
        if (std::string(c.what) == "a view at the pan picture's end") {
            EXPECT_EQ(Pixel(1, 10, 10), 0x0000FFu);  // the blue half
        }
        engine->variables[10] = 5;
        gSaveImage = damaged;
    }
}

TEST_F(SaveRestore, CountsAreClampedAndNamesReducedAndTerminated) {
    PlayToMessage();
    Rec()[0x91bc] = 200;     // person count
    Rec()[0x97eb] = 250;     // diary count
    Put32(0x9044, 0xFFFFFFFF);  // backlog count
    Rec()[0x905c] = 255;     // line count
    Put32(0x9048, 1000);     // text index
    Rec()[0x904c] = 200;     // line bytes
    Put32(0x39a78, 0xFFFFFF00);  // scene rectangle
    Put32(0x39a80, 5000);
    PutName(0x8864, "..\\..\\elsewhere\\story.s");
    PutName(0x7535 + 128, "..\\..\\bg01.bmp");
    std::memset(Rec() + 0x7535 + 2 * 128, 'A', 128);  // no terminator
    std::memset(Rec() + 0x8abc, 'B', 256);
    Rec()[0x7534] = 55;  // page wait: the text index is restored
    std::memset(Rec() + 0x9a78 + 249 * 256, static_cast<uint8_t>(~'x'), 10);  // the last entry: 10 bytes
    std::memset(Rec() + 0x9a78 + 249 * 256 + 10, 0xFF, 246);
    std::string error;
    ASSERT_TRUE(RestoreFromSave(nullptr, &error)) << error;
    EXPECT_EQ(engine->personCount, 45);
    EXPECT_EQ(engine->diaryCount, 100);
    EXPECT_EQ(manager->backlogCount, 250);
    EXPECT_EQ(engine->lineCount, 250);
    EXPECT_EQ(engine->textIndex, 10);
    EXPECT_LE(engine->lineBytes, 10);
    EXPECT_EQ(engine->sceneRect.left, 0);
    EXPECT_EQ(engine->sceneRect.right, 800);
    EXPECT_STREQ(manager->scriptName, "story.s");
    EXPECT_STREQ(manager->layerNames[1], "bg01.bmp");
    EXPECT_EQ(Pixel(1, 10, 10), kBackground);
    EXPECT_EQ(std::strlen(manager->layerNames[2]), 127u);
    EXPECT_EQ(std::strlen(engine->lastMessageText), 255u);
    EXPECT_EQ(gImageSlots[2], nullptr);  // no such picture
    for (int r = 0; r < 256; ++r) EXPECT_EQ(manager->backlogText[r][255], 0);
}

TEST_F(SaveRestore, LayersFromTheirNames) {
    PlayToMessage();
    AsSaveWithoutJournal();
    const SaveRecord base = gSaveImage;

    // A colour layer is filled with the saved colour; 65 and 66 copy it.
    PutName(0x7535 + 128, "\x01");
    Put32(0x89b0, 0x00336699);
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(Pixel(1, 5, 5), 0x336699u);
    EXPECT_EQ(Pixel(65, 5, 5), 0x336699u);
    EXPECT_EQ(Pixel(66, 5, 5), 0x336699u);

    // Two named layers: 65 copies layer 1, 66 the last layer rebuilt.
    gSaveImage = base;
    PutName(0x7535 + 3 * 128, "bg03.bmp");
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(Pixel(65, 5, 5), kBackground);
    EXPECT_EQ(Pixel(66, 5, 5), 0x102030u);
    EXPECT_EQ(Pixel(3, 5, 5), 0x102030u);

    // An empty or unreadable layer 1 starts from black, never from the
    // running game's picture; an empty layer 3 leaves no picture behind.
    for (const char* name : {"", "missing.bmp"}) {
        gSaveImage = base;
        PutName(0x7535 + 128, name);
        ASSERT_TRUE(RestoreFromSave(nullptr));
        ASSERT_NE(gImageSlots[1], nullptr);
        EXPECT_EQ(gImageSlots[1]->Width(), 800);
        EXPECT_EQ(Pixel(1, 400, 300), 0u) << name;
        EXPECT_EQ(Pixel(kSceneSlot, 400, 300), 0u) << name;
        EXPECT_EQ(gImageSlots[3], nullptr);
    }

    // 65 copies layer 1 after a named layer and the colour layer itself
    // after a colour layer; 66 copies the last layer rebuilt, which is
    // black when its picture cannot be read. An empty layer copies nothing.
    struct LayerCase {
        const char* what;
        std::vector<std::pair<int, const char*>> names;
        uint32_t clean, copy;
    };
    const LayerCase layerCases[] = {
        {"colour, then missing", {{3, "\x01"}, {5, "missing.bmp"}}, kBackground, 0},
        {"named, then colour", {{3, "bg03.bmp"}, {6, "\x01"}}, 0x336699, 0x336699},
        {"colour, then empty", {{3, "\x01"}, {4, ""}}, 0x336699, 0x336699},
        {"colour, then named", {{2, "\x01"}, {8, "bg03.bmp"}}, kBackground, 0x102030},
    };
    for (const LayerCase& c : layerCases) {
        gSaveImage = base;
        Put32(0x89b0, 0x00336699);
        for (const auto& [layer, name] : c.names) PutName(0x7535 + layer * 128, name);
        ASSERT_TRUE(RestoreFromSave(nullptr)) << c.what;
        EXPECT_EQ(Pixel(65, 5, 5), c.clean) << c.what;
        EXPECT_EQ(Pixel(65, 799, 599), c.clean) << c.what;
        EXPECT_EQ(Pixel(66, 5, 5), c.copy) << c.what;
        EXPECT_EQ(Pixel(66, 799, 599), c.copy) << c.what;
        EXPECT_EQ(Pixel(1, 5, 5), kBackground) << c.what;
    }

    // A tint is blended at the level in its top byte, not filled.
    gSaveImage = base;
    Put32(0x89b4, 0x80000000);  // black at level 128
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(Pixel(1, 5, 5), 0x636363u);  // 127 x 200 >> 8 = 99

    // Over a colour layer, and over the black a missing layer leaves, the
    // tint gives every pixel the same blend: (c x 127 >> 8) + (t x 128 >> 8).
    // Twice each, the second time over the layer the first one left.
    struct OneValueCase {
        const char* what;
        const char* layer;
        uint32_t fill, tint, want;
    };
    const OneValueCase oneValueCases[] = {
        {"white over a colour layer", "\x01", 0x00336699, 0x80FFFFFF, 0x98B1CA},
        {"black over a colour layer", "\x01", 0x00336699, 0x80000000, 0x19324B},
        {"white over a missing layer", "missing.bmp", 0, 0x80FFFFFF, 0x7F7F7F},
    };
    for (const OneValueCase& c : oneValueCases) {
        for (int round = 0; round < 2; ++round) {
            gSaveImage = base;
            PutName(0x7535 + 128, c.layer);
            Put32(0x89b0, c.fill);
            Put32(0x89b4, c.tint);
            ASSERT_TRUE(RestoreFromSave(nullptr)) << c.what;
            for (const auto& [x, y] : {std::pair{0, 0}, {5, 5}, {400, 300}, {799, 599}})
                EXPECT_EQ(Pixel(1, x, y), c.want) << c.what << " at " << x << "," << y << " round " << round;
        }
    }

    // The negative filter.
    gSaveImage = base;
    Rec()[0x9042] = 1;
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(Pixel(1, 5, 5), 0x373737u);

    // Tints and filters one after another, each from the saved layer alone:
    // a white tint at level 128, the stub filter (black), the negative of a
    // layer smaller than the screen (the rest of the filter's work picture
    // stays off the layer), and the tint again.
    struct FilterCase {
        const char* what;
        const char* layer;
        uint32_t tint;
        uint8_t filter;
        uint32_t at55, far;  // layer 1 at (5, 5) and at (799, 599), or (99, 99) for the small layer
    };
    const FilterCase filterCases[] = {
        {"white tint", "bg01.bmp", 0x80FFFFFF, 0, 0xE2E2E2, 0xE2E2E2},  // 99 + (255 x 128 >> 8) = 226
        {"stub filter", "bg01.bmp", 0, 2, 0, 0},
        {"negative of a small layer", "sp01.bmp", 0, 1, 0x00FFFF, 0x00FFFF},
        {"stub filter of a small layer", "sp01.bmp", 0x80FFFFFF, 2, 0, 0},
        {"white tint again", "bg01.bmp", 0x80FFFFFF, 0, 0xE2E2E2, 0xE2E2E2},
    };
    for (const FilterCase& c : filterCases) {
        gSaveImage = base;
        PutName(0x7535 + 128, c.layer);
        Put32(0x89b4, c.tint);
        Rec()[0x9042] = c.filter;
        ASSERT_TRUE(RestoreFromSave(nullptr)) << c.what;
        const int w = gImageSlots[1]->Width();
        EXPECT_EQ(Pixel(1, 5, 5), c.at55) << c.what;
        EXPECT_EQ(Pixel(1, w - 1, w == 800 ? 599 : w - 1), c.far) << c.what;
        EXPECT_EQ(gImageSlots[kRestoreFilterSlot], nullptr) << c.what;
    }
}

TEST_F(SaveRestore, SpritesAtOpacityZeroLeaveTheLayerAsItWas) {
    PlayToMessage();
    // Two recorded sprites at opacity 0 in a record of the layout without
    // the scene block: nothing of them shows, and nothing else darkens the
    // layer.
    std::memset(Rec() + 0x876a, 0, 122);
    PutName(0x81b5, "sp01.bmp");
    PutName(0x81b5 + 4 * 128, "sp01.bmp");
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(Pixel(kSceneSlot, 400, 300), kBackground);
    EXPECT_EQ(Pixel(1, 400, 300), kBackground);
    EXPECT_NE(gSpriteImages[0], nullptr);
    EXPECT_NE(gSpriteImages[4], nullptr);
}

// A sprite baked into the scene comes back as it was baked; one cleared
// without a bake leaves nothing behind, in the game or in a restored save.
TEST_F(SaveRestore, BakedSpritesComeBackAsTheyWereBaked) {
    // A 32-bit sprite whose left half is opaque blue and right half clear,
    // and a 24-bit green one.
    tooling::BmpPicture key;
    key.width = 100;
    key.height = 40;
    key.bitCount = 32;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) key.pixels.push_back(x < 50 ? 0xFF0000FFu : 0x00FF00FFu);
    auto bytes = tooling::EncodeBmp(key);
    game.Write("bmp/key.bmp", std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    WritePicture("bmp/glow.bmp", 60, 30, 0x00FF00);
    WriteScript("bake.s",
                "LoadBackground 1, \"bg01.bmp\"\n"
                "RestoreLayers 1\n"
                "LoadSprite 0, \"key.bmp\"\n"
                "SetSpriteStart 0, 0, 300, 200, 100, 40, 0, 0, 100, 40, 0, 0, 0\n"
                "SetSpriteMotion 0, 1, 300, 200, 100, 40, 0, 0, 100, 40, 90, 0, 100\n"
                "SetSpriteOpacityWaveStart 0, 0, 0\n"
                "StartSpriteOpacityWave 0, 90, 256, 100\n"
                "LoadSprite 1, \"glow.bmp\"\n"
                "SetSpriteStart 1, 0, 100, 100, 60, 30, 0, 0, 60, 30, 0, 0, 0\n"
                "SetSpriteMotion 1, 1, 100, 100, 60, 30, 0, 0, 60, 30, 90, 0, 100\n"
                "SetSpriteOpacityWaveStart 1, 0, 0\n"
                "StartSpriteOpacityWave 1, 90, 200, 100\n"
                "BakeSprites 0\n"
                "ClearSprite 0\n"
                "ClearSprite 1\n"
                "ShowMessage \"hello\"\n"
                "EndScript\n");
    ASSERT_NE(engine->LoadScript("bake.s"), nullptr);
    for (int i = 0; i < 40 && manager->mode == GameMode::RunScript; ++i) engine->StepScript();
    ASSERT_EQ(manager->mode, GameMode::Message);
    // The bake: blue on the left half of the key's place, the scene through
    // its clear half, and no glow.
    ASSERT_EQ(Pixel(kSceneSlot, 310, 210), 0x0000FFu);
    ASSERT_EQ(Pixel(kSceneSlot, 380, 210), kBackground);
    ASSERT_EQ(Pixel(kSceneSlot, 120, 110), kBackground);
    std::vector<uint32_t> baked;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) baked.push_back(Pixel(kSceneSlot, x, y));
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    EXPECT_STREQ(reinterpret_cast<const char*>(Rec() + 0x81b5), "key.bmp");
    EXPECT_EQ(Rec()[0x81b5 + 128], 0);  // the glow's record went with it

    const SaveRecord saved = gSaveImage;
    FreshEngine();
    gSaveImage = saved;
    std::string error;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    size_t differ = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) differ += Pixel(kSceneSlot, x, y) != baked[size_t(y) * 800 + x];
    EXPECT_EQ(differ, 0u);
}

// Every value that an instruction can store is saved and loads again.
TEST_F(SaveRestore, EverySaveTheGameCanWriteLoadsAgain) {
    struct Case {
        const char* instruction;
        uint32_t at;     // the byte of the record it fills
        uint8_t value;
    } cases[] = {
        {"SetDay 127", 0x903f, 127},
        {"SetDay 0", 0x903f, 0},
        {"MapMove 255, 1", 0x905f, 255},
        {"Search 255", 0x906b, 255},
        {"InferenceChoice 255", 0x9a77, 255},
        {"InferenceBoard 255", 0x9a77, 255},
        {"SetWindowStyle 255", 0x9056, 255},
        {"SetWindowStyle 3", 0x9056, 3},
        {"StartIcon 4, 255, 0, 0, 58, 58, 500", 0x98d5 + 4, 255},
        {"StartQuake 7, 1, -32768, -5", 0x876a + 21, 7},
        {"StartQuake 5, 0, 10, 0", 0x876a + 21, 5},
        // A quake of a mode without a shake is not kept; the rotation is.
        {"StartQuake 200, 1, 10, 400", 0x876a + 20, 0},
        {"StartQuake 10, 0, 10, 45", 0x876a + 21, 10},
        {"StartQuake 10, 0, 10, 45", 0x876a + 24, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instruction);
        WriteScript("one.s", std::string(c.instruction) + "\nShowMessage \"hello\"\nEndScript\n");
        ASSERT_NE(engine->LoadScript("one.s"), nullptr);
        manager->mode = GameMode::RunScript;
        engine->StepScript();  // the instruction, whatever mode it enters
        manager->returnMode = manager->mode;
        BuildSaveImage();
        ASSERT_EQ(Rec()[c.at], c.value);
        const SaveRecord saved = gSaveImage;
        FreshEngine();
        gSaveImage = saved;
        std::string error;
        ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        // Saved again, the value is the same.
        manager->returnMode = static_cast<GameMode>(saved.bytes[0x7534]);
        BuildSaveImage();
        EXPECT_EQ(Rec()[c.at], c.value);
    }
}

// The text index is any 32-bit number in a damaged file: it is brought into
// the last entry without overflowing on the way.
TEST_F(SaveRestore, ATextIndexOfAnyNumberIsBroughtIntoTheText) {
    PlayToMessage();
    const SaveRecord base = gSaveImage;
    struct Case {
        uint32_t stored;
        int expected;  // "hello" is 5 bytes long
    } cases[] = {{0x7FFFFFFF, 5}, {0x7FFFFFFE, 5}, {0x80000000, 0}, {0xFFFFFFFE, 0}, {1, 3}};
    for (const Case& c : cases) {
        gSaveImage = base;
        Rec()[0x7534] = 55;
        Rec()[0x9056] = 1;
        Rec()[0x905c] = 1;
        Put32(0x9044, 1);
        Put32(0x9048, c.stored);
        std::string error;
        EXPECT_TRUE(CheckSaveRecord(gSaveImage, error)) << error;
        ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        EXPECT_EQ(engine->textIndex, c.expected) << std::hex << c.stored;
    }
}

TEST_F(SaveRestore, MusicAndLoopingSound) {
    StartSound({"bgm/bgm01.ogg", "se/rain.ogg"});
    PlayToMessage();
    const SaveRecord base = gSaveImage;
    PutName(0x87e4, "bgm01.ogg");
    PutName(0x88e4, "rain.ogg");
    sounds.Clear();
    ASSERT_TRUE(RestoreFromSave(nullptr));
    // Both at the settings volumes (50 each here), both repeating.
    EXPECT_EQ(sounds.Lines(), (std::vector<std::string>{"bgm open bgm01.ogg", "bgm volume 50", "bgm play loop",
                                                        "se2 open rain.ogg", "se2 volume 50", "se2 play loop"}));
    EXPECT_STREQ(engine->bgmName, "bgm01.ogg");
    EXPECT_STREQ(manager->loopSoundName, "rain.ogg");

    // With the music off the name comes back but nothing plays.
    gSystemData.bgmOff = 1;
    sounds.Clear();
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_STREQ(manager->bgmName, "bgm01.ogg");
    gSystemData.bgmOff = 0;

    // An empty music name stops the music and forgets its name.
    gSaveImage = base;
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(gBgmPlayer, nullptr);
    EXPECT_EQ(engine->bgmName, nullptr);
}

TEST_F(SaveRestore, TheWindowByReturnModeAndStyle) {
    PlayToMessage();
    const SaveRecord base = gSaveImage;
    struct Case {
        uint8_t returnMode, style;
        GameMode modeAfter;
        int modeStep;  // -1: unchanged
    } cases[] = {
        {3, 0, GameMode::Message, 3},   {3, 10, GameMode::Message, 3}, {3, 5, GameMode::Message, 3},
        {3, 2, GameMode::Message, 0},   {2, 0, GameMode::RunScript, -1}, {58, 5, GameMode::RunScript, 0},
        {56, 0, GameMode::RunScript, 0}, {17, 0, GameMode::RunScript, 0},
    };
    for (const Case& c : cases) {
        gSaveImage = base;
        Rec()[0x7534] = c.returnMode;
        Rec()[0x9056] = c.style;
        engine->modeStep = 9;
        engine->messageWindowShown = 0;
        ASSERT_TRUE(ResumeSavedGame(nullptr));
        SCOPED_TRACE(testing::Message() << int(c.returnMode) << "/" << int(c.style));
        EXPECT_EQ(manager->mode, c.modeAfter);
        EXPECT_EQ(engine->modeStep, c.modeStep < 0 ? 9 : c.modeStep);
        EXPECT_EQ(engine->windowStyle, c.style);
        if (c.returnMode == 3) {
            EXPECT_EQ(engine->messageWindowShown, 1);
        }
        // The letterbox types the saved message again.
        if (c.style == 2) {
            EXPECT_STREQ(engine->currentMessage, "hello");
        }
        // Map movement starts from a black layer 1.
        EXPECT_EQ(Pixel(1, 100, 300), c.returnMode == 56 ? 0u : kBackground);
    }

    // A page waiting for its click: the last entry becomes the message and
    // the typer goes on from the saved index (-2 restarts it from byte 0).
    gSaveImage = base;
    Rec()[0x7534] = 55;
    Rec()[0x9056] = 1;
    Rec()[0x905c] = 1;
    Put32(0x9044, 1);
    Put32(0x9048, 0xFFFFFFFE);
    ASSERT_TRUE(ResumeSavedGame(nullptr));
    EXPECT_EQ(manager->mode, GameMode::PageWait);
    EXPECT_EQ(engine->textIndex, 0);
    EXPECT_STREQ(engine->currentMessage, "hello");
    EXPECT_EQ(engine->modeStep, 3);
}

// A save holds no motion or quake state: a load during play leaves a
// character motion and a quake that were running as they were, so both go
// on over the restored scene.
TEST_F(SaveRestore, ALoadStopsWhatRanBeforeItAndBringsBackWhatRanAtTheSave) {
    PlayToMessage();
    const SaveRecord still = gSaveImage;
    Run("StartQuake 6, 1, 16, 400\nStartCharacterMotion 2, 2, 100, 0, 300, 0, 255, 255, 1000\nFlashNotebookButton");
    ASSERT_EQ(engine->quakeActive, 1);
    ASSERT_EQ(engine->characterMotions.active[2], 1);
    engine->StepCharacterMotion();  // the first frame begins the motion
    platform::AdvanceClock(250);
    engine->QuakeOffset(0);  // a paint moves the wave's phase on
    const int32_t phase = engine->quakePhase;
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    const SaveRecord running = gSaveImage;

    // A save made before them: the quake and the motion of the game before
    // the load stop.
    platform::AdvanceClock(100);
    gSaveImage = still;
    std::string error;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_EQ(engine->quakeActive, 0);
    EXPECT_EQ(engine->quakeMode, 0);
    EXPECT_EQ(engine->characterMotions.active[2], 0);
    EXPECT_EQ(engine->notebookFlashActive, 0);

    // A save made while they ran, loaded in a fresh engine a minute later:
    // both go on from the time they had reached, and the next paint shows
    // the wave at the phase of the save.
    FreshEngine();
    platform::AdvanceClock(60000);
    gSaveImage = running;
    ASSERT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_EQ(engine->quakeActive, 1);
    EXPECT_EQ(engine->quakeMode, 6);
    EXPECT_EQ(engine->quakeAmplitude, 16);
    EXPECT_EQ(platform::TimeGetTime() - engine->quakeStartTime, 250u);
    engine->QuakeOffset(0);
    EXPECT_EQ(engine->quakePhase, phase);
    EXPECT_EQ(engine->characterMotions.active[2], 1);
    EXPECT_EQ(engine->characterMotions.kind[2], 2);
    EXPECT_EQ(engine->characterMotions.toX[2], 300);
    EXPECT_EQ(engine->characterMotions.duration[2], 1000);
    EXPECT_EQ(platform::TimeGetTime() - engine->characterMotions.startTime[2], 250u);
    EXPECT_EQ(engine->notebookFlashActive, 1);
    EXPECT_EQ(platform::TimeGetTime() - engine->notebookFlashStart, 250u);
}

// A save at a script's last message resumes at the script's end.
TEST_F(SaveRestore, ASaveAtTheLastMessageOfAScriptLoads) {
    WriteScript("last.s", "LoadBackground 1, \"bg01.bmp\"\nShowMessage \"end\"\n");
    ASSERT_NE(engine->LoadScript("last.s"), nullptr);
    for (int i = 0; i < 20 && manager->mode == GameMode::RunScript; ++i) engine->StepScript();
    ASSERT_EQ(manager->mode, GameMode::Message);
    manager->returnMode = GameMode::Message;
    BuildSaveImage();
    const SaveRecord saved = gSaveImage;
    FreshEngine();
    gSaveImage = saved;
    std::string error;
    EXPECT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
    EXPECT_EQ(manager->mode, GameMode::Message);
    // One byte further is outside the script.
    gSaveImage = saved;
    Put32(0x7530, static_cast<uint32_t>(engine->ScriptOffset(engine->scriptIp)) + 1);
    EXPECT_FALSE(ResumeSavedGame(nullptr, &error));
}

TEST_F(SaveRestore, SaveFilesAreWholeRecords) {
    PlayToMessage();
    const auto path = game.Game() / "save" / "savefile03.sav";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(WriteSaveFile(path));
    EXPECT_EQ(std::filesystem::file_size(path), 236180u);
    const SaveRecord written = gSaveImage;
    std::memset(gSaveImage.bytes, 0, sizeof gSaveImage.bytes);
    std::string error;
    ASSERT_TRUE(ReadSaveFile(path, error)) << error;
    EXPECT_EQ(std::memcmp(gSaveImage.bytes, written.bytes, 236180), 0);

    // A short file, or none, leaves the buffer as it was.
    for (size_t size : {size_t{0}, size_t{236179}}) {
        std::string bytes(size, '\x01');
        game.Write("save/bad.sav", bytes);
        EXPECT_FALSE(ReadSaveFile(game.Game() / "save" / "bad.sav", error)) << size;
        EXPECT_EQ(std::memcmp(gSaveImage.bytes, written.bytes, 236180), 0);
    }
    EXPECT_FALSE(ReadSaveFile(game.Game() / "save" / "none.sav", error));
    // Of a longer file the record is its first 236,180 bytes.
    std::string longer(reinterpret_cast<const char*>(written.bytes), 236180);
    longer += std::string(100, '\x01');
    game.Write("save/long.sav", longer);
    std::memset(gSaveImage.bytes, 0, sizeof gSaveImage.bytes);
    ASSERT_TRUE(ReadSaveFile(game.Game() / "save" / "long.sav", error)) << error;
    EXPECT_EQ(std::memcmp(gSaveImage.bytes, written.bytes, 236180), 0);
}

}  // namespace

namespace {

// The window text drawn again, with hand-made glyphs: a 2 x 2 block per
// character at (pen x, pen y + ascent), ascent three quarters of the height,
// white blended twice (254 in every byte).
class SaveRestoreText : public SaveRestore {
protected:
    void SetUp() override {
        SaveRestore::SetUp();
        glyphs.SetSolidGlyph(0x82A0u, 2, 2, 64, 24);  // あ
        glyphs.SetSolidGlyph(0x8142u, 2, 2, 64, 24);  // 。, a character that never starts a line
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(24, 0);
        WritePicture("system/window.bmp", 800, 120, 0x000040);
        WritePicture("system/window_w.bmp", 800, 120, 0x000000);
        WritePicture("system/window2.bmp", 800, 600, 0x000040, true);
        WritePicture("system/window2_w.bmp", 800, 600, 0x000000);
        WritePicture("system/win_menu.bmp", 80, 158, kButtonBar, true);
        WritePicture("system/click_wait02.bmp", 140, 18, kPageWaitCells, true);
        WritePicture("system/click_wait03.bmp", 140, 18, kMessageWaitCells, true);
        FreshEngine();  // the engine reads its window pictures at start
        manager->mode = GameMode::RunScript;
    }
    static constexpr uint32_t kButtonBar = 0x306090;
    static constexpr uint32_t kPageWaitCells = 0x123456;
    static constexpr uint32_t kMessageWaitCells = 0x654321;
    void TearDown() override {
        delete gGlyphRenderer;
        gGlyphRenderer = nullptr;
        platform::SetGlyphSource(nullptr);
        SaveRestore::TearDown();
    }
    bool Inked(int x, int y) { return Rgb(gTextLayerImage, x, y) == 0xFEFEFE; }
    void PutRow(int row, const std::string& text) {
        uint8_t* at = Rec() + 0x9a78 + row * 256;
        std::memset(at, 0xFF, 256);
        for (size_t i = 0; i < text.size(); ++i) at[i] = static_cast<uint8_t>(~static_cast<uint8_t>(text[i]));
    }
    platform::FakeGlyphSource glyphs;
};

TEST_F(SaveRestoreText, BottomWindowTextInEveryBottomStyle) {
    PlayToMessage();
    const SaveRecord base = gSaveImage;
    const std::string two = Sj("ああ");
    for (uint8_t style : {0, 10, 5}) {
        gSaveImage = base;
        PutName(0x8abc, two.c_str());
        Rec()[0x9056] = style;
        ASSERT_TRUE(ResumeSavedGame(nullptr));
        SCOPED_TRACE(int(style));
        // Pen from (52, 16); the ascent is 18 at height 24.
        EXPECT_TRUE(Inked(52, 34));
        EXPECT_TRUE(Inked(76, 34));
        EXPECT_FALSE(Inked(100, 34));
        // The text layer lies on the frame drawn at (0, 480).
        EXPECT_GT(Pixel(kBackSurfaceSlot, 52, 514) & 0xFF, 0xF0u);
        EXPECT_EQ(engine->modeStep, 3);
    }
}

TEST_F(SaveRestoreText, PageColumnsOfTheLastEntries) {
    PlayToMessage();
    const std::string four = Sj("ああああ");
    std::string column;
    for (int i = 0; i < 23; ++i) column += Sj("あ");
    Rec()[0x7534] = 3;
    Rec()[0x9056] = 1;
    PutRow(0, Sj("あ"));  // before the page: not drawn
    PutRow(1, four);
    PutRow(2, column);    // 46 bytes: exactly one column
    PutRow(3, "");        // empty entries are skipped
    PutRow(4, Sj("あ"));
    Put32(0x9044, 5);
    Rec()[0x905c] = 4;
    ASSERT_TRUE(ResumeSavedGame(nullptr));
    // Height 22 vertical, ascent 16: entry 1 at x 680 from y 12, entry 2 a
    // column to the left, entry 4 one more to the left.
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(Inked(680, 12 + 22 * k + 16)) << k;
    EXPECT_FALSE(Inked(680, 12 + 22 * 4 + 16));
    for (int k = 0; k < 23; ++k) EXPECT_TRUE(Inked(638, 12 + 22 * k + 16)) << k;
    EXPECT_TRUE(Inked(596, 28));
    EXPECT_FALSE(Inked(554, 28));
    // The next message begins in the column after the last entry.
    EXPECT_EQ(engine->penX, 554);
    EXPECT_EQ(engine->penY, 34);
    EXPECT_EQ(engine->modeStep, 3);
    EXPECT_EQ(manager->mode, GameMode::Message);
}

TEST_F(SaveRestoreText, AHungCharacterEndsTheColumnWhereThePageTyperEndsIt) {
    PlayToMessage();
    std::string column;
    for (int i = 0; i < 23; ++i) column += Sj("あ");
    Rec()[0x7534] = 3;
    Rec()[0x9056] = 1;
    PutRow(0, column + Sj("。"));  // 46 bytes, then the full stop hung at the foot
    Put32(0x9044, 1);
    Rec()[0x905c] = 1;
    std::memset(Rec() + 0x9058, 0, 4);  // a saved pen the restore must not fall back on
    ASSERT_TRUE(ResumeSavedGame(nullptr));
    // The full stop at the foot of the column (y 12 + 23 x 22 = 518), the pen
    // below it (518 + 22) in the next column.
    EXPECT_TRUE(Inked(680, 518 + 16));
    EXPECT_FALSE(Inked(638, 12 + 16));
    EXPECT_EQ(engine->penX, 638);
    EXPECT_EQ(engine->penY, 540);
}

TEST_F(SaveRestoreText, APageWaitingAtItsMarkShowsThePageAsAtItsEnd) {
    PlayToMessage();
    const SaveRecord base = gSaveImage;
    const std::string text = Sj("ああ") + "\x81\xAB" + Sj("あ");
    std::vector<uint32_t> backdrop;
    for (uint8_t mode : {3, 55}) {
        gSaveImage = base;
        Rec()[0x7534] = mode;
        Rec()[0x9056] = 1;
        PutRow(0, text);
        Put32(0x9044, 1);
        Rec()[0x905c] = 1;
        Put32(0x9048, 6 - 2);  // past the page mark
        ASSERT_TRUE(ResumeSavedGame(nullptr));
        // The scene under the page is the same whether the page waits at its
        // mark or at the end of its message.
        if (mode == 3) backdrop = {Pixel(kSceneSlot, 100, 100), Pixel(kSceneSlot, 400, 500)};
        EXPECT_EQ(Pixel(kSceneSlot, 100, 100), backdrop[0]) << int(mode);
        EXPECT_EQ(Pixel(kSceneSlot, 400, 500), backdrop[1]) << int(mode);
        EXPECT_NE(backdrop[0], kBackground);
        // The mark's cells are those of the wait the typer stopped in.
        EXPECT_EQ(Rgb(gClickWaitCellsImage, 5, 5), mode == 55 ? kPageWaitCells : kMessageWaitCells) << int(mode);
    }
    // Waiting at the mark, the typed part is on the page and the rest follows.
    EXPECT_TRUE(Inked(680, 12 + 16));
    EXPECT_TRUE(Inked(680, 34 + 16));
    EXPECT_FALSE(Inked(680, 56 + 16));
    EXPECT_EQ(engine->textIndex, 6);
}

TEST_F(SaveRestoreText, TheChoiceMenuOpensOverTheWindowAsTheGameShowedIt) {
    PlayToMessage();
    // The scene as played (layer 1 is loaded, not yet shown).
    const uint32_t played[2] = {Pixel(kSceneSlot, 730, 450), Pixel(kSceneSlot, 52, 514)};
    PutName(0x8abc, Sj("ああ").c_str());
    Rec()[0x7534] = 17;
    ASSERT_TRUE(ResumeSavedGame(nullptr));
    EXPECT_EQ(manager->mode, GameMode::RunScript);
    EXPECT_EQ(engine->modeStep, 0);
    // The last frame drawn, what the menu opens over, has the window with
    // its button bar and the text; the scene under it has neither.
    EXPECT_EQ(Pixel(kBackSurfaceSlot, 730, 450), kButtonBar);
    EXPECT_GT(Pixel(kBackSurfaceSlot, 52, 514) & 0xFF, 0xF0u);
    EXPECT_EQ(Pixel(kSceneSlot, 730, 450), played[0]);
    EXPECT_EQ(Pixel(kSceneSlot, 52, 514), played[1]);
}

TEST_F(SaveRestore, TheLetterboxComesBackWithItsBars) {
    PlayToMessage();
    AsSaveWithoutJournal();
    Rec()[0x7534] = 3;
    Rec()[0x9056] = 2;
    ASSERT_TRUE(ResumeSavedGame(nullptr));
    for (int slot : {1, kSceneSlot}) {
        EXPECT_EQ(Pixel(slot, 400, 0), 0u) << slot;
        EXPECT_EQ(Pixel(slot, 400, 109), 0u) << slot;
        EXPECT_EQ(Pixel(slot, 400, 110), kBackground) << slot;
        EXPECT_EQ(Pixel(slot, 400, 489), kBackground) << slot;
        EXPECT_EQ(Pixel(slot, 400, 490), 0u) << slot;
    }
}

}  // namespace

namespace {

// The scene journal lies in the thumbnail's fourth bytes: a mark, a length,
// (in the current journal a CRC-32 of the length and the entries,) then
// kind, length and payload per entry. Only entries a save writes are read;
// a journal with any other, or whose checksum differs, is damaged: it is
// left out, the story state loads as it is and the scene comes from the
// layer names.
TEST_F(SaveRestore, ADamagedJournalIsLeftOutAndTheStoryLoads) {
    PlayToMessage();
    const SaveRecord good = gSaveImage;
    auto put = [&](const std::vector<uint8_t>& all) {
        gSaveImage = good;
        for (uint32_t i = 0; i < 7500; ++i) Rec()[4 * i + 3] = 0;
        for (size_t i = 0; i < all.size(); ++i) Rec()[4 * i + 3] = all[i];
    };
    // The older journal: "SJ" and the length.
    auto journal = [&](std::vector<uint8_t> bytes) {
        std::vector<uint8_t> all{'S', 'J', static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(bytes.size() >> 8)};
        all.insert(all.end(), bytes.begin(), bytes.end());
        put(all);
    };
    // The current one: "SK", the length and its checksum.
    auto checked = [&](std::vector<uint8_t> bytes) {
        std::vector<uint8_t> summed{static_cast<uint8_t>(bytes.size()), static_cast<uint8_t>(bytes.size() >> 8)};
        summed.insert(summed.end(), bytes.begin(), bytes.end());
        const uint32_t crc = journal::Crc32(summed.data(), summed.size());
        std::vector<uint8_t> all{'S', 'K', summed[0], summed[1], static_cast<uint8_t>(crc), static_cast<uint8_t>(crc >> 8),
                                 static_cast<uint8_t>(crc >> 16), static_cast<uint8_t>(crc >> 24)};
        all.insert(all.end(), bytes.begin(), bytes.end());
        put(all);
    };
    // FillLayer 1 with a colour, as the assembler writes it.
    const std::vector<uint8_t> fill{22, 8, 1, 0, 0x11, 0x22, 0x33, 0};
    auto entry = [](uint8_t kind, std::vector<uint8_t> payload) {
        payload.insert(payload.begin(), {kind, static_cast<uint8_t>(payload.size())});
        return payload;
    };
    const struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool read;
    } cases[] = {
        {"a fill of layer 1", entry(1, fill), true},
        {"a jump", entry(1, {13, 8, 0, 0, 0, 0, 0, 0}), false},
        {"a message", entry(1, {0, 4, 1, 0, 'a'}), false},
        {"a fill cut short", entry(1, {22, 8, 1, 0, 0x11}), false},
        {"a fill with a byte after it", entry(1, {22, 8, 1, 0, 0x11, 0x22, 0x33, 0, 9}), false},
        {"an unknown kind", entry(12, {}), false},
        {"a context, which the older journal has not", entry(9, {0, 0, 3, 0}), false},
        {"a layer freeing with a payload", entry(5, {1}), false},
        {"a character bake of slot 15", entry(4, {15, 0, 0, 0, 0}), false},
        {"an entry running past the end", {1, 200, 22}, false},
    };
    // The fill reaches the clean background copy; the layer names do not
    // name that colour.
    auto filled = [&] { return Pixel(65, 5, 5) == 0x332211u; };
    for (const Case& c : cases) {
        journal(c.bytes);
        engine->variables[10] = 5;
        std::string error;
        EXPECT_TRUE(RestoreFromSave(nullptr, &error)) << c.what << ": " << error;
        EXPECT_EQ(engine->variables[10], 77) << c.what;
        if (c.read) EXPECT_EQ(filled(), c.what == cases[0].what) << c.what;
        else EXPECT_FALSE(filled()) << c.what;
    }
    // The current journal: read when its checksum holds; one byte of an
    // entry changed (the fill's colour) and it is damaged.
    std::vector<uint8_t> withContext = entry(9, {0, 0, 3, 0});
    for (uint8_t v : entry(1, fill)) withContext.push_back(v);
    checked(withContext);
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_TRUE(filled());
    checked(entry(1, fill));
    Rec()[(8 + 2 + 4) * 4 + 3] ^= 0x01;
    engine->variables[10] = 5;
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_EQ(engine->variables[10], 77);
    EXPECT_FALSE(filled());
    // A drawing that told the player of a missing picture in the game does
    // not tell it again when the scene is replayed.
    journal(entry(1, {19, 8, 3, 0, 100, 0, 0, 0}));
    platform::ClearRecordedMessageBoxes();
    ASSERT_TRUE(RestoreFromSave(nullptr));
    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    // Fourth bytes that are no journal at all: a length past the room, a
    // byte after the journal's end, all 0, all 255, random.
    std::vector<std::pair<const char*, std::function<void()>>> damaged = {
        {"a length past the room", [&] { journal({}); Rec()[2 * 4 + 3] = 0xFF; Rec()[3 * 4 + 3] = 0xFF; }},
        {"a byte after the end", [&] { journal({}); Rec()[100 * 4 + 3] = 1; }},
        {"all 0", [&] { journal({}); for (uint32_t i = 0; i < 7500; ++i) Rec()[4 * i + 3] = 0; }},
        {"all 255", [&] { journal({}); for (uint32_t i = 0; i < 7500; ++i) Rec()[4 * i + 3] = 0xFF; }},
        {"random", [&] {
             journal({});
             uint32_t x = 12345;
             for (uint32_t i = 0; i < 7500; ++i) Rec()[4 * i + 3] = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
         }},
    };
    for (auto& [what, make] : damaged) {
        make();
        engine->variables[10] = 5;
        std::string error;
        ASSERT_TRUE(RestoreFromSave(nullptr, &error)) << what << ": " << error;
        EXPECT_EQ(engine->variables[10], 77) << what;
        EXPECT_EQ(Pixel(65, 5, 5), kBackground) << what;
        EXPECT_EQ(Pixel(kSceneSlot, 5, 5), kBackground) << what;
    }
}

}  // namespace
