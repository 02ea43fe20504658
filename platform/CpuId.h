#pragma once
// Processor identification. On x86 it executes the identification
// instruction; on other processors it reports no leaves at all.

#include <cstdint>

namespace platform {

struct CpuIdResult {
    uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

// False when the processor has no identification instruction or the leaf is
// above the highest supported one (the result is then all zero).
bool CpuId(uint32_t leaf, uint32_t subleaf, CpuIdResult& out);

// Feature summary used to pick pixel kernels at run time.
struct CpuFeatures {
    bool mmx = false;
    bool sse = false;
    bool sse2 = false;
    bool avx2 = false;  // includes the OS saving the YMM state
};

const CpuFeatures& GetCpuFeatures();

}  // namespace platform
