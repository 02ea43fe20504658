#pragma once
// Notebook text pages: short Shift-JIS descriptions of a person ("c"), a
// proof ("i") or a diary day ("d"), one member of the script folder per
// subject and text version ("c%02d_%02d.tx"). The bytes are used as stored
// (not complemented like scripts), read two at a time, with CR LF line ends
// that count only at even offsets; the text ends at its first NUL.
//
// The notebook owns one NoteTextPage; the inference choice screen uses the
// same page through InferenceTextPage, whose text lives in
// SceneEngine::inferenceTextPage (freed by the engine's destructor).

#include <cstdint>
#include <functional>

class Image;

// The layout of a page: 18-pixel glyphs in colour 0x2F2F2F from x 436, a
// new line every 21 pixels once the pen reaches x 768, 19 full-width
// characters to a line.
inline constexpr int kNotePageFontHeight = 18;
inline constexpr int kNotePageLeft = 436;
inline constexpr int kNotePageRightLimit = 768;
inline constexpr int kNotePageLineStep = 21;
inline constexpr int kNotePageFullLineBytes = 38;
inline constexpr uint32_t kNotePageColour = 0x2F2F2F;
// The page area ends at y 525 for every caller (persons and diary entries
// from y 297, proofs from y 255): a line whose 18-pixel cells would reach
// below it is not laid out, nor anything after it. The last line that fits
// starts at y 507.
inline constexpr int kNotePageBottom = 525;
// A page member larger than this is taken as empty: the pages are a few
// hundred bytes, and the size read from an archive is outside input.
inline constexpr uint32_t kNotePageSizeLimit = 1u << 20;

// Replaces text (a new[] buffer or null) by the named member of the script
// folder: a zero-filled buffer of the member's size plus one. A member that
// cannot be read, or is too large, gives a one-byte empty text. Leaves the
// base directory at the script folder. Returns the new text.
char* LoadNotePageText(char*& text, const char* memberName);

// Walks the page as it is drawn with its first line's cells at top y:
// drawGlyph(x, y, character) draws one double-byte character and returns
// its advance. The walk stops at the first line that does not fit above
// kNotePageBottom, so a long page costs no more than a full one and no pen
// position leaves the page area's rows. Null text draws nothing.
void LayOutNotePage(const char* text, int y, const std::function<int(int16_t, int16_t, const char*)>& drawGlyph);

// Draws the page into target through gGlyphRenderer in the 18-pixel font,
// then selects the 24-pixel horizontal font again. Always true.
bool DrawNotePageText(const char* text, Image* target, int y);

class NoteTextPage {
public:
    NoteTextPage() = default;
    ~NoteTextPage();
    NoteTextPage(const NoteTextPage&) = delete;
    NoteTextPage& operator=(const NoteTextPage&) = delete;

    const char* Load(const char* memberName) { return LoadNotePageText(text, memberName); }
    bool Draw(Image* target, int y) { return DrawNotePageText(text, target, y); }

    char* text = nullptr;  // owned; null before the first load
};

// The inference choice screen's page: the same loading and drawing, with
// the text kept in SceneEngine::inferenceTextPage. Without an engine, Load
// returns null and Draw draws nothing.
struct InferenceTextPage {
    static const char* Load(const char* memberName);
    static bool Draw(Image* target, int y);
};
