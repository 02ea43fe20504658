// The demo's notebook and inference description pages, laid out as the
// notebook draws them (the page walk with the real 18-pixel glyphs): the
// page breaks a line wherever the pen passes the right edge and knows no
// line-start rule, so the texts themselves must break well. No line may
// begin with a character the message window would hang at the end of the
// line before (stops, commas, closing brackets, small kana).

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "investigation/notebook/NoteTextPage.h"
#include "platform/TextCodec.h"
#include "script/ShiftJis.h"
#include "tests/support/DemoGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Line {
    int y = 0;
    std::string text;  // Shift-JIS
};

std::vector<Line> LayOut(const char* text, GlyphRenderer& glyphs, Image& scratch) {
    std::vector<Line> lines;
    LayOutNotePage(text, 297, [&](int16_t x, int16_t y, const char* ch) {
        if (lines.empty() || lines.back().y != y) lines.push_back({y, ""});
        lines.back().text.append(ch, 2);
        return int(glyphs.DrawGlyph(&scratch, x, y, ch, int(kNotePageColour)));
    });
    return lines;
}

TEST(DemoNotePages, NoLineOfAPersonProofOrDiaryPageStartsWithAForbiddenCharacter) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    GlyphRenderer glyphs(nullptr);
    glyphs.SetFont(kNotePageFontHeight, 0);
    Image scratch;
    ASSERT_TRUE(scratch.Create(nullptr, 800, 600, 32));

    int pages = 0;
    char* text = nullptr;
    for (const char kind : {'c', 'i', 'd'}) {
        for (int id = 0; id < 100; ++id) {
            for (int version = 1; version < 10; ++version) {
                char name[16];
                std::snprintf(name, sizeof name, "%c%02d_%02d.tx", kind, id, version);
                if (!LoadNotePageText(text, name) || !*text) continue;
                ++pages;
                const std::vector<Line> lines = LayOut(text, glyphs, scratch);
                ASSERT_FALSE(lines.empty()) << name;
                for (size_t l = 1; l < lines.size(); ++l) {
                    const std::string& line = lines[l].text;
                    const uint16_t first = uint16_t(uint8_t(line[0]) << 8 | uint8_t(line[1]));
                    EXPECT_FALSE(sjis::IsLineStartForbiddenCode(first))
                        << name << " line " << l + 1 << " starts with a forbidden character: "
                        << platform::Cp932ToUtf8(line) << " (after " << platform::Cp932ToUtf8(lines[l - 1].text) << ")";
                }
            }
        }
    }
    delete[] text;
    // The demo's persons, proofs and diary days each have a page.
    EXPECT_GE(pages, 10);
}

}  // namespace
