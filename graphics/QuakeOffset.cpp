#include "graphics/QuakeOffset.h"

#include <cmath>

#include "platform/Clock.h"
#include "script/SceneEngine.h"

double QuakeSine(int64_t degrees) {
    return std::sin(static_cast<double>(degrees) * M_PI * (1.0 / 180.0));
}

int16_t SceneEngine::QuakeOffset(int line) { return ComputeQuakeOffset(*this, line, platform::TimeGetTime()); }
