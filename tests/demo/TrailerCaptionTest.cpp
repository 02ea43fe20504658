// The captions of the demo's two previews can be read where they stand: in
// the recorded frames of the play, at each caption's full opacity, the
// strokes of its glyphs keep a contrast of 4.5 to 1 (relative luminance, as
// for text on screen) against what the same pixels show without it. The
// first preview writes its last two captions on its white band; the second
// writes its opening caption and its two drifting lines over the screen it
// starts from.

#include "tests/support/DemoGame.h"
#include "tests/support/Playthrough.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStep = 50;                      // ms per frame, as the play is recorded
constexpr int Frames(int ms) { return ms / kStep; }

// The first frame of a wait the input file's table names ("3617-3916
// first trailer ..."), or -1.
int WaitStart(const char* what) {
    std::ifstream in(fs::path(SORVANE_SOURCE_DIR) / "demo" / "playthrough.txt");
    std::string line;
    while (std::getline(in, line)) {
        int first = 0, last = 0;
        char rest[128] = {};
        if (std::sscanf(line.c_str(), "# %d-%d %127[^\n]", &first, &last, rest) == 3 && std::string(rest).rfind(what, 0) == 0)
            return first;
    }
    return -1;
}

// The game mode of the frame in a recorded trace, or -1.
int ModeAt(const fs::path& trace, int frame) {
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        int f = 0, mode = -1;
        if (std::sscanf(line.c_str(), "%d mode %d", &f, &mode) == 2 && f == frame) return mode;
    }
    return -1;
}

double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

struct Box {
    int x, y, w, h;
};

// A recorded frame's pixels as 0xRRGGBB, top row first; empty when it
// cannot be read.
std::vector<uint32_t> ReadFrame(const fs::path& bmp) {
    auto bytes = tooling::ReadWholeFile(bmp);
    if (!bytes || bytes->size() < 54u + 800 * 600 * 3) return {};
    std::vector<uint32_t> pixels(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            const size_t at = 54 + size_t(599 - y) * 2400 + size_t(x) * 3;
            pixels[size_t(y) * 800 + x] = uint32_t((*bytes)[at + 2]) << 16 | uint32_t((*bytes)[at + 1]) << 8 | (*bytes)[at];
        }
    return pixels;
}

// The contrast the caption's strokes keep. The pixel the caption changes
// most gives its ink colour; every pixel of the box shown in that colour
// (within 24 per channel: the glyphs' fully covered pixels, wherever they
// lie) is compared with the same pixel of the frame without the caption.
// The tenth percentile of their contrast ratios, and how many there are.
std::pair<double, int> StrokeContrast(const fs::path& with, const fs::path& without, const Box& b) {
    const std::vector<uint32_t> shown = ReadFrame(with), clean = ReadFrame(without);
    if (shown.empty() || clean.empty()) return {0.0, 0};
    auto at = [](const std::vector<uint32_t>& frame, int x, int y) { return frame[size_t(y) * 800 + x]; };
    double most = 0;
    uint32_t ink = 0;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            const double change = std::abs(Luminance(at(shown, x, y)) - Luminance(at(clean, x, y)));
            if (change > most) most = change, ink = at(shown, x, y);
        }
    if (most == 0) return {0.0, 0};
    auto near = [](uint32_t a, uint32_t c) {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 0xFF) - int(c >> shift & 0xFF)) > 24) return false;
        return true;
    };
    std::vector<double> strokes;
    for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) {
            if (!near(at(shown, x, y), ink)) continue;
            const double a = Luminance(at(shown, x, y)), c = Luminance(at(clean, x, y));
            strokes.push_back((std::max(a, c) + 0.05) / (std::min(a, c) + 0.05));
        }
    std::sort(strokes.begin(), strokes.end());
    return {strokes[strokes.size() / 10], int(strokes.size())};
}

class TrailerCaptions : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "demo game not generated";
        game_ = tmp_.path() / "game";
        fs::create_directories(game_);
        for (const auto& entry : fs::directory_iterator(DemoGameFolder()))
            if (entry.path().filename() != "save") fs::create_symlink(entry.path(), game_ / entry.path().filename());
        // Where the play reaches the previews.
        first_ = WaitStart("first trailer");
        second_ = WaitStart("second trailer");
        ASSERT_GT(first_, 0);
        ASSERT_GT(second_, first_);
    }

    // The play's input up to `until` (the preview is then watched without
    // the click that ends it), recorded for `frames` frames.
    int Record(const fs::path& out, int frames, const std::vector<InputEvent>& events, const std::vector<int>& dumps,
               int until = 1 << 30) {
        std::ostringstream input;
        for (const InputEvent& e : events)
            if (e.frame < until) input << e.frame << " " << e.text << "\n";
        const fs::path file = out.string() + "-input.txt";
        fs::create_directories(out);
        if (!tooling::WriteWholeFile(file, input.str())) return -1;
        std::string list;
        for (int d : dumps) list += (list.empty() ? "" : ",") + std::to_string(d);
        return RunTool("record " + game_.string() + " --out " + out.string() + " --frames " + std::to_string(frames) +
                       " --step " + std::to_string(kStep) + " --input " + file.string() + " --trace " +
                       (out / "trace.txt").string() + (list.empty() ? "" : " --dump " + list));
    }

    void ExpectReadable(const fs::path& out, int shown, int clean, const Box& box, const char* what) {
        const auto [contrast, strokes] = StrokeContrast(out / RecordedName("frame", shown), out / RecordedName("frame", clean), box);
        EXPECT_GT(strokes, 60) << what << ": the caption is not drawn there";
        EXPECT_GE(contrast, 4.5) << what << ": its strokes keep a contrast of only " << contrast;
    }

    TempFolder tmp_;
    fs::path game_;
    int first_ = -1, second_ = -1;
};

TEST_F(TrailerCaptions, TheFirstPreviewsLastCaptionsStandOutOnItsWhiteBand) {
    // The band alone 10.5 s in; the office's name held from 13 s, the new
    // case from 20.5 s, each for 2.5 s; both at (266, 280), 270 x 40.
    const int clean = first_ + Frames(10500), office = first_ + Frames(14250), newCase = first_ + Frames(21750);
    const fs::path out = tmp_.path() / "first";
    ASSERT_EQ(Record(out, newCase + 1, ReadInputEvents(PlaythroughInput()), {clean, office, newCase}, first_ + 1), 0);
    ASSERT_EQ(ModeAt(out / "trace.txt", first_), 32) << "the first preview does not start at frame " << first_;
    ExpectReadable(out, office, clean, {266, 280, 270, 40}, "真柴探偵事務所");
    ExpectReadable(out, newCase, clean, {266, 280, 270, 40}, "新たな事件");
}

TEST_F(TrailerCaptions, TheSecondPreviewsOpeningCaptionAndLinesStandOutOnWhatTheyCover) {
    // The screen it starts from, shown alone for the first second; the
    // caption (258, 260, 284 x 64) held from 3 s to 6 s; line 0 at the top
    // of its arch 12.75 s in, at (116, 264), 544 x 26; line 1 at the top of
    // its arch about 16.2 s in, at (90, 298), 620 x 26.
    const int clean = second_ + Frames(500), caption = second_ + Frames(4500), line0 = second_ + Frames(12750),
              line1 = second_ + Frames(16200);
    const fs::path out = tmp_.path() / "second";
    ASSERT_EQ(Record(out, line1 + 1, ReadInputEvents(PlaythroughInput()), {clean, caption, line0, line1}, second_ + 1), 0);
    ASSERT_EQ(ModeAt(out / "trace.txt", second_), 33) << "the second preview does not start at frame " << second_;
    ExpectReadable(out, caption, clean, {258, 260, 284, 64}, "その日、港で");
    ExpectReadable(out, line0, clean, {116, 264, 544, 26}, "the first line");
    ExpectReadable(out, line1, clean, {90, 298, 620, 26}, "the second line");
}

}  // namespace
