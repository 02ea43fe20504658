// The demo's story read against its pictures: the words the notebook's parts
// and the cards write stand out from what they are shown on; what a line of
// the bottom window names in the picture behind it lies clear of the window;
// no wrapped line of a message leaves a few characters alone on its last
// row; the lists' row marks leave the numbers they are drawn over readable.

#include "demo/gen/DemoText.h"
#include "demo/gen/layout/PictureLayout.h"
#include "demo/gen/layout/SceneLayout.h"
#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "platform/TextCodec.h"
#include "script/message/TypingLayout.h"
#include "tests/support/DemoGame.h"
#include "tests/support/RecordRun.h"
#include "tests/support/ScriptOperands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using demo::Box;
using demo::Label;
using demo::PictureLayout;

std::string Where(const PictureLayout& l, const Label& label) {
    return l.picture + " \"" + label.text + "\" at " + std::to_string(label.box.x) + "," + std::to_string(label.box.y);
}

double Luminance(uint32_t rgb) {
    auto channel = [](uint32_t c) {
        const double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16 & 0xFF) + 0.7152 * channel(rgb >> 8 & 0xFF) + 0.0722 * channel(rgb & 0xFF);
}

// A pixel of the picture as the screen shows it: its colour laid by its
// alpha over the ground (a picture without a ground is shown as it is).
uint32_t Shown(uint32_t pixel, uint32_t ground) {
    if (!ground) return pixel & 0xFFFFFF;
    const uint32_t a = pixel >> 24;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t p = pixel >> shift & 0xFF, g = ground >> shift & 0xFF;
        out |= ((p * a + g * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// The word's ink (its glyphs drawn again as a mask at its place: the median
// of the fully covered pixels) against the brightest (for a light word) or
// darkest tenth of the pixels its strokes leave clear, as a ratio of
// relative luminances; the ink's colour is returned too.
double Contrast(const Image& image, const PictureLayout& l, const Label& label, uint32_t* ink) {
    const Box& b = label.box;
    demo::Canvas mask(b.w, b.h, 0);
    demo::DrawText(mask, 0, 1, demo::Sj(label.text.c_str()), label.size, 0xFFFFFFFF);
    std::vector<std::pair<double, uint32_t>> core;
    std::vector<double> ground;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const uint32_t a = mask.pixels[size_t(y) * b.w + x] >> 24;
            const uint32_t shown = Shown(image.GetPixel(b.x + x, b.y + y), l.ground);
            if (a >= 224) core.push_back({Luminance(shown), shown});
            else if (a == 0) ground.push_back(Luminance(shown));
        }
    if (core.empty() || ground.empty()) return 0;
    std::sort(core.begin(), core.end());
    std::sort(ground.begin(), ground.end());
    const double word = core[core.size() / 2].first;
    *ink = core[core.size() / 2].second;
    const bool light = word > ground[ground.size() / 2];
    const double under = light ? ground[ground.size() * 9 / 10] : ground[ground.size() / 10];
    return (std::max(word, under) + 0.05) / (std::min(word, under) + 0.05);
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 0x30) return false;
    return true;
}

// Every word of the notebook's parts and of the cards, read from the
// generated pictures through the runtime's loader: its ink is the layout's
// colour (the word is drawn where the layout says) and stands at least
// 4.5 : 1 from what lies around its strokes on the screen.
TEST(StoryPictures, NotebookAndCardWordsStandOutFromWhatTheyAreShownOn) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    std::vector<PictureLayout> layouts = demo::NotebookWordLayouts();
    const std::vector<PictureLayout> cards = demo::CardWordLayouts();
    layouts.insert(layouts.end(), cards.begin(), cards.end());
    for (int tab = 0; tab < 5; ++tab) layouts.push_back(demo::NotebookBaseLayout(tab));
    for (const PictureLayout& l : layouts) {
        Image image;
        ASSERT_TRUE(image.LoadFile(nullptr, l.picture.c_str())) << l.picture;
        ASSERT_EQ(image.Width(), l.width) << l.picture;
        ASSERT_FALSE(l.labels.empty()) << l.picture;
        for (const Label& label : l.labels) {
            ASSERT_TRUE(demo::Inside(label.box, {0, 0, l.width, l.height})) << Where(l, label);
            uint32_t ink = 0;
            const double ratio = Contrast(image, l, label, &ink);
            EXPECT_TRUE(Near(ink, label.colour & 0xFFFFFF)) << Where(l, label) << ": ink " << std::hex << ink;
            EXPECT_GE(ratio, 4.5) << Where(l, label);
        }
    }
    platform::SetGameFolder({});
}

// ---- The scripts

struct ScriptLine {
    std::string op;
    std::vector<std::string> args;  // strings without their quotes
};

std::vector<ScriptLine> ReadScript(const std::filesystem::path& file) {
    std::vector<ScriptLine> out;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        // Comments start at a semicolon outside a string.
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) {
                line.resize(i);
                break;
            }
        }
        std::istringstream f(line);
        ScriptLine s;
        if (!(f >> s.op) || s.op.back() == ':') continue;
        std::string rest;
        std::getline(f, rest);
        s.args = testsupport::ScriptOperands(rest);
        out.push_back(s);
    }
    return out;
}

std::vector<std::filesystem::path> DemoScripts() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SORVANE_SOURCE_DIR) / "demo" / "scripts"))
        if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

const std::string kSpeakerMark = "＃";

// A message of the bottom window as the scripts give it: its text, its
// script, whether a speaker line names it, the picture shown behind it and
// where the view on that picture stands.
struct ShownLine {
    std::string script, text, picture;
    bool speaker = false;
    int viewX = 0, viewY = 0;
};

std::vector<ShownLine> BottomWindowLines() {
    std::vector<ShownLine> lines;
    for (const auto& file : DemoScripts()) {
        std::string pending, shown, slotFive;
        int viewX = 0, viewY = 0, style = 0;
        bool speaker = false;
        for (const ScriptLine& s : ReadScript(file)) {
            if ((s.op == "LoadBackground" || s.op == "LoadEventPicture") && s.args.size() == 2) {
                if (s.args[0] == "1") pending = "bmp\\" + s.args[1];
                if (s.args[0] == "5") slotFive = "bmp\\" + s.args[1];
            } else if (s.op == "Transition") {
                shown = pending, viewX = viewY = 0;
            } else if (s.op == "PanPicture" && s.args.size() >= 7 && s.args[0] == "5") {
                shown = slotFive, viewX = std::stoi(s.args[5]), viewY = std::stoi(s.args[6]);
            } else if (s.op == "SetWindowStyle" && !s.args.empty()) {
                style = std::stoi(s.args[0]);
            } else if (s.op == "ShowMessage" && !s.args.empty()) {
                if (s.args[0].rfind(kSpeakerMark, 0) == 0) {
                    speaker = true;
                    continue;
                }
                if (style == 0 || style == 5)
                    lines.push_back({file.filename().string(), s.args[0], shown, speaker, viewX, viewY});
                speaker = false;
            }
        }
    }
    return lines;
}

// Where a line of the bottom window names something of the picture behind
// it (the ship and the lights of the night harbour, the ship at dusk, the
// station's board), that thing lies clear of the window, of its buttons and
// of the name plate of a speaking line. Each thing is named somewhere.
TEST(StoryPictures, NothingALineNamesLiesUnderTheBottomWindow) {
    const std::vector<ShownLine> lines = BottomWindowLines();
    ASSERT_GT(lines.size(), 40u);
    std::map<std::string, int> named;
    for (const ShownLine& line : lines) {
        if (line.picture.empty()) continue;
        for (const demo::SceneFeature& f : demo::SceneFeaturesOf(line.picture.c_str())) {
            if (line.text.find(f.word) == std::string::npos) continue;
            ++named[std::string(f.picture) + " " + f.word];
            const Box onScreen{f.box.x - line.viewX, f.box.y - line.viewY, f.box.w, f.box.h};
            EXPECT_TRUE(demo::Overlap(onScreen, {0, 0, 800, 600}))
                << line.script << ": " << f.word << " of " << f.picture << " is out of view";
            for (const Box& cover : demo::BottomWindowCover(line.speaker))
                EXPECT_FALSE(demo::Overlap(onScreen, cover))
                    << line.script << " \"" << line.text << "\": " << f.word << " of " << f.picture << " at "
                    << onScreen.x << "," << onScreen.y << " lies under " << cover.x << "," << cover.y << " " << cover.w
                    << "x" << cover.h;
        }
    }
    for (const demo::SceneFeature& f : demo::SceneFeatures())
        EXPECT_GT(named[std::string(f.picture) + " " + f.word], 0) << f.word << " of " << f.picture << " is named by no line";
}

// The rows of a text laid out as the bottom window lays it out (46 bytes to
// a row, the line-start rule, ruby and inline commands passed), as the
// character count of each row.
class RowCounter : public TypingSink {
public:
    RowCounter(const std::string& text) : text_(text) {}
    int DrawChar(int, int y, const char* ch) override {
        if (rows_.empty() || y != lastY_) rows_.push_back(0);
        lastY_ = y;
        ++rows_.back();
        return (static_cast<uint8_t>(*ch) >= 0x81) ? 24 : 12;
    }
    void DrawIcon(int, int, int) override {}
    int RunCommand(int index, bool* paused) override {
        *paused = false;
        const size_t end = text_.find('#', size_t(index) + 1);
        return end == std::string::npos ? int(text_.size()) : int(end) + 1;
    }
    int DrawRuby(const TypingCursor&, int index) override {
        const size_t end = text_.find('>', size_t(index));
        return end == std::string::npos ? int(text_.size()) : int(end) + 1;
    }
    const std::vector<int>& rows() const { return rows_; }

private:
    std::string text_;
    std::vector<int> rows_;
    int lastY_ = -1;
};

std::vector<int> Rows(const std::string& cp932) {
    RowCounter counter(cp932);
    TypingCursor cursor;
    TypeRestStyled(cp932.c_str(), int(cp932.size()), cursor, counter, TypingStyle::BottomWindow);
    return counter.rows();
}

// A row the window wraps to holds more than a word's ending: no line of
// the bottom window leaves three characters or fewer alone on the row it
// wraps to ("か。" or "いた。" under a full row reads as a slip). Rows a
// forced break starts are the text's own.
TEST(StoryPictures, NoWrappedLineLeavesAFewCharactersAlone) {
    // The measure itself: 23 full-width characters fill a row, a closing
    // stop hangs at its end, the 24th character starts the next row.
    EXPECT_EQ(Rows(platform::Utf8ToCp932("あいうえおかきくけこさしすせそたちつてとなにぬ。")), (std::vector<int>{24}));
    EXPECT_EQ(Rows(platform::Utf8ToCp932("あいうえおかきくけこさしすせそたちつてとなにぬね。")), (std::vector<int>{23, 2}));
    int measured = 0;
    for (const ShownLine& line : BottomWindowLines()) {
        std::string rest = line.text;
        // Each part between forced breaks starts a row of its own.
        for (size_t cut = 0; cut != std::string::npos;) {
            cut = rest.find("＄");
            const std::string part = rest.substr(0, cut);
            if (cut != std::string::npos) rest = rest.substr(cut + std::string("＄").size());
            const std::vector<int> rows = Rows(platform::Utf8ToCp932(part));
            ++measured;
            if (rows.size() > 1) {
                EXPECT_GE(rows.back(), 4) << line.script << " \"" << line.text << "\" leaves " << rows.back()
                                          << " characters on its last row";
            }
        }
    }
    EXPECT_GT(measured, 40);
}

// ---- The lists' marks

// The notebook's lists and the inference board draw a row's selection or
// check mark 10 pixels right of the row's 35 x 20 number cell: no pixel of
// a mark falls on the ink of any number it can be drawn over.
TEST(StoryPictures, TheListsRowMarksLeaveTheirNumbersClear) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    Image numbers, names, parts;
    ASSERT_TRUE(numbers.LoadFile(nullptr, "system\\note_no.bmp"));
    ASSERT_TRUE(names.LoadFile(nullptr, "system\\note_name01.bmp"));
    ASSERT_TRUE(parts.LoadFile(nullptr, "system\\infer_p.bmp"));
    const struct {
        const char* what;
        const Image& sheet;
        int x, y;
    } marks[] = {{"list selection", numbers, 0, 400}, {"person selection", names, 132, 0}, {"check", parts, 308, 190}};
    for (const auto& m : marks) {
        int drawn = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) drawn += (m.sheet.GetPixel(m.x + x, m.y + y) >> 24) != 0;
        ASSERT_GT(drawn, 40) << m.what << " draws no mark";
        // Numbers 1 to 40: the first two columns of the sheet (the persons'
        // second column starts at 21).
        for (int n = 1; n <= 40; ++n) {
            const int cx = 35 * ((n - 1) / 20), cy = 20 * ((n - 1) % 20);
            int inked = 0;
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 35; ++x) {
                    if ((numbers.GetPixel(cx + x, cy + y) >> 24) < 64) continue;
                    ++inked;
                    if (x < 10 || x >= 30) continue;
                    EXPECT_EQ(m.sheet.GetPixel(m.x + x - 10, m.y + y) >> 24, 0u)
                        << m.what << " mark covers number " << n << " at " << x << "," << y;
                }
            ASSERT_GT(inked, 10) << "number " << n << " is not drawn";
        }
    }
    platform::SetGameFolder({});
}

}  // namespace
