#pragma once
// Screen quake offsets. The quake fields live in SceneEngine; the arithmetic
// is written once here over any record with those fields, so that
// SceneEngine::QuakeOffset and the tests share it.

#include <cstdint>

// The sine of a whole number of degrees, as the quake computes it.
double QuakeSine(int64_t degrees);

// The offset in pixels for screen row `line` at clock `now`. Updates the
// record's quakeActive, quakeStartTime and quakePhase as the quake runs.
//
// Modes 6 and 7 (raster waves): the amplitude swells along half a sine over
// the first period and stays full after it; the wave's phase moves 4 degrees
// for every call with line 0. Mode 10: always 0. Every other mode: one sine
// swing per period; at the end of a period a repeating quake starts the next
// one (modes 2-5 switching diagonals 1 <-> 2), any other quake ends. A quake
// of these modes with a period of 0 ends at once.
template <class Fields>
int16_t ComputeQuakeOffset(Fields& f, int line, uint32_t now) {
    uint32_t elapsed = now - f.quakeStartTime;
    uint32_t period = static_cast<uint32_t>(f.quakePeriod);
    if (f.quakeMode == 6 || f.quakeMode == 7) {
        int64_t envelope = f.quakeAmplitude;
        if (elapsed < period) {
            uint64_t k = static_cast<uint64_t>(elapsed) * 180u / period;
            envelope = static_cast<int64_t>(QuakeSine(static_cast<int64_t>(k)) * f.quakeAmplitude);
        }
        // Worked out in 64 bits: a phase the fields hold may be any number.
        if (line == 0) f.quakePhase = static_cast<int32_t>((int64_t{f.quakePhase} + 4) % 360);
        return static_cast<int16_t>(
            static_cast<int64_t>(QuakeSine(static_cast<int64_t>(f.quakePhase) + line) * static_cast<double>(envelope)));
    }
    if (f.quakeMode == 10) return 0;
    if (period == 0) {
        f.quakeActive = 0;
        return 0;
    }
    uint64_t e = static_cast<uint64_t>(elapsed) * 360u / period;
    if (e >= 360) {
        if (f.quakeRepeat == 0) {
            f.quakeActive = 0;
            return 0;
        }
        f.quakeStartTime = now;
        if (f.quakeMode >= 2 && f.quakeMode <= 5) f.quakePhase = f.quakePhase >= 2 ? 1 : f.quakePhase + 1;
        e = 0;
    }
    return static_cast<int16_t>(static_cast<int64_t>(QuakeSine(static_cast<int64_t>(e)) * f.quakeAmplitude));
}
