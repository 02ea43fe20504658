#pragma once
// The layout engine of the message typers: where each character of a message
// goes, where lines or columns wrap and break, how inline icons, ruby groups
// and inline commands move the pen. One engine serves the three looks of the
// message window: the bottom window, the vertical columns of the full-screen
// pages and the centred lines of the letterbox. They share the walk over the
// text, the inline commands, the ruby groups, the inline icon and the hung
// line-start characters, and differ in the direction the pen moves, where a
// ruby reading is anchored and what a full line, a forced break or a page
// mark does. The drawing itself is done by a sink, so that the layout can run
// against the real pictures or a recorder.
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

// Full-screen pages: columns of 46 bytes from x 680 leftwards, 42 pixels
// apart, each starting at y 12.
inline constexpr int kPageFirstColumnX = 680;
inline constexpr int kColumnStartY = 12;
inline constexpr int kColumnStep = 42;
inline constexpr int kColumnFullBytes = 46;
inline constexpr int kColumnIconDX = -2;
inline constexpr int kColumnIconDY = 22;
inline constexpr int kColumnIconAdvance = 24;

// Letterbox: lines of 70 bytes centred on x 400 at 11 pixels per byte pair,
// one line at y 530 or two from y 518; a wrapped line starts at x 72.
inline constexpr int kLetterboxFullBytes = 70;
inline constexpr int kLetterboxCentreX = 400;
inline constexpr int kLetterboxHalfCell = 11;
inline constexpr int kLetterboxOneLineY = 530;
inline constexpr int kLetterboxTwoLineY = 518;
inline constexpr int kLetterboxBreakStep = 24;
inline constexpr int kLetterboxWrapStep = 35;
inline constexpr int kLetterboxWrapX = 72;
inline constexpr int kLetterboxRubyRise = 10;

enum class TypingStyle : uint8_t { BottomWindow, FullScreenColumns, Letterbox };

// Why a typing loop stopped.
enum class TypeStop : uint8_t {
    End,         // the text is complete (or, for one character, it was typed)
    VoicePause,  // an inline voice command entered its pause
    PageMark,    // full-screen pages: the page is full; the mark is passed
    FrameEnd,    // full-screen pages: a forced break began a new column
};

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
    // Letterbox: bytes counted for centring the line after a forced break
    // (characters, forced breaks and hung characters).
    int32_t counted = 0;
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

// The same steps for any look of the window. TypeRestStyled types until the
// text ends or a stop; TypeOneStyled runs the marks at the cursor and types
// one character (End then means that one character was typed, or the text
// ended).
bool RunMarksAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style,
                      TypeStop* stop);
void TypeCharacterAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style);
TypeStop TypeRestStyled(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style);
TypeStop TypeOneStyled(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style);

// Where the letterbox pen starts for a text: a text longer than 70 bytes
// takes two lines from y 518 and its first line is centred on the bytes
// before the first forced break (looked for at even indexes); a shorter one
// is one centred line at y 530.
void LetterboxStart(const char* text, int len, int* x, int* y);
// A cursor at the start of a letterbox text: nothing typed or counted, out of
// ruby, the pen where LetterboxStart puts it.
TypingCursor LetterboxCursor(const char* text, int len);
// The pen x of the letterbox line after a forced break: the rest of the text
// (length - counted + 1 bytes, halved) centred on x 400.
int LetterboxCentredX(int len, int counted);

// Where a ruby reading of n bytes starts over a base from baseX to baseEndX
// in the horizontal styles; false when the base wrapped (nothing is drawn).
bool RubyReadingX(int baseX, int baseEndX, int n, int* x);

// The reading of the ruby group whose second less-than sign is at index:
// [*start, *end) are its bytes; the result is the index after the closing
// greater-than sign (the text's length when it is not closed).
int RubyReadingSpan(const char* text, int len, int index, int* start, int* end);
