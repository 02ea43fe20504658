/*
 * Computes a line's quake offset at the clock time of the call.
 */
#include "graphics/QuakeOffset.h"
#include "platform/Clock.h"
#include "script/SceneEngine.h"

int16_t SceneEngine::QuakeOffset(int line) { return ComputeQuakeOffset(*this, line, platform::TimeGetTime()); }
