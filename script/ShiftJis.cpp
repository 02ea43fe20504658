/*
 * Searches, copies and compares Shift-JIS text by whole characters, with the lead-byte test
 * deciding whether a step is one or two bytes. Starting positions must therefore lie on a
 * character boundary.
 */
#include "script/ShiftJis.h"

#include <algorithm>
#include <iterator>

namespace sjis {

namespace {
constexpr uint16_t kLineStartForbidden[27] = {
    0x8141, 0x8142, 0x8149, 0x816A, 0x8176, 0x8178, 0x8199, 0x81F4, 0x8148,  // punctuation and symbols
    0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82E1, 0x82E3, 0x82E5, 0x82C1,  // small hiragana
    0x8340, 0x8342, 0x8344, 0x8346, 0x8348, 0x8383, 0x8385, 0x8387, 0x8362,  // small katakana
};

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool IsLineStartForbiddenCode(uint16_t code) {
    return std::find(std::begin(kLineStartForbidden), std::end(kLineStartForbidden), code) !=
           std::end(kLineStartForbidden);
}

// Stepping by characters keeps a second byte from matching: in 0x83 0x5C, a search for 0x5C finds
// nothing.
int FindByte(const char* text, int len, int from, char wanted) {
    int i = std::max(from, 0);
    while (i < len) {
        if (text[i] == wanted) return i;
        i += CharBytesAt(text, len, i);
    }
    return len;
}

int CopyBounded(char* dst, int cap, const char* text, int from, int to) {
    int n = 0;
    int i = std::max(from, 0);
    while (i < to) {
        int step = IsLead(text[i]) ? 2 : 1;
        if (i + step > to) step = to - i;  // a lead byte cut off by the end of the range
        // Keeps one byte for the terminator. With cap 4 and two double-byte characters, the first
        // is copied and the second dropped, since 2 + 2 exceeds 3.
        if (n + step > cap - 1) break;
        for (int k = 0; k < step; ++k) dst[n++] = text[i + k];
        i += step;
    }
    dst[n] = '\0';
    return n;
}

int BoundedLength(const char* text, int max) {
    int n = 0;
    while (n < max && text[n] != '\0') ++n;
    return n;
}

bool EqualNoCase(const char* a, const char* b) {
    while (*a != '\0' && *b != '\0') {
        if (IsLead(*a)) {
            if (a[0] != b[0] || a[1] != b[1]) return false;
            // Both strings end after this lone lead byte; stepping by two would pass their
            // terminators.
            if (a[1] == '\0') return true;
            a += 2;
            b += 2;
            continue;
        }
        if (LowerAscii(*a) != LowerAscii(*b)) return false;
        ++a;
        ++b;
    }
    // True only when both strings ended together, so a prefix does not match.
    return *a == *b;
}

}  // namespace sjis
