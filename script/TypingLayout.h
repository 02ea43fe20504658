#pragma once
// The layout of the bottom-window typer: where each character of a message
// goes in the text layer, where lines wrap and break, how inline icons, ruby
// groups and inline commands move the pen. The drawing itself is done by a
// sink, so that the layout can run against the real text layer or a recorder.
//
// The text position is a full-width integer that never passes the text's
// length, so a double-byte character or an icon at the very end of a
// 255-byte text cannot wrap it.

#include <cstdint>

inline constexpr int kPenStartX = 52;
inline constexpr int kPenStartY = 16;
inline constexpr int kLineHeight = 35;
inline constexpr int kLineFullBytes = 46;
inline constexpr int kIconOffsetX = 2;
inline constexpr int kIconAdvance = 26;
inline constexpr int kIconCell = 24;
inline constexpr int kRubyRise = 12;

struct TypingCursor {
    int32_t index = 0;
    uint8_t lineBytes = 0;
    uint8_t lineCount = 0;
    int16_t penX = kPenStartX;
    int16_t penY = kPenStartY;
    int16_t rubyBaseX = 0;
    int16_t rubyY = 0;
    uint8_t inRuby = 0;
    int16_t rubyBaseEndX = 0;
};

class TypingSink {
public:
    virtual ~TypingSink() = default;
    // Draws the character at ch (twice, white) with its cell at (x, y) and
    // returns the advance of the first drawing.
    virtual int DrawChar(int x, int y, const char* ch) = 0;
    // Lays icon cell (0-99) of the inline icon sheet at (x, y).
    virtual void DrawIcon(int cell, int x, int y) = 0;
    // Runs the inline command at index (a number sign) and returns the index
    // after it. Sets *paused when the command entered the inline voice pause.
    virtual int RunCommand(int index, bool* paused) = 0;
    // Draws the ruby reading that starts at index (the second less-than sign)
    // over the base recorded in the cursor; returns the index after the
    // closing greater-than sign.
    virtual int DrawRuby(const TypingCursor& cursor, int index) = 0;
};

// Runs the inline commands and ruby marks at the cursor until a character to
// draw (or the end) is reached. Returns false when an inline voice pause was
// entered; the cursor then stands after the command.
bool RunMarksAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink);

// Draws the character at the cursor and applies the marks after it: the
// inline icon, the forced break and the full-line wrap with its hung
// character. The cursor must stand on a character (not a mark).
void TypeCharacterAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink);

// The common loop: types the rest of the text. When stopOnPause is set an
// inline voice pause stops it at once (returns false); otherwise the loop
// goes on to the end.
bool TypeRest(const char* text, int len, TypingCursor& cursor, TypingSink& sink, bool stopOnPause);

// One step of character typing: the marks at the cursor, then one character.
// Returns false when an inline voice pause was entered.
bool TypeOne(const char* text, int len, TypingCursor& cursor, TypingSink& sink);

// Where a ruby reading of n bytes starts over a base from baseX to baseEndX
// in the horizontal styles; false when the base wrapped (nothing is drawn).
bool RubyReadingX(int baseX, int baseEndX, int n, int* x);

// The reading of the ruby group whose second less-than sign is at index:
// [*start, *end) are its bytes; the result is the index after the closing
// greater-than sign (the text's length when it is not closed).
int RubyReadingSpan(const char* text, int len, int index, int* start, int* end);
