/*
 * Computes cosines and distances in 16.16 fixed point, truncated toward zero.
 */
#include "tests/graphics/transitions/TransitionTestUtil.h"

#include <cmath>

namespace ttest {

int32_t Cos16(int64_t k) {
    // Brings negative k into 0..511: -128 becomes 384.
    k = ((k % 512) + 512) % 512;
    return static_cast<int32_t>(std::cos(static_cast<double>(k) * 3.14159265358979323846 / 256.0) * 65536.0);
}

int32_t Dist16(int64_t r, int64_t c) {
    return static_cast<int32_t>(std::sqrt(static_cast<double>(r * r + c * c)) * 65536.0);
}

}  // namespace ttest
