#pragma once
// Arithmetic shared by the sprite, character and icon slots: exact sines of
// whole degrees, the half-wave table, truncation and packed blend weights.

#include <cmath>
#include <cstdint>

#include "graphics/Trig.h"

namespace slotmath {

// The sine of a whole number of degrees. The angle is reduced modulo 360
// first, so large angles keep their precision (270 gives -1).
inline double Sine(int64_t degrees) {
    const long double pi = 3.141592653589793238462643383279502884L;
    int64_t r = degrees % 360;
    if (r < 0) r += 360;
    // The quarter turns are exact, so a wave that ends on 90 degrees reaches
    // its peak and one that ends on 270 its negative peak.
    if (r == 0 || r == 180) return 0.0;
    if (r == 90) return 1.0;
    if (r == 270) return -1.0;
    return static_cast<double>(std::sin(static_cast<long double>(r) * pi / 180.0L));
}
inline double Cosine(int64_t degrees) { return Sine(degrees + 90); }

// The half-wave table: |sine| of (n mod 180) degrees; n is kept inside the
// table's int range first.
inline double HalfSine(int64_t n) { return LookupSin(static_cast<int>(n % 180)); }

// Truncation toward zero of a product, held inside the 64-bit range.
inline int64_t Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 9.0e18) return INT64_C(9000000000000000000);
    if (v <= -9.0e18) return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(v);
}

// A blend weight in every channel (0x00WWWWWW), held to 0-255.
inline uint32_t Weights(int64_t w) {
    const uint32_t c = w < 0 ? 0u : w > 255 ? 255u : static_cast<uint32_t>(w);
    return c * 0x010101u;
}

// min(span x t / divisor, span) in 64 bits; a divisor of 0 or below (a
// duration of 0 or -1) counts as a finished curve.
inline int64_t CurveProgress(int64_t span, uint32_t t, int64_t divisor) {
    if (divisor <= 0) return span;
    const int64_t p = span * static_cast<int64_t>(t) / divisor;
    return span >= 0 ? (p < span ? p : span) : (p > span ? p : span);
}

}  // namespace slotmath
