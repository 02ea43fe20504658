// Shift-JIS rules, the marks and the inline-command parser with its bounds.

#include "script/ShiftJis.h"
#include "script/message/TextCommand.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(ShiftJis, LineStartForbiddenSetIsExactly27Codes) {
    const uint16_t expected[] = {0x8141, 0x8142, 0x8149, 0x816A, 0x8176, 0x8178, 0x8199, 0x81F4, 0x8148,
                                 0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3, 0x82E5, 0x82C1,
                                 0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362};
    int count = 0;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        if (sjis::IsLineStartForbiddenCode(static_cast<uint16_t>(code))) ++count;
    }
    EXPECT_EQ(count, 27);
    for (uint16_t c : expected) EXPECT_TRUE(sjis::IsLineStartForbiddenCode(c)) << std::hex << c;
    // Neighbours that are not small kana: large a (0x82A0) and large tsu (0x82C2).
    EXPECT_FALSE(sjis::IsLineStartForbiddenCode(0x82A0));
    EXPECT_FALSE(sjis::IsLineStartForbiddenCode(0x82C2));
}

TEST(ShiftJis, BoundedTestsNeverReadPastTheText) {
    const char text[] = "\x81\x90\x81";
    EXPECT_TRUE(sjis::MarkAt(text, 3, 0, sjis::kLineBreakMark));
    EXPECT_EQ(sjis::CodeAt(text, 3, 2), 0);  // one byte left
    EXPECT_EQ(sjis::CharBytesAt(text, 3, 2), 1);
    EXPECT_EQ(sjis::CharBytesAt(text, 3, 3), 0);
    // The lead-byte test counts half-width katakana too.
    EXPECT_TRUE(sjis::IsLead('\xB1'));
    EXPECT_FALSE(sjis::IsLead('\x7F'));
}

TEST(ShiftJis, CopyBoundedCutsAtCharacterBoundary) {
    // 127 bytes fit: 63 two-byte characters then a single byte = 127; with a
    // leading 'x' the 64th character would straddle the limit and is dropped.
    std::string text = "x" + std::string();
    for (int i = 0; i < 70; ++i) text += "\x82\xA0";
    char buf[128];
    int n = sjis::CopyBounded(buf, sizeof buf, text.data(), 0, int(text.size()));
    EXPECT_EQ(n, 127);
    EXPECT_EQ(buf[127], '\0');
    n = sjis::CopyBounded(buf, sizeof buf, text.data(), 1, int(text.size()));
    EXPECT_EQ(n, 126);  // 63 whole characters; never half of one
    EXPECT_EQ(uint8_t(buf[125]), 0xA0);
    EXPECT_TRUE(sjis::EqualNoCase("Abc\x82\xA0", "aBC\x82\xA0"));
    EXPECT_FALSE(sjis::EqualNoCase("abc", "abcd"));
}

struct CommandCase {
    const char* text;
    TextCommandKind kind;
    int digit;
    const char* name;
    int32_t number;
    int next;
};

TEST(TextCommand, ParsesEveryCommand) {
    const CommandCase cases[] = {
        {"#b(3)rain.wav#", TextCommandKind::Sound, 3, "rain.wav", 0, 14},
        {"#b3)se\\door.ogg#x", TextCommandKind::Sound, 3, "se\\door.ogg", 0, 16},  // opening parenthesis left out
        {"#f(7)[12]#", TextCommandKind::Frame, 7, "", 12, 10},
        {"#s30#", TextCommandKind::Size, -1, "", 30, 5},
        {"#v(1)a01_0001#", TextCommandKind::Voice, 1, "a01_0001", 0, 14},
        {"#zab#", TextCommandKind::Other, -1, "", 0, 2},   // other letters skip two bytes
        {"#b(1)open", TextCommandKind::Sound, 1, "open", 0, 9},  // unclosed: ends at the text's end
        {"#b(x)a#", TextCommandKind::Sound, -1, "a", 0, 7},      // not a digit: checked by the runner
        {"#s99999999999999#", TextCommandKind::Size, -1, "", 2147483647, 17},
        {"#", TextCommandKind::Other, -1, "", 0, 1},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.text);
        TextCommand cmd = ParseTextCommand(c.text, int(strlen(c.text)), 0);
        EXPECT_EQ(cmd.kind, c.kind);
        EXPECT_EQ(cmd.digit, c.digit);
        EXPECT_STREQ(cmd.name, c.name);
        EXPECT_EQ(cmd.number, c.number);
        EXPECT_EQ(cmd.next, c.next);
    }
}

TEST(TextCommand, PlaceEntries) {
    const char* t = "#p(0)[ch_a.bmp]200:(1)[ch_b.bmp]600#";
    TextCommand cmd = ParseTextCommand(t, int(strlen(t)), 0);
    ASSERT_EQ(cmd.kind, TextCommandKind::Place);
    ASSERT_EQ(cmd.entryCount, 2);
    EXPECT_EQ(cmd.entries[0].slot, 0);
    EXPECT_STREQ(cmd.entries[0].file, "ch_a.bmp");
    EXPECT_EQ(cmd.entries[0].x, 200);
    EXPECT_EQ(cmd.entries[1].slot, 1);
    EXPECT_STREQ(cmd.entries[1].file, "ch_b.bmp");
    EXPECT_EQ(cmd.entries[1].x, 600);
    EXPECT_EQ(cmd.next, int(strlen(t)));

    // More than three entries: the first three are taken.
    const char* four = "#p0)[a]1:1)[b]2:2)[c]3:3)[d]4#";
    cmd = ParseTextCommand(four, int(strlen(four)), 0);
    EXPECT_EQ(cmd.entryCount, 3);
    EXPECT_STREQ(cmd.entries[2].file, "c");
    EXPECT_EQ(cmd.entries[2].x, 3);
}

TEST(TextCommand, OversizeNamesAreCutAtCharacterBoundary) {
    std::string t = "#v(0)x";
    for (int i = 0; i < 120; ++i) t += "\x82\xA0";
    t += "#";
    TextCommand cmd = ParseTextCommand(t.data(), int(t.size()), 0);
    EXPECT_EQ(strlen(cmd.name), 127u);  // 'x' and 63 whole characters
    EXPECT_EQ(cmd.next, int(t.size()));
}

}  // namespace
