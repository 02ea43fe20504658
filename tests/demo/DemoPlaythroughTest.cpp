// The demo played from start to finish through the recorder, with the input
// a player gives (demo/playthrough.txt): from the logo intro over the title
// and the settings, the whole story with its screens, to the title after the
// ending, whose gallery is open then. The recorder's trace (one line per
// frame) tells the modes, the messages and the scripts the play passes
// through; the story that played is checked against the one written below
// from the demo's scripts.

#include "tests/support/DemoGame.h"
#include "tests/support/Playthrough.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The screen a frame shows, for the screens the story must reach; empty for
// the frames between them (running script, transitions, waits, screen
// effects) and for the messages, which the story names by their ids.
std::string Screen(const TraceLine& t) {
    switch (t.mode) {
        case 0: return "logo";
        case 1: return "title";
        case 6: return "backlog";
        case 8: return "exit menu";
        case 9: return "settings";
        case 10: return "save";
        case 11: return "load";
        case 14: return "scene replay";
        case 15: return "gallery";
        case 16: return "music room";
        case 17: return "choice";
        case 19: return "eyecatch";
        case 24: return "opening movie";
        case 26: return "pictures";
        case 27: return "dawn staff roll";
        case 28: return "epilogue";
        case 29: return "night staff roll";
        case 30: return "harbour staff roll";
        case 31: return "lights staff roll";
        case 32: return "trailer";
        case 33: return "second trailer";
        case 42: return "day card";
        case 44: return "act card";
        case 46: return "announcement";
        case 50: return "staff roll movie";
        case 54: return "system menu";
        case 55: return "page turn";
        case 56: return "map";
        case 57: return "notebook";
        case 58: return "search";
        case 59: return "inference choice";
        case 60: return "inference board";
        default: return "";
    }
}

// A message as the story names it: its script and id, and the full-screen
// page or the letterbox when it shows there instead of the bottom window.
std::string Message(const TraceLine& t) {
    std::string name = t.script + " " + std::to_string(t.message);
    if (t.style == 1) name += " page";
    if (t.style == 2) name += " letterbox";
    return name;
}

// The story that played: each message once, in the order they came (a
// message shown again after a screen opened over it, such as the notebook,
// is the same message), and each screen each time it comes.
struct PlayedStory {
    std::vector<std::string> steps;
    std::vector<long> frames;  // the frame each step began
};

PlayedStory StoryOf(const std::vector<TraceLine>& trace) {
    PlayedStory out;
    std::string lastMessage, previousScreen;
    for (const TraceLine& t : trace) {
        std::string step;
        if (t.mode == 3 || t.mode == 36) {
            const std::string m = Message(t);
            if (m != lastMessage) step = lastMessage = m;
            previousScreen.clear();
        } else {
            const std::string s = Screen(t);
            if (!s.empty() && s != previousScreen) step = s;
            previousScreen = s;
        }
        if (step.empty()) continue;
        out.steps.push_back(step);
        out.frames.push_back(t.frame);
    }
    return out;
}

// The story a player takes with demo/playthrough.txt, from the scripts in
// demo/scripts: "SCRIPT ID" is the message of that id (SetMessageId) in that
// script, the other entries are screens.
const std::vector<std::string> kStory = {
    "logo", "title", "settings", "title",  // the settings change the text speed; a new game
    // start.s, the evening round: the assistant counts the three clues.
    "start.s 100", "start.s 101", "start.s 102", "start.s 103", "start.s 104",
    // story01.s, the rainy-day request.
    "story01.s 1", "story01.s 2", "story01.s 3", "story01.s 4", "story01.s 5", "story01.s 6", "story01.s 7",
    "story01.s 8",
    // story02.s, the street and the station: the notebook is opened from the
    // first message, before the assistant points at it (18); the choice takes
    // the shops (16, 17), not the lockers (15).
    "story02.s 9", "notebook", "story02.s 18", "story02.s 10", "story02.s 11", "story02.s 12", "story02.s 13",
    "story02.s 14", "choice", "story02.s 16", "story02.s 17",
    // the detective's thoughts on the full-screen page, turned once, and the
    // platform in the letterbox.
    "story02.s 40 page", "story02.s 41 page", "story02.s 42 page", "page turn", "story02.s 43 page",
    "story02.s 44 letterbox", "story02.s 45 letterbox", "story02.s 46 letterbox",
    // story03.s, the assistant's report on the locker's map; the harbour at
    // night; dusk at the harbour the next evening.
    "story03.s 20", "story03.s 21", "story03.s 22",
    "05a_0315_0320.s 200", "05a_0315_0320.s 201", "05a_0315_0320.s 202",
    "story04.s 23", "story04.s 24", "story04.s 25", "story04.s 26", "story04.s 27", "story04.s 28",
    // inquiry.s and the map's places: the shopping street, the hospital, the
    // old harbour, where the shed is searched: the lamp, the notice board,
    // the crate twice (its close-up opens), the key in the close-up.
    "inquiry.s 70", "map",
    "12a_0406_0210.s 71", "map",
    "12a_0406_0230.s 72", "map",
    "12a_0406_0240.s 73", "search",
    "00a_0229_0200b.s 75", "search",
    "00a_0229_0200c.s 76", "search",
    "00a_0229_0200a.s 74", "search",
    // the inference: who hid the key; the sister, answered at once (81).
    "00a_0229_0200d.s 77", "00a_0229_0200d.s 78", "inference board", "inference choice", "00a_0229_0200d.s 81",
    // cards.s: the day card, the eyecatch in both designs, the act card and
    // the announcement card.
    "day card", "cards.s 30", "eyecatch", "cards.s 31", "eyecatch", "act card", "cards.s 32", "announcement",
    // trailers.s: the case in pictures and the two previews.
    "trailers.s 60", "pictures", "trailers.s 61", "trailer", "trailers.s 62", "second trailer",
    // ending.s: the epilogue, the choice of the dawn staff roll, the last
    // message; the title, whose gallery is open now, and back.
    "ending.s 84", "epilogue", "ending.s 85", "choice", "dawn staff roll", "ending.s 83",
    "title", "gallery", "title",
};

// Where the played story first leaves the expected one, with the steps
// around it; empty when the two are the same.
std::string StoryDifference(const PlayedStory& played, const std::vector<std::string>& expected) {
    size_t i = 0;
    while (i < played.steps.size() && i < expected.size() && played.steps[i] == expected[i]) ++i;
    if (i == played.steps.size() && i == expected.size()) return "";
    std::ostringstream s;
    s << "The story differs from kStory at its entry " << i << " (counted from 0): expected ";
    s << (i < expected.size() ? "\"" + expected[i] + "\"" : "the end") << ", played ";
    if (i < played.steps.size()) s << "\"" << played.steps[i] << "\" from frame " << played.frames[i];
    else s << "the end";
    s << ".\n  expected:";
    for (size_t k = i >= 3 ? i - 3 : 0; k < expected.size() && k < i + 4; ++k)
        s << (k == i ? " [" : " ") << "\"" << expected[k] << "\"" << (k == i ? "]" : "");
    s << "\n  played:  ";
    for (size_t k = i >= 3 ? i - 3 : 0; k < played.steps.size() && k < i + 4; ++k)
        s << (k == i ? " [" : " ") << "\"" << played.steps[k] << "\"" << (k == i ? "]" : "");
    s << "\n(" << played.steps.size() << " steps played, " << expected.size() << " expected)";
    return s.str();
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
    const PlaythroughLength length = ReadPlaythroughLength();
    ASSERT_GT(length.frames, kFirstMessage) << "the head of " << PlaythroughInput() << " gives the play's length";
    TempFolder tmp;
    // The game folder: the generated one's members linked, and a save
    // folder of its own for the settings the play changes.
    const fs::path game = tmp.path() / "game";
    ASSERT_TRUE(LinkPlaythroughGame(game));
    ASSERT_EQ(RunTool(PlaythroughRecordArgs(game, tmp.path() / "out", length) + " --trace " +
                      (tmp.path() / "trace.txt").string() + " --dump " + std::to_string(kFirstMessage)),
              0);
    const std::vector<TraceLine> trace = ReadTrace(tmp.path() / "trace.txt");
    ASSERT_EQ(trace.size(), size_t(length.frames));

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

    // The messages and the screens in the order the play reaches them: a
    // branch not taken, a message or a screen left out, added or moved
    // shows here.
    const PlayedStory story = StoryOf(trace);
    const std::string difference = StoryDifference(story, kStory);
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                            [](const TraceLine& t) { return t.mode == 3 && t.style == 0 && t.step == 3; }))
        << "the bottom window waits for a click";

    // No frame shows a message box, and the play ends on the title.
    for (const TraceLine& t : trace) ASSERT_EQ(t.boxes, 0) << "a message box by frame " << t.frame;
    EXPECT_EQ(trace.back().mode, 1);

    // A new game's first message is shown over the office, not over black:
    // the scene above the window is the office picture itself.
    const TraceLine& first = trace[kFirstMessage];
    EXPECT_EQ(first.mode, 3);
    EXPECT_EQ(first.step, 3);
    EXPECT_EQ(first.script, "start.s");
    const fs::path frame = tmp.path() / "out" / RecordedName("frame", kFirstMessage), office = demo / "bmp" / "bg_office.bmp";
    for (auto [x, y] : {std::pair{100, 100}, {600, 200}, {400, 420}, {20, 300}}) {
        EXPECT_EQ(FramePixel(frame, x, y), PicturePixel(office, x, y)) << x << "," << y;
    }
}

}  // namespace
