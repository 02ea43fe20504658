#pragma once
// The light-orb field of the epilogue's staff roll: three sets of small
// glowing pictures drift up and to the left across the screen, the two
// larger sizes swaying from side to side; an orb that leaves at the top or
// the left comes back from below the bottom edge. The epilogue scatters the
// field once and moves and draws it every frame of its orb fade-in, scroll,
// hold and final fade, with its own tick time and opacity.
//
// Random values are r = the process generator's next value times the
// millisecond clock, as unsigned 32 bits; every value takes a fresh pair.

#include <cstdint>

class Image;

// The six parallel arrays of one set.
template <int N>
struct OrbSet {
    static constexpr int kLength = N;
    int32_t x[N] = {};
    int32_t y[N] = {};
    int32_t dx[N] = {};  // subtracted from x at each movement step
    int32_t dy[N] = {};  // subtracted from y at each movement step
    int32_t amplitude[N] = {};
    int32_t angle[N] = {};  // degrees; starts at 0 and keeps counting across a respawn
};

class OrbField {
public:
    // The three sets: 8x8 orbs from slot 5, 16x16 from slot 6 and 24x24
    // from slot 7; of each only the first drawn orbs move and are drawn.
    static constexpr int kSetCount = 3;
    static constexpr int kDrawnA = 64;
    static constexpr int kDrawnB = 32;
    static constexpr int kDrawnC = 32;
    // A movement step is due when more than this has passed since the last.
    static constexpr uint32_t kStepMs = 33;

    // Places every entry of the three sets (the undrawn ones too).
    void Init();
    // One movement step when it is due (tickTime := now after it), then the
    // drawn orbs into the target at the level (0 draws nothing, 255 the
    // pictures' own alpha). Always true.
    bool UpdateAndDraw(Image* target, uint32_t& tickTime, uint16_t level);

    // Where orb i of a set is drawn: x for set A; for B and C the sway
    // sin(angle) x amplitude + x, truncated toward zero.
    int DrawX(int set, int i) const;

    OrbSet<84> a;
    OrbSet<64> b;
    OrbSet<34> c;
};
