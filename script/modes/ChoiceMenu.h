#pragma once
// The layout of the choice menu and the sparkles of the box under the cursor.

#include <cstdint>

// Boxes 507 x 72 at x 157, 76 pixels apart.
inline constexpr int kChoiceBoxLeft = 157;
inline constexpr int kChoiceBoxWidth = 507;
inline constexpr int kChoiceBoxHeight = 72;
inline constexpr int kChoiceBoxPitch = 76;

// The top of the first box for 1 to 4 choices (210, 170, 140, 118); 0 otherwise.
int ChoiceTopY(int count);
// Where the text of a choice of length bytes starts: centred on x 400 at
// 12 pixels per byte.
int ChoiceTextX(int length);
// The backlog text of a chosen line into a cleared 256-byte row: the
// reference mark and an ideographic space, the text, an ideographic space
// and the reference mark. A text too long for the row is cut between two
// characters so that the closing marks and the terminating zero still fit.
// Returns the bytes written before the zero.
int ComposeChoiceBacklogLine(char* row, const char* text, int length);

// 64 sparkles rising through the box under the cursor, and the timer they
// and the cursor's glide share.
struct ChoiceSparkles {
    struct Sparkle {
        int x = 0;      // offset in the box, 8-489 once reborn
        int y = 0;      // offset in the box, rises to 4, reborn at 54
        int size = 1;   // 1-16 pixels square
        int swing = 0;  // -16 to 15 pixels sideways at the peak of the phase
        int speed = 1;  // 1-3 degrees of phase per step
        int phase = 0;  // 0-179 degrees
    };
    Sparkle sparkles[64];
    uint32_t timer = 0;
};
extern ChoiceSparkles gChoiceSparkles;
