// Notebook text pages: the member's bytes as stored, the pen walk of the
// 18-pixel layout (automatic breaks, CR LF only at even offsets, no blank
// line after a full line), the missing and oversized members, and the fonts
// around a draw; the item picture table with its version-dependent entries.

#include "investigation/ItemPictureTable.h"
#include "investigation/notebook/NoteTextPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/GlyphFake.h"
#include "tests/support/InstructionFixture.h"

namespace {

struct Pen {
    int x;
    int y;
    uint32_t code;
    bool operator==(const Pen&) const = default;
};

std::vector<Pen> Walk(const std::string& text, int y) {
    std::vector<Pen> pens;
    LayOutNotePage(text.c_str(), y, [&](int16_t x, int16_t penY, const char* ch) {
        pens.push_back({x, penY, uint32_t(uint8_t(ch[0])) << 8 | uint8_t(ch[1])});
        return 18;
    });
    return pens;
}

std::string Chars(int n, const char* ch = "\x82\xA0") {
    std::string s;
    for (int i = 0; i < n; ++i) s += ch;
    return s;
}

// Within two steps of the colour per channel: the glyph blends round.
bool Near(uint32_t got, uint32_t want) {
    for (int shift : {0, 8, 16}) {
        const int a = int(got >> shift & 0xFF), b = int(want >> shift & 0xFF);
        if (a - b > 2 || b - a > 2) return false;
    }
    return true;
}

// The pen of character k of line l (0-based) of a page whose top is y.
Pen At(int l, int k, int y, uint32_t code = 0x82A0) { return {436 + 18 * k, y + 21 * l, code}; }

}  // namespace

TEST(NotebookTextPage, LayoutBreaksAndLineEnds) {
    const std::string crlf = "\r\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::pair<int, int>> lines;  // line, count of characters
    };
    const std::vector<Case> cases = {
        {"20 characters: 19 on the first line, one on the second", Chars(20), {{0, 19}, {1, 1}}},
        {"19 characters, CR LF, 5: the 5 on the second line", Chars(19) + crlf + Chars(5), {{0, 19}, {1, 5}}},
        {"20 characters, CR LF, more: the third line", Chars(20) + crlf + Chars(2), {{0, 19}, {1, 1}, {2, 2}}},
        {"an empty line adds nothing", Chars(3) + crlf + crlf + Chars(2), {{0, 3}, {1, 2}}},
        {"a line end at the start moves nothing", crlf + Chars(4), {{0, 4}}},
        {"38 characters then CR LF: one break each", Chars(38) + crlf + Chars(1), {{0, 19}, {1, 19}, {2, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<Pen> want;
        for (auto [line, count] : c.lines)
            for (int k = 0; k < count; ++k) want.push_back(At(line, k, 297));
        EXPECT_EQ(Walk(c.text, 297), want) << c.what;
    }
}

TEST(NotebookTextPage, LayoutStopsAtThePageAreasLastLine) {
    // The area ends at y 525: from y 297 eleven lines fit (the last at 507),
    // from y 255 thirteen. A page of 1 MiB draws those lines and nothing
    // after them, and no pen leaves the area.
    const std::string huge = Chars(int(kNotePageSizeLimit / 2));
    for (int top : {297, 255}) {
        const int lines = (507 - top) / 21 + 1;
        std::vector<Pen> want;
        for (int l = 0; l < lines; ++l)
            for (int k = 0; k < 19; ++k) want.push_back(At(l, k, top));
        EXPECT_EQ(Walk(huge, top), want) << "from y " << top;
    }
    // Short lines: line 11 (the twelfth) starts at 528 and is not drawn, nor
    // anything after it.
    std::string lines;
    for (int l = 0; l < 14; ++l) lines += Chars(1 + l % 3) + "\r\n";
    std::vector<Pen> want;
    for (int l = 0; l < 11; ++l)
        for (int k = 0; k < 1 + l % 3; ++k) want.push_back(At(l, k, 297));
    EXPECT_EQ(Walk(lines, 297), want);
}

TEST(NotebookTextPage, LineEndAtAnOddOffsetIsDrawnAsCharacters) {
    // "a" CR LF "b": the pairs are ("a", CR) and (LF, "b"), both drawn.
    const std::vector<Pen> want = {{436, 255, 0x610D}, {454, 255, 0x0A62}};
    EXPECT_EQ(Walk("a\r\nb", 255), want);
    // The same bytes one further on hold a real line end.
    const std::vector<Pen> shifted = {{436, 255, 0x6161}, {436, 276, 0x6262}};
    EXPECT_EQ(Walk("aa\r\nbb", 255), shifted);
    // A last odd byte is drawn paired with the terminator.
    const std::vector<Pen> odd = {{436, 10, 0x82A0}, {454, 10, 0x6100}};
    EXPECT_EQ(Walk("\x82\xA0" "a", 10), odd);
    // The pen moves by the advance each draw returns.
    std::vector<int> xs;
    LayOutNotePage("\x81\x40\x82\xA0\x82\xA0", 0, [&](int16_t x, int16_t, const char*) {
        xs.push_back(x);
        return 9;
    });
    EXPECT_EQ(xs, (std::vector<int>{436, 445, 454}));
    Walk(std::string(), 0);
    LayOutNotePage(nullptr, 0, [](int16_t, int16_t, const char*) {
        ADD_FAILURE() << "nothing to draw";
        return 0;
    });
}

class NotebookTextPageFiles : public InstructionFixture {
protected:
    // The notebook's screen tests in this program find their game folder
    // as the current directory.
    void TearDown() override {
        InstructionFixture::TearDown();
        platform::SetGameFolder({});
    }
};

TEST_F(NotebookTextPageFiles, LoadsTheMemberAsStoredUpToItsFirstNul) {
    const std::string body = "\x82\xA0\r\n\x82\xA2";
    game.Write("script/c03_02.tx", body + std::string("\0\x82\xA4", 3));
    NoteTextPage page;
    const char* text = page.Load("c03_02.tx");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), body) << "bytes not complemented, text ends at the NUL";
    EXPECT_EQ(text[body.size() + 1], '\x82') << "the whole member is kept";
    EXPECT_EQ(text[body.size() + 3], '\0') << "one zero byte past the member";
    EXPECT_EQ(GetBaseDirectory(), ResourceFolders::GetPath(ResourceKind::Script));

    // A missing member leaves an empty page, not the previous text.
    text = page.Load("c03_03.tx");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "");
    EXPECT_STREQ(page.text, "");
}

TEST_F(NotebookTextPageFiles, OversizedMemberIsAnEmptyPage) {
    game.Write("script/i01_01.tx", std::string(kNotePageSizeLimit + 2, 'a'));
    game.Write("script/i01_02.tx", std::string(kNotePageSizeLimit, 'a'));
    NoteTextPage page;
    EXPECT_STREQ(page.Load("i01_01.tx"), "");
    EXPECT_EQ(std::strlen(page.Load("i01_02.tx")), kNotePageSizeLimit);
}

TEST_F(NotebookTextPageFiles, DrawsIn18PixelsAndSelects24PixelsAgain) {
    platform::FakeGlyphSource glyphs;
    glyphs.SetSolidGlyph(0x82A0, 2, 2, 64, 18);
    platform::SetGlyphSource(&glyphs);
    gGlyphRenderer = new GlyphRenderer(nullptr);
    gGlyphRenderer->SetFont(24, 0);
    game.Write("script/d12_01.tx", Chars(20));
    Image target;
    ASSERT_TRUE(target.Create(nullptr, 800, 600, 32));
    target.FillRect(0, 0, 800, 600, 0xFFFFFF);

    NoteTextPage page;
    page.Load("d12_01.tx");
    glyphs.requests.clear();
    EXPECT_TRUE(page.Draw(&target, 297));
    ASSERT_EQ(glyphs.requests.size(), 20u);
    for (const auto& r : glyphs.requests) EXPECT_EQ(r.height, 18);
    EXPECT_EQ(gGlyphRenderer->height, 24);
    EXPECT_EQ(gGlyphRenderer->vertical, 0);
    // The glyph's box lies at the cell's baseline: ascent 18 x 3 / 4 = 13.
    EXPECT_TRUE(Near(Rgb(&target, 760, 297 + 13), 0x2F2F2F)) << "19th character of the first line";
    EXPECT_EQ(Rgb(&target, 778, 297 + 13), 0xFFFFFFu);
    EXPECT_TRUE(Near(Rgb(&target, 436, 318 + 13), 0x2F2F2F)) << "20th on the second line";
    EXPECT_EQ(Rgb(&target, 454, 318 + 13), 0xFFFFFFu);

    // The inference choice's page keeps its text in the engine.
    EXPECT_NE(InferenceTextPage::Load("d12_01.tx"), nullptr);
    EXPECT_EQ(std::strlen(engine->inferenceTextPage), 40u);
    glyphs.requests.clear();
    EXPECT_TRUE(InferenceTextPage::Draw(&target, 100));
    EXPECT_EQ(glyphs.requests.size(), 20u);
    EXPECT_EQ(gGlyphRenderer->height, 24);

    delete gGlyphRenderer;
    gGlyphRenderer = nullptr;
    platform::SetGlyphSource(nullptr);
}

TEST_F(NotebookTextPageFiles, ItemPicturesByProofAndTextVersion) {
    struct Case {
        int proofId;
        int version;
        int picture;
    };
    const Case cases[] = {
        {0, 0, 0},  {11, 0, 3},  {12, 3, 0},  {12, 4, 6},  {28, 3, 0},  {28, 9, 30}, {41, 0, 39},
        {55, 0, 42}, {67, 1, 16}, {67, 2, 29}, {85, 1, 0},  {85, 2, 24}, {97, 0, 32}, {99, 0, 0},
    };
    for (const Case& c : cases) {
        std::memset(engine->proofText, 0, sizeof engine->proofText);
        engine->proofText[c.proofId] = uint8_t(c.version);
        BuildItemPictureTable();
        EXPECT_EQ(ItemPictureNumber(c.proofId), c.picture) << "proof " << c.proofId << " version " << c.version;
    }
    // Ids the table does not cover show the default picture.
    EXPECT_EQ(ItemPictureFile(100), "item000.bmp");
    EXPECT_EQ(ItemPictureFile(255), "item000.bmp");
    EXPECT_EQ(ItemPictureFile(-1), "item000.bmp");
    EXPECT_EQ(ItemPictureFile(11), "item003.bmp");
    EXPECT_EQ(ItemPictureFile(41), "item039.bmp");
}
