/*
 * Lays out message text by moving a cursor through it and handing the drawing to a sink. Marks at
 * the cursor run first, then one character is drawn, then the icon, break and full-line rules that
 * follow it are applied. TypeOne does one such step and TypeRest repeats them to the end. All
 * state between calls is in the cursor, so typing can resume where it stopped.
 */
#include "script/TypingLayout.h"

#include "script/ShiftJis.h"

#include <algorithm>

namespace {

void NewLine(TypingCursor& c) {
    c.penY = static_cast<int16_t>(c.penY + kLineHeight);
    c.penX = kPenStartX;
    c.lineBytes = 0;
    c.lineCount = static_cast<uint8_t>(c.lineCount + 1);
}

// The index stops at the text's end, but lineBytes still grows by the full count.
void Advance(TypingCursor& c, int len, int bytes) {
    c.index = std::min(c.index + bytes, len);
    c.lineBytes = static_cast<uint8_t>(c.lineBytes + bytes);
}

// One mark at the cursor; returns 0 when there is none, 1 when one ran,
// -1 when it entered the voice pause.
int RunOneMark(const char* text, int len, TypingCursor& c, TypingSink& sink) {
    if (c.index >= len) return 0;
    char b = text[c.index];
    if (b == '#') {
        bool paused = false;
        int next = sink.RunCommand(c.index, &paused);
        // At least one byte is always consumed, so a sink that returns the same index cannot stall
        // the loop.
        c.index = std::clamp(next, c.index + 1, len);
        return paused ? -1 : 1;
    }
    if (b == '<') {
        // In <AB<ab> the first mark records where the base AB starts, and the second ends the base
        // and draws the reading ab.
        if (!c.inRuby) {
            c.rubyBaseX = c.penX;
            c.rubyY = static_cast<int16_t>(c.penY - kRubyRise);
            c.inRuby = 1;
            c.index += 1;
        } else {
            c.rubyBaseEndX = c.penX;
            int next = sink.DrawRuby(c, c.index);
            c.index = std::clamp(next, c.index + 1, len);
            c.inRuby = 0;
        }
        return 1;
    }
    return 0;
}

}  // namespace

bool RunMarksAtCursor(const char* text, int len, TypingCursor& cursor, TypingSink& sink) {
    for (;;) {
        int r = RunOneMark(text, len, cursor, sink);
        if (r < 0) return false;
        if (r == 0) return true;
    }
}

void TypeCharacterAtCursor(const char* text, int len, TypingCursor& c, TypingSink& sink) {
    if (c.index >= len) return;
    int bytes = sjis::IsLead(text[c.index]) ? 2 : 1;
    int advance = sink.DrawChar(c.penX, c.penY, text + c.index);
    c.penX = static_cast<int16_t>(c.penX + advance);
    Advance(c, len, bytes);

    // The order matters: the icon's four bytes count towards the line, and a forced break resets
    // the count, so the full-line test below does not break again.
    if (sjis::MarkAt(text, len, c.index, sjis::kIconMark)) {
        Advance(c, len, 2);
        int cell = -1;
        if (c.index + 1 < len) {
            char d1 = text[c.index];
            char d2 = text[c.index + 1];
            if (d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9') cell = 10 * (d1 - '0') + (d2 - '0');
        }
        // Two digits name the cell; anything else draws no icon.
        if (cell >= 0) sink.DrawIcon(cell, c.penX + kIconOffsetX, c.penY);
        c.penX = static_cast<int16_t>(c.penX + kIconAdvance);
        Advance(c, len, 2);
    }
    if (sjis::MarkAt(text, len, c.index, sjis::kLineBreakMark)) {
        NewLine(c);
        c.index = std::min(c.index + 2, len);
    }
    // 23 double-byte characters reach 46. An icon can carry the count past it, hence the
    // comparison with >=.
    if (c.lineBytes >= kLineFullBytes) {
        if (sjis::IsLineStartForbiddenCode(sjis::CodeAt(text, len, c.index))) {
            sink.DrawChar(c.penX, c.penY, text + c.index);  // hung on the full line, no advance
            c.index = std::min(c.index + 2, len);
        }
        NewLine(c);
    }
}

bool TypeRest(const char* text, int len, TypingCursor& cursor, TypingSink& sink, bool stopOnPause) {
    while (cursor.index < len) {
        int r = RunOneMark(text, len, cursor, sink);
        if (r < 0 && stopOnPause) return false;
        // Also taken after a pause that is not to stop the loop.
        if (r != 0) continue;
        TypeCharacterAtCursor(text, len, cursor, sink);
    }
    return true;
}

// At the end of the text it draws nothing and still returns true, so the caller must check the
// index to know it is done.
bool TypeOne(const char* text, int len, TypingCursor& cursor, TypingSink& sink) {
    if (!RunMarksAtCursor(text, len, cursor, sink)) return false;
    TypeCharacterAtCursor(text, len, cursor, sink);
    return true;
}

// Centres the reading at 6 pixels per byte pair: base 52 to 100 with n = 6 gives 52 + 24 - 18 =
// 58. When it returns false, *x is left unset.
bool RubyReadingX(int baseX, int baseEndX, int n, int* x) {
    if (baseEndX < baseX) return false;
    *x = baseX + ((baseEndX - baseX) >> 1) - (n / 2) * 6;
    return true;
}

// For <AB<ab> with index 3, start is 4, end is 6 and the result is 7.
int RubyReadingSpan(const char* text, int len, int index, int* start, int* end) {
    *start = std::min(index + 1, len);
    *end = sjis::FindByte(text, len, *start, '>');
    return std::min(*end + 1, len);
}
