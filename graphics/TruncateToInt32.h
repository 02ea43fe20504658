#pragma once
// The double-to-integer conversion of the picture geometry: truncation
// toward zero, limited to the int32 range, a NaN giving 0 (a plain cast of
// such a value is undefined).

#include <cstdint>
#include <limits>

inline int32_t TruncateToInt32(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}
