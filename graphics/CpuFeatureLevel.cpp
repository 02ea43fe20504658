#include "graphics/CpuFeatureLevel.h"

#include "platform/CpuId.h"

namespace {
int gCpuFeatureLevel = 0;

int ProbeLevel() {
    platform::CpuIdResult r;
    // Without an identification instruction (or without leaf 1) the level is 1.
    if (!platform::CpuId(0, 0, r)) return 1;
    if (!platform::CpuId(1, 0, r)) return 1;
    if ((r.edx & 0x800000u) == 0) return 2;
    return (r.edx & 0x8000u) ? 4 : 3;
}
}  // namespace

int CpuFeatureLevel() {
    if (gCpuFeatureLevel == 0) gCpuFeatureLevel = ProbeLevel();
    return gCpuFeatureLevel;
}

void SetCpuFeatureLevel(int level) { gCpuFeatureLevel = level; }
