// The runs of demo/sequences.txt against the hashes kept in
// tests/demo/sequence-frames.txt: every sequence watched to its own end, the
// branches the playthrough leaves, and the developer test scenes. A change
// that alters any frame of them fails here until the file is written again
// on purpose; and the runs must still go where the file says: each sequence
// from its start to its own end with no key or button that ends it, each
// save at a wait, every script and message of the demo and every test scene
// played. The runs of demo/screens.txt, the system screens as a player uses
// them, are played by the same machinery against
// tests/demo/screen-frames.txt.

#include "tests/demo/FrameHashes.h"
#include "tests/support/Playthrough.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "tools/lib/DevSceneRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSequences = fs::path(SORVANE_SOURCE_DIR) / "demo" / "sequences.txt";
const fs::path kReferenceFile = fs::path(SORVANE_SOURCE_DIR) / "tests" / "demo" / "sequence-frames.txt";
const fs::path kScreens = fs::path(SORVANE_SOURCE_DIR) / "demo" / "screens.txt";
const fs::path kScreenReferenceFile = fs::path(SORVANE_SOURCE_DIR) / "tests" / "demo" / "screen-frames.txt";

std::string UpdateCommand() {
    return "bash " + (fs::path(SORVANE_SOURCE_DIR) / "scripts" / "update-reference-frames").string() + " " +
           std::string(SORVANE_BINARY_DIR);
}

// One run of the file: its "run NAME OPTIONS" line and its event lines.
struct SequenceRun {
    std::string name;
    long frames = 0, step = 0;
    std::string load;                                  // the save it starts from, or empty
    std::vector<std::pair<long, std::string>> saves;   // frame, save name
    std::string input;                                 // another input file it plays, or empty
    std::string events;                                // its own event lines
    bool quits = false;  // the run ends the program (the close question answered yes) within its frames
};

// The runs in the file's order; false with the reason when an event comes
// before the first run, or a run lacks its name or length, takes a name of
// an earlier run or loads a save no earlier run makes. The events are read
// by the recorder.
bool ReadSequenceRuns(const fs::path& file, std::vector<SequenceRun>& runs, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::set<std::string> saved;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string where = file.string() + ":" + std::to_string(number) + ": ";
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string word;
        s >> word;
        if (word != "run") {
            if (runs.empty()) {
                error = where + "an event before the first run";
                return false;
            }
            runs.back().events += line + "\n";
            continue;
        }
        SequenceRun run;
        if (!(s >> run.name)) {
            error = where + "a run without a name";
            return false;
        }
        for (const SequenceRun& earlier : runs)
            if (earlier.name == run.name) {
                error = where + "a second run named " + run.name;
                return false;
            }
        while (s >> word) {
            bool ok = true;
            if (word == "--frames") ok = bool(s >> run.frames) && run.frames > 0;
            else if (word == "--step") ok = bool(s >> run.step) && run.step > 0;
            else if (word == "--load") ok = bool(s >> run.load) && saved.count(run.load);
            else if (word == "--input") ok = bool(s >> run.input);
            else if (word == "--quits") run.quits = true;
            else if (word == "--save-at") {
                std::pair<long, std::string> save;
                ok = bool(s >> save.first >> save.second);
                run.saves.push_back(save);
                saved.insert(save.second);
            } else ok = false;
            if (!ok) {
                error = where + "cannot read the option " + word + " (or it loads a save no earlier run makes)";
                return false;
            }
        }
        if (!run.frames || !run.step) {
            error = where + "the run " + run.name + " gives no --frames N --step MS";
            return false;
        }
        runs.push_back(run);
    }
    return true;
}

// The reference: for each run one hash per frame. False with the reason
// when a line is neither "run NAME FRAMES" nor "HASH COUNT", or a run holds
// another number of frames than its line says.
bool ReadReference(const fs::path& file, std::map<std::string, std::vector<std::string>>& out,
                   std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::vector<std::string>* current = nullptr;
    std::string name;
    long declared = 0;
    auto whole = [&] {
        if (!current || long(current->size()) == declared) return true;
        error = file.string() + ": the run " + name + " holds " + std::to_string(current->size()) +
                " frames, not " + std::to_string(declared);
        return false;
    };
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string first, rest;
        long count = 0;
        if (line.rfind("run ", 0) == 0) {
            if (!whole()) return false;
            s >> first >> name >> declared;
            current = &out[name];
            continue;
        }
        if (!current || !(s >> first >> count) || first.size() != 16 || count < 1 || s >> rest) {
            error = file.string() + ":" + std::to_string(number) + ": not \"HASH COUNT\": " + line;
            return false;
        }
        current->insert(current->end(), size_t(count), first);
    }
    return whole();
}

// What a run played: its trace and, unless it plays another input, its
// frame hashes.
struct PlayedRun {
    std::vector<TraceLine> trace;
    std::vector<std::string> hashes;
    std::vector<InputEvent> events;
};

// Plays one run on a game folder of its own under WORK: a run that loads a
// save starts with the settings (save/Config.dat) that the run which made
// the save left, kept beside the save, as scripts/update-reference-frames
// plays them.
bool PlayRun(const SequenceRun& run, const fs::path& work, PlayedRun& out, std::string& error) {
    const fs::path saves = work / "saves";
    const fs::path folder = work / ("run-" + run.name), game = folder / "game";
    if (!LinkPlaythroughGame(game)) {
        error = "cannot make the game folder " + game.string();
        return false;
    }
    std::error_code ec;
    if (!run.load.empty() && fs::exists(saves / (run.load + ".config"))) {
        fs::create_directories(game / "save");
        fs::copy_file(saves / (run.load + ".config"), game / "save" / "Config.dat", ec);
    }
    const fs::path input = run.input.empty() ? folder / "input.txt" : fs::path(SORVANE_SOURCE_DIR) / run.input;
    if (run.input.empty() && !tooling::WriteWholeFile(input, run.events)) {
        error = "cannot write " + input.string();
        return false;
    }
    std::string args = "record " + game.string() + " --out " + (folder / "out").string() + " --frames " +
                       std::to_string(run.frames) + " --step " + std::to_string(run.step) + " --input " +
                       input.string() + " --trace " + (folder / "trace.txt").string() + " --dump 0";
    if (!run.load.empty()) args += " --load " + (saves / run.load).string();
    for (const auto& [frame, name] : run.saves)
        args += " --save-at " + std::to_string(frame) + " " + (saves / name).string();
    if (run.input.empty()) args += " --hash-frames " + (folder / "hashes.txt").string();
    const int code = RunTool(args);
    out.trace = ReadTrace(folder / "trace.txt");
    out.events = ReadInputEvents(input);
    // A run that quits ends before its last frame; any other plays them all.
    const bool whole = out.trace.size() == size_t(run.frames);
    if (code != 0 || whole == run.quits || out.trace.empty()) {
        error = "the run " + run.name + " ended with code " + std::to_string(code) + " after " +
                std::to_string(out.trace.size()) + " of its " + std::to_string(run.frames) + " frames" +
                (run.quits && whole ? ", and the program did not end before them" : "") + ":\n    " + SORVANE_TOOL_PATH +
                " " + args;
        return false;
    }
    if (run.input.empty()) out.hashes = ReadFrameHashes(folder / "hashes.txt");
    for (const auto& save : run.saves)
        if (fs::exists(game / "save" / "Config.dat"))
            fs::copy_file(game / "save" / "Config.dat", saves / (save.second + ".config"),
                          fs::copy_options::overwrite_existing, ec);
    return true;
}

// Plays every run, each as soon as the run that makes the save it loads has
// ended, the others side by side: since each run has its own game folder
// and settings, the order changes nothing of what they show. The errors of
// the runs that failed, in the file's order; empty when all played whole.
std::string PlayRuns(const std::vector<SequenceRun>& runs, const fs::path& work, std::vector<PlayedRun>& played) {
    fs::create_directories(work / "saves");
    played.assign(runs.size(), PlayedRun{});
    std::vector<std::string> errors(runs.size());
    std::vector<std::shared_future<bool>> done(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        std::shared_future<bool> before;  // the run that makes the save this one loads
        for (size_t m = 0; m < r && !runs[r].load.empty(); ++m)
            for (const auto& save : runs[m].saves)
                if (save.second == runs[r].load) before = done[m];
        done[r] = std::async(std::launch::async, [&, r, before] {
                      if (before.valid() && !before.get()) {
                          errors[r] = "the run " + runs[r].name + " was not played: its save was not made";
                          return false;
                      }
                      return PlayRun(runs[r], work, played[r], errors[r]);
                  }).share();
    }
    std::string out;
    for (size_t r = 0; r < runs.size(); ++r)
        if (!done[r].get()) out += errors[r] + "\n";
    return out;
}

// The run played at another step: the same length of time, its events at the
// same times, and no saves of its own.
SequenceRun AtStep(const SequenceRun& run, long step, const std::string& name) {
    SequenceRun out = run;
    out.name = name;
    out.step = step;
    out.frames = run.frames * run.step / step;
    out.saves.clear();
    out.events.clear();
    std::istringstream in(run.events);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        long frame = 0;
        std::string rest;
        if (!(s >> frame)) continue;
        std::getline(s, rest);
        out.events += std::to_string(frame * run.step / step) + rest + "\n";
    }
    return out;
}

// Each save is made at a click wait, where the file says it is.
void ExpectSavesAtClickWaits(const std::vector<SequenceRun>& runs, const std::vector<PlayedRun>& played) {
    for (size_t r = 0; r < runs.size(); ++r)
        for (const auto& [frame, name] : runs[r].saves) {
            ASSERT_LT(frame, long(played[r].trace.size()));
            const TraceLine& t = played[r].trace[size_t(frame)];
            EXPECT_EQ(t.mode, 3) << "the run " << runs[r].name << " saves " << name << " at frame " << frame
                                 << ", where it is in mode " << t.mode << " of " << t.script
                                 << ", not at a click wait (the head of " << PlaythroughInput()
                                 << " lists the waits of the story)";
        }
}

// Every run of FILE that plays its own events shows, frame by frame, what
// REFERENCEFILE holds for it, and the reference holds no other run.
void ExpectFramesOfReference(const fs::path& file, const fs::path& referenceFile, const std::vector<SequenceRun>& runs,
                             const std::vector<PlayedRun>& played) {
    std::map<std::string, std::vector<std::string>> reference;
    std::string error;
    if (!ReadReference(referenceFile, reference, error)) {
        ADD_FAILURE() << error << "\nWrite it again with\n    " << UpdateCommand();
        return;
    }
    std::ostringstream message;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!runs[r].input.empty()) continue;  // another input's frames, kept by its own reference
        const SequenceRun& run = runs[r];
        const std::vector<std::string>& hashes = played[r].hashes;
        auto it = reference.find(run.name);
        if (it == reference.end()) {
            message << "The reference holds no run " << run.name << ".\n";
            continue;
        }
        const std::vector<std::string>& expected = it->second;
        if (hashes.size() != expected.size())
            message << "The run " << run.name << " shows " << hashes.size() << " frames, the reference holds "
                    << expected.size() << ".\n";
        const DifferingFrames differ = CompareFrames(hashes, expected);
        if (!differ.count) continue;
        const size_t first = differ.runs[0].first;
        const TraceLine& t = played[r].trace[first];
        message << "The run " << run.name << ": " << differ.count
                << " frames differ from the reference, first at frames" << DifferingRunsText(differ, 8)
                << ".\n    At frame " << first << " it was in mode " << t.mode << " step " << t.step << " of "
                << t.script << ", message " << t.message << ".\n";
    }
    for (const auto& [name, ref] : reference) {
        bool known = false;
        for (const SequenceRun& run : runs) known |= run.name == name && run.input.empty();
        if (!known) message << "The reference holds the run " << name << ", which " << file << " has not.\n";
    }
    if (message.str().empty()) return;
    ADD_FAILURE() << message.str()
                  << "The runs are played as the file's head says (each on its own copy of the game folder).\n"
                     "When the change of these frames is meant, write the reference again and commit it with\n"
                     "the change, saying why the frames changed:\n    "
                  << UpdateCommand();
}

// The game modes of the sequences, each to be watched to its own end.
const std::map<int, std::string> kSequenceModes = {
    {26, "the case in pictures"},    {32, "the first preview"},  {33, "the second preview"},
    {28, "the epilogue"},            {27, "the dawn staff roll"}, {29, "the night staff roll"},
    {30, "the harbour staff roll"},  {31, "the lights staff roll"}, {24, "the opening film"},
    {50, "the staff roll film"},
};

// An input that ends a sequence before its time.
bool EndsASequence(const std::string& event) {
    return event == "button down right" || event == "key down Escape" || event == "key down Ctrl" ||
           event == "key down Pad0";
}

TEST(SequenceFrames, EveryRunShowsWhatTheReferenceHoldsAndWatchesEachSequenceToItsEnd) {
    if (!fs::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "demo game not generated";
    std::vector<SequenceRun> runs;
    std::string error;
    ASSERT_TRUE(ReadSequenceRuns(kSequences, runs, error)) << error;
    TempFolder tmp;
    std::vector<PlayedRun> played;
    error = PlayRuns(runs, tmp.path(), played);
    ASSERT_TRUE(error.empty()) << error;

    // The epilogue's lines go on when their voices end, which the sound
    // threads find out. Played twice more side by side at a step of 200 ms,
    // longer than a block of a sound buffer, it shows the same frames both
    // times.
    for (const SequenceRun& run : runs) {
        if (run.name != "epilogue") continue;
        std::vector<PlayedRun> again(2);
        std::vector<std::string> errors(2);
        std::vector<std::future<bool>> done;
        for (size_t i = 0; i < 2; ++i)
            done.push_back(std::async(std::launch::async, [&, i] {
                return PlayRun(AtStep(run, 200, run.name + "-200-" + std::to_string(i)), tmp.path(), again[i],
                               errors[i]);
            }));
        for (size_t i = 0; i < 2; ++i) ASSERT_TRUE(done[i].get()) << errors[i];
        const DifferingFrames differ = CompareFrames(again[0].hashes, again[1].hashes);
        EXPECT_EQ(differ.count, 0u) << "two runs of " << run.name << " at --step 200 differ at frames"
                                    << DifferingRunsText(differ, 8);
    }

    ExpectSavesAtClickWaits(runs, played);

    // Each sequence plays in some run from its start to its own end, and no
    // input that ends it early comes while it plays.
    for (const auto& [mode, what] : kSequenceModes) {
        bool watched = false;
        for (size_t r = 0; r < runs.size() && !watched; ++r) {
            if (!runs[r].input.empty()) continue;
            const std::vector<TraceLine>& trace = played[r].trace;
            long first = -1, last = -1;
            for (const TraceLine& t : trace) {
                if (t.mode != mode) continue;
                if (first < 0) first = t.frame;
                last = t.frame;
            }
            if (first <= 0 || last + 1 >= long(trace.size())) continue;
            // An input fed in the frame after the sequence's last one is what
            // ended it.
            bool cut = false;
            for (const InputEvent& e : played[r].events)
                cut |= e.frame >= first && e.frame <= last + 1 && EndsASequence(e.text);
            watched = !cut;
        }
        EXPECT_TRUE(watched) << "no run of " << kSequences << " watches " << what << " (mode " << mode
                             << ") from its start to its own end without a key or button that ends it";
    }

    // Every script of the demo runs in one of them, and every message its
    // scripts name (SetMessageId) waits for the player in one of them, on
    // whichever branch it lies.
    std::set<std::string> scripts;
    std::set<int> messages;
    for (const PlayedRun& p : played)
        for (const TraceLine& t : p.trace) {
            scripts.insert(t.script);
            if (t.mode == 3 || t.mode == 36) messages.insert(t.message);
        }
    for (const auto& entry : fs::directory_iterator(fs::path(SORVANE_SOURCE_DIR) / "demo" / "scripts")) {
        const std::string name = entry.path().stem().string() + ".s";
        EXPECT_TRUE(scripts.count(name)) << "no run of " << kSequences << " plays " << name;
        std::istringstream text(ReadText(entry.path()));
        std::string line;
        while (std::getline(text, line)) {
            std::istringstream s(line);
            std::string word;
            int id = 0;
            if (!(s >> word >> id) || word != "SetMessageId") continue;
            EXPECT_TRUE(messages.count(id)) << "no run of " << kSequences << " shows the message " << id << " of "
                                            << name;
        }
    }

    ExpectFramesOfReference(kSequences, kReferenceFile, runs, played);
}

// The developer test scenes' run starts every scene there is.
TEST(SequenceFrames, TheRunsStartEveryDeveloperTestScene) {
    std::vector<SequenceRun> runs;
    std::string error;
    ASSERT_TRUE(ReadSequenceRuns(kSequences, runs, error)) << error;
    std::set<std::string> started;
    for (const SequenceRun& run : runs) {
        std::istringstream in(run.events);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream s(line);
            long frame = 0;
            std::string word, name;
            if (s >> frame >> word >> name && word == "devscene") started.insert(name);
        }
    }
    for (int i = 0; i < tooling::kDevSceneCount; ++i)
        EXPECT_TRUE(started.count(tooling::DevSceneName(i)))
            << "no run of " << kSequences << " starts the test scene " << tooling::DevSceneName(i);
}

// The system screens as a player uses them (demo/screens.txt) against
// tests/demo/screen-frames.txt: a change that alters a frame of the system
// menu, the save and load screens with the comment box, the settings and
// voice pages, the backlog, the exit panels, the title or the galleries
// fails here. A click that misses its button is dropped and shows nothing,
// so each screen must also be reached in some run, and the window's close
// question must be asked.
TEST(ScreenFrames, EveryRunShowsWhatTheReferenceHoldsAndReachesEverySystemScreen) {
    if (!fs::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "demo game not generated";
    std::vector<SequenceRun> runs;
    std::string error;
    ASSERT_TRUE(ReadSequenceRuns(kScreens, runs, error)) << error;
    TempFolder tmp;
    std::vector<PlayedRun> played;
    error = PlayRuns(runs, tmp.path(), played);
    ASSERT_TRUE(error.empty()) << error;
    ExpectSavesAtClickWaits(runs, played);

    const std::map<int, std::string> kScreenModes = {
        {54, "the system menu"}, {10, "the save screen"},   {11, "the load screen"},
        {9, "the settings"},     {6, "the backlog"},        {8, "the exit menu"},
        {1, "the title"},        {15, "the event pictures"}, {16, "the music room"},
        {14, "the scene replay"},
    };
    std::set<int> modes;
    bool asked = false;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (!runs[r].input.empty()) continue;
        for (const TraceLine& t : played[r].trace) {
            modes.insert(t.mode);
            asked |= t.boxes > 0;
        }
    }
    for (const auto& [mode, what] : kScreenModes)
        EXPECT_TRUE(modes.count(mode)) << "no run of " << kScreens << " reaches " << what << " (mode " << mode << ")";
    EXPECT_TRUE(asked) << "no run of " << kScreens << " asks the window's close question";

    ExpectFramesOfReference(kScreens, kScreenReferenceFile, runs, played);
}

}  // namespace
