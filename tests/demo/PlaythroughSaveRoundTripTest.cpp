// The demo's whole play (demo/playthrough.txt) saved at each distinct place
// where it waits for the player, each save restored in a fresh process: the
// restored game shows the picture of the save, but for what animates by
// itself, and the rest of the play's input, shifted to the load, brings it to
// the same later state as the play.
//
// A save made outside a message or a page wait resumes by running the
// script again from its resume point (after the last message), so a map, a
// search or an inference choice is built again and plays its own opening
// (the map's fade in, the inference board sliding in before the choice
// opens); those waits are compared once that opening is over.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "tools/lib/FileIo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStep = 50;  // milliseconds per frame, as the play was written

struct Box {
    int left, top, width, height;
    bool Holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// One waiting place of the play: the frame of the save (the wait's first
// frame; at a search the first frame the pointer rests in it, since the
// search draws its cursor by the hot spot it found in the frame before), the
// restored frame compared with it, the mode the save was made in, and a
// played frame after the next click whose state the restored game reaches.
struct Wait {
    const char* what;
    long frame;
    int compareAt;
    int mode;
    long later;
    int choices = 0;  // at a choice menu, the number of its boxes
};

const Wait kWaits[] = {
    {"bottom window", 224, 10, 3, 242},
    {"choice menu over the bottom window", 845, 10, 17, 865, 2},
    {"full-screen page click wait", 938, 10, 3, 955},
    {"full-screen page turn wait", 971, 10, 55, 983},
    {"letterbox", 1054, 10, 3, 1070},
    {"bottom window over a scene with a baked sprite", 1136, 10, 3, 1156},
    {"town map (its 500 ms fade in plays again)", 1715, 20, 56, 1779},
    {"search", 1958, 10, 58, 1977},
    {"bottom window in style 5", 1977, 10, 3, 1991},
    {"search close-up", 2085, 10, 58, 2104},
    {"inference choice (the board slides in again, then the choice opens)", 2154, 40, 59, 2217},
    {"choice menu of the ending", 9850, 10, 17, 9864, 4},
};

std::string Name(const char* kind, long frame) {
    char name[40];
    std::snprintf(name, sizeof name, "%s-%06ld.%s", kind, frame, kind[0] == 'f' ? "bmp" : "txt");
    return name;
}

// The state without the count of message boxes, which a fresh process
// counts from 0.
std::string StateOf(const fs::path& file) {
    std::istringstream in(ReadText(file));
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("boxes ", 0) != 0) out += line + "\n";
    return out;
}

int ModeOf(const fs::path& state) {
    const std::string text = ReadText(state);
    return text.rfind("mode ", 0) == 0 ? std::atoi(text.c_str() + 5) : -1;
}

int16_t S16(const std::string& record, size_t at) {
    return static_cast<int16_t>(uint8_t(record[at]) | (uint8_t(record[at + 1]) << 8));
}

// What animates by itself at a wait, from the saved record: the click-wait
// mark where the window style draws it (on a page next to the pen, in the
// letterbox at its corner) and, at a choice menu, the sparkles rising in the
// box under the pointer: boxes 507 x 72 at x 157, 76 pixels apart, the
// first at y 210, 170, 140 or 118 for one to four choices.
std::vector<Box> SelfAnimating(const std::string& record, int choices, int pointerX, int pointerY) {
    const int mode = uint8_t(record[0x7534]), style = uint8_t(record[0x9056]);
    const int penX = S16(record, 0x9058), penY = S16(record, 0x905a);
    const Box bottomMark{658, 540, 60, 60};
    if (mode == 17) {
        static constexpr int kTops[] = {0, 210, 170, 140, 118};
        std::vector<Box> out{bottomMark};
        for (int k = 0; k < choices && choices <= 4; ++k) {
            const Box box{157, kTops[choices] + 76 * k, 507, 72};
            if (box.Holds(pointerX, pointerY)) out.push_back(box);
        }
        return out;
    }
    if (style == 1) return {mode == 55 ? Box{penX - 6, penY + 26, 28, 18} : Box{penX + 36, penY + 26, 28, 18}};
    if (style == 2) return {Box{756, 570, 28, 18}};
    return {bottomMark};
}

struct Diff {
    long count = 0;
    int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
};

Diff Differences(const fs::path& a, const fs::path& b, const std::vector<Box>& masks) {
    auto x = tooling::ReadWholeFile(a), y = tooling::ReadWholeFile(b);
    if (!x || !y || x->size() != y->size() || x->size() != 54u + 800 * 600 * 3) return {-1};
    Diff d;
    for (size_t i = 54; i < x->size(); i += 3) {
        if (std::memcmp(x->data() + i, y->data() + i, 3) == 0) continue;
        const size_t p = (i - 54) / 3;
        const int px = int(p % 800), py = 599 - int(p / 800);  // rows are stored bottom-up
        bool masked = false;
        for (const Box& m : masks) masked |= m.Holds(px, py);
        if (masked) continue;
        ++d.count;
        d.x0 = std::min(d.x0, px), d.y0 = std::min(d.y0, py), d.x1 = std::max(d.x1, px), d.y1 = std::max(d.y1, py);
    }
    return d;
}

struct Event {
    long frame;
    std::string text;
};

std::vector<Event> ReadInput(const fs::path& file) {
    std::istringstream in(ReadText(file));
    std::vector<Event> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        Event e;
        if (!(s >> e.frame)) continue;
        std::getline(s >> std::ws, e.text);
        out.push_back(e);
    }
    return out;
}

TEST(PlaythroughSaveRoundTrip, EachWaitOfThePlayComesBackAsItWasAndGoesOn) {
    const fs::path demo = fs::path(SORVANE_BINARY_DIR) / "demo-game";
    const fs::path playInput = fs::path(SORVANE_SOURCE_DIR) / "demo" / "playthrough.txt";
    ASSERT_TRUE(fs::exists(demo / "script.dat")) << "the demo game is built with the tests";
    const std::vector<Event> events = ReadInput(playInput);
    ASSERT_FALSE(events.empty());
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", played = tmp.path() / "played";
    fs::copy(demo, game, fs::copy_options::recursive);
    // The saves are restored over the settings the player chose on the title
    // and nothing the play stored later (a choice marked as taken, for one),
    // as they stood when the games were saved: the start of the play, to the
    // new game, in a game folder of its own.
    const fs::path restoreGame = tmp.path() / "restore-game";
    fs::copy(demo, restoreGame, fs::copy_options::recursive);
    ASSERT_EQ(RunTool("record " + restoreGame.string() + " --out " + (tmp.path() / "start").string() +
                      " --step " + std::to_string(kStep) + " --input " + playInput.string() + " --frames " +
                      std::to_string(kWaits[0].frame) + " --dump 0"),
              0);

    // One play, saved at the first frame of each wait.
    std::string args = "record " + game.string() + " --out " + played.string() + " --step " +
                       std::to_string(kStep) + " --input " + playInput.string();
    // A save made by the recorder while the notebook is open (the game
    // itself offers none there) must leave the play as it was: the notebook
    // still closes to its message and every later wait is reached.
    args += " --save-at 600 " + (tmp.path() / "notebook.sav").string();
    std::string dumps;
    long frames = 0;
    for (const Wait& w : kWaits) {
        args += " --save-at " + std::to_string(w.frame) + " " + (tmp.path() / ("s" + std::to_string(w.frame) + ".sav")).string();
        dumps += (dumps.empty() ? "" : ",") + std::to_string(w.frame) + "," + std::to_string(w.later);
        frames = std::max(frames, w.later + 1);
    }
    ASSERT_EQ(RunTool(args + " --frames " + std::to_string(frames) + " --dump " + dumps), 0);

    for (const Wait& w : kWaits) {
        SCOPED_TRACE(std::string(w.what) + ", saved at frame " + std::to_string(w.frame));
        ASSERT_EQ(ModeOf(played / Name("state", w.frame)), w.mode) << "the play no longer waits there";
        const fs::path save = tmp.path() / ("s" + std::to_string(w.frame) + ".sav");
        const fs::path out = tmp.path() / ("restored" + std::to_string(w.frame));
        // The pointer where it was at the save, then the play's input from
        // the frame after the save, held back until the compared frame has
        // been drawn: the restored frame k + compareAt + 1 is the played
        // frame f + 1 + k.
        std::ostringstream rest;
        std::string pointer = "move 400 300";
        for (const Event& e : events)
            if (e.frame <= w.frame && e.text.rfind("move ", 0) == 0) pointer = e.text;
        rest << "0 " << pointer << "\n";
        int pointerX = 0, pointerY = 0;
        std::sscanf(pointer.c_str(), "move %d %d", &pointerX, &pointerY);
        for (const Event& e : events)
            if (e.frame > w.frame) rest << e.frame - w.frame + w.compareAt << " " << e.text << "\n";
        const fs::path restInput = tmp.path() / ("rest" + std::to_string(w.frame) + ".txt");
        ASSERT_TRUE(tooling::WriteWholeFile(restInput, rest.str()));
        const long later = w.later - w.frame + w.compareAt;
        ASSERT_EQ(RunTool("record " + restoreGame.string() + " --out " + out.string() + " --step " +
                          std::to_string(kStep) + " --frames " + std::to_string(later + 1) + " --load " + save.string() + " --input " +
                          restInput.string() + " --dump " + std::to_string(w.compareAt) + "," +
                          std::to_string(later)),
                  0);
        const Diff d = Differences(played / Name("frame", w.frame), out / Name("frame", w.compareAt),
                                   SelfAnimating(ReadText(save), w.choices, pointerX, pointerY));
        EXPECT_EQ(d.count, 0) << "pixels differ within x " << d.x0 << "-" << d.x1 << ", y " << d.y0 << "-" << d.y1;
        EXPECT_EQ(ModeOf(out / Name("state", w.compareAt)), w.mode);
        EXPECT_EQ(StateOf(out / Name("state", later)), StateOf(played / Name("state", w.later)));
    }
}

}  // namespace
