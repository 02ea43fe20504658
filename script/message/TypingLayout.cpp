/*
 * Walks a Shift-JIS message from a cursor and tells a sink where to draw its characters, icons and
 * ruby readings. A step first runs the marks standing before a character, then draws the
 * character, moves the pen and deals with what follows, such as an icon or a full line, by the
 * rules of the style. All progress is kept in the caller's TypingCursor, so typing can stop after
 * one character or at a pause and go on in a later call. The functions without a style parameter
 * run the same code for the bottom window.
 */
#include "script/message/TypingLayout.h"

#include "script/ShiftJis.h"

#include <algorithm>

namespace {

// From the start pen (52, 16) the first new line leads to (52, 51). The cleared lineBytes also
// keeps a forced break on a full line from being followed by a wrap.
void NewLine(TypingCursor& c) {
    c.penY = static_cast<int16_t>(c.penY + kLineHeight);
    c.penX = kPenStartX;
    c.lineBytes = 0;
    c.lineCount = static_cast<uint8_t>(c.lineCount + 1);
}

// Columns run from right to left: after x 680 comes 638. Unlike NewLine this leaves lineCount
// alone.
void NewColumn(TypingCursor& c) {
    c.penX = static_cast<int16_t>(c.penX - kColumnStep);
    c.penY = kColumnStartY;
    c.lineBytes = 0;
}

// The index is held at len even when a two-byte step begins on the last byte; lineBytes still
// takes the whole step.
void Advance(TypingCursor& c, int len, int bytes) {
    c.index = std::min(c.index + bytes, len);
    c.lineBytes = static_cast<uint8_t>(c.lineBytes + bytes);
}

// The cell named by the two digits at the cursor, or -1 when they are not
// two digits (no icon is drawn then, but the bytes are passed all the same).
int IconCellAt(const char* text, int len, int i) {
    if (i + 1 >= len) return -1;
    char d1 = text[i];
    char d2 = text[i + 1];
    if (d1 < '0' || d1 > '9' || d2 < '0' || d2 > '9') return -1;
    return 10 * (d1 - '0') + (d2 - '0');
}

// An inline icon right after the character just typed: the mark, the icon
// at the pen plus (dx, dy), the pen moved, the digits.
void TypeIcon(const char* text, int len, TypingCursor& c, TypingSink& sink, int dx, int dy, bool vertical,
              int advance) {
    // The mark has to be passed before the digits can be read. Mark and digits together add 4 to
    // lineBytes, as much as two double-byte characters, and the pen moves even when no cell was
    // found.
    Advance(c, len, 2);
    int cell = IconCellAt(text, len, c.index);
    if (cell >= 0) sink.DrawIcon(cell, c.penX + dx, c.penY + dy);
    if (vertical) {
        c.penY = static_cast<int16_t>(c.penY + advance);
    } else {
        c.penX = static_cast<int16_t>(c.penX + advance);
    }
    Advance(c, len, 2);
}

void RubyStart(TypingCursor& c, TypingStyle style) {
    switch (style) {
    case TypingStyle::FullScreenColumns:
        // The reading runs down a column of its own to the right of the base.
        c.rubyY = static_cast<int16_t>(c.penX + 24);
        // The two fields trade axes in this style: rubyY holds an x and rubyBaseX a y. With the
        // pen at (680, 12) they become 704 and 34.
        c.rubyBaseX = static_cast<int16_t>(c.penY + 22);
        break;
    case TypingStyle::Letterbox:
        c.rubyBaseX = c.penX;
        c.rubyY = static_cast<int16_t>(c.penY - kLetterboxRubyRise);
        break;
    case TypingStyle::BottomWindow:
        c.rubyBaseX = c.penX;
        c.rubyY = static_cast<int16_t>(c.penY - kRubyRise);
        break;
    }
}

// Measured along the direction of writing, the axis RubyStart stored in rubyBaseX, so that the two
// ends of the base can be compared.
int16_t RubyEnd(const TypingCursor& c, TypingStyle style) {
    return style == TypingStyle::FullScreenColumns ? c.penY : c.penX;
}

// None leaves the cursor on a character or at the end, Ran means a mark was passed and the new
// position must be looked at again, and Stop means *stop holds the reason.
enum class Mark { None, Ran, Stop };

// One mark at the cursor.
Mark RunOneMark(const char* text, int len, TypingCursor& c, TypingSink& sink, TypingStyle style, TypeStop* stop) {
    if (c.index >= len) return Mark::None;
    char b = text[c.index];
    if (b == '#') {
        bool paused = false;
        int next = sink.RunCommand(c.index, &paused);
        // At least one byte is passed whatever the sink returns, so the loops over marks cannot
        // spin on one command. The end check above guarantees that the lower bound does not exceed
        // len.
        c.index = std::clamp(next, c.index + 1, len);
        if (!paused) return Mark::Ran;
        *stop = TypeStop::VoicePause;
        return Mark::Stop;
    }
    if (b == '<') {
        // The first sign opens the base, whose characters are then typed as usual; the second
        // closes it and begins the reading.
        if (!c.inRuby) {
            RubyStart(c, style);
            c.inRuby = 1;
            c.index += 1;
        } else {
            // Must be set before DrawRuby, which takes the extent of the base from the cursor.
            c.rubyBaseEndX = RubyEnd(c, style);
            int next = sink.DrawRuby(c, c.index);
            c.index = std::clamp(next, c.index + 1, len);
            c.inRuby = 0;
        }
        return Mark::Ran;
    }
    // The other styles take a forced break right after the character before it. Here both marks
    // are passed before stopping, so the next call goes on behind them; a page mark does not move
    // the pen.
    if (style == TypingStyle::FullScreenColumns) {
        if (sjis::MarkAt(text, len, c.index, sjis::kPageBreakMark)) {
            c.index = std::min(c.index + 2, len);
            *stop = TypeStop::PageMark;
            return Mark::Stop;
        }
        if (sjis::MarkAt(text, len, c.index, sjis::kLineBreakMark)) {
            NewColumn(c);
            c.index = std::min(c.index + 2, len);
            *stop = TypeStop::FrameEnd;
            return Mark::Stop;
        }
    }
    return Mark::None;
}

bool HangsAt(const char* text, int len, int i) {
    return sjis::IsLineStartForbiddenCode(sjis::CodeAt(text, len, i));
}

void AfterBottomWindowCharacter(const char* text, int len, TypingCursor& c, TypingSink& sink) {
    if (sjis::MarkAt(text, len, c.index, sjis::kIconMark))
        TypeIcon(text, len, c, sink, kIconOffsetX, 0, false, kIconAdvance);
    if (sjis::MarkAt(text, len, c.index, sjis::kLineBreakMark)) {
        NewLine(c);
        c.index = std::min(c.index + 2, len);
    }
    // 23 double-byte characters fill the line exactly, but an icon after the 22nd brings the count
    // to 48, hence the test for at least 46.
    if (c.lineBytes >= kLineFullBytes) {
        if (HangsAt(text, len, c.index)) {
            sink.DrawChar(c.penX, c.penY, text + c.index);  // hung on the full line, no advance
            c.index = std::min(c.index + 2, len);
        }
        NewLine(c);
    }
}

void AfterColumnCharacter(const char* text, int len, TypingCursor& c, TypingSink& sink, int bytes) {
    // After a single-byte character neither an icon mark nor a hung character is looked for.
    if (bytes == 1) {
        if (c.lineBytes >= kColumnFullBytes) NewColumn(c);
        return;
    }
    if (sjis::MarkAt(text, len, c.index, sjis::kIconMark))
        TypeIcon(text, len, c, sink, kColumnIconDX, kColumnIconDY, true, kColumnIconAdvance);
    if (c.lineBytes < kColumnFullBytes) return;
    if (HangsAt(text, len, c.index)) {
        // Hung at the foot of the full column.
        int advance = sink.DrawChar(c.penX, c.penY, text + c.index);
        c.index = std::min(c.index + 2, len);
        // At the end of the text the full-screen typer itself steps one column left. Turning here
        // as well would go from x 680 to 596 and leave an empty column.
        if (c.index >= len) {
            c.penY = static_cast<int16_t>(c.penY + advance);
            c.lineBytes = 0;
        } else {
            NewColumn(c);
        }
        return;
    }
    // A column that ends with the text begins no new one: the next message
    // moves to its own column.
    if (c.index >= len) {
        c.lineBytes = 0;
    } else {
        NewColumn(c);
    }
}

void AfterLetterboxCharacter(const char* text, int len, TypingCursor& c, TypingSink& sink) {
    if (sjis::MarkAt(text, len, c.index, sjis::kIconMark))
        TypeIcon(text, len, c, sink, kIconOffsetX, 0, false, kIconAdvance);
    if (sjis::MarkAt(text, len, c.index, sjis::kLineBreakMark)) {
        c.index = std::min(c.index + 2, len);
        // The break is counted before centring, so that only the bytes behind it are measured.
        c.counted += 2;
        c.lineBytes = 0;
        c.penY = static_cast<int16_t>(c.penY + kLetterboxBreakStep);
        c.penX = static_cast<int16_t>(LetterboxCentredX(len, c.counted));
    }
    if (c.lineBytes >= kLetterboxFullBytes) {
        if (HangsAt(text, len, c.index)) {
            sink.DrawChar(c.penX, c.penY, text + c.index);
            c.index = std::min(c.index + 2, len);
            c.counted += 2;
        }
        c.penY = static_cast<int16_t>(c.penY + kLetterboxWrapStep);
        c.penX = kLetterboxWrapX;
        c.lineBytes = 0;
    }
}

}  // namespace

bool RunMarksAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style,
                      TypeStop* stop) {
    for (;;) {
        Mark m = RunOneMark(text, len, cursor, sink, style, stop);
        if (m == Mark::Stop) return false;
        if (m == Mark::None) return true;
    }
}

// Does nothing at the end of the text, which is reached when marks were the last thing in it. The
// pen moves before the style's handler runs, so an icon lands behind the character just drawn.
void TypeCharacterAtCursor(const char* text, int len, TypingCursor& c, TypingSink& sink, TypingStyle style) {
    if (c.index >= len) return;
    const int bytes = sjis::IsLead(text[c.index]) ? 2 : 1;
    const int advance = sink.DrawChar(c.penX, c.penY, text + c.index);
    if (style == TypingStyle::FullScreenColumns) {
        c.penY = static_cast<int16_t>(c.penY + advance);
    } else {
        c.penX = static_cast<int16_t>(c.penX + advance);
    }
    Advance(c, len, bytes);
    c.counted += bytes;
    switch (style) {
    case TypingStyle::BottomWindow: AfterBottomWindowCharacter(text, len, c, sink); break;
    case TypingStyle::FullScreenColumns: AfterColumnCharacter(text, len, c, sink, bytes); break;
    case TypingStyle::Letterbox: AfterLetterboxCharacter(text, len, c, sink); break;
    }
}

TypeStop TypeRestStyled(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style) {
    while (cursor.index < len) {
        TypeStop stop = TypeStop::End;
        Mark m = RunOneMark(text, len, cursor, sink, style, &stop);
        if (m == Mark::Stop) return stop;
        if (m == Mark::Ran) continue;
        TypeCharacterAtCursor(text, len, cursor, sink, style);
    }
    return TypeStop::End;
}

// An icon following the character is drawn in the same step. End does not tell a typed character
// from a finished text, so callers compare the index with len.
TypeStop TypeOneStyled(const char* text, int len, TypingCursor& cursor, TypingSink& sink, TypingStyle style) {
    TypeStop stop = TypeStop::End;
    if (!RunMarksAtCursor(text, len, cursor, sink, style, &stop)) return stop;
    TypeCharacterAtCursor(text, len, cursor, sink, style);
    return TypeStop::End;
}

bool RunMarksAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink) {
    TypeStop stop = TypeStop::End;
    return RunMarksAtCursor(text, len, cursor, sink, TypingStyle::BottomWindow, &stop);
}

void TypeCharacterAtCursor(const char* text, int len, TypingCursor& c, TypingSink& sink) {
    TypeCharacterAtCursor(text, len, c, sink, TypingStyle::BottomWindow);
}

bool TypeRest(const char* text, int len, TypingCursor& cursor, TypingSink& sink, bool stopOnPause) {
    while (cursor.index < len) {
        TypeStop stop = TypeRestStyled(text, len, cursor, sink, TypingStyle::BottomWindow);
        if (stop == TypeStop::End) return true;
        // In this style only a voice pause stops the inner loop. The cursor is already past the
        // command, so going round again resumes behind it.
        if (stopOnPause) return false;
    }
    return true;
}

bool TypeOne(const char* text, int len, TypingCursor& cursor, TypingSink& sink) {
    return TypeOneStyled(text, len, cursor, sink, TypingStyle::BottomWindow) == TypeStop::End;
}

// With 100 bytes and a break at byte 60 the pen starts at x 400 - 30 * 11 = 70, y 518; 40 bytes
// give x 400 - 20 * 11 = 180, y 530.
void LetterboxStart(const char* text, int len, int* x, int* y) {
    if (len > kLetterboxFullBytes) {
        int b = 0;
        while (b < len && !sjis::MarkAt(text, len, b, sjis::kLineBreakMark)) b += 2;
        *y = kLetterboxTwoLineY;
        *x = kLetterboxCentreX - (b / 2) * kLetterboxHalfCell;
    } else {
        *y = kLetterboxOneLineY;
        *x = kLetterboxCentreX - (len / 2) * kLetterboxHalfCell;
    }
}

TypingCursor LetterboxCursor(const char* text, int len) {
    int x = 0;
    int y = 0;
    LetterboxStart(text, len, &x, &y);
    TypingCursor c;
    c.penX = static_cast<int16_t>(x);
    c.penY = static_cast<int16_t>(y);
    return c;
}

// With 62 of 100 bytes counted, (38 + 1) >> 1 is 19 and x is 400 - 209 = 191.
int LetterboxCentredX(int len, int counted) {
    return kLetterboxCentreX - ((len - counted + 1) >> 1) * kLetterboxHalfCell;
}

// A base from 52 to 100 with a 4-byte reading gives 52 + 24 - 12 = 64. A reading wider than its
// base starts left of it: 12 bytes give 40.
bool RubyReadingX(int baseX, int baseEndX, int n, int* x) {
    if (baseEndX < baseX) return false;
    *x = baseX + ((baseEndX - baseX) >> 1) - (n / 2) * 6;
    return true;
}

// In the 7-byte text <AB<cd> the second sign is at 3, so the reading is [4, 6) and the result 7.
int RubyReadingSpan(const char* text, int len, int index, int* start, int* end) {
    *start = std::min(index + 1, len);
    *end = sjis::FindByte(text, len, *start, '>');
    return std::min(*end + 1, len);
}
