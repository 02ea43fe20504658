// The bottom-window layout: pen positions, wraps, hung characters, icons,
// ruby and final indexes, typed all at once (text speed 100) and one
// character per step (any other speed); both must give the same layout.

#include "tests/support/TypingRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace typing_record;

// The sinks step as a 24-pixel font does: full-width characters 24 pixels,
// single-byte ones 12.

struct LayoutCase {
    const char* name;
    std::string text;
    std::vector<Draw> firstDraws;  // the leading draws to check (all when complete)
    std::vector<Draw> lastDraws;   // the trailing draws to check
    std::vector<IconDraw> icons;
    std::vector<int> rubyX;
    int finalIndex, finalPenX, finalPenY, finalLineCount, finalLineBytes;
};

std::vector<Draw> LineOf(int n, uint16_t code, int y, int x0 = 52, int step = 24) {
    std::vector<Draw> v;
    for (int i = 0; i < n; ++i) v.push_back({x0 + i * step, y, code});
    return v;
}

std::vector<LayoutCase> Cases() {
    std::vector<LayoutCase> cases;
    {
        // 23 full-width characters fill the line (46 bytes); the small tsu may
        // not start a line, so it hangs at the end of the first one.
        auto first = LineOf(23, 0x82A0, 16);
        first.push_back({604, 16, 0x82C1});
        first.push_back({52, 51, 0x82A2});
        cases.push_back({"hung small tsu", Repeat(kA, 23) + kSmallTsu + kI, first, {}, {}, {}, 50, 76, 51, 1, 2});
    }
    {
        // An ordinary character after a full line starts the next line.
        auto first = LineOf(23, 0x82A0, 16);
        first.push_back({52, 51, 0x82A2});
        cases.push_back({"plain wrap", Repeat(kA, 23) + kI, first, {}, {}, {}, 48, 76, 51, 1, 2});
    }
    {
        // A comma after a full line hangs too; the line after it is empty of it.
        auto first = LineOf(23, 0x82A0, 16);
        first.push_back({604, 16, 0x8141});
        cases.push_back({"hung comma at end", Repeat(kA, 23) + kComma, first, {}, {}, {}, 48, 52, 51, 1, 0});
    }
    cases.push_back({"break after single byte", "A" + kBreak + "B",
                     {{52, 16, 'A'}, {52, 51, 'B'}}, {}, {}, {}, 4, 64, 51, 1, 1});
    cases.push_back({"inline icon", kA + kIcon + "05" + kI,
                     {{52, 16, 0x82A0}, {102, 16, 0x82A2}}, {}, {{5, 78, 16}}, {}, 8, 126, 16, 0, 8});
    {
        // Ruby over two characters at the line start: reading of 6 bytes.
        std::string t = "<" + kA + kI + "<" + "\x82\xA9\x82\xF1\x82\xB6" + ">" + kA;
        cases.push_back({"ruby", t, {{52, 16, 0x82A0}, {76, 16, 0x82A2}, {100, 16, 0x82A0}}, {}, {}, {58},
                         int(t.size()), 124, 16, 0, 6});
    }
    {
        // The base of a ruby group wraps to the next line: no reading.
        std::string t = Repeat(kA, 22) + "<" + kA + kI + "<" + "\x82\xA9\x82\xF1" + ">";
        auto first = LineOf(23, 0x82A0, 16);
        first.push_back({52, 51, 0x82A2});
        cases.push_back({"ruby that wraps", t, first, {}, {}, {-1}, int(t.size()), 76, 51, 1, 2});
    }
    {
        // 254 single bytes then a lead byte at index 254: the index stops at
        // the length instead of wrapping past it.
        std::string t = Repeat("a", 254) + "\x82";
        cases.push_back({"lead byte at 254", t, LineOf(46, 'a', 16, 52, 12), {{340, 191, 0x8200}}, {}, {}, 255,
                         364, 191, 5, 26});
    }
    {
        // An icon mark in the last two bytes of a 255-byte text: no digits,
        // no icon, and the index ends at the length.
        std::string t = Repeat("a", 253) + kIcon;
        cases.push_back({"icon mark at the end", t, {}, {{316, 191, 'a'}}, {}, {}, 255, 354, 191, 5, 27});
    }
    return cases;
}

void CheckCase(const LayoutCase& c, const RecordingSink& sink, const TypingCursor& cur, const char* how) {
    SCOPED_TRACE(std::string(c.name) + " / " + how);
    ASSERT_GE(sink.draws.size(), c.firstDraws.size());
    for (size_t i = 0; i < c.firstDraws.size(); ++i) EXPECT_EQ(sink.draws[i], c.firstDraws[i]) << "draw " << i;
    ASSERT_GE(sink.draws.size(), c.lastDraws.size());
    for (size_t i = 0; i < c.lastDraws.size(); ++i)
        EXPECT_EQ(sink.draws[sink.draws.size() - c.lastDraws.size() + i], c.lastDraws[i]);
    EXPECT_EQ(sink.icons, c.icons);
    EXPECT_EQ(sink.rubyX, c.rubyX);
    EXPECT_EQ(cur.index, c.finalIndex);
    EXPECT_EQ(cur.penX, c.finalPenX);
    EXPECT_EQ(cur.penY, c.finalPenY);
    EXPECT_EQ(cur.lineCount, c.finalLineCount);
    EXPECT_EQ(cur.lineBytes, c.finalLineBytes);
}

TEST(TypingLayout, TableAtAllSpeeds) {
    for (const LayoutCase& c : Cases()) {
        int len = int(c.text.size());
        ASSERT_LE(len, 255) << c.name;
        {
            RecordingSink sink(c.text);
            TypingCursor cur;
            EXPECT_TRUE(TypeRest(c.text.data(), len, cur, sink, true));
            CheckCase(c, sink, cur, "speed 100");
        }
        {
            RecordingSink sink(c.text);
            TypingCursor cur;
            int steps = 0;
            while (cur.index < len && steps < 1000) {
                int before = cur.index;
                EXPECT_TRUE(TypeOne(c.text.data(), len, cur, sink));
                EXPECT_GT(cur.index, before) << c.name << ": a step must make progress";
                ++steps;
            }
            CheckCase(c, sink, cur, "one per step");
        }
    }
}

TEST(TypingLayout, VoicePauseStopsTheLoopAndResumesAfterTheCommand) {
    std::string t = kA + "#v(0)x01_002.ogg#" + kI;
    RecordingSink sink(t);
    TypingCursor cur;
    EXPECT_FALSE(TypeRest(t.data(), int(t.size()), cur, sink, true));
    EXPECT_EQ(cur.index, 2 + 17);
    EXPECT_EQ(sink.draws.size(), 1u);
    EXPECT_TRUE(TypeRest(t.data(), int(t.size()), cur, sink, true));
    EXPECT_EQ(sink.draws.back(), (Draw{76, 16, 0x82A2}));
}

TEST(TypingLayout, RubyReadingOffset) {
    int x = 0;
    // A 4-byte reading over a base 52 pixels wide starts 26 - 12 = 14 to the right.
    ASSERT_TRUE(RubyReadingX(100, 152, 4, &x));
    EXPECT_EQ(x, 114);
    EXPECT_FALSE(RubyReadingX(580, 76, 4, &x));
}

TEST(TypingLayout, MalformedTextsAlwaysFinish) {
    // Unclosed commands and ruby, marks split at the end, lone lead bytes.
    const std::vector<std::string> texts = {
        "#", "#b", "#b(1", "#p(0)[abc", "<", "<" + kA + "<", "<" + kA + "<abc", "\x81", kIcon + "0",
        kA + kIcon + "9", kA + kBreak.substr(0, 1), "#x", "##", std::string(255, '#'), std::string(255, '<'),
        Repeat(kA + kIcon, 63), std::string(255, '\x81'),
    };
    for (const std::string& t : texts) {
        RecordingSink sink(t);
        TypingCursor cur;
        TypeRest(t.data(), int(t.size()), cur, sink, false);
        EXPECT_EQ(cur.index, int(t.size()));
        TypingCursor one;
        RecordingSink sink2(t);
        int guard = 0;
        while (one.index < int(t.size()) && guard++ < 600) TypeOne(t.data(), int(t.size()), one, sink2);
        EXPECT_EQ(one.index, int(t.size()));
    }
}

}  // namespace
