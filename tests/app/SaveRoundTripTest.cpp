// A game saved at every kind of wait of the demo's story and restored in a
// fresh process, through the recorder: half a second after the load the
// window shows the picture it showed at the save, but for what animates by
// itself, and with the same input from there the story goes on as it did.
//
// One recorded play gives the saves: the pointer rests on the first choice
// box and a click (pressed and released over two frames) comes every
// kClickEvery frames, long enough for each message to be typed whole; the
// game is saved kHalfSecond + 2 frames before each click. The first save at
// each distinct waiting place (the game mode, the window style, and whether
// sprites are baked into the scene) is restored.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TitleSkipInput.h"

#include "tools/lib/FileIo.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kStep = 50;                  // milliseconds per frame
constexpr int kHalfSecond = 500 / kStep;   // frames
constexpr int kClickEvery = 200;
constexpr int kFirstClick = 200;
constexpr int kClicks = 36;
constexpr int kGoOn = 100;                 // frames played on after the load
constexpr int kPointerX = 410, kPointerY = 206;  // inside the first of the three choice boxes

struct Box {
    int left, top, width, height;
    bool Holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

int ModeOf(const fs::path& state) {
    const std::string text = ReadText(state);
    return text.rfind("mode ", 0) == 0 ? std::atoi(text.c_str() + 5) : -1;
}

int16_t S16(const std::string& record, size_t at) {
    return static_cast<int16_t>(uint8_t(record[at]) | (uint8_t(record[at + 1]) << 8));
}

// What animates by itself at each wait, from the saved record: the
// click-wait mark (where each window style draws it, on a page at the pen)
// and, at a choice menu, the sparkles rising in the box under the pointer.
std::vector<Box> SelfAnimating(const std::string& record) {
    const int mode = uint8_t(record[0x7534]), style = uint8_t(record[0x9056]);
    const int penX = S16(record, 0x9058), penY = S16(record, 0x905a);
    const Box bottomMark{658, 540, 60, 60};
    if (mode == 17) return {bottomMark, Box{157, 140, 507, 72}};
    if (style == 1) return {mode == 55 ? Box{penX - 6, penY + 26, 28, 18} : Box{penX + 36, penY + 26, 28, 18}};
    if (style == 2) return {Box{756, 570, 28, 18}};
    return {bottomMark};
}

// Pixels outside the masks where two recorded frames differ, as "x,y".
std::vector<std::string> Differences(const fs::path& a, const fs::path& b, const std::vector<Box>& masks) {
    auto x = tooling::ReadWholeFile(a), y = tooling::ReadWholeFile(b);
    if (!x || !y || x->size() != y->size() || x->size() != 54u + 800 * 600 * 3) return {"unreadable"};
    std::vector<std::string> out;
    for (size_t i = 54; i < x->size(); i += 3) {
        if (std::memcmp(x->data() + i, y->data() + i, 3) == 0) continue;
        const size_t p = (i - 54) / 3;
        const int px = int(p % 800), py = 599 - int(p / 800);  // rows are stored bottom-up
        bool masked = false;
        for (const Box& m : masks) masked |= m.Holds(px, py);
        if (!masked) out.push_back(std::to_string(px) + "," + std::to_string(py));
    }
    return out;
}

TEST(SaveRoundTrip, AtEveryKindOfWaitTheRestoredGameShowsAndGoesOnAsItWas) {
    const fs::path demo = fs::path(SORVANE_BINARY_DIR) / "demo-game";
    ASSERT_TRUE(fs::exists(demo / "script.dat")) << "the demo game is built with the tests";
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", played = tmp.path() / "played";
    fs::copy(demo, game, fs::copy_options::recursive);

    // The play, saved before every click.
    struct Event {
        long frame;
        std::string text;
    };
    std::vector<Event> events;
    for (int k = 0; k < kClicks; ++k) {
        const long c = kFirstClick + long(k) * kClickEvery;
        events.push_back({c, "button down left"});
        events.push_back({c + 2, "button up left"});
    }
    std::ostringstream input;
    input << TitleToStoryInput() << "21 move " << kPointerX << " " << kPointerY << "\n";
    for (const Event& e : events) input << e.frame << " " << e.text << "\n";
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "play.txt", input.str()));
    std::vector<long> saves;
    std::string args = "record " + game.string() + " --out " + played.string() + " --step " +
                       std::to_string(kStep) + " --input " + (tmp.path() / "play.txt").string();
    std::string dumps;
    for (int k = 0; k < kClicks; ++k) {
        const long f = kFirstClick + long(k) * kClickEvery - kHalfSecond - 2;
        saves.push_back(f);
        args += " --save-at " + std::to_string(f) + " " + (tmp.path() / ("s" + std::to_string(f) + ".sav")).string();
        dumps += (dumps.empty() ? "" : ",") + std::to_string(f) + "," + std::to_string(f + 1 + kGoOn);
    }
    const long frames = saves.back() + 2 + kGoOn;
    ASSERT_EQ(RunTool(args + " --frames " + std::to_string(frames) + " --dump " + dumps), 0);

    // The first save at each waiting place.
    std::map<std::string, long> places;
    for (long f : saves) {
        const int mode = ModeOf(played / RecordedName("state", f));
        if (mode != 3 && mode != 55 && mode != 17) continue;
        const std::string record = ReadText(tmp.path() / ("s" + std::to_string(f) + ".sav"));
        ASSERT_EQ(record.size(), 236180u);
        std::string place = std::to_string(mode) + " in window style " + std::to_string(uint8_t(record[0x9056]));
        if (record[0x81b5] != 0) place += " with a sprite baked into the scene";
        places.emplace(place, f);
    }
    for (const char* expected : {"3 in window style 0", "17 in window style 0", "3 in window style 1",
                                 "55 in window style 1", "3 in window style 2",
                                 "3 in window style 0 with a sprite baked into the scene"})
        EXPECT_TRUE(places.count(expected)) << "the play never waits in mode " << expected;

    for (const auto& [place, f] : places) {
        SCOPED_TRACE("saved at frame " + std::to_string(f) + ", mode " + place);
        const fs::path save = tmp.path() / ("s" + std::to_string(f) + ".sav");
        const fs::path out = tmp.path() / ("restored" + std::to_string(f));
        // The same pointer, and the play's input from the frame after the save.
        std::ostringstream rest;
        rest << "0 move " << kPointerX << " " << kPointerY << "\n";
        for (const Event& e : events)
            if (e.frame > f) rest << e.frame - f - 1 << " " << e.text << "\n";
        const fs::path restInput = tmp.path() / ("rest" + std::to_string(f) + ".txt");
        ASSERT_TRUE(tooling::WriteWholeFile(restInput, rest.str()));
        ASSERT_EQ(RunTool("record " + game.string() + " --out " + out.string() + " --step " + std::to_string(kStep) +
                          " --frames " + std::to_string(kGoOn + 1) + " --load " + save.string() + " --input " +
                          restInput.string() + " --dump " + std::to_string(kHalfSecond) + "," +
                          std::to_string(kGoOn)),
                  0);
        const std::vector<std::string> differ =
            Differences(played / RecordedName("frame", f), out / RecordedName("frame", kHalfSecond),
                        SelfAnimating(ReadText(save)));
        EXPECT_TRUE(differ.empty()) << differ.size() << " pixels differ, the first at " << differ.front();
        EXPECT_EQ(ModeOf(out / RecordedName("state", kHalfSecond)), ModeOf(played / RecordedName("state", f)));
        // The click that came after the save moves the restored game on as it
        // moved the played one.
        EXPECT_EQ(StateOf(out / RecordedName("state", kGoOn)), StateOf(played / RecordedName("state", f + 1 + kGoOn)));
    }
}

}  // namespace
