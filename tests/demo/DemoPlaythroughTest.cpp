// The demo played from start to finish through the recorder, with the input
// a player gives (demo/playthrough.txt): from the logo intro over the title
// and the settings, the whole story with its screens, to the title after the
// ending, whose gallery is open then. The recorder's trace (one line per
// frame) tells the modes and the scripts the play passes through.

#include "tests/support/DemoGame.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 10400;

struct TraceLine {
    int frame = 0, mode = -1, step = 0, style = 0, boxes = 0;
    std::string script;
};

std::vector<TraceLine> ReadTrace(const fs::path& file) {
    std::vector<TraceLine> out;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        TraceLine t;
        std::string key, value;
        s >> t.frame;
        while (s >> key) {
            if (key == "script") {
                // The name may be empty: the next word is then the next key.
                std::streampos at = s.tellg();
                if (s >> value && value != "boxes") t.script = value;
                else s.seekg(at);
                continue;
            }
            if (!(s >> value)) break;
            if (key == "mode") t.mode = value == "none" ? -1 : std::stoi(value);
            if (key == "step") t.step = std::stoi(value);
            if (key == "style") t.style = std::stoi(value);
            if (key == "boxes") t.boxes = std::stoi(value);
        }
        out.push_back(t);
    }
    return out;
}

// The screen a frame shows, for the screens the story must reach; empty for
// the frames between them (running script, transitions, the bottom window).
std::string Screen(const TraceLine& t) {
    switch (t.mode) {
        case 0: return "logo";
        case 1: return "title";
        case 9: return "settings";
        case 3:
            if (t.style == 1) return "page";
            if (t.style == 2) return "letterbox";
            return "";
        case 15: return "gallery";
        case 17: return "choice";
        case 19: return "eyecatch";
        case 26: return "pictures";
        case 27: return "staff roll";
        case 28: return "epilogue";
        case 32: return "trailer";
        case 33: return "second trailer";
        case 42: return "day card";
        case 44: return "act card";
        case 46: return "announcement";
        case 55: return "page turn";
        case 56: return "map";
        case 57: return "notebook";
        case 58: return "search";
        case 59: return "inference choice";
        case 60: return "inference board";
        default: return "";
    }
}

// Pixel (x, y) of a 32-bit BMP as written by the demo generator, as 0xRRGGBB.
uint32_t PicturePixel(const fs::path& bmp, int x, int y) {
    auto b = tooling::ReadWholeFile(bmp);
    if (!b || b->size() < 54) return 0xDEADBEEF;
    auto u32 = [&](size_t at) { return uint32_t((*b)[at]) | uint32_t((*b)[at + 1]) << 8 | uint32_t((*b)[at + 2]) << 16 | uint32_t((*b)[at + 3]) << 24; };
    const uint32_t offset = u32(10);
    const int32_t w = int32_t(u32(18)), h = int32_t(u32(22));
    const int bits = (*b)[28];
    if (bits != 32 || w <= x || std::abs(h) <= y) return 0xDEADBEEF;
    const int row = h > 0 ? h - 1 - y : y;
    const size_t at = offset + (size_t(row) * w + x) * 4;
    if (at + 4 > b->size()) return 0xDEADBEEF;
    return u32(at) & 0xFFFFFF;
}

// The first message of a new game waits for its click here (see the table
// at the top of the input file).
constexpr int kFirstMessage = 230;

// One run of the recorder over the whole play; its checks below.
TEST(DemoPlaythrough, FromTheLogoIntroThroughTheWholeStoryToTheTitleWithTheGalleryOpen) {
    const fs::path demo = DemoGameFolder();
    if (!fs::exists(demo / "script.dat")) GTEST_SKIP() << "demo game not generated";
    TempFolder tmp;
    // The game folder: the generated one's members linked, and a save
    // folder of its own for the settings the play changes.
    const fs::path game = tmp.path() / "game";
    fs::create_directories(game);
    for (const auto& entry : fs::directory_iterator(demo))
        if (entry.path().filename() != "save") fs::create_symlink(entry.path(), game / entry.path().filename());
    const fs::path input = fs::path(SORVANE_SOURCE_DIR) / "demo" / "playthrough.txt";
    ASSERT_EQ(RunTool("record " + game.string() + " --out " + (tmp.path() / "out").string() + " --frames " +
                      std::to_string(kFrames) + " --step 50 --input " + input.string() + " --trace " +
                      (tmp.path() / "trace.txt").string() + " --dump " + std::to_string(kFirstMessage)),
              0);
    const std::vector<TraceLine> trace = ReadTrace(tmp.path() / "trace.txt");
    ASSERT_EQ(trace.size(), size_t(kFrames));

    // The scripts follow each other as the story goes.
    std::vector<std::string> scripts;
    for (const TraceLine& t : trace)
        if (scripts.empty() || scripts.back() != t.script) scripts.push_back(t.script);
    const std::vector<std::string> expectedScripts = {
        "",                 // the logo intro, the title and the settings
        "start.s",          "story01.s",       "story02.s",       "story03.s",
        "05a_0315_0320.s",  // the harbour at night
        "story04.s",        "inquiry.s",
        "12a_0406_0210.s",  // the map's shopping street
        "12a_0406_0230.s",  // the hospital
        "12a_0406_0240.s",  // the old harbour, and the shed's search
        "00a_0229_0200b.s", "00a_0229_0200c.s", "00a_0229_0200a.s",  // the lamp, the notice board, the crate
        "00a_0229_0200d.s",  // the key in the crate and the inference
        "cards.s",          "trailers.s",      "ending.s",  // the title and the gallery keep the last name
    };
    EXPECT_EQ(scripts, expectedScripts);

    // The screens in the order the play reaches them. A screen shown again
    // with only the story's own frames between (the bottom window,
    // transitions) counts once, except the map and the search, whose every
    // return counts.
    std::vector<std::string> screens;
    std::string previous;
    bool bottomWindow = false;
    for (const TraceLine& t : trace) {
        bottomWindow |= t.mode == 3 && t.style == 0 && t.step == 3;
        const std::string s = Screen(t);
        if (!s.empty()) {
            const bool returns = s == "map" || s == "search";
            if (screens.empty() || screens.back() != s || (returns && previous != s)) screens.push_back(s);
        }
        previous = s;
    }
    EXPECT_TRUE(bottomWindow);
    const std::vector<std::string> expectedScreens = {
        "logo", "title", "settings", "title",
        "notebook", "choice",                      // the second scene
        "page", "page turn", "page", "letterbox",  // its full-screen page and letterbox
        "map", "map", "map",                       // the shopping street, the hospital, the old harbour
        "search", "search", "search", "search",    // the lamp, the board, the crate, the crate's close-up
        "inference board", "inference choice",
        "day card", "eyecatch", "act card", "announcement",
        "pictures", "trailer", "second trailer",
        "epilogue", "choice", "staff roll",
        "title", "gallery", "title",               // the gallery item opens after the ending
    };
    EXPECT_EQ(screens, expectedScreens);

    // No frame shows a message box, and the play ends on the title.
    for (const TraceLine& t : trace) ASSERT_EQ(t.boxes, 0) << "a message box by frame " << t.frame;
    EXPECT_EQ(trace.back().mode, 1);

    // A new game's first message is shown over the office, not over black:
    // the scene above the window is the office picture itself.
    const TraceLine& first = trace[kFirstMessage];
    EXPECT_EQ(first.mode, 3);
    EXPECT_EQ(first.step, 3);
    EXPECT_EQ(first.script, "start.s");
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06d.bmp", kFirstMessage);
    const fs::path frame = tmp.path() / "out" / name, office = demo / "bmp" / "bg_office.bmp";
    for (auto [x, y] : {std::pair{100, 100}, {600, 200}, {400, 420}, {20, 300}}) {
        EXPECT_EQ(FramePixel(frame, x, y), PicturePixel(office, x, y)) << x << "," << y;
    }
}

}  // namespace
