/*
 * Moves and draws three sets of drifting orbs. Init scatters them over the screen; after that each
 * UpdateAndDraw call takes at most one movement step, sends orbs that have left back through
 * Respawn, and draws whether or not a step was due. The positions stay in the OrbSet arrays, while
 * the caller owns the tick time and the opacity. Sway is added only when drawing and never changes
 * the stored x.
 */
#include "sequences/OrbField.h"

#include <cmath>

#include "graphics/Blit.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Random.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The product wraps modulo 2^32; being unsigned, it gives remainders that are never negative.
uint32_t R() { return static_cast<uint32_t>(platform::NextRandom()) * platform::TimeGetTime(); }

// What tells the sets apart.
struct SetTraits {
    int drawn;
    int slot;  // the picture in gImageSlots
    int size;
    int margin;  // an orb this far past the top or left edge is placed anew
    bool sway;
    int initAmplitudeScale;  // (r & 7) x scale when scattered
};

constexpr SetTraits kTraits[OrbField::kSetCount] = {
    {OrbField::kDrawnA, 5, 8, 8, false, 8},
    {OrbField::kDrawnB, 6, 16, 16, true, 13},
    {OrbField::kDrawnC, 7, 24, 32, true, 25},
};

// A set's arrays seen without its length.
struct SetView {
    // The full array length, which Init walks; movement and drawing stop at SetTraits::drawn, for
    // example 64 of 84.
    int length;
    int32_t* x;
    int32_t* y;
    int32_t* dx;
    int32_t* dy;
    int32_t* amplitude;
    int32_t* angle;
};

template <int N>
SetView View(OrbSet<N>& s) {
    return {N, s.x, s.y, s.dx, s.dy, s.amplitude, s.angle};
}

// An orb placed anew below the bottom edge, between x 200 and 999.
void Respawn(int set, SetView& v, int i) {
    // Orbs drift left as they rise, so one starting beyond the right edge can still come into
    // view: from x 999, y 600 with both speeds 2 it is at x 799, y 400 after 100 steps.
    v.x[i] = static_cast<int32_t>(R() % 800 + 200);
    v.y[i] = static_cast<int32_t>(R() % 50 + 600);
    v.dx[i] = static_cast<int32_t>((R() & 1) + 1);
    switch (set) {
        case 0:
            v.dy[i] = static_cast<int32_t>((R() & 1) + 1);
            v.amplitude[i] = static_cast<int32_t>(R() & 3);
            break;
        case 1:
            v.dy[i] = static_cast<int32_t>((R() & 1) + 2);
            v.amplitude[i] = static_cast<int32_t>((R() & 3) + 4);
            break;
        default:
            v.dy[i] = static_cast<int32_t>(R() % 3 + 2);
            v.amplitude[i] = static_cast<int32_t>((R() & 7) + 8);
            break;
    }
}

}  // namespace

void OrbField::Init() {
    SetView views[kSetCount] = {View(a), View(b), View(c)};
    for (int set = 0; set < kSetCount; ++set) {
        SetView& v = views[set];
        for (int i = 0; i < v.length; ++i) {
            v.x[i] = static_cast<int32_t>(R() % 800);
            v.y[i] = static_cast<int32_t>(R() % 600);
            v.dx[i] = static_cast<int32_t>((R() & 1) + 1);
            v.dy[i] = static_cast<int32_t>(R() % 3 + 2);
            v.amplitude[i] = static_cast<int32_t>((R() & 7) * static_cast<uint32_t>(kTraits[set].initAmplitudeScale));
        }
    }
}

// With x 100 and amplitude 8, angle 90 gives 108 and angle 270 gives 92. The angle may grow past
// 360 because the sine repeats.
template <int N>
int SwayX(const OrbSet<N>& s, int i) {
    return static_cast<int>(std::sin(s.angle[i] * kPi * (1.0 / 180)) * s.amplitude[i] + s.x[i]);
}

int OrbField::DrawX(int set, int i) const {
    if (set == 0) return a.x[i];
    return set == 1 ? SwayX(b, i) : SwayX(c, i);
}

bool OrbField::UpdateAndDraw(Image* target, uint32_t& tickTime, uint16_t level) {
    SetView views[kSetCount] = {View(a), View(b), View(c)};
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction keeps the interval right when the millisecond clock wraps. A late frame
    // still gets one step, with no catching up.
    if (now - tickTime > kStepMs) {
        for (int set = 0; set < kSetCount; ++set) {
            SetView& v = views[set];
            const int m = kTraits[set].margin;
            for (int i = 0; i < kTraits[set].drawn; ++i) {
                v.x[i] -= v.dx[i];
                v.y[i] -= v.dy[i];
                v.angle[i] += 1;
                // Tests the stored x, without sway: in set B an orb at -16 stays and one at -17 is
                // placed anew.
                if (v.x[i] < -m || v.y[i] < -m) Respawn(set, v, i);
            }
        }
        tickTime = platform::TimeGetTime();
    }
    for (int set = 0; set < kSetCount; ++set) {
        const SetTraits& t = kTraits[set];
        Image* picture = gImageSlots[t.slot];
        for (int i = 0; i < t.drawn; ++i)
            BlitAlphaFade(target, DrawX(set, i), views[set].y[i], picture, 0, 0, t.size, t.size, level);
    }
    return true;
}
