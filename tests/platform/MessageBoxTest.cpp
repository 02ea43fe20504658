// The message box the runtime draws inside its window: its answers to keys,
// clicks and closing, and, in a real window under Xvfb, its pixels (the
// glyphs of its texts as the game's glyph source renders them), its staying
// modal over the last frame, and a key and a click answering it.

#include "platform/Glyph.h"
#include "platform/MessageBox.h"
#include "platform/MessageBoxDialog.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "tests/support/DemoGame.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/lib/FileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/wait.h>

namespace {

using platform::MessageBoxDialog;

std::unique_ptr<platform::GlyphFont> BoxFont() {
    int error = 0;
    return platform::GetGlyphSource().CreateFont(platform::kBoxFontHeight, false, &error);
}

platform::Message Key(int key, uint32_t id = platform::kMsgKeyDown) {
    platform::Message m;
    m.id = id;
    m.wParam = static_cast<uintptr_t>(key);
    return m;
}

platform::Message Mouse(uint32_t id, int x, int y) {
    platform::Message m;
    m.id = id;
    m.lParam = static_cast<intptr_t>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16 |
                                                          static_cast<uint16_t>(x)));
    return m;
}

int CentreX(const Rect32& r) { return (r.left + r.right) / 2; }
int CentreY(const Rect32& r) { return (r.top + r.bottom) / 2; }

TEST(MessageBoxDialog, KeysClicksAndClosingAnswerAsOnADesktopBox) {
    auto font = BoxFont();
    ASSERT_TRUE(font);
    const std::string question = platform::Utf8ToCp932("ゲームを終了しますか？");
    MessageBoxDialog probe(question, "Sorvane Ver.1.01", platform::kMbOkCancel | platform::kMbIconQuestion, *font);
    ASSERT_EQ(probe.Buttons().size(), 2u);
    const Rect32 ok = probe.Buttons()[0].rect, cancel = probe.Buttons()[1].rect;
    const Rect32 frame = probe.Frame();

    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<platform::Message> input;
        int answer;  // after the last message; 0: still open
    };
    using platform::kIdCancel;
    using platform::kIdOk;
    const uint32_t okCancel = platform::kMbOkCancel | platform::kMbIconQuestion;
    const std::vector<Case> cases = {
        {"Return takes the first button", okCancel, {Key(platform::kKeyReturn)}, kIdOk},
        {"Space takes the focused button", okCancel, {Key(platform::kKeySpace)}, kIdOk},
        {"Escape cancels", okCancel, {Key(platform::kKeyEscape)}, kIdCancel},
        {"Tab moves the focus", okCancel, {Key(platform::kKeyTab), Key(platform::kKeyReturn)}, kIdCancel},
        {"Tab wraps", okCancel, {Key(platform::kKeyTab), Key(platform::kKeyTab), Key(platform::kKeyReturn)}, kIdOk},
        {"Right moves the focus", okCancel, {Key(platform::kKeyRight), Key(platform::kKeyReturn)}, kIdCancel},
        {"Left wraps backwards", okCancel, {Key(platform::kKeyLeft), Key(platform::kKeyReturn)}, kIdCancel},
        {"Alt+F4 cancels", okCancel, {Key(platform::kKeyF4, platform::kMsgSysKeyDown)}, kIdCancel},
        {"closing the window cancels", okCancel, {Key(platform::kKeyNone, platform::kMsgClose)}, kIdCancel},
        {"a click on Cancel",
         okCancel,
         {Mouse(platform::kMsgLButtonDown, CentreX(cancel), CentreY(cancel)),
          Mouse(platform::kMsgLButtonUp, CentreX(cancel), CentreY(cancel))},
         kIdCancel},
        {"a click on OK",
         okCancel,
         {Mouse(platform::kMsgLButtonDown, ok.left, ok.top), Mouse(platform::kMsgLButtonUp, ok.right - 1, ok.bottom - 1)},
         kIdOk},
        {"pressed on OK, released on Cancel: nothing",
         okCancel,
         {Mouse(platform::kMsgLButtonDown, CentreX(ok), CentreY(ok)),
          Mouse(platform::kMsgLButtonUp, CentreX(cancel), CentreY(cancel))},
         0},
        {"pressed beside the buttons, released on one: nothing",
         okCancel,
         {Mouse(platform::kMsgLButtonDown, frame.left + 2, CentreY(ok)),
          Mouse(platform::kMsgLButtonUp, CentreX(ok), CentreY(ok))},
         0},
        {"a key that is no answer", okCancel, {Key(platform::kKeyF1), Key(platform::kKeyPageDown)}, 0},
        {"OK box: Escape takes OK", platform::kMbOk, {Key(platform::kKeyEscape)}, kIdOk},
        {"OK box: closing takes OK", platform::kMbOk, {Key(platform::kKeyNone, platform::kMsgClose)}, kIdOk},
        {"OK box: Tab stays on OK", platform::kMbOk, {Key(platform::kKeyTab), Key(platform::kKeyReturn)}, kIdOk},
    };
    for (const Case& c : cases) {
        MessageBoxDialog box(question, "Sorvane Ver.1.01", c.flags, *font);
        int answer = 0;
        for (const platform::Message& m : c.input) {
            EXPECT_EQ(answer, 0) << c.name << ": answered before its last message";
            answer = box.OnMessage(m, false);
        }
        EXPECT_EQ(answer, c.answer) << c.name;
    }
    MessageBoxDialog shifted(question, "Sorvane Ver.1.01", okCancel, *font);
    EXPECT_EQ(shifted.OnMessage(Key(platform::kKeyTab), true), 0);
    EXPECT_EQ(shifted.Focus(), 1);  // Shift+Tab wraps backwards too
}

TEST(MessageBoxDialog, LongTextWrapsInsideTheWindowAndLinesBreakAtNewlines) {
    auto font = BoxFont();
    ASSERT_TRUE(font);
    std::string text = "Bad Script story.s\n";
    for (int i = 0; i < 60; ++i) text += platform::Utf8ToCp932("長");
    text += "\r\n[       7][0x000010]";
    MessageBoxDialog box(text, "Erorr", platform::kMbOk, *font);
    ASSERT_EQ(box.Lines().size(), 4u);
    EXPECT_EQ(box.Lines()[0].cp932, "Bad Script story.s");
    // Sixty full-width characters of 16 pixels do not fit one line.
    EXPECT_EQ(box.Lines()[1].cp932.size() + box.Lines()[2].cp932.size(), 120u);
    EXPECT_EQ(box.Lines()[3].cp932, "[       7][0x000010]");
    EXPECT_GE(box.Frame().left, 0);
    EXPECT_LE(box.Frame().right, platform::kClientWidth);
    for (const auto& line : box.Lines()) {
        EXPECT_LE(line.x + MessageBoxDialog::DrawText(*font, nullptr, 0, 0, line.cp932, 0), box.Frame().right);
        EXPECT_LT(line.y + platform::kBoxFontHeight, box.Buttons()[0].rect.top);
    }
}

// ---------------------------------------------------------------------------
// The real window under Xvfb

// An X window dump (xwd) of a 32-bit visual as 0x00RRGGBB pixels.
struct Dump {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}

bool ReadDump(const std::filesystem::path& path, Dump& out, std::string& why) {
    std::ifstream in(path, std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100) return why = "no dump " + path.string(), false;
    const uint32_t headerSize = Be32(b, 0), byteOrder = Be32(b, 28), bitsPerPixel = Be32(b, 44),
                   bytesPerLine = Be32(b, 48), red = Be32(b, 56), green = Be32(b, 60), blue = Be32(b, 64),
                   colours = Be32(b, 76);
    out.width = static_cast<int>(Be32(b, 16));
    out.height = static_cast<int>(Be32(b, 20));
    if (bitsPerPixel != 32 || red != 0xFF0000 || green != 0xFF00 || blue != 0xFF)
        return why = "not a 32-bit RGB dump", false;
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (b.size() < data + size_t(bytesPerLine) * out.height) return why = "short dump", false;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const size_t at = data + size_t(y) * bytesPerLine + size_t(x) * 4;
            const uint8_t* p = reinterpret_cast<const uint8_t*>(b.data() + at);
            const uint32_t v = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)
                                              : (uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
            out.pixels[static_cast<size_t>(y) * out.width + x] = v & 0xFFFFFF;
        }
    return true;
}

// Counts the pixels of a line of text that differ from the text as the glyph
// source renders it: each character's levels (gray-8, 0..64) laid over the
// background as background x (64 - level) / 64 + colour x level / 64.
int TextMismatches(const Dump& shot, platform::GlyphFont& font, const MessageBoxDialog::Line& line,
                   uint32_t background, uint32_t colour, int& inked) {
    const int width = MessageBoxDialog::DrawText(font, nullptr, 0, 0, line.cp932, 0);
    std::vector<uint32_t> expected(static_cast<size_t>(width) * font.Height(), background);
    std::vector<uint8_t> bitmap(4096);
    int pen = 0;
    for (size_t i = 0; i < line.cp932.size();) {
        const uint8_t b0 = static_cast<uint8_t>(line.cp932[i]);
        const bool wide = (b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC);
        const uint32_t code = wide ? (uint32_t{b0} << 8 | static_cast<uint8_t>(line.cp932[i + 1])) : b0;
        i += wide ? 2 : 1;
        platform::GlyphMetrics m;
        if (font.Render(code, platform::GlyphFormat::Gray8, bitmap.data(), bitmap.size(), m) ==
            platform::GlyphResult::Ok) {
            for (int r = 0; r < m.blackBoxHeight; ++r)
                for (int c = 0; c < m.blackBoxWidth; ++c) {
                    const int x = pen + m.originX + c, y = font.Ascent() - m.originY + r;
                    const int level = bitmap[size_t(r) * platform::GlyphPitch(m.blackBoxWidth) + c];
                    if (x < 0 || x >= width || y < 0 || y >= font.Height() || level == 0) continue;
                    uint32_t mixed = 0;
                    for (int s = 0; s <= 16; s += 8)
                        mixed |= ((((background >> s) & 0xFF) * (64 - level) + ((colour >> s) & 0xFF) * level) / 64)
                                 << s;
                    expected[size_t(y) * width + x] = mixed;
                    ++inked;
                }
        }
        pen += m.cellIncX;
    }
    int wrong = 0;
    for (int y = 0; y < font.Height(); ++y)
        for (int x = 0; x < width; ++x)
            if (shot.At(line.x + x, line.y + y) != expected[size_t(y) * width + x]) ++wrong;
    return wrong;
}

bool Have(const char* command) { return std::system((std::string("command -v ") + command + " >/dev/null 2>&1").c_str()) == 0; }

// The close question in the real runtime under Xvfb (in a network namespace
// of its own, for the single-instance lock): Alt+F4 brings the box up over
// the logo intro; it holds the question, the caption and the button labels
// as the glyph source draws them and stays unchanged while the intro would
// go on; Tab moves the focus; Escape answers Cancel and the game goes on;
// Alt+F4 again and a click on OK end the program with 0.
TEST(MessageBoxWindow, TheCloseQuestionReadsInJapaneseAndAKeyAndAClickAnswerIt) {
    for (const char* tool : {"xvfb-run", "Xvfb", "xdotool", "xwd", "unshare"})
        if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
    if (std::system("unshare -n true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no network namespaces here";
    if (!std::filesystem::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "no demo game built";
    auto font = BoxFont();
    ASSERT_TRUE(font);
    const std::string question = platform::Utf8ToCp932("ゲームを終了しますか？");
    MessageBoxDialog layout(question, "Sorvane Ver.1.01", platform::kMbOkCancel | platform::kMbIconQuestion, *font);
    const Rect32 ok = layout.Buttons()[0].rect;

    TempFolder tmp;
    const std::filesystem::path game = tmp.path() / "game";
    std::filesystem::copy(DemoGameFolder(), game, std::filesystem::copy_options::recursive);
    const std::string script = R"(
cd "$1" || exit 9
# Under the sanitizers: the D-Bus library SDL's X11 driver opens keeps a
# buffer to the end, which is none of the runtime's leaks.
echo 'leak:libdbus-1.so' > "$3/lsan.supp"
LSAN_OPTIONS="suppressions=$3/lsan.supp" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$2" >/dev/null 2>"$3/errors.txt" & pid=$!
wid=$(xdotool search --sync --name 'Sorvane Ver' | head -1)
[ -n "$wid" ] || exit 10
sleep 3
xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
sleep 0.3
xdotool key alt+F4; sleep 1.5
xwd -silent -id "$wid" > "$3/box1.xwd"
sleep 1
xwd -silent -id "$wid" > "$3/box2.xwd"
xdotool key Tab; sleep 1
xwd -silent -id "$wid" > "$3/tab.xwd"
xdotool key Escape; sleep 1.5
xwd -silent -id "$wid" > "$3/after.xwd"
kill -0 $pid || exit 11
xdotool key alt+F4; sleep 1.5
xdotool mousemove --window "$wid" "$4" "$5"; sleep 0.3
xdotool click 1
i=0
while kill -0 $pid 2>/dev/null && [ $i -lt 100 ]; do sleep 0.1; i=$((i+1)); done
kill -0 $pid 2>/dev/null && { kill $pid; exit 12; }
wait $pid || exit 13
exit 0
)";
    ASSERT_TRUE(tooling::WriteWholeFile(tmp.path() / "run.sh", script));
    const std::string command = "timeout 180 unshare -n xvfb-run -a -s '-screen 0 1024x768x24' sh " +
                                (tmp.path() / "run.sh").string() + " " + game.string() + " " +
                                SORVANE_RUNTIME_PATH + " " + tmp.path().string() + " " +
                                std::to_string(CentreX(ok)) + " " + std::to_string(CentreY(ok));
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // 10: no window; 11: the runtime died after Escape; 12: the click on OK
    // did not end it; 13: it ended with an error.
    EXPECT_EQ(WEXITSTATUS(status), 0) << ReadText(tmp.path() / "errors.txt");

    Dump box1, box2, tab, after;
    std::string why;
    ASSERT_TRUE(ReadDump(tmp.path() / "box1.xwd", box1, why)) << why;
    ASSERT_TRUE(ReadDump(tmp.path() / "box2.xwd", box2, why)) << why;
    ASSERT_TRUE(ReadDump(tmp.path() / "tab.xwd", tab, why)) << why;
    ASSERT_TRUE(ReadDump(tmp.path() / "after.xwd", after, why)) << why;
    ASSERT_EQ(box1.width, platform::kClientWidth);
    ASSERT_EQ(box1.height, platform::kClientHeight);

    int inked = 0;
    ASSERT_EQ(layout.Lines().size(), 1u);
    EXPECT_EQ(TextMismatches(box1, *font, layout.Lines()[0], platform::kBoxFaceColour, platform::kBoxTextColour, inked),
              0);
    EXPECT_EQ(TextMismatches(box1, *font, layout.Caption(), platform::kBoxCaptionColour,
                             platform::kBoxCaptionTextColour, inked),
              0);
    EXPECT_GT(inked, 200);  // the characters have ink: the comparison saw glyphs
    // The Cancel label (not focused, not under the pointer) on its face.
    int labelInk = 0;
    EXPECT_EQ(TextMismatches(box1, *font, layout.Buttons()[1].label, 0xE1E1E1, platform::kBoxTextColour, labelInk), 0);
    EXPECT_GT(labelInk, 20);

    // Modal: the frame behind did not move on while the box was up.
    EXPECT_TRUE(box1.pixels == box2.pixels);
    // The window still painted: Tab put the focus frame on Cancel.
    const Rect32 cancel = layout.Buttons()[1].rect;
    EXPECT_EQ(box1.At(ok.left, ok.top), 0x0078D7u);
    EXPECT_EQ(tab.At(cancel.left + 1, cancel.top + 1), 0x0078D7u);
    EXPECT_NE(tab.At(ok.left + 1, ok.top + 1), 0x0078D7u);
    // After Escape the box is gone and the game goes on.
    int boxPixels = 0;
    const Rect32 f = layout.Frame();
    for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x) boxPixels += after.At(x, y) == box1.At(x, y);
    EXPECT_LT(boxPixels, f.Width() * f.Height() / 2);
}

}  // namespace
