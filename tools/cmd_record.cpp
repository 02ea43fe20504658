// sorvane-tool record GAMEDIR --out DIR [--frames N] [--step MS]
//                     [--input FILE] [--dump F1,F2,...]
//                     [--save-at FRAME FILE] [--load FILE] [--trace FILE]
//                     [--hash-frames FILE] [--frame-times FILE]
//                     [--blit-path scalar|sse2|avx2]
// Runs the runtime on the headless back-end in GAMEDIR: frame after frame
// the input events of that frame are fed in, waiting messages are handled,
// one frame runs, its paint runs, and the settable clock advances by MS
// milliseconds. At each listed frame what the window shows after the frame's
// paint (its contents buffer: quake offsets and movie frames included) is
// written as a 24-bit DIR/frame-NNNNNN.bmp and the state as
// DIR/state-NNNNNN.txt. Without --dump the last frame is written. Every
// message box is printed to standard error as it is shown.
//
// --save-at (given as often as wanted) saves the game after that frame as the save screen would open
// over it (the screen snapshot, the return mode, the save time from the
// local clock) and writes the record to FILE. --load restores FILE before
// the first frame as the load screen does, and shows what it shows when its
// fade to the restored scene ends; a file that is not a record, or a
// record that is refused, ends the run with its reason and exit code 1.
//
// --trace writes one line per frame to FILE, after the frame's paint:
// "FRAME mode M step S style W message I script NAME boxes B" (the game
// mode, the engine's mode step and window style, the id of the message set
// last, the current script and the message boxes shown so far), so that a
// whole run can be followed without dumping its pictures.
//
// --hash-frames writes one line per frame to FILE, after the frame's paint:
// "FRAME HASH", the hash of what the window shows then (tools/lib/FrameHash.h),
// so that whole runs can be compared frame by frame.
//
// --frame-times writes one line per frame to FILE: "FRAME WALL CPU", the
// microseconds of wall time the frame's update (its messages and
// SceneManager::Frame) and its paint took, and of CPU time this thread spent
// on them (the thread's own clock: what other threads and processes do on
// the machine does not count, nor time spent waiting), so that slow frames
// of a run show on a busy machine too. The recorder's own work (feeding
// input, writing the trace, hashes and dumps, saves, playing out the sound)
// is not counted.
//
// A write to the trace, the hashes or the frame times that fails (a full
// disk) ends the run with the reason on standard error and exit code 1, as
// does a file that cannot be opened.
//
// --blit-path runs the pixel kernels through the scalar reference, SSE2 or
// AVX2 code (a path the processor lacks is lowered to the best it has); the
// pictures are the same whichever runs.

#include "app/Entry.h"
#include "app/LifecycleSteps.h"
#include "graphics/BlitKernels.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "frame/SceneManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/TextCodec.h"
#include "platform/TextInput.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "script/save/SaveRecord.h"
#include "script/save/SceneCompanion.h"
#include "script/SceneEngine.h"
#include "screens/SlotPageScreen.h"
#include "screens/TextInputDialog.h"
#include "tools/ToolCommand.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/DevSceneRun.h"
#include "tools/lib/FrameHash.h"
#include "tools/lib/GameOverRun.h"
#include "tools/lib/RecordInput.h"
#include "tools/lib/ScriptListRun.h"
#include "tools/lib/SoundPlayout.h"

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace {

bool ParseCount(const std::string& text, long& out, long minimum) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != 0 || v < minimum) return false;
    out = v;
    return true;
}

// The CPU time this thread has used, in microseconds.
int64_t ThreadCpuMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

// The message boxes shown so far, and the answer the input file gave last
// (OK until it gives one).
size_t gBoxesShown = 0;
int gBoxAnswer = platform::kIdOk;

int OnMessageBox(const platform::RecordedMessageBox& box) {
    ++gBoxesShown;
    std::fprintf(stderr, "record: message box \"%s\": %s\n", platform::Cp932ToUtf8(box.caption).c_str(),
                 platform::Cp932ToUtf8(box.text).c_str());
    std::fflush(stderr);
    return gBoxAnswer;
}

std::string StateText() {
    std::ostringstream s;
    if (!gSceneManager) {
        s << "mode none\n";
        s << "boxes " << gBoxesShown << "\n";
        return s.str();
    }
    s << "mode " << int(ModeByte(gSceneManager->mode)) << "\n";
    s << "script " << std::string(gSceneManager->scriptName, strnlen(gSceneManager->scriptName, kNameBytes))
      << "\n";
    long offset = -1;
    if (SceneEngine* e = gSceneEngine; e && e->scriptBase && e->scriptIp) offset = e->scriptIp - e->scriptBase;
    s << "offset " << offset << "\n";
    s << "variables";
    if (SceneEngine* e = gSceneEngine) {
        for (int i = 0; i < kScriptVariableCount; ++i)
            if (e->variables[i] != 0) s << " " << i << "=" << e->variables[i];
    }
    s << "\n";
    s << "backlog " << gSceneManager->backlogCount << "\n";
    s << "boxes " << gBoxesShown << "\n";
    s << "title " << platform::Cp932ToUtf8(platform::WindowTitle(platform::MainWindow())) << "\n";
    return s.str();
}

// The frame's line of the trace.
std::string TraceLine(long frame) {
    std::ostringstream s;
    s << frame;
    if (!gSceneManager) {
        s << " mode none boxes " << gBoxesShown << "\n";
        return s.str();
    }
    s << " mode " << int(ModeByte(gSceneManager->mode));
    if (SceneEngine* e = gSceneEngine)
        s << " step " << int(e->modeStep) << " style " << int(e->windowStyle) << " message " << e->messageId;
    s << " script " << std::string(gSceneManager->scriptName, strnlen(gSceneManager->scriptName, kNameBytes));
    s << " boxes " << gBoxesShown << "\n";
    return s.str();
}

// The hash of what the window shows; worked out again only when the window
// or its contents changed since the last call.
std::string FrameHashLine(long frame) {
    static const platform::Window* lastWindow = nullptr;
    static uint64_t lastChange = 0, lastHash = 0;
    platform::Window* window = platform::MainWindow();
    const uint64_t change = platform::ContentsChangeCount(window);
    if (!lastWindow || window != lastWindow || change != lastChange) {
        const uint32_t* contents = platform::ReadWindowContents(window);
        lastHash = contents ? tooling::HashFramePixels(contents, size_t(platform::kClientWidth) *
                                                                     size_t(platform::kClientHeight))
                            : 0;
        lastWindow = contents ? window : nullptr;
        lastChange = change;
    }
    return std::to_string(frame) + " " + tooling::FrameHashText(lastHash) + "\n";
}

bool Dump(const std::filesystem::path& out, long frame) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06ld.bmp", frame);
    // The window's contents without the alpha byte, which the window ignores
    // (blends leave it 0): 24-bit, so that any viewer shows what a player saw.
    tooling::BmpPicture picture;
    picture.width = platform::kClientWidth;
    picture.height = platform::kClientHeight;
    picture.bitCount = 24;
    picture.pixels.assign(size_t(picture.width) * picture.height, 0);
    if (const uint32_t* contents = platform::ReadWindowContents(platform::MainWindow())) {
        for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = contents[i] & 0xFFFFFF;
    }
    if (!tooling::WriteWholeFile(out / name, tooling::EncodeBmp(picture))) return false;
    std::snprintf(name, sizeof name, "state-%06ld.txt", frame);
    return tooling::WriteWholeFile(out / name, StateText());
}

// The scene's pictures as the game holds them after the frame: the image
// slots a save's companion may hold (DIR/slot-NN.bmp, 32-bit with the alpha
// byte) and the window copy (DIR/window-copy.bmp), each that holds a picture.
bool DumpSlots(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return false;
    for (int slot : save::companion::kSlots) {
        if (!gImageSlots[slot] || gImageSlots[slot]->Width() <= 0) continue;
        char name[32];
        std::snprintf(name, sizeof name, "slot-%02d.bmp", slot);
        if (!tooling::WriteImageBmp32(dir / name, *gImageSlots[slot])) return false;
    }
    return !gWindowCopyImage || gWindowCopyImage->Width() <= 0 ||
           tooling::WriteImageBmp32(dir / "window-copy.bmp", *gWindowCopyImage);
}

void Feed(const tooling::RecordEvent& e) {
    switch (e.kind) {
        case tooling::RecordEvent::Key: platform::InjectKey(e.key, e.down, e.alt); break;
        case tooling::RecordEvent::Move: platform::InjectMouseMove(e.x, e.y); break;
        case tooling::RecordEvent::Button: platform::InjectButton(e.key, e.down); break;
        case tooling::RecordEvent::Wheel: platform::InjectWheel(e.steps); break;
        case tooling::RecordEvent::Close: platform::InjectCloseRequest(); break;
        case tooling::RecordEvent::GameOver: tooling::StartGameOverRun(); break;
        case tooling::RecordEvent::DevScene: tooling::StartDevScene(e.scene); break;
        case tooling::RecordEvent::ScriptList: tooling::StartScriptListRun(); break;
        case tooling::RecordEvent::Text: platform::InjectTextInput(e.text); break;
        case tooling::RecordEvent::Compose: platform::InjectTextEditing(e.text, e.steps); break;
        case tooling::RecordEvent::Dialog: break;  // opened by the frame loop
        case tooling::RecordEvent::Answer: {
            gBoxAnswer = e.answerOk ? platform::kIdOk : platform::kIdCancel;
            break;
        }
    }
}

// One of the run's line files (the trace, the frame hashes, the frame
// times). Every write and the final flush and close are checked, so that a
// file cut short (a full disk) ends the run with an error and exit code 1,
// never a short file and success. Empty when the option was not given.
class RunOutput {
public:
    RunOutput() = default;
    RunOutput(const RunOutput&) = delete;
    RunOutput& operator=(const RunOutput&) = delete;
    ~RunOutput() {
        if (file_) std::fclose(file_);
    }

    // Opens the file for writing (nothing when path is empty); false, with
    // the reason on standard error, when it cannot be.
    bool Open(const std::filesystem::path& path) {
        path_ = path;
        if (path.empty()) return true;
        file_ = std::fopen(path.string().c_str(), "w");
        if (!file_) Report(errno);
        return file_ != nullptr;
    }
    explicit operator bool() const { return file_ != nullptr; }
    void Write(const std::string& line) {
        if (!file_ || failed_) return;
        if (std::fputs(line.c_str(), file_) < 0) Fail(errno);
    }
    bool Failed() const { return failed_; }
    // Flushes and closes the file; false when this or any write failed.
    bool Close() {
        if (!file_) return !failed_;
        if (!failed_ && (std::fflush(file_) != 0 || std::ferror(file_))) Fail(errno);
        if (std::fclose(file_) != 0 && !failed_) Fail(errno);
        file_ = nullptr;
        return !failed_;
    }

private:
    void Fail(int error) {
        failed_ = true;
        Report(error);
    }
    void Report(int error) const {
        std::fprintf(stderr, "record: cannot write %s: %s\n", path_.string().c_str(),
                     error ? std::strerror(error) : "write error");
    }

    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

int Usage() {
    std::fprintf(stderr,
                 "usage: sorvane-tool record GAMEDIR --out DIR [--frames N] [--step MS] [--input FILE] "
                 "[--dump F1,F2,...] [--save-at FRAME FILE] [--load FILE] [--trace FILE] [--hash-frames FILE] "
                 "[--frame-times FILE] [--slots-at FRAME DIR] [--blit-path scalar|sse2|avx2]\n");
    return 2;
}

// What the save screen does when it opens over the game and saves. The
// running game's own return mode is put back afterwards: a screen that
// leaves through it (the notebook, opened from a message) goes on as it
// would have without the save.
bool SaveGame(const std::filesystem::path& file) {
    if (!gSceneManager || !gSceneEngine) return false;
    TakeScreenSnapshot(platform::MainWindow());
    const GameMode returnMode = gSceneManager->returnMode;
    gSceneManager->returnMode = gSceneManager->mode;
    StampSaveTime();
    BuildSaveImage();
    ProveSaveImage();
    gSceneManager->returnMode = returnMode;
    return WriteSaveFile(file);
}

int RunRecord(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    std::filesystem::path game = args[0], out;
    long frames = 1, step = 16;
    std::string inputFile;
    // The saves to make: frame and file, in any number.
    std::vector<std::pair<long, std::filesystem::path>> saves;
    // The frames whose scene pictures are written, and the folders.
    std::vector<std::pair<long, std::filesystem::path>> slotDumps;
    std::filesystem::path loadFile, traceFile, hashFile, timesFile;
    std::set<long> dumps;
    bool dumpGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return Usage();
        const std::string& v = args[++i];
        if (a == "--save-at") {
            long saveAt = 0;
            if (!ParseCount(v, saveAt, 0) || i + 1 >= args.size()) return Usage();
            saves.emplace_back(saveAt, args[++i]);
        } else if (a == "--slots-at") {
            long at = 0;
            if (!ParseCount(v, at, 0) || i + 1 >= args.size()) return Usage();
            slotDumps.emplace_back(at, args[++i]);
        } else if (a == "--load") loadFile = v;
        else if (a == "--trace") traceFile = v;
        else if (a == "--hash-frames") hashFile = v;
        else if (a == "--frame-times") timesFile = v;
        else if (a == "--blit-path") {
            if (v == "scalar") SetBlitSimdPath(BlitSimdPath::Scalar);
            else if (v == "sse2") SetBlitSimdPath(BlitSimdPath::Sse2);
            else if (v == "avx2") SetBlitSimdPath(BlitSimdPath::Avx2);
            else return Usage();
        }
        else if (a == "--out") out = v;
        else if (a == "--frames") {
            if (!ParseCount(v, frames, 1)) return Usage();
        } else if (a == "--step") {
            if (!ParseCount(v, step, 0)) return Usage();
        } else if (a == "--input") inputFile = v;
        else if (a == "--dump") {
            dumpGiven = true;
            std::stringstream list(v);
            std::string item;
            while (std::getline(list, item, ',')) {
                long f = 0;
                if (!ParseCount(item, f, 0)) return Usage();
                dumps.insert(f);
            }
        } else return Usage();
    }
    if (out.empty()) return Usage();
    if (!dumpGiven) dumps.insert(frames - 1);

    std::vector<tooling::RecordEvent> events;
    if (!inputFile.empty()) {
        auto text = tooling::ReadWholeFile(inputFile);
        if (!text) {
            std::fprintf(stderr, "record: cannot read %s\n", inputFile.c_str());
            return 1;
        }
        std::string error;
        if (!tooling::ParseRecordInput(std::string(text->begin(), text->end()), events, error)) {
            std::fprintf(stderr, "record: %s: %s\n", inputFile.c_str(), error.c_str());
            return 1;
        }
    }

    std::error_code ec;
    for (auto& save : saves) save.second = std::filesystem::absolute(save.second, ec);
    for (auto& dump : slotDumps) dump.second = std::filesystem::absolute(dump.second, ec);
    if (!loadFile.empty()) loadFile = std::filesystem::absolute(loadFile, ec);
    if (!traceFile.empty()) traceFile = std::filesystem::absolute(traceFile, ec);
    if (!hashFile.empty()) hashFile = std::filesystem::absolute(hashFile, ec);
    if (!timesFile.empty()) timesFile = std::filesystem::absolute(timesFile, ec);
    out = std::filesystem::absolute(out, ec);
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "record: cannot create %s\n", out.string().c_str());
        return 1;
    }
    std::filesystem::current_path(game, ec);
    if (ec) {
        std::fprintf(stderr, "record: cannot enter %s\n", game.string().c_str());
        return 1;
    }

    RunOutput trace, hashes, times;
    if (!trace.Open(traceFile) || !hashes.Open(hashFile) || !times.Open(timesFile)) return 1;
    // Each output's writes so far, and its flush and close, checked: false
    // (the reason on standard error) when one of them failed.
    auto closeOutputs = [&] {
        const bool traceOk = trace.Close(), hashesOk = hashes.Close(), timesOk = times.Close();
        return traceOk && hashesOk && timesOk;
    };

    platform::SetHeadless(true);
    platform::SetClock(0);
    platform::SetMessageBoxAnswer(OnMessageBox);
    int exitCode = 0;
    if (!StartRuntime(nullptr, 1, exitCode)) {
        std::fprintf(stderr, "record: the runtime did not start\n");
        return exitCode ? exitCode : 1;
    }
    if (!loadFile.empty()) {
        // A player loads from the title or from the game, and the title has
        // set the text size that the save does not keep (the backlog gives
        // it back to the window when it closes).
        if (gSceneEngine) gSceneEngine->textSize = 24;
        std::string error;
        if (!ReadSaveFile(loadFile, error) || !ResumeSavedGame(platform::MainWindow(), &error)) {
            std::fprintf(stderr, "record: cannot restore %s: %s\n", loadFile.string().c_str(), error.c_str());
            return 1;
        }
        // The load screen's fade ends on the restored scene, copied whole to
        // the back surface; the restored mode starts from that picture.
        slotpage::ShowRestoredScene();
    }
    size_t next = 0;
    tooling::SoundPlayout sound;
    // The frames a text-input dialog passes while it waits for input: the
    // clock moves on, each frame is written as every other frame is (its
    // trace and hash lines, and its dump when listed: the box over the game),
    // and the next frame that has events gives them to the dialog. The frame
    // whose input ends the dialog is the game frame that follows it.
    long frame = 0;
    auto writeWaitingFrame = [&](long f) {
        if (dumps.count(f)) Dump(out, f);
        if (trace) trace.Write(TraceLine(f));
        if (hashes) hashes.Write(FrameHashLine(f));
    };
    auto dialogWaits = [&]() -> bool {
        if (next >= events.size() || events[next].frame >= frames) {
            if (dumps.count(frame)) Dump(out, frame);  // the box as it waits in this frame
            return false;
        }
        writeWaitingFrame(frame);  // the box as it waits after this frame's input
        const long to = events[next].frame;
        for (long f = frame + 1; f < to; ++f) {
            platform::AdvanceClock(static_cast<uint32_t>(step));
            writeWaitingFrame(f);
        }
        platform::AdvanceClock(static_cast<uint32_t>(step));
        frame = to;
        for (; next < events.size() && events[next].frame == to; ++next)
            if (events[next].kind != tooling::RecordEvent::Dialog) Feed(events[next]);
        return true;
    };
    for (; frame < frames; ++frame) {
        int dialog = 0;  // 1 the save comment, 2 the text input
        for (; next < events.size() && events[next].frame <= frame; ++next) {
            if (events[next].frame != frame) continue;
            if (events[next].kind == tooling::RecordEvent::Dialog) dialog = events[next].dialogComment ? 1 : 2;
            else Feed(events[next]);
        }
        if (dialog) {
            platform::SetHeadlessIdleHook(dialogWaits);
            const intptr_t result =
                RunTextInputDialog(platform::MainWindow(), dialog == 1 ? SaveCommentDialog : TextInputDialogProc);
            platform::SetHeadlessIdleHook(nullptr);
            std::fprintf(stderr, "record: %s dialog at frame %ld: %s \"%s\"\n", dialog == 1 ? "comment" : "text",
                         frame, result == kDialogOk ? "OK" : "CANCEL",
                         platform::Cp932ToUtf8(dialog == 1 ? gSaveCommentText : gTextInputText).c_str());
            std::fflush(stderr);
        }
        const auto frameStart = std::chrono::steady_clock::now();
        const int64_t frameCpuStart = ThreadCpuMicroseconds();
        if (!RunFrameStep(exitCode)) {
            std::printf("record: the program ended before frame %ld with code %d\n", frame, exitCode);
            return closeOutputs() ? 0 : 1;
        }
        // The frame's paint, as the loop runs it when no message waits.
        platform::UpdateWindow(platform::MainWindow());
        if (times) {
            const int64_t cpu = ThreadCpuMicroseconds() - frameCpuStart;
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                  frameStart);
            times.Write(std::to_string(frame) + " " + std::to_string(static_cast<long long>(us.count())) + " " +
                        std::to_string(static_cast<long long>(cpu)) + "\n");
        }
        if (trace) trace.Write(TraceLine(frame));
        if (hashes) hashes.Write(FrameHashLine(frame));
        // A write that failed (a full disk) ends the run: the file is short.
        if (trace.Failed() || hashes.Failed() || times.Failed()) {
            closeOutputs();
            return 1;
        }
        if (dumps.count(frame) && !Dump(out, frame)) {
            std::fprintf(stderr, "record: cannot write into %s\n", out.string().c_str());
            return 1;
        }
        for (const auto& [at, dir] : slotDumps) {
            if (frame == at && !DumpSlots(dir)) {
                std::fprintf(stderr, "record: cannot write the pictures into %s\n", dir.string().c_str());
                return 1;
            }
        }
        for (const auto& [saveAt, saveFile] : saves) {
            if (frame == saveAt && !SaveGame(saveFile)) {
                std::fprintf(stderr, "record: cannot write the save %s\n", saveFile.string().c_str());
                return 1;
            }
        }
        platform::AdvanceClock(static_cast<uint32_t>(step));
        // Sound time follows the recorded clock: the fades' timers fall due
        // and the mixer plays out what this frame's milliseconds hold, so
        // voices end and the waits on them finish as in a real run.
        platform::RunDueTimers();
        // The feeder threads handle what this frame's sound passed (a block
        // played, a sound at its end) before the next frame looks at them,
        // so a run is the same however the threads are scheduled.
        if (!sound.Advance(static_cast<uint32_t>(step))) {
            std::fprintf(stderr, "record: the sound feeders did not keep up after frame %ld\n", frame);
            return 1;
        }
        platform::ClearRecordedAudioEvents();  // nobody reads them here
    }
    // Shut down as the window's destroy message does (writes Config.dat).
    platform::DestroyWindow(platform::MainWindow());
    while (RunFrameStep(exitCode)) {
    }
    return closeOutputs() ? 0 : 1;
}

const ToolCommandRegistrar kRecord{ToolCommand{
    "record",
    "GAMEDIR --out DIR [--frames N] [--step MS] [--input FILE] [--dump F1,F2,...] [--save-at FRAME FILE] "
    "[--load FILE] [--trace FILE] [--hash-frames FILE] [--frame-times FILE] [--slots-at FRAME DIR] "
    "[--blit-path scalar|sse2|avx2]",
    RunRecord}};

}  // namespace
