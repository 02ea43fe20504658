#pragma once
// The picture sequence's panel table and step numbers, shared with the tests.

#include <cstdint>

namespace picture_sequence {

// The step the skip inputs jump to; it ends the sequence.
inline constexpr uint8_t kEndStep = 74;
inline constexpr int kPanelCount = 8;

struct Box {
    int x, y, w, h;
};

// One framed panel: its pictures and where they are drawn, in back-surface
// coordinates (the pan's source in picture coordinates).
struct Panel {
    uint8_t firstStep;    // its load step; pan, line, opening, hold and to-black follow
    const char* picture;  // panned inside the frame (slot 1)
    const char* overlay;  // the frame laid over it (slot 2)
    const char* line;
    const char* upper;
    const char* lower;
    Box frame;
    int panStartX, panStartY, panEndX, panEndY;
    int lineX, lineY, lineLength, lineRestoreW;  // the line is 6 rows high
    int openX, openW, halfH, edgeY, lowerY;      // the halves open from edgeY up and from lowerY down
};
extern const Panel kPanels[kPanelCount];

// The pan's source position t ms into its 6000 ms: each coordinate moves by
// its distance x t / 6000, truncated.
void PanWindow(const Panel& panel, uint32_t t, int& sx, int& sy);

}  // namespace picture_sequence
