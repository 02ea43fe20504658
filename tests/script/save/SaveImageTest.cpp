// The save image: every field at its offset in the 236,180-byte record,
// with a pattern of its own in every source field so that a shifted or
// swapped copy shows, every reserved byte 0, the complemented backlog, the
// text index stored minus 2 and the thumbnail's source picture.

#include "tests/support/InstructionFixture.h"

#include <map>

#include "platform/Clock.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Random.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneJournal.h"

namespace {

class SaveImage : public InstructionFixture {
protected:
    const uint8_t* Rec() const { return gSaveImage.bytes; }
    uint32_t U32(uint32_t at) const {
        return Rec()[at] | (Rec()[at + 1] << 8) | (Rec()[at + 2] << 16) | (uint32_t(Rec()[at + 3]) << 24);
    }
    uint16_t U16(uint32_t at) const { return static_cast<uint16_t>(Rec()[at] | (Rec()[at + 1] << 8)); }

    // Marks [at, at + n) as checked.
    void Cover(uint32_t at, uint32_t n) {
        for (uint32_t i = at; i < at + n; ++i) covered[i] = 1;
    }
    void ExpectBytes(uint32_t at, const std::vector<uint8_t>& expected, const char* what) {
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(Rec()[at + i], expected[i]) << what << " byte " << i << " at 0x" << std::hex << at + i;
        Cover(at, static_cast<uint32_t>(expected.size()));
    }
    void Expect8(uint32_t at, uint8_t v, const char* what) { ExpectBytes(at, {v}, what); }
    void Expect16(uint32_t at, uint16_t v, const char* what) {
        ExpectBytes(at, {uint8_t(v), uint8_t(v >> 8)}, what);
    }
    void Expect32(uint32_t at, uint32_t v, const char* what) {
        ExpectBytes(at, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}, what);
    }
    static std::vector<uint8_t> Run8(int n, int (*f)(int)) {
        std::vector<uint8_t> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[size_t(i)] = static_cast<uint8_t>(f(i));
        return v;
    }

    std::vector<uint8_t> covered = std::vector<uint8_t>(236180, 0);
};

uint32_t ScenePixel(int x, int y) { return 0xA0000000u | (uint32_t(x) << 10) | uint32_t(y); }

TEST_F(SaveImage, EveryFieldAtItsOffset) {
    SceneEngine& e = *engine;
    SceneManager& m = *manager;
    std::vector<uint8_t> script(0x200, 0xFF);  // zero bytes once complemented
    ASSERT_TRUE(e.InstallScript("t.s", script.data(), script.size()));
    e.resumePoint = e.scriptBase + 0x0123;
    m.returnMode = GameMode::Message;

    Image* scene = gImageSlots[kSceneSlot];
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            uint32_t v = ScenePixel(x, y);
            std::memcpy(scene->PixelAddress(x, y), &v, 4);
        }

    for (int i = 0; i < 10; ++i) std::memset(m.layerNames[i], 'A' + i, 128);
    for (int i = 0; i < 15; ++i) std::memset(m.characterNames[i], 'a' + i, 128);
    for (int i = 0; i < 10; ++i) std::memset(m.spriteNames[i], '0' + i, 128);
    for (int r = 0; r < 9; ++r)
        for (int i = 0; i < 10; ++i) m.spritePlacement[r][i] = static_cast<int16_t>((r + 1) * 0x100 + i);
    for (int i = 0; i < 10; ++i) {
        m.spriteReservedA[i] = 0x0A000000 + i;
        m.spriteReservedB[i] = 0x0B000000 + i;
    }
    std::memset(m.bgmName, 'M', 128);
    std::memset(m.scriptName, 'S', 128);
    std::memset(m.loopSoundName, 'P', 128);
    for (int i = 0; i < 15; ++i) {
        m.characterDrawArgs[i] = static_cast<uint8_t>(0x60 + i);
        m.characterCentreX[i] = static_cast<int16_t>(-100 - i);
        m.characterVisible[i] = static_cast<uint8_t>(0x80 + i);
    }
    e.layerFillColour = 0x11223344;
    e.layerTintColour = 0x55667788;
    e.layerGradient = 0x99AABBCC;
    for (int k = 0; k < 256; ++k) {
        e.previewLine[k] = static_cast<char>(k % 200 + 1);
        e.lastMessageText[k] = static_cast<char>(255 - k);
    }
    std::string speaker(200, 'x');
    e.speakerName = new char[speaker.size() + 1];
    std::memcpy(e.speakerName, speaker.c_str(), speaker.size() + 1);
    for (int i = 0; i < 256; ++i) e.variables[i] = static_cast<int32_t>(0x5A000000u + uint32_t(i) * 3);
    e.spareByte = 0x21;
    e.particleLevel = 0x31;
    e.day = 0x32;
    e.actNumber = 0x33;
    e.platesVisible = 0x34;
    e.layerFilter = 0x35;
    m.backlogCount = 249;
    e.textIndex = 0;  // a message at its first byte
    e.lineBytes = 0x36;
    e.backgroundShown = 0x37;
    e.areaIndex = 0x41424344;
    e.scriptMark = 0x38;
    e.particleKind = 0x39;
    e.windowStyle = 0;
    e.penX = -300;
    e.penY = 0x1234;
    e.lineCount = 0x3A;
    e.notebookTab = 0x3B;
    e.speakerIndex = 0x3C;
    e.mapPeriod = 0x3D;
    e.mapKeepVisited = 0x3E;
    for (int i = 0; i < 10; ++i) e.mapVisited[i] = static_cast<uint8_t>(0x70 + i);
    e.searchScene = 0x3F;
    e.searchCloseUp = 0x40;
    for (int i = 0; i < 20; ++i) e.searchVisits[i] = static_cast<uint8_t>(0x90 + i);
    uint8_t* people[9] = {e.personName, e.personPhoto, e.personUnused, e.personJob, e.personRelation,
                          e.personProfile, e.personList, &e.personCount, e.personNew};
    for (int t = 0; t < 9; ++t)
        for (int k = 0; k < (t == 7 ? 1 : 45); ++k) people[t][k] = static_cast<uint8_t>((t * 45 + k) % 251 + 1);
    uint8_t* proofs[7] = {e.proofText, e.proofList, &e.proofCount, e.proofAttrA, e.proofAttrB, e.proofAttrC,
                          e.proofNew};
    for (int t = 0; t < 7; ++t)
        for (int k = 0; k < (t == 2 ? 1 : 256); ++k) proofs[t][k] = static_cast<uint8_t>((t * 256 + k) % 253 + 1);
    e.diaryCount = 0x64;
    for (int k = 0; k < 100; ++k) {
        e.diaryDay[k] = static_cast<uint8_t>(k + 1);
        e.diaryVersion[k] = static_cast<uint8_t>(200 - k);
    }
    for (int i = 0; i < 9; ++i) e.mapPins[i] = static_cast<uint8_t>(0xA0 + i);
    for (int i = 0; i < 19; ++i) e.placeSeen[i] = static_cast<uint8_t>(0xB0 + i);
    IconSlot& icons = e.iconSlots;
    for (int i = 0; i < 5; ++i) {
        icons.state[i] = static_cast<uint8_t>(i % 3);  // 0, 1, 2, 0, 1
        icons.effect[i] = static_cast<uint8_t>(0xC0 + i);
        icons.x[i] = static_cast<int16_t>(0x100 + i);
        icons.y[i] = static_cast<int16_t>(0x200 + i);
        icons.width[i] = static_cast<int16_t>(0x300 + i);
        icons.height[i] = static_cast<int16_t>(0x400 + i);
        icons.startTime[i] = 0x10000000u + i;
        icons.elapsed[i] = 0x20000000u + i;
        icons.phase[i] = 0;
        icons.alpha[i] = static_cast<int16_t>(0x500 + i);
        icons.duration[i] = 0x30000000u + i;
    }
    for (int k = 0; k < 50; ++k) {
        e.chartPresent[k] = static_cast<uint8_t>(k);
        e.chartFace[k] = static_cast<uint8_t>(50 + k);
        e.chartLabel[k] = static_cast<uint8_t>(100 + k);
        e.chartLink[k] = static_cast<uint8_t>(150 + k);
        e.chartLinkLabel[k] = static_cast<uint8_t>(200 + k);
    }
    for (int k = 0; k < 45; ++k) e.characterMet[k] = static_cast<uint8_t>(0x80 + k);
    e.inferenceNumber = 0x19;
    std::memcpy(m.backlogText[0], "AB", 2);
    m.backlogSpeaker[5][0] = 0x01;
    m.backlogVoice[255][255] = 0x7F;
    e.sceneRect = {1, 2, 799, 598};
    const uint16_t stamp[5] = {2026, 12, 18, 13, 5};
    std::memcpy(e.saveTime, stamp, sizeof stamp);

    EnsureTransitionTable();  // building it starts the generator again
    platform::SeedRandom(0x12345678);
    std::memset(gSaveImage.bytes, 0xEE, sizeof gSaveImage.bytes);  // cleared by the build
    BuildSaveImage();

    // Thumbnail: pixel (i, j) is the scene's pixel (8i, 8j), B G R; the
    // fourth bytes hold the scene journal: its mark and a journal that
    // decodes, of one start entry (nothing drew the scene since the engine
    // began; the pictures are what it holds).
    for (int j = 0; j < 75; ++j)
        for (int i = 0; i < 100; ++i) {
            const uint32_t at = uint32_t(j * 100 + i) * 4;
            ASSERT_EQ(U32(at) & 0xFFFFFF, ScenePixel(8 * i, 8 * j) & 0xFFFFFF) << i << "," << j;
        }
    EXPECT_EQ(Rec()[3], 'S');
    EXPECT_EQ(Rec()[7], 'K');
    {
        journal::SceneJournal stored;
        std::string why;
        ASSERT_TRUE(stored.Load(Rec(), why)) << why;
        for (const journal::Entry& entry : stored.Entries()) EXPECT_EQ(entry.kind, journal::kSceneStart);
    }
    Cover(0, 30000);
    Expect32(0x7530, 0x123, "resume offset");
    Expect8(0x7534, 3, "return mode");
    for (int i = 0; i < 10; ++i) ExpectBytes(0x7535 + i * 128, std::vector<uint8_t>(128, 'A' + i), "layer name");
    for (int i = 0; i < 15; ++i) ExpectBytes(0x7a35 + i * 128, std::vector<uint8_t>(128, 'a' + i), "character name");
    for (int i = 0; i < 10; ++i) ExpectBytes(0x81b5 + i * 128, std::vector<uint8_t>(128, '0' + i), "sprite name");
    for (int r = 0; r < 9; ++r)
        for (int i = 0; i < 10; ++i)
            Expect16(0x86b6 + (r * 10 + i) * 2, static_cast<uint16_t>((r + 1) * 0x100 + i), "sprite placement");
    // The reserved bytes from 0x876a to 0x87e3 hold the scene block instead
    // of the sprite slots' reserved words: its mark, the scene from the
    // journal with no view, fade or quake, every named slot without a picture stamped
    // (it was baked and cleared), no motion, the icons still appearing.
    std::vector<uint8_t> block(122, 0);
    block[0] = 'S';
    block[1] = 'R';
    block[2] = 0xFE;
    const uint32_t now = platform::TimeGetTime();  // the clock of the save, which the icons count in
    for (int i = 0; i < 4; ++i) block[16 + i] = static_cast<uint8_t>(now >> (8 * i));
    for (int i = 0; i < 10; ++i) block[36 + i] = 1;
    block[121] = 0x16;  // icon slots 1, 2 and 4 are shown and still appearing (phase 0)
    ExpectBytes(0x876a, block, "scene block");
    ExpectBytes(0x87e4, std::vector<uint8_t>(128, 'M'), "music");
    ExpectBytes(0x8864, std::vector<uint8_t>(128, 'S'), "script");
    ExpectBytes(0x88e4, std::vector<uint8_t>(128, 'P'), "looping sound");
    for (int i = 0; i < 15; ++i) {
        Expect8(0x8964 + i, static_cast<uint8_t>(0x60 + i), "draw args");
        Expect16(0x8974 + i * 2, static_cast<uint16_t>(-100 - i), "centre x");
        Expect16(0x8992 + i * 2, static_cast<uint16_t>(0x80 + i), "visible, widened");
    }
    Expect32(0x89b0, 0x11223344, "fill");
    Expect32(0x89b4, 0x55667788, "tint");
    Expect32(0x89b8, 0x99AABBCC, "gradient");
    ExpectBytes(0x89bc, Run8(256, [](int k) { return k % 200 + 1; }), "preview line");
    ExpectBytes(0x8abc, Run8(256, [](int k) { return 255 - k; }), "last message");
    ExpectBytes(0x8bbc, std::vector<uint8_t>(128, 'x'), "speaker, at most 128 bytes");
    for (int i = 0; i < 256; ++i) Expect32(0x8c3c + i * 4, 0x5A000000u + uint32_t(i) * 3, "variable");
    Expect8(0x903d, 0x21, "spare");
    Expect8(0x903e, 0x31, "particle level");
    Expect8(0x903f, 0x32, "day");
    Expect8(0x9040, 0x33, "act");
    Expect8(0x9041, 0x34, "plates");
    Expect8(0x9042, 0x35, "filter");
    Expect32(0x9044, 249, "backlog count");
    ExpectBytes(0x9048, {0xFE, 0xFF, 0xFF, 0xFF}, "text index - 2");
    Expect8(0x904c, 0x36, "line bytes");
    Expect8(0x904d, 0x37, "background shown");
    Expect32(0x9050, 0x41424344, "area");
    Expect8(0x9054, 0x38, "script mark");
    Expect8(0x9055, 0x39, "particle kind");
    Expect8(0x9056, 0, "window style");
    Expect16(0x9058, static_cast<uint16_t>(-300), "pen x");
    Expect16(0x905a, 0x1234, "pen y");
    Expect8(0x905c, 0x3A, "line count");
    Expect8(0x905d, 0x3B, "notebook tab");
    Expect8(0x905e, 0x3C, "speaker index");
    Expect8(0x905f, 0x3D, "map period");
    Expect8(0x9060, 0x3E, "keep visited");
    ExpectBytes(0x9061, Run8(10, [](int i) { return 0x70 + i; }), "visited");
    Expect8(0x906b, 0x3F, "search scene");
    Expect8(0x906c, 0x40, "close-up");
    ExpectBytes(0x906d, Run8(20, [](int i) { return 0x90 + i; }), "visits");
    const uint32_t personAt[9] = {0x9081, 0x90ae, 0x90db, 0x9108, 0x9135, 0x9162, 0x918f, 0x91bc, 0x91bd};
    for (int t = 0; t < 9; ++t) {
        std::vector<uint8_t> v;
        for (int k = 0; k < (t == 7 ? 1 : 45); ++k) v.push_back(static_cast<uint8_t>((t * 45 + k) % 251 + 1));
        ExpectBytes(personAt[t], v, "person block");
    }
    const uint32_t proofAt[7] = {0x91ea, 0x92ea, 0x93ea, 0x93eb, 0x94eb, 0x95eb, 0x96eb};
    for (int t = 0; t < 7; ++t) {
        std::vector<uint8_t> v;
        for (int k = 0; k < (t == 2 ? 1 : 256); ++k) v.push_back(static_cast<uint8_t>((t * 256 + k) % 253 + 1));
        ExpectBytes(proofAt[t], v, "proof block");
    }
    Expect8(0x97eb, 0x64, "diary count");
    ExpectBytes(0x97ec, Run8(100, [](int k) { return k + 1; }), "diary days");
    ExpectBytes(0x9850, Run8(100, [](int k) { return 200 - k; }), "diary versions");
    ExpectBytes(0x98b4, Run8(9, [](int i) { return 0xA0 + i; }), "pins");
    ExpectBytes(0x98bd, Run8(19, [](int i) { return 0xB0 + i; }), "places");
    for (int i = 0; i < 5; ++i) {
        Expect8(0x98d0 + i, static_cast<uint8_t>(i % 3), "icon state");
        Expect8(0x98d5 + i, static_cast<uint8_t>(0xC0 + i), "icon effect");
        Expect16(0x98da + i * 2, static_cast<uint16_t>(0x100 + i), "icon x");
        Expect16(0x98e4 + i * 2, static_cast<uint16_t>(0x200 + i), "icon y");
        Expect16(0x98ee + i * 2, static_cast<uint16_t>(0x300 + i), "icon width");
        Expect16(0x98f8 + i * 2, static_cast<uint16_t>(0x400 + i), "icon height");
        Expect32(0x9904 + i * 4, 0x10000000u + i, "icon start");
        Expect32(0x9918 + i * 4, 0x20000000u + i, "icon elapsed");
        // A running or ending slot is stored with phase 1, an idle one with 0.
        Expect8(0x992c + i, i % 3 != 0 ? 1 : 0, "icon phase");
        Expect16(0x9932 + i * 2, static_cast<uint16_t>(0x500 + i), "icon alpha");
        Expect32(0x993c + i * 4, 0x30000000u + i, "icon duration");
    }
    ExpectBytes(0x9950, Run8(250, [](int k) { return k; }), "correlation chart");
    ExpectBytes(0x9a4a, Run8(45, [](int k) { return 0x80 + k; }), "characters met");
    Expect8(0x9a77, 0x19, "inference");
    // The backlog, complemented: a zero byte is stored as 0xFF.
    for (int a = 0; a < 3; ++a) {
        const uint32_t base = 0x9a78 + a * 0x10000;
        for (uint32_t i = 0; i < 0x10000; ++i) {
            uint8_t expected = 0xFF;
            if (a == 0 && i == 0) expected = static_cast<uint8_t>(~'A');
            if (a == 0 && i == 1) expected = static_cast<uint8_t>(~'B');
            if (a == 1 && i == 5 * 256) expected = 0xFE;
            if (a == 2 && i == 0xFFFF) expected = 0x80;
            ASSERT_EQ(Rec()[base + i], expected) << "backlog " << a << " byte " << i;
        }
        Cover(base, 0x10000);
    }
    Expect32(0x39a78, 1, "scene left");
    Expect32(0x39a7c, 2, "scene top");
    Expect32(0x39a80, 799, "scene right");
    Expect32(0x39a84, 598, "scene bottom");
    for (int i = 0; i < 5; ++i) Expect16(0x39a88 + i * 2, stamp[i], "save time");

    // The shared random generator's state, low byte first, in four of the
    // reserved bytes.
    Expect8(0x8973, 0x78, "random state");
    Expect8(0x903c, 0x56, "random state");
    Expect8(0x9043, 0x34, "random state");
    Expect8(0x9057, 0x12, "random state");
    // The engine's flags: the transitions' table is built, the window flag
    // clear.
    Expect8(0x9931, 0x02, "engine flags");

    // Everything else is reserved and 0.
    size_t reserved = 0;
    for (uint32_t i = 0; i < 236180; ++i) {
        if (covered[i]) continue;
        ++reserved;
        EXPECT_EQ(Rec()[i], 0) << "reserved byte at 0x" << std::hex << i;
    }
    // 0x86b5, 0x904e, 0x9902, 0x39a92
    EXPECT_EQ(reserved, 1u + 2 + 2 + 2);
}

TEST_F(SaveImage, ThumbnailSourceByStyleAndReturnMode) {
    auto solid = [&](uint32_t colour) {
        Image* image = new Image();
        image->Create(nullptr, 800, 600, 32);
        image->FillRect(0, 0, 800, 600, static_cast<int>(colour));
        return image;
    };
    ReplaceImageSlot(kSceneSlot, solid(0x000001));
    ReplaceImageSlot(66, solid(0x000002));
    delete gScreenSnapshot;
    gScreenSnapshot = solid(0x000003);
    delete gMotionSnapshot;
    gMotionSnapshot = solid(0x000004);
    struct Case {
        int style;
        GameMode mode;
        bool motion;
        uint32_t source;
    } cases[] = {
        {1, GameMode::Choice, true, 2},  // the full-screen style whatever the mode
        {1, GameMode::Message, false, 2},
        {0, GameMode::InferenceChoice, true, 3},
        {5, GameMode::Search, false, 3},
        {0, GameMode::Choice, false, 3},
        {0, GameMode::Message, true, 4},
        {10, GameMode::RunScript, false, 1},
        {2, GameMode::PageWait, false, 1},
    };
    for (const Case& c : cases) {
        engine->windowStyle = static_cast<uint8_t>(c.style);
        manager->returnMode = c.mode;
        engine->characterMotions.active[3] = c.motion ? 1 : 0;
        BuildSaveImage();
        EXPECT_EQ(U32(0) & 0xFFFFFF, c.source) << c.style << " " << int(ModeByte(c.mode)) << " " << c.motion;
        EXPECT_EQ(U32((74 * 100 + 99) * 4) & 0xFFFFFF, c.source);
    }
    // A missing source leaves the thumbnail black (its fourth bytes hold
    // the journal).
    engine->windowStyle = 1;
    DeleteImageSlot(66);
    BuildSaveImage();
    for (uint32_t i = 0; i < 30000; ++i) {
        if (i % 4 == 3) continue;
        ASSERT_EQ(Rec()[i], 0) << i;
    }
}

}  // namespace
