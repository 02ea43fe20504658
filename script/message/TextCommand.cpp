/*
 * Turns one inline command of a message text into a TextCommand value and changes nothing else.
 * ParseTextCommand first looks for the closing number sign, which bounds every operand read after
 * it, and then lets the letter decide which operands to take. ReadDigit moves the caller's index
 * past the digit and its parentheses, so it has to run before the name, frame number or file name
 * that follows is read.
 */
#include "script/message/TextCommand.h"

#include "script/ShiftJis.h"

#include <algorithm>
#include <climits>

namespace {

// Reads "(d)" or "d)" at i: the digit's value (or -1) and the index after it.
int ReadDigit(const char* text, int end, int& i) {
    if (i < end && text[i] == '(') ++i;
    int value = -1;
    if (i < end) {
        char c = text[i];
        if (c >= '0' && c <= '9') value = c - '0';
        // A byte that is no digit is still consumed, and a double-byte character as a whole, so
        // the operand after it does not begin on a trail byte.
        if (!sjis::IsLead(c)) {
            ++i;
        } else {
            i = std::min(i + 2, end);
        }
    }
    if (i < end && text[i] == ')') ++i;
    return value;
}

}  // namespace

int32_t ParseDecimal(const char* text, int len, int from, int to) {
    char scratch[kTextCommandNameBytes];
    int n = sjis::CopyBounded(scratch, sizeof scratch, text, from, std::min(to, len));
    int i = 0;
    while (i < n && (scratch[i] == ' ' || scratch[i] == '\t')) ++i;
    bool negative = false;
    if (i < n && (scratch[i] == '+' || scratch[i] == '-')) negative = scratch[i++] == '-';
    int64_t value = 0;
    while (i < n && scratch[i] >= '0' && scratch[i] <= '9') {
        value = value * 10 + (scratch[i++] - '0');
        // Stops growing at 2147483648, one above INT32_MAX: a long run of digits cannot overflow
        // the 64-bit value, yet -2147483648 stays reachable. Without a minus sign the final clamp
        // gives 2147483647.
        if (value > static_cast<int64_t>(INT32_MAX) + 1) value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

TextCommand ParseTextCommand(const char* text, int len, int index) {
    TextCommand cmd;
    const int close = sjis::FindByte(text, len, index + 1, '#');
    cmd.next = std::min(close + 1, len);
    if (index + 1 >= len) {
        cmd.next = len;
        return cmd;
    }
    int i = index + 2;
    switch (text[index + 1]) {
    case 'b':
    case 'v': {
        cmd.kind = text[index + 1] == 'b' ? TextCommandKind::Sound : TextCommandKind::Voice;
        cmd.digit = ReadDigit(text, close, i);
        sjis::CopyBounded(cmd.name, sizeof cmd.name, text, i, close);
        break;
    }
    case 'f': {
        cmd.kind = TextCommandKind::Frame;
        cmd.digit = ReadDigit(text, close, i);
        if (i < close && text[i] == '[') ++i;
        int end = sjis::FindByte(text, close, i, ']');
        cmd.number = ParseDecimal(text, close, i, end);
        break;
    }
    case 'p': {
        cmd.kind = TextCommandKind::Place;
        // For "(1)[a]320:(2)[b]480" the first pass yields slot 1, file a and x 320, and leaves i
        // at the second "(". Entries after the third are dropped, but next already points past
        // them.
        while (i < close && cmd.entryCount < kPlaceEntryMax) {
            PlaceEntry& e = cmd.entries[cmd.entryCount++];
            e.slot = ReadDigit(text, close, i);
            if (i < close && text[i] == '[') ++i;
            int fileEnd = sjis::FindByte(text, close, i, ']');
            sjis::CopyBounded(e.file, sizeof e.file, text, i, fileEnd);
            i = std::min(fileEnd + 1, close);
            int xEnd = sjis::FindByte(text, close, i, ':');
            e.x = ParseDecimal(text, close, i, xEnd);
            i = xEnd + 1;  // past the colon that starts the next entry
        }
        break;
    }
    case 's':
        cmd.kind = TextCommandKind::Size;
        cmd.number = ParseDecimal(text, close, i, close);
        break;
    default:
        // Any other letter: nothing happens and typing goes on two bytes later.
        cmd.kind = TextCommandKind::Other;
        cmd.next = std::min(index + 2, len);
        break;
    }
    return cmd;
}
