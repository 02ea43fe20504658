#pragma once
// Shift-JIS character rules and the marks of the message markup. Texts are
// byte strings of at most 255 bytes; a byte of 0x80 or more starts a
// double-byte character. The bounded helpers take the text's length and never
// read a byte at or past it.

#include <cstdint>

namespace sjis {

// Double-byte marks, first byte high.
inline constexpr uint16_t kSpeakerMark = 0x8194;    // full-width number sign
inline constexpr uint16_t kLineBreakMark = 0x8190;  // full-width dollar sign
inline constexpr uint16_t kIconMark = 0x81E7;       // integral sign, then two digits
inline constexpr uint16_t kPageBreakMark = 0x81AB;  // downwards arrow

inline bool IsLead(char c) { return static_cast<uint8_t>(c) >= 0x80; }

// The 16-bit code of the two bytes at i, or 0 when fewer than two bytes of
// the text remain there.
inline uint16_t CodeAt(const char* text, int len, int i) {
    if (i < 0 || i + 1 >= len) return 0;
    return static_cast<uint16_t>((static_cast<uint8_t>(text[i]) << 8) | static_cast<uint8_t>(text[i + 1]));
}

inline bool MarkAt(const char* text, int len, int i, uint16_t mark) { return CodeAt(text, len, i) == mark; }

// True for the 27 characters that may not begin a line (commas, stops,
// closing brackets, small kana and a few symbols).
bool IsLineStartForbiddenCode(uint16_t code);

// Bytes of the character at i: 2 for a lead byte, 1 otherwise, never more
// than what remains of the text.
inline int CharBytesAt(const char* text, int len, int i) {
    if (i >= len) return 0;
    return (IsLead(text[i]) && i + 1 < len) ? 2 : 1;
}

// Index of the first byte equal to `wanted` at or after `from`, stepping over
// double-byte characters whole; len when there is none.
int FindByte(const char* text, int len, int from, char wanted);

// Copies text[from, to) into dst (capacity cap bytes, cap >= 1), at most
// cap - 1 bytes, never splitting a double-byte character, and terminates it.
// Returns the number of bytes copied.
int CopyBounded(char* dst, int cap, const char* text, int from, int to);

// Length of a NUL-terminated string, at most max bytes.
int BoundedLength(const char* text, int max);

// Case-insensitive comparison of two NUL-terminated Shift-JIS strings
// (single-byte letters only; double-byte characters compared exactly).
bool EqualNoCase(const char* a, const char* b);

}  // namespace sjis
