/*
 * Queries the processor's identification leaves and reduces them to a feature summary, detected
 * once on first use; off x86 the query fails and the flags stay false.
 */
#include "platform/CpuId.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

bool CpuId(uint32_t leaf, uint32_t subleaf, CpuIdResult& out) {
    out = CpuIdResult{};
#if defined(__x86_64__) || defined(__i386__)
    unsigned a, b, c, d;
    if (!__get_cpuid_count(leaf, subleaf, &a, &b, &c, &d)) return false;
    out.eax = a;
    out.ebx = b;
    out.ecx = c;
    out.edx = d;
    return true;
#else
    (void)leaf;
    (void)subleaf;
    return false;
#endif
}

namespace {
CpuFeatures DetectFeatures() {
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    CpuIdResult r;
    if (CpuId(1, 0, r)) {
        f.mmx = (r.edx >> 23) & 1;
        f.sse = (r.edx >> 25) & 1;
        f.sse2 = (r.edx >> 26) & 1;
        bool osxsave = (r.ecx >> 27) & 1;
        bool avx = (r.ecx >> 28) & 1;
        bool ymmSaved = false;
        // xgetbv faults unless the OS has enabled it, which osxsave reports, so this test must
        // come first.
        if (osxsave && avx) {
            unsigned lo, hi;
            __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
            // Bits 1 and 2 stand for the XMM and YMM state, and both are needed: 7 passes, 3 does
            // not.
            ymmSaved = (lo & 6) == 6;
        }
        CpuIdResult r7;
        if (ymmSaved && CpuId(7, 0, r7)) f.avx2 = (r7.ebx >> 5) & 1;
    }
#endif
    return f;
}
}  // namespace

const CpuFeatures& GetCpuFeatures() {
    static const CpuFeatures features = DetectFeatures();
    return features;
}

}  // namespace platform
