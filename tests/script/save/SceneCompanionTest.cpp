// The scene companion beside a save: what the record cannot bring back
// comes back exactly through it in a fresh engine, and a companion that is
// missing, stale or damaged is left aside (the scene then comes from the
// journal) without refusing the save.

#include "tests/support/InstructionFixture.h"

#include <filesystem>
#include <functional>

#include "graphics/PicturePrefetch.h"
#include "graphics/Surface.h"
#include "platform/HostFile.h"
#include "resource/ResourceFolders.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"
#include "tools/lib/FileIo.h"

namespace {

constexpr uint32_t kFrameMs = 40;
const int kCompared[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66};

// The street picture: each pixel tells where it lies (red across, green down).
uint32_t Street(int x, int y) { return (uint32_t(x / 4) & 0xFF) << 16 | (uint32_t(y * 255 / 599) & 0xFF) << 8 | 0x21; }
uint32_t Harbour(int x, int y) { return (uint32_t(y / 3) & 0xFF) << 16 | (uint32_t(x / 4) & 0xFF) << 8 | 0x90; }

struct Pictures {
    std::vector<uint32_t> pixels[67];
    int width[67] = {}, height[67] = {};
    bool operator==(const Pictures& o) const {
        for (int s : kCompared)
            if (width[s] != o.width[s] || height[s] != o.height[s] || pixels[s] != o.pixels[s]) return false;
        return true;
    }
};

Pictures Take() {
    Pictures p;
    for (int slot : kCompared) {
        Image* image = gImageSlots[slot];
        if (!image || !image->ReadPixels()) continue;
        p.width[slot] = image->Width();
        p.height[slot] = image->Height();
        for (int y = 0; y < image->Height(); ++y) {
            const uint32_t* row = image->GetSurface()->Row(y);
            for (int x = 0; x < image->Width(); ++x) p.pixels[slot].push_back(row[x] & 0xFFFFFF);
        }
    }
    return p;
}

class SceneCompanion : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        WriteGradient("bmp/bg62_street.bmp", Street);
        WriteGradient("bmp/bg70_harbour.bmp", Harbour);
        std::filesystem::create_directories(game.Game() / "save");
    }
    std::filesystem::path Slot() const { return game.Game() / "save" / "savefile03.sav"; }
    std::filesystem::path Companion() const { return game.Game() / "save" / "savefile03.scn"; }

    // Plays the script to its first message and saves it into the slot, as
    // the save screen does; the pictures the player has there.
    Pictures PlayAndSave(const std::string& text) {
        PlayToFirstMessage(text, kFrameMs);
        savedAt_ = platform::TimeGetTime();
        manager->returnMode = GameMode::Message;
        StampSaveTime();
        BuildSaveImage();
        ProveSaveImage();
        const Pictures played = Take();
        EXPECT_TRUE(WriteSaveFile(Slot()));
        return played;
    }
    // Loads the slot on a fresh engine, as the load screen does.
    Pictures Load() {
        FreshEngine();
        platform::SetClock(savedAt_);
        std::string error;
        EXPECT_TRUE(ReadSaveFile(Slot(), error)) << error;
        EXPECT_TRUE(ResumeSavedGame(nullptr, &error)) << error;
        return Take();
    }
    // What a load shows from the record alone, the companion left aside.
    Pictures LoadWithoutCompanion() {
        const auto kept = tooling::ReadWholeFile(Companion());
        std::filesystem::remove(Companion());
        Pictures p = Load();
        if (kept) tooling::WriteWholeFile(Companion(), *kept);
        return p;
    }
    std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
        auto b = tooling::ReadWholeFile(p);
        return b ? std::vector<uint8_t>(b->begin(), b->end()) : std::vector<uint8_t>{};
    }
    void Write(const std::filesystem::path& p, const std::vector<uint8_t>& b) { tooling::WriteWholeFile(p, b); }
    // The record in the slot made to name the companion bytes given.
    void NameInRecord(const std::vector<uint8_t>& companion) {
        std::vector<uint8_t> record = Bytes(Slot());
        ASSERT_EQ(record.size(), save::kRecordSize);
        SaveRecord r;
        std::memcpy(r.bytes, record.data(), record.size());
        save::companion::SetRecordCheck(r, save::companion::CheckOf(companion));
        Write(Slot(), std::vector<uint8_t>(r.bytes, r.bytes + sizeof r.bytes));
    }
    static uint32_t At(const Pictures& p, int slot, int x, int y) { return p.pixels[slot][size_t(y) * p.width[slot] + x]; }

    uint32_t savedAt_ = 0;
};

// The harbour shown, then the street zoomed in over it for 60 ms: the
// transition's end makes the scene its last frame drawn, where the street's
// box, growing from the centre, has not yet reached the corners. The
// journal, which has no frames, makes the street the whole scene.
const std::string kZoomedIn = "LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\n"
                              "LoadBackground 1, \"bg62_street.bmp\"\nTransition 34, 60\n";

// A scene of the last frame drawn comes back through the companion, in a
// fresh engine, pixel for pixel; the record keeps its size.
TEST_F(SceneCompanion, ASceneTheJournalCannotRebuildComesBackExactly) {
    const Pictures played = PlayAndSave(kZoomedIn);
    EXPECT_EQ(At(played, kSceneSlot, 0, 0), Harbour(0, 0));
    EXPECT_EQ(At(played, kSceneSlot, 799, 599), Harbour(799, 599));
    EXPECT_EQ(At(played, kCleanBackgroundSlot, 0, 0), Street(0, 0));
    ASSERT_TRUE(std::filesystem::exists(Companion()));
    EXPECT_EQ(std::filesystem::file_size(Slot()), save::kRecordSize);
    const Pictures fromJournal = LoadWithoutCompanion();
    EXPECT_EQ(At(fromJournal, kSceneSlot, 0, 0), Street(0, 0));
    EXPECT_FALSE(fromJournal == played) << "the journal alone brings this scene back";

    const Pictures loaded = Load();
    EXPECT_EQ(At(loaded, kSceneSlot, 0, 0), Harbour(0, 0));
    EXPECT_EQ(At(loaded, kSceneSlot, 799, 599), Harbour(799, 599));
    EXPECT_EQ(At(loaded, kCleanBackgroundSlot, 0, 0), Street(0, 0));
    EXPECT_TRUE(loaded == played);
    // The restored game goes on from there: the companion is not asked for again.
    EXPECT_EQ(manager->mode, GameMode::Message);
}

// Scenes of the last frame drawn that the journal cannot rebuild: each
// save names a companion, and loads as played.
TEST_F(SceneCompanion, EveryDrawingOfTheLastFrameIsKept) {
    WriteGradient("bmp/bg80_pier.bmp", [](int x, int y) { return uint32_t(x / 8) << 16 | 0x4000u | uint32_t(y / 3); }, 1600, 600);
    const struct Case {
        const char* what;
        std::string script;
    } cases[] = {
        {"a type 2 transition", "LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\n"
                                "LoadBackground 1, \"bg62_street.bmp\"\nTransition 2, 60\n"},
        {"a pan of fade mode 3", "LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\n"
                                 "LoadBackground 5, \"bg80_pier.bmp\"\nPanPicture 5, 0, 3, 0, 0, 800, 0, 60\n"},
    };
    for (const Case& c : cases) {
        const Pictures played = PlayAndSave(c.script);
        EXPECT_TRUE(std::filesystem::exists(Companion())) << c.what;
        EXPECT_FALSE(LoadWithoutCompanion() == played) << c.what << ": the journal alone brings it back";
        EXPECT_TRUE(Load() == played) << c.what;
    }
}

// A sprite eased over 60 degrees of its curve stops short of its target:
// at 100 + sin 60 x 400 = 446, 100 + sin 60 x 200 = 273, where the record
// keeps the target (500, 300). The record's journal brings it back
// standing where it stopped, without a companion, and the next frame
// draws it there as the played game does.
TEST_F(SceneCompanion, ASpriteWhoseMotionEndsShortOfItsTargetComesBackWhereItStands) {
    WriteGradient("bmp/sp_key.bmp", [](int x, int y) { return 0x800000u | uint32_t(x * 4) << 8 | uint32_t(y * 4); }, 64, 64);
    PlayAndSave("LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\n"
                "LoadSprite 0, \"sp_key.bmp\"\n"
                "SetSpriteStart 0, 0, 100, 100, 64, 64, 0, 0, 64, 64, 0, 0, 0\n"
                "SetSpriteMotion 0, 1, 500, 300, 64, 64, 0, 0, 64, 64, 60, 0, 100\n"
                "SetSpriteOpacityWaveStart 0, 0, 0\nStartSpriteOpacityWave 0, 90, 256, 0\n"
                "StartSprite 0\nWaitSprites 0, 400\n");
    EXPECT_EQ(engine->spriteSlots.destX[0], 446);
    EXPECT_EQ(engine->spriteSlots.destY[0], 273);
    manager->Frame();
    const Pictures played = [] {
        Pictures p;
        Image* back = gImageSlots[kBackSurfaceSlot];
        p.width[0] = back->Width();
        for (int y = 0; y < back->Height(); ++y)
            for (int x = 0; x < back->Width(); ++x) p.pixels[0].push_back(back->GetPixel(x, y) & 0xFFFFFF);
        return p;
    }();
    EXPECT_FALSE(std::filesystem::exists(Companion()));
    EXPECT_TRUE(gSaveCompanion.empty());

    Load();
    EXPECT_EQ(engine->spriteSlots.destX[0], 446);
    EXPECT_EQ(engine->spriteSlots.destY[0], 273);
    EXPECT_EQ(engine->spriteSlots.opacity[0], 256);
    manager->Frame();
    Image* back = gImageSlots[kBackSurfaceSlot];
    // The sprite's own pixels at its top left and bottom right.
    EXPECT_EQ(Rgb(back, 446, 273), 0x800000u);
    EXPECT_EQ(Rgb(back, 446 + 63, 273 + 63), 0x800000u | (63u * 4) << 8 | 63u * 4);
    size_t differ = 0;
    for (int y = 0; y < back->Height(); ++y)
        for (int x = 0; x < back->Width(); ++x)
            differ += (back->GetPixel(x, y) & 0xFFFFFF) != played.pixels[0][size_t(y) * played.width[0] + x];
    EXPECT_EQ(differ, 0u);
}

// The full-screen style's transition ends with layer 1 freed, the scene
// drawn from the page's copy of it: the record alone brings the scene
// pictures back, layer 1 absent as played (the companion keeps the page's
// copy, which no record holds).
TEST_F(SceneCompanion, TheFullScreenStylesTransitionComesBackWithoutLayer1) {
    const Pictures played = PlayAndSave("LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\nSetWindowStyle 1\n"
                                        "LoadBackground 1, \"bg62_street.bmp\"\nTransition 0, 0\n");
    EXPECT_EQ(played.width[kNextPictureSlot], 0);
    const Pictures loaded = LoadWithoutCompanion();
    EXPECT_EQ(loaded.width[kNextPictureSlot], 0);
    EXPECT_EQ(At(loaded, kCleanBackgroundSlot, 10, 20), Street(10, 20));
    EXPECT_TRUE(loaded == played);
}

// The pictures read ahead for a save's proof are the ones it loads: with
// the scene's picture files gone after the read-ahead, the proof finds the
// scene it finds with them there and keeps the same companion, and none of
// them is left over. The read-ahead leaves the record and companion alone.
TEST_F(SceneCompanion, TheProofTakesThePicturesReadAheadForIt) {
    PlayToFirstMessage(kZoomedIn, kFrameMs);
    manager->returnMode = GameMode::Message;
    StampSaveTime();
    auto recordBytes = [] { return std::vector<uint8_t>(gSaveImage.bytes, gSaveImage.bytes + sizeof gSaveImage.bytes); };
    BuildSaveImage();
    const std::vector<uint8_t> built = recordBytes();
    ASSERT_GT(ProveSaveImage(), 0u);
    const std::vector<uint8_t> proved = recordBytes(), companion = gSaveCompanion;

    PrefetchProofPictures();
    EXPECT_EQ(recordBytes(), proved);
    EXPECT_EQ(gSaveCompanion, companion);
    WaitForPrefetchedPictures();
    const char* const files[] = {"bg62_street.bmp", "bg70_harbour.bmp"};
    for (const char* f : files) std::filesystem::remove(game.Game() / "bmp" / f);
    BuildSaveImage();
    EXPECT_EQ(recordBytes(), built);
    EXPECT_EQ(ProveSaveImage(), companion.size());
    EXPECT_EQ(gSaveCompanion, companion);
    EXPECT_EQ(recordBytes(), proved);
    for (const char* f : files) {
        Image left;
        EXPECT_FALSE(TakePrefetchedPicture(left, ResourceFolders::GetPath(ResourceKind::Bmp) + f)) << f;
    }
}

// A scene the journal brings back needs no companion, and saving it into a
// slot that had one removes it.
TEST_F(SceneCompanion, ASlotSavedAgainWithoutNeedLosesItsCompanion) {
    PlayAndSave(kZoomedIn);
    ASSERT_TRUE(std::filesystem::exists(Companion()));
    const Pictures played = PlayAndSave("LoadBackground 1, \"bg70_harbour.bmp\"\nTransition 0, 0\n");
    EXPECT_TRUE(gSaveCompanion.empty());
    EXPECT_FALSE(std::filesystem::exists(Companion()));
    EXPECT_EQ(save::companion::RecordCheck(gSaveImage), 0u);
    const Pictures loaded = Load();
    EXPECT_EQ(At(loaded, kSceneSlot, 10, 20), Harbour(10, 20));
    EXPECT_TRUE(loaded == played);
}

// A companion that does not belong to the record or does not check out is
// left aside: the save loads, its scene from the journal.
TEST_F(SceneCompanion, AMissingStaleOrDamagedCompanionIsIgnored) {
    // An earlier save of the slot kept the street as its scene.
    save::companion::Companion earlier;
    earlier.pictures.push_back({save::companion::kPicture, kSceneSlot, 800, 600, 24, {}});
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) earlier.pictures[0].pixels.push_back(0xFF000000u | Street(x, y));
    const std::vector<uint8_t> stale = save::companion::Encode(earlier);
    const Pictures played = PlayAndSave(kZoomedIn);
    const std::vector<uint8_t> good = Bytes(Companion()), record = Bytes(Slot());
    ASSERT_NE(good, stale);
    ASSERT_TRUE(Load() == played);
    const Pictures fromJournal = LoadWithoutCompanion();
    ASSERT_FALSE(fromJournal == played);

    auto changed = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // Entry 0 starts after the mark and the count: kind, slot, width, height.
    const struct Case {
        const char* what;
        std::vector<uint8_t> companion;  // empty: no file
        bool named;                      // the record is made to name it
    } cases[] = {
        {"missing", {}, false},
        {"stale, of the slot's earlier save", stale, false},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), false},
        {"a byte flipped", changed(good.size() / 2, static_cast<uint8_t>(good[good.size() / 2] ^ 0x40)), false},
        {"named, a byte of its pixels flipped", changed(good.size() - 8, static_cast<uint8_t>(good[good.size() - 8] ^ 1)), true},
        {"named, truncated", std::vector<uint8_t>(good.begin(), good.end() - 1), true},
        {"named, a wrong width", changed(8, 0x21), true},
        {"named, a height past the largest", changed(11, 0x40), true},
        {"named, slot 40", changed(7, 40), true},
        {"named, an unknown kind", changed(6, 9), true},
        {"named, a count past its entries", changed(4, 7), true},
        {"named, bytes after the last entry", [&] { auto b = good; b.push_back(0); return b; }(), true},
    };
    for (const Case& c : cases) {
        Write(Slot(), record);
        std::filesystem::remove(Companion());
        if (!c.companion.empty()) Write(Companion(), c.companion);
        if (c.named) NameInRecord(c.companion);
        EXPECT_TRUE(Load() == fromJournal) << c.what;
        EXPECT_EQ(manager->mode, GameMode::Message) << c.what;
    }
    // An older save, whose record names no companion, with one beside it.
    Write(Slot(), record);
    Write(Companion(), good);
    {
        std::vector<uint8_t> r = Bytes(Slot());
        SaveRecord older;
        std::memcpy(older.bytes, r.data(), r.size());
        save::companion::SetRecordCheck(older, 0);
        Write(Slot(), std::vector<uint8_t>(older.bytes, older.bytes + sizeof older.bytes));
    }
    EXPECT_TRUE(Load() == fromJournal);
}

// Decoding checks every length before it reads: each cut of a companion and
// each byte of its head changed is refused or read whole, never read past.
TEST_F(SceneCompanion, DecodingNeverReadsPastTheBytes) {
    PlayAndSave(kZoomedIn);
    const std::vector<uint8_t> good = Bytes(Companion());
    save::companion::Companion c;
    std::string error;
    ASSERT_TRUE(save::companion::Decode(good.data(), good.size(), c, error)) << error;
    ASSERT_FALSE(c.pictures.empty());
    for (size_t n = 0; n < good.size(); n += 1 + n / 8) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + n);  // its own block, for the sanitizers
        EXPECT_FALSE(save::companion::Decode(cut.data(), cut.size(), c, error)) << n;
    }
    for (size_t at = 0; at < 32 && at < good.size(); ++at)
        for (int v : {0, 1, 0x7F, 0xFF}) {
            std::vector<uint8_t> b = good;
            b[at] = static_cast<uint8_t>(v);
            save::companion::Decode(b.data(), b.size(), c, error);
        }
}

}  // namespace

