// The demo's whole play (demo/playthrough.txt) saved at every wait it passes
// through, each save restored in a fresh process: the restored game shows the
// picture of the save, but for the click-wait mark, and the rest of the
// play's input, shifted to the load, brings it to the same state as the play
// at the next wait.
//
// The waits are found in the recorder's trace of the play, not listed, so
// that they follow the play when the story or its timing changes: the first
// frame of each stretch of frames in which the game waits for the player (a
// message or a page at its click, a choice menu, the map, a search, an
// inference choice).
//
// A save made outside a message or a page wait resumes by running the
// script again from its resume point (after the last message), so a map, a
// search or an inference choice is built again and plays its own opening
// (the map's fade in, the inference board sliding in before the choice
// opens); those waits are compared once that opening is over. At a message
// or a page the restored game goes on with the time it had reached (a quake
// or a character motion runs on from where it was), so its frame k after
// the load is compared with the played frame k after the save.
//
// At the first wait of each of those screens the scene's pictures are
// compared too, played and loaded (the image slots a companion may hold, and
// the window copy where the screen draws from it): the screen made its own
// again as the load entered it, so they are the played ones, but for the
// picture the map and a search fade in from (slot 0), which is what the load
// showed and is replaced before the screen reads it again. Once the screen
// has closed, at the next wait, every one of them is the played one.

#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "tools/lib/FileIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStep = 50;  // milliseconds per frame, as the play was written
constexpr int kWorkers = 4;

struct Box {
    int left, top, width, height;
    bool Holds(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};

// The step of each mode in which it waits for the player.
bool Waiting(const TraceLine& t) {
    if (t.script.empty()) return false;  // the title and the screens outside the game
    switch (t.mode) {
    case 3:   // message at its click
    case 55:  // page at its page mark
        return t.step == 3;
    case 17:  // choice menu
        return t.step == 1;
    case 56:  // map
    case 58:  // search
    case 59:  // inference choice
        return t.step == 2;
    default: return false;
    }
}

// One waiting place of the play: the frame of the save, the played frame
// and the restored frame compared with each other, the played frame at the
// next wait whose state the restored game reaches.
struct Wait {
    long frame = 0;
    int mode = 0;
    int compareAt = 10;      // the restored frame compared
    long compareFrame = 0;   // the played frame compared
    long later = 0;
    std::string script;
};

std::vector<Wait> FindWaits(const std::vector<TraceLine>& trace, const std::vector<InputEvent>& events) {
    std::vector<Wait> waits;
    for (size_t i = 0; i < trace.size(); ++i) {
        if (!Waiting(trace[i]) || (i > 0 && Waiting(trace[i - 1]) && trace[i - 1].mode == trace[i].mode)) continue;
        size_t end = i;
        while (end + 1 < trace.size() && Waiting(trace[end + 1]) && trace[end + 1].mode == trace[i].mode) ++end;
        Wait w;
        w.mode = trace[i].mode;
        w.script = trace[i].script;
        w.frame = trace[i].frame;
        // A search draws its cursor by the hot spot it found in the frame
        // before: it is saved once the pointer rests in it.
        if (w.mode == 58 && end >= i + 2) w.frame += 2;
        // The map's fade in plays again (500 ms), the inference board slides in
        // again before the choice opens.
        w.compareAt = w.mode == 56 ? 20 : w.mode == 59 ? 40 : 10;
        w.compareFrame = w.frame;
        if (w.mode == 3 || w.mode == 55) {
            // The played frame as long after the save as the restored one is
            // after the load, before the player's next input there.
            long gap = w.compareAt;
            for (const InputEvent& e : events)
                if (e.frame > w.frame) {
                    gap = std::min<long>(gap, e.frame - w.frame - 1);
                    break;
                }
            gap = std::min<long>(gap, trace[end].frame - w.frame);
            w.compareAt = static_cast<int>(std::max<long>(gap, 0));
            w.compareFrame = w.frame + w.compareAt;
        }
        waits.push_back(w);
        i = end;
    }
    // The state compared after the next click: at the next wait, or a second
    // and a half after the click where a long sequence follows (the ending's
    // staff roll).
    for (size_t k = 0; k < waits.size(); ++k) {
        long click = waits[k].frame + 40;
        for (const InputEvent& e : events)
            if (e.frame > waits[k].frame && e.text.rfind("button down", 0) == 0) {
                click = e.frame;
                break;
            }
        waits[k].later = std::min(k + 1 < waits.size() ? waits[k + 1].frame : click + 30, click + 30);
    }
    return waits;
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
// first at y 210, 170, 140 or 118 for one to four choices (the record does
// not say how many: the box under the pointer in each layout). A quake
// shifts the picture: the strips it uncovers keep what the window showed
// before, which a fresh process never showed.
std::vector<Box> SelfAnimating(const std::string& record, int pointerX, int pointerY) {
    const int mode = uint8_t(record[0x7534]), style = uint8_t(record[0x9056]);
    const int penX = S16(record, 0x9058), penY = S16(record, 0x905a);
    std::vector<Box> out;
    if (record[0x876a] == 'S' && record[0x876b] == 'R' && (record[0x876a + 20] & 1)) {
        const int quakeMode = uint8_t(record[0x876a + 21]);
        const int a = std::abs(S16(record, 0x876a + 22)) + 1;
        const bool vertical = quakeMode == 1 || quakeMode == 7, diagonal = quakeMode >= 2 && quakeMode <= 5;
        if (vertical || diagonal) {
            out.push_back({0, 0, 800, a});
            out.push_back({0, 600 - a, 800, a});
        }
        if (!vertical) {
            out.push_back({0, 0, a, 600});
            out.push_back({800 - a, 0, a, 600});
        }
    }
    const Box bottomMark{658, 540, 60, 60};
    if (mode == 17) {
        static constexpr int kTops[] = {0, 210, 170, 140, 118};
        out.push_back(bottomMark);
        for (int choices = 1; choices <= 4; ++choices)
            for (int k = 0; k < choices; ++k) {
                const Box box{157, kTops[choices] + 76 * k, 507, 72};
                if (box.Holds(pointerX, pointerY)) out.push_back(box);
            }
        return out;
    }
    if (style == 1) out.push_back(mode == 55 ? Box{penX - 6, penY + 26, 28, 18} : Box{penX + 36, penY + 26, 28, 18});
    else if (style == 2) out.push_back(Box{756, 570, 28, 18});
    else out.push_back(bottomMark);
    return out;
}

struct Diff {
    long count = 0;
    int x0 = 800, y0 = 600, x1 = -1, y1 = -1;
};

// The waits whose scene pictures are compared: the first of each screen a
// load enters anew.
bool PicturesCompared(const std::vector<Wait>& waits, size_t k) {
    const int mode = waits[k].mode;
    if (mode != 17 && mode != 56 && mode != 58 && mode != 59) return false;
    for (size_t i = 0; i < k; ++i)
        if (waits[i].mode == mode) return false;
    return true;
}

// The pictures the recorder's --slots-at wrote into two folders that differ
// (a picture in one folder and not in the other, of another size, or with
// other pixels outside the masks where it has the screen's size), each with
// its count of differing pixels; the window copy only when windowCopy.
std::vector<std::string> PictureDifferences(const fs::path& played, const fs::path& loaded,
                                            const std::vector<Box>& masks, bool windowCopy, bool openingSlot) {
    std::vector<std::string> names = {"window-copy.bmp"};
    for (int slot : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 65, 66}) {
        char name[16];
        std::snprintf(name, sizeof name, "slot-%02d.bmp", slot);
        names.push_back(name);
    }
    std::vector<std::string> out;
    for (const std::string& name : names) {
        if ((name == "window-copy.bmp" && !windowCopy) || (name == "slot-00.bmp" && !openingSlot)) continue;
        const auto a = tooling::ReadWholeFile(played / name), b = tooling::ReadWholeFile(loaded / name);
        if (!a || !b) {
            if (a || b) out.push_back(name + (a ? " is missing after the load" : " is not in the played game"));
            continue;
        }
        auto u32 = [](const std::vector<uint8_t>& v, size_t at) {
            return at + 4 <= v.size() ? uint32_t(v[at]) | uint32_t(v[at + 1]) << 8 | uint32_t(v[at + 2]) << 16 |
                                            uint32_t(v[at + 3]) << 24
                                      : 0u;
        };
        const uint32_t offset = u32(*a, 10), width = u32(*a, 18);
        const int32_t height = static_cast<int32_t>(u32(*a, 22));
        if (a->size() != b->size() || u32(*b, 18) != width || u32(*b, 22) != u32(*a, 22) || a->size() < offset ||
            (a->size() - offset) / 4 != size_t(width) * uint32_t(std::abs(height))) {
            out.push_back(name + " has another size after the load");
            continue;
        }
        const bool screen = width == 800 && std::abs(height) == 600;
        long count = 0;
        for (size_t i = offset; i + 4 <= a->size(); i += 4) {
            if (std::memcmp(a->data() + i, b->data() + i, 4) == 0) continue;
            const size_t p = (i - offset) / 4;
            const int px = int(p % width), row = int(p / width);
            const int py = height > 0 ? height - 1 - row : row;
            bool masked = false;
            for (const Box& m : masks) masked |= screen && m.Holds(px, py);
            count += !masked;
        }
        if (count) out.push_back(name + ": " + std::to_string(count) + " pixels differ");
    }
    return out;
}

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

TEST(PlaythroughSaveRoundTrip, EveryWaitOfThePlayComesBackAsItWasAndGoesOn) {
    const fs::path demo = fs::path(SORVANE_BINARY_DIR) / "demo-game";
    const fs::path playInput = fs::path(SORVANE_SOURCE_DIR) / "demo" / "playthrough.txt";
    ASSERT_TRUE(fs::exists(demo / "script.dat")) << "the demo game is built with the tests";
    const std::vector<InputEvent> events = ReadInputEvents(playInput);
    ASSERT_FALSE(events.empty());
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", played = tmp.path() / "played";
    fs::copy(demo, game, fs::copy_options::recursive);

    // The play once, traced, to find its waits.
    const long playFrames = events.back().frame + 60;
    const fs::path trace = tmp.path() / "trace.txt";
    {
        const fs::path traceGame = tmp.path() / "trace-game";
        fs::copy(demo, traceGame, fs::copy_options::recursive);
        ASSERT_EQ(RunTool("record " + traceGame.string() + " --out " + (tmp.path() / "traced").string() + " --step " +
                          std::to_string(kStep) + " --input " + playInput.string() + " --frames " +
                          std::to_string(playFrames) + " --trace " + trace.string()),
                  0);
    }
    const std::vector<Wait> waits = FindWaits(ReadTrace(trace), events);
    ASSERT_GE(waits.size(), 20u) << "the play waits at its messages, menus, the map, searches and inferences";
    for (int mode : {3, 17, 55, 56, 58, 59})
        EXPECT_TRUE(std::any_of(waits.begin(), waits.end(), [&](const Wait& w) { return w.mode == mode; }))
            << "the play no longer waits in mode " << mode;

    // The saves are restored over the settings the player chose on the title
    // and nothing the play stored later (a choice marked as taken, for one),
    // as they stood when the games were saved: the start of the play, to the
    // new game, in a game folder of its own, whose settings are put back
    // before each restore.
    const fs::path restoreBase = tmp.path() / "restore-game";
    fs::copy(demo, restoreBase, fs::copy_options::recursive);
    ASSERT_EQ(RunTool("record " + restoreBase.string() + " --out " + (tmp.path() / "start").string() + " --step " +
                      std::to_string(kStep) + " --input " + playInput.string() + " --frames " +
                      std::to_string(waits.front().frame) + " --dump 0"),
              0);

    // One play, saved at each wait.
    std::string args = "record " + game.string() + " --out " + played.string() + " --step " +
                       std::to_string(kStep) + " --input " + playInput.string();
    // A save made by the recorder while the notebook is open (the game
    // itself offers none there) must leave the play as it was: the notebook
    // still closes to its message and every later wait is reached.
    args += " --save-at 600 " + (tmp.path() / "notebook.sav").string();
    std::vector<long> dumps;
    long frames = 0;
    for (size_t k = 0; k < waits.size(); ++k) {
        const Wait& w = waits[k];
        if (PicturesCompared(waits, k))
            for (long f : {w.frame, w.later})
                args += " --slots-at " + std::to_string(f) + " " + (tmp.path() / ("played-pictures" + std::to_string(f))).string();
        args += " --save-at " + std::to_string(w.frame) + " " + (tmp.path() / ("s" + std::to_string(w.frame) + ".sav")).string();
        dumps.insert(dumps.end(), {w.frame, w.compareFrame, w.later});
        frames = std::max(frames, w.later + 1);
    }
    std::sort(dumps.begin(), dumps.end());
    dumps.erase(std::unique(dumps.begin(), dumps.end()), dumps.end());
    std::string dumpList;
    for (long f : dumps) dumpList += (dumpList.empty() ? "" : ",") + std::to_string(f);
    ASSERT_EQ(RunTool(args + " --frames " + std::to_string(frames) + " --dump " + dumpList), 0);

    // Each save restored in a fresh process, a few at a time, each worker in
    // a game folder of its own.
    struct Result {
        int exitCode = -1;
        int modeAtCompare = -1;
        Diff diff;
        std::string restoredLater;
        std::vector<std::string> picturesAtWait, picturesLater;
    };
    std::vector<Result> results(waits.size());
    std::atomic<size_t> next{0};
    auto work = [&](int worker) {
        const fs::path folder = tmp.path() / ("restore-" + std::to_string(worker));
        std::error_code ec;
        fs::copy(restoreBase, folder, fs::copy_options::recursive, ec);
        for (size_t k = next++; k < waits.size(); k = next++) {
            const Wait& w = waits[k];
            // The settings as the play started, whatever the run before stored.
            fs::remove_all(folder / "save", ec);
            if (fs::exists(restoreBase / "save")) fs::copy(restoreBase / "save", folder / "save", fs::copy_options::recursive, ec);
            const fs::path save = tmp.path() / ("s" + std::to_string(w.frame) + ".sav");
            const fs::path out = tmp.path() / ("restored" + std::to_string(w.frame));
            // The pointer where it was at the save, then the play's input from
            // the frame after the save, held back until the compared frame has
            // been drawn: the restored frame k + compareAt + 1 is the played
            // frame f + 1 + k.
            std::ostringstream rest;
            std::string pointer = "move 400 300";
            for (const InputEvent& e : events)
                if (e.frame <= w.frame && e.text.rfind("move ", 0) == 0) pointer = e.text;
            rest << "0 " << pointer << "\n";
            int pointerX = 0, pointerY = 0;
            std::sscanf(pointer.c_str(), "move %d %d", &pointerX, &pointerY);
            for (const InputEvent& e : events)
                if (e.frame > w.frame) rest << e.frame - w.frame + w.compareAt << " " << e.text << "\n";
            const fs::path restInput = tmp.path() / ("rest" + std::to_string(w.frame) + ".txt");
            tooling::WriteWholeFile(restInput, rest.str());
            const long later = w.later - w.frame + w.compareAt;
            Result& r = results[k];
            const bool pictures = PicturesCompared(waits, k);
            const fs::path atWait = out / "pictures-at-wait", atLater = out / "pictures-later";
            r.exitCode = RunTool("record " + folder.string() + " --out " + out.string() + " --step " +
                                 std::to_string(kStep) + " --frames " + std::to_string(later + 1) + " --load " +
                                 save.string() + " --input " + restInput.string() + " --dump " +
                                 std::to_string(w.compareAt) + "," + std::to_string(later) +
                                 (pictures ? " --slots-at " + std::to_string(w.compareAt) + " " + atWait.string() +
                                                 " --slots-at " + std::to_string(later) + " " + atLater.string()
                                           : std::string()));
            if (r.exitCode != 0) continue;
            const std::string record = ReadText(save);
            const std::vector<Box> masks = SelfAnimating(record, pointerX, pointerY);
            r.diff = Differences(played / RecordedName("frame", w.compareFrame), out / RecordedName("frame", w.compareAt),
                                 masks);
            if (pictures) {
                const fs::path playedAt = tmp.path() / ("played-pictures" + std::to_string(w.frame));
                const fs::path playedLater = tmp.path() / ("played-pictures" + std::to_string(w.later));
                // The choice menu draws its boxes over the window copy; the
                // full-screen page shows it.
                const bool windowCopy = w.mode == 17 || uint8_t(record[0x9056]) == 1;
                r.picturesAtWait =
                    PictureDifferences(playedAt, atWait, masks, windowCopy, w.mode != 56 && w.mode != 58);
                r.picturesLater = PictureDifferences(playedLater, atLater, masks, windowCopy, true);
                fs::remove_all(playedAt, ec);
                fs::remove_all(playedLater, ec);
            }
            r.modeAtCompare = ModeOf(out / RecordedName("state", w.compareAt));
            r.restoredLater = StateOf(out / RecordedName("state", later));
            fs::remove_all(out, ec);
        }
    };
    std::vector<std::thread> threads;
    for (int k = 0; k < kWorkers; ++k) threads.emplace_back(work, k);
    for (std::thread& t : threads) t.join();

    for (size_t k = 0; k < waits.size(); ++k) {
        const Wait& w = waits[k];
        const Result& r = results[k];
        SCOPED_TRACE("mode " + std::to_string(w.mode) + " in " + w.script + ", saved at frame " +
                     std::to_string(w.frame));
        ASSERT_EQ(ModeOf(played / RecordedName("state", w.frame)), w.mode) << "the saving play no longer waits there";
        ASSERT_EQ(r.exitCode, 0) << "the save was not restored";
        EXPECT_EQ(r.diff.count, 0) << "pixels differ within x " << r.diff.x0 << "-" << r.diff.x1 << ", y "
                                   << r.diff.y0 << "-" << r.diff.y1;
        EXPECT_EQ(r.modeAtCompare, w.mode);
        EXPECT_EQ(r.restoredLater, StateOf(played / RecordedName("state", w.later)))
            << "the played game's state at frame " << w.later;
        // The record brings back everything else of the choice menu, the map
        // and a search: what those screens show is theirs.
        if (PicturesCompared(waits, k) && w.mode != 59) {
            EXPECT_FALSE(fs::exists(tmp.path() / ("s" + std::to_string(w.frame) + ".scn")))
                << "the save needs a scene companion";
        }
        for (const std::string& d : r.picturesAtWait) ADD_FAILURE() << "at the wait: " << d;
        for (const std::string& d : r.picturesLater) ADD_FAILURE() << "at frame " << w.later << ": " << d;
    }
}

}  // namespace
