// The layout of the full-screen columns and the letterbox lines on the
// shared layout engine: pen positions, column and line wraps, hung
// characters, icons, ruby anchors and the stops, typed all at once and one
// character per step.

#include "tests/support/TypingRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace typing_record;

// The sinks step as the fonts do: the vertical font 22 per cell whatever the
// character, the letterbox font's glyphs 22 and 11.

std::vector<Draw> ColumnOf(int n, uint16_t code, int x, int y0 = 12) {
    std::vector<Draw> v;
    for (int i = 0; i < n; ++i) v.push_back({x, y0 + i * 22, code});
    return v;
}

struct ColumnCase {
    const char* name;
    std::string text;
    std::vector<Draw> draws;  // all of them
    std::vector<IconDraw> icons;
    std::vector<RubyAnchor> ruby;
    TypeStop stop;
    int index, penX, penY, lineBytes;
};

std::vector<ColumnCase> ColumnCases() {
    std::vector<ColumnCase> cases;
    // 23 full-width characters fill the column exactly; the text ends there,
    // so no new column is begun (the typer moves the next message on).
    cases.push_back({"full column", Repeat(kA, 23), ColumnOf(23, 0x82A0, 680), {}, {}, TypeStop::End, 46, 680,
                     12 + 23 * 22, 0});
    {
        auto d = ColumnOf(23, 0x82A0, 680);
        d.push_back({638, 12, 0x82A2});
        cases.push_back({"wrap to the next column", Repeat(kA, 23) + kI, d, {}, {}, TypeStop::End, 48, 638, 34, 2});
    }
    {
        // The small tsu hangs at the foot of the full column; as the last
        // character it moves the pen down by its cell.
        auto d = ColumnOf(23, 0x82A0, 680);
        d.push_back({680, 518, 0x82C1});
        cases.push_back({"hung at the end", Repeat(kA, 23) + kSmallTsu, d, {}, {}, TypeStop::End, 48, 680, 540, 0});
        auto d2 = d;
        d2.push_back({638, 12, 0x82A2});
        cases.push_back({"hung, then more", Repeat(kA, 23) + kSmallTsu + kI, d2, {}, {}, TypeStop::End, 50, 638, 34,
                         2});
    }
    {
        // 46 single bytes fill a column too.
        auto d = ColumnOf(46, 'a', 680);
        d.push_back({638, 12, 'b'});
        cases.push_back({"single bytes", Repeat("a", 46) + "b", d, {}, {}, TypeStop::End, 47, 638, 34, 1});
    }
    // A forced break begins the next column and ends the frame.
    cases.push_back({"forced break", kA + kBreak + kI, {{680, 12, 0x82A0}}, {}, {}, TypeStop::FrameEnd, 4, 638, 12,
                     0});
    // The page mark stops typing just past it, the pen where it was.
    cases.push_back({"page mark", kA + kPage + kI, {{680, 12, 0x82A0}}, {}, {}, TypeStop::PageMark, 4, 680, 34, 2});
    // An icon after a full-width character: at (pen x - 2, pen y + 22), 24 down.
    cases.push_back({"inline icon", kA + kIcon + "07" + kI, {{680, 12, 0x82A0}, {680, 58, 0x82A2}},
                     {{7, 678, 56}}, {}, TypeStop::End, 8, 680, 80, 8});
    {
        // Ruby anchors of a column: the reading's x is pen x + 24, its
        // base runs from pen y + 22 to the pen y after the base.
        std::string t = kA + "<" + kA + kI + "<" + "\x82\xA9" + ">" + kA;
        cases.push_back({"ruby", t, {{680, 12, 0x82A0}, {680, 34, 0x82A0}, {680, 56, 0x82A2}, {680, 78, 0x82A0}},
                         {}, {{56, 704, 78}}, TypeStop::End, int(t.size()), 680, 100, 8});
    }
    return cases;
}

TypingCursor ColumnStart() {
    TypingCursor c;
    c.penX = kPageFirstColumnX;
    c.penY = kColumnStartY;
    return c;
}

TEST(PageLayout, ColumnsTypedWholeAndOneByOne) {
    for (const ColumnCase& k : ColumnCases()) {
        SCOPED_TRACE(k.name);
        const int len = int(k.text.size());
        RecordingSink whole(k.text, 22, 22);
        TypingCursor a = ColumnStart();
        EXPECT_EQ(TypeRestStyled(k.text.data(), len, a, whole, TypingStyle::FullScreenColumns), k.stop);
        EXPECT_EQ(whole.draws, k.draws);
        EXPECT_EQ(whole.icons, k.icons);
        EXPECT_EQ(whole.ruby, k.ruby);
        EXPECT_EQ(a.index, k.index);
        EXPECT_EQ(a.penX, k.penX);
        EXPECT_EQ(a.penY, k.penY);
        EXPECT_EQ(a.lineBytes, k.lineBytes);

        RecordingSink step(k.text, 22, 22);
        TypingCursor b = ColumnStart();
        TypeStop stop = TypeStop::End;
        for (int guard = 0; guard < 300 && b.index < len && stop == TypeStop::End; ++guard)
            stop = TypeOneStyled(k.text.data(), len, b, step, TypingStyle::FullScreenColumns);
        EXPECT_EQ(stop, k.stop);
        EXPECT_EQ(step.draws, k.draws);
        EXPECT_EQ(b.index, k.index);
        EXPECT_EQ(b.penY, k.penY);
    }
}

TEST(PageLayout, LetterboxStartCentresOneOrTwoLines) {
    struct Case {
        std::string text;
        int x, y;
    } cases[] = {
        {Repeat(kA, 30), 400 - 30 * 11, 530},                         // 60 bytes: 70, one line
        {Repeat(kA, 35), 400 - 35 * 11, 530},                         // exactly 70 bytes is one line
        {Repeat(kA, 20) + kBreak + Repeat(kA, 19), 180, 518},         // 80 bytes, break after 40
        {Repeat(kA, 36), 400 - 36 * 11, 518},                         // 72 bytes, no break: b is the length
        {"a" + Repeat(kA, 35) + kBreak, 400 - 37 * 11, 518},          // an odd break is not found
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        LetterboxStart(c.text.data(), int(c.text.size()), &x, &y);
        EXPECT_EQ(x, c.x) << c.text.size();
        EXPECT_EQ(y, c.y) << c.text.size();
    }
}

TEST(PageLayout, LetterboxBreaksCentreTheRestAndWrapAt70Bytes) {
    {
        // 40 bytes, a forced break, 38 bytes: the second line centres its
        // 19 characters at 400 - 19 x 11 = 191, 24 pixels lower.
        std::string t = Repeat(kA, 20) + kBreak + Repeat(kI, 19);
        RecordingSink sink(t, 22, 11);
        int x = 0, y = 0;
        LetterboxStart(t.data(), int(t.size()), &x, &y);
        TypingCursor c;
        c.penX = static_cast<int16_t>(x);
        c.penY = static_cast<int16_t>(y);
        EXPECT_EQ(TypeRestStyled(t.data(), int(t.size()), c, sink, TypingStyle::Letterbox), TypeStop::End);
        ASSERT_EQ(sink.draws.size(), 39u);
        EXPECT_EQ(sink.draws[0], (Draw{180, 518, 0x82A0}));
        EXPECT_EQ(sink.draws[19], (Draw{180 + 19 * 22, 518, 0x82A0}));
        EXPECT_EQ(sink.draws[20], (Draw{191, 542, 0x82A2}));
        EXPECT_EQ(c.counted, 80);
    }
    {
        // 36 full-width characters and no break: the 70-byte line is full
        // after 35, the 36th starts a line at x 72, 35 pixels lower; a small
        // tsu after a full line hangs at its end.
        std::string t = Repeat(kA, 35) + kSmallTsu + kI;
        RecordingSink sink(t, 22, 11);
        TypingCursor c;
        c.penX = 400 - 37 * 11;
        c.penY = 518;
        TypeRestStyled(t.data(), int(t.size()), c, sink, TypingStyle::Letterbox);
        ASSERT_EQ(sink.draws.size(), 37u);
        EXPECT_EQ(sink.draws[35], (Draw{400 - 37 * 11 + 35 * 22, 518, 0x82C1}));
        EXPECT_EQ(sink.draws[36], (Draw{72, 553, 0x82A2}));
        EXPECT_EQ(c.penX, 72 + 22);
    }
    {
        // Letterbox icons go at pen x + 2 and move the pen 26; ruby anchors
        // are the pen x and pen y - 10.
        std::string t = kA + kIcon + "12" + "<" + kI + "<" + "\x82\xA9" + ">";
        RecordingSink sink(t, 22, 11);
        TypingCursor c;
        c.penX = 100;
        c.penY = 530;
        TypeRestStyled(t.data(), int(t.size()), c, sink, TypingStyle::Letterbox);
        EXPECT_EQ(sink.icons, (std::vector<IconDraw>{{12, 124, 530}}));
        EXPECT_EQ(sink.ruby, (std::vector<RubyAnchor>{{148, 520, 170}}));
    }
}

}  // namespace
