// What the journal takes each scene instruction to draw, against what it
// really draws: every journalled instruction, in each of its variants
// (transition types, effect kinds, pan fade modes, copies between the kinds
// of slot, window styles and the transition's window flag), runs over
// pictures of distinct pixels in every slot; each picture it changed, made
// or freed must be one the entries it left name as written. An instruction
// the journal begins again after (one that takes the last frame drawn)
// claims nothing and is not checked.

#include "tests/support/InstructionFixture.h"

#include <cstdio>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "platform/Clock.h"
#include "script/message/MessageInternal.h"
#include "script/save/SceneJournal.h"

namespace {

constexpr int kScriptSlots = 64;

// A picture's size and a hash of its pixels; absent as 0 x 0.
struct Print {
    int width = 0, height = 0;
    uint64_t hash = 0;
    bool operator==(const Print&) const = default;
};

Print PrintOf(const Image* image) {
    Print p;
    if (!image || !image->ReadPixels()) return p;
    p.width = image->Width();
    p.height = image->Height();
    uint64_t h = 1469598103934665603ull;
    const Surface& s = *image->GetSurface();
    for (int y = 0; y < p.height; ++y) {
        const uint32_t* row = s.Row(y);
        for (int x = 0; x < p.width; ++x) h = (h ^ (row[x] & 0xFFFFFF)) * 1099511628211ull;
    }
    p.hash = h;
    return p;
}

// Every picture a journal cell stands for, with the cell.
struct Snapshot {
    std::vector<std::pair<int, Print>> pictures;
};

Snapshot Take() {
    Snapshot s;
    for (int slot = 0; slot < kScriptSlots; ++slot)
        s.pictures.emplace_back(slot < 10 ? journal::kCellSlot0 + slot : journal::kCellOther, PrintOf(gImageSlots[slot]));
    s.pictures.emplace_back(journal::kCellClean, PrintOf(gImageSlots[kCleanBackgroundSlot]));
    s.pictures.emplace_back(journal::kCellCopy, PrintOf(gImageSlots[kLayerCopySlot]));
    for (int i = 0; i < kCharacterImageCount; ++i)
        s.pictures.emplace_back(journal::kCellCharacter0 + i, PrintOf(gCharacterImages[i]));
    s.pictures.emplace_back(journal::kCellWindowCopy, PrintOf(gWindowCopyImage));
    return s;
}

uint64_t Changed(const Snapshot& a, const Snapshot& b) {
    uint64_t cells = 0;
    for (size_t i = 0; i < a.pictures.size(); ++i)
        if (!(a.pictures[i].second == b.pictures[i].second)) cells |= journal::Bit(a.pictures[i].first);
    return cells;
}

std::string Cells(uint64_t cells) {
    std::string text;
    for (int c = 0; c < 64; ++c)
        if (cells & journal::Bit(c)) text += (text.empty() ? "" : ", ") + std::to_string(c);
    return text;
}

class JournalCells : public InstructionFixture {
protected:
    void SetUp() override {
        InstructionFixture::SetUp();
        // Pictures whose pixels tell them apart and tell where they were
        // taken from: a colour of their own, with a gradient across and down.
        Picture("bmp/c_a.bmp", 800, 600, 0x204060, false);
        Picture("bmp/c_b.bmp", 800, 600, 0x604020, false);
        Picture("bmp/c_wide.bmp", 1600, 600, 0x406020, false);
        Picture("bmp/c_small.bmp", 400, 300, 0x802010, false);
        Picture("chara/c_ch.bmp", 160, 600, 0x10A030, true);
    }
    void Picture(const std::string& name, int w, int h, uint32_t colour, bool alpha) {
        tooling::BmpPicture picture;
        picture.width = w;
        picture.height = h;
        picture.bitCount = alpha ? 32 : 24;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t a = alpha ? uint32_t(x * 255 / (w - 1)) << 24 : 0xFF000000u;
                picture.pixels.push_back(a | ((colour + uint32_t(x / 4) + (uint32_t(y / 3) << 8)) & 0xFFFFFF));
            }
        const auto bytes = tooling::EncodeBmp(picture);
        game.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // Plays text (the prelude unjournalled, then the instruction) frame by
    // frame to the wait after it.
    bool Play(const std::string& text) {
        tooling::AssembleResult assembled = tooling::AssembleScript(text + "Wait 100000\n");
        if (!assembled.ok) {
            ADD_FAILURE() << assembled.error << "\n" << text;
            return false;
        }
        const auto stored = ScriptFile::Complemented(assembled.bytes);
        if (!engine->InstallScript("cells.s", stored.data(), stored.size())) return false;
        manager->mode = GameMode::RunScript;
        for (int frame = 0; frame < 200; ++frame) {
            if (manager->mode == GameMode::TimedWait) return true;
            gSceneManager->Frame();
            platform::AdvanceClock(40);
        }
        return false;
    }
    // The scene and its pictures set up, the style and flag given, then the
    // instruction: the cells changed that its entries do not name as
    // written, as a text (empty when none).
    std::string Check(const std::string& prelude, const std::string& instruction, int style, int flag) {
        // Slots 2 to 9 and the script's slots emptied, then the set-up.
        for (int slot = 2; slot < kScriptSlots; ++slot) DeleteImageSlot(slot);
        const std::string setup =
            "LoadBackground 1, \"c_a.bmp\"\nTransition 0, 0\nLoadBackground 1, \"c_b.bmp\"\n"
            "LoadBackground 5, \"c_wide.bmp\"\nLoadBackground 2, \"c_small.bmp\"\nCreateImage 12, 800, 600\n"
            "CopyImageRect 12, 0, 0, 1, 0, 0, 800, 600\nLoadCharacter 0, \"c_ch.bmp\"\nRefreshWindow\n" + prelude;
        if (!Play(setup)) return "the set-up does not reach its wait";
        engine->windowStyle = static_cast<uint8_t>(style);
        LoadWindowStylePictures(nullptr, style);
        engine->windowDuringTransition = static_cast<uint8_t>(flag);
        // The journal begun, with nothing in it yet.
        engine->sceneJournal.Clear();
        engine->sceneJournal.Append(journal::Entry{});
        const Snapshot before = Take();
        if (!Play(instruction)) return "does not reach its wait";
        if (engine->sceneJournal.NeedsStart()) return "";  // begun again: nothing claimed
        uint64_t named = 0;
        for (const journal::Entry& e : engine->sceneJournal.Entries()) named |= e.writes;
        const uint64_t stray = Changed(before, Take()) & ~named;
        return stray ? "changes cells " + Cells(stray) + " its entries do not name (they name " + Cells(named) + ")"
                     : "";
    }
};

TEST_F(JournalCells, EveryInstructionAndVariantNamesWhatItDraws) {
    // The transitions draw the window by the style and the flag: each type
    // under every style (the rule wipes share one way, one of them stands
    // for the rest); the others under the bottom window and the full screen.
    const std::pair<int, int> kEveryContext[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 1}, {5, 0}};
    const std::pair<int, int> kTwoContexts[] = {{0, 0}, {1, 1}};
    int failures = 0;
    auto check = [&](const std::string& instruction, std::span<const std::pair<int, int>> contexts) {
        for (auto [style, flag] : contexts) {
            const std::string why = Check("", instruction, style, flag);
            if (why.empty() || ++failures > 20) continue;
            ADD_FAILURE() << instruction << "under style " << style << ", window flag " << flag << ": " << why;
        }
    };
    for (int type = 0; type <= 70; ++type)
        if (type <= 40 || type == 69) check("Transition " + std::to_string(type) + ", 0\n", kEveryContext);
    std::vector<std::string> instructions;
    for (int kind = 0; kind <= 15; ++kind) instructions.push_back("ScreenEffect " + std::to_string(kind) + ", 0\n");
    for (int fade = 0; fade <= 3; ++fade) {
        instructions.push_back("PanPicture 5, 0, " + std::to_string(fade) + ", 0, 0, 800, 0, 0\n");
        instructions.push_back("PanPicture 5, 0, " + std::to_string(fade) + ", 0, 0, 900, 0, 0\n");  // outside
    }
    for (const char* copy : {"0, 10, 10, 1", "1, 10, 10, 12", "12, 10, 10, 0", "0, 10, 10, 65", "0, 10, 10, 66",
                             "5, 10, 10, 2", "12, 10, 10, 64"})
        instructions.push_back(std::string("CopyImageRect ") + copy + ", 0, 0, 300, 200\n");
    for (const char* other :
         {"LoadBackground 1, \"c_a.bmp\"\n", "LoadBackground 3, \"c_a.bmp\"\n", "LoadEventPicture 1, \"c_wide.bmp\"\n",
          "LoadBackgroundFixedArea 1, \"c_a.bmp\"\n", "RestoreLayers 0\n", "RestoreLayers 1\n",
          "LoadCharacter 3, \"c_ch.bmp\"\n", "DrawCharacter 0, 0, 300, 0\n", "FillLayer 1, 1193046\n",
          "FillLayer 4, 1193046\n", "TintLayer 128, 255, 0, 0\n", "CreateImage 1, 400, 300\n", "CreateImage 12, 200, 100\n",
          "RebuildLayer 1\n", "RebuildLayer 12\n", "ColourFade 0, 0, 100, 255, 0, 0\n", "ColourFade 1, 0, 100, 0, 255, 0\n",
          "ColourFade 3, 0, 100, 0, 0, 255\n", "ResetSprites\n", "CrossfadeImage 2, 0, 0\n", "CrossfadeImage 12, 0, 0\n",
          "RefreshWindow\n", "RedrawWindow\n"})
        instructions.push_back(other);
    for (const std::string& instruction : instructions) check(instruction, kTwoContexts);
    // Every instruction the journal has a row for is among them.
    std::set<int> covered;
    instructions.push_back("Transition 0, 0\n");
    for (const std::string& instruction : instructions) {
        const tooling::AssembleResult a = tooling::AssembleScript(instruction);
        if (a.ok && !a.bytes.empty()) covered.insert(a.bytes[0]);
    }
    for (int op = 0; op < 256; ++op) {
        if (journal::IsJournalled(static_cast<uint8_t>(op))) {
            EXPECT_TRUE(covered.count(op)) << "opcode " << op;
        }
    }
}

// The sprites: baked as a plain, an alpha and an added picture, and one
// rotated, each drawing only the scene.
TEST_F(JournalCells, ASpriteBakeNamesTheSceneItDraws) {
    const std::string sprite =
        "LoadSprite 0, \"c_small.bmp\"\nSetSpriteStart 0, 0, 100, 100, 400, 300, 0, 0, 400, 300, 0, 0, 0\n"
        "SetSpriteMotion 0, %d, 120, 100, 400, 300, 0, 0, 400, 300, 90, %d, 0\nSetSpriteOpacityWaveStart 0, 0, 0\n"
        "StartSpriteOpacityWave 0, 90, 200, 0\nStartSprite 0\nWaitSprites 0, 100\n";
    for (int kind : {1, 20, 21})
        for (int angle : {0, 30}) {
            char prelude[1024];
            std::snprintf(prelude, sizeof prelude, sprite.c_str(), kind, angle);
            EXPECT_EQ(Check(prelude, "BakeSprites 0\n", 0, 0), "") << "kind " << kind << ", angle " << angle;
        }
}

}  // namespace
