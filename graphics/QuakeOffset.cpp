/*
 * Converts whole degrees to radians for std::sin; 90 gives about 1.
 */
#include "graphics/QuakeOffset.h"

#include <cmath>


double QuakeSine(int64_t degrees) {
    return std::sin(static_cast<double>(degrees) * M_PI * (1.0 / 180.0));
}
