#pragma once
// The inline commands of a message text: a number sign, a letter, operands
// and a closing number sign. Parsing is separate from running so that the
// layout and the bounds can be checked without any picture or sound.
//
//   #b(c)name#                       sound effect once on script channel c
//   #f(s)[n]#                        draw argument of character slot s := n
//   #p(s)[file]x:(s)[file]x...#      replace the character pictures (1-3)
//   #sn#                             font size n
//   #v(d)name#                       inline voice (pauses the typing)
//
// A number in parentheses is one digit and the opening parenthesis may be
// left out. Names, numbers and file names are copied into 128-byte buffers;
// a longer one is cut at a character boundary. An unclosed command ends at
// the end of the text.

#include <cstdint>

enum class TextCommandKind : uint8_t { Sound, Frame, Place, Size, Voice, Other };

inline constexpr int kTextCommandNameBytes = 128;
inline constexpr int kPlaceEntryMax = 3;

struct PlaceEntry {
    int slot = -1;  // -1 when the slot byte is not a digit
    char file[kTextCommandNameBytes] = {};
    int32_t x = 0;
};

struct TextCommand {
    TextCommandKind kind = TextCommandKind::Other;
    int digit = -1;                          // channel, slot or the voice's unused digit; -1 if not a digit
    char name[kTextCommandNameBytes] = {};   // sound or voice name, as written
    int32_t number = 0;                      // frame number or font size
    PlaceEntry entries[kPlaceEntryMax];
    int entryCount = 0;
    int next = 0;                            // index just past the closing number sign
};

// Parses the command whose number sign is at `index` of a text of `len`
// bytes. `next` is always greater than `index` and at most len.
TextCommand ParseTextCommand(const char* text, int len, int index);

// Decimal conversion of a bounded copy: optional spaces and sign, then
// digits; stops at the first other byte; clamps to the int32 range.
int32_t ParseDecimal(const char* text, int len, int from, int to);
