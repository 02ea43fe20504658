/*
 * Queries the processor through CPUID during static initialisation and keeps the answers in one
 * constant record, which the processor report later prints together with the system name from
 * uname. Detection goes from the standard leaves to the extended ones and reads a feature group
 * only when the reported maximum covers its leaf. The log writer shares nothing with that record.
 */
#include "app/Diagnostics.h"

#include "platform/Clock.h"
#include "platform/CpuId.h"

#include <cstdio>
#include <cstring>
#include <sys/utsname.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace {

// Writes 12 bytes in vendor order, otherwise 16, and no terminator: the caller adds it.
void CopyRegisters(char* out, const platform::CpuIdResult& r, bool vendorOrder) {
    uint32_t words[4] = {r.eax, r.ebx, r.ecx, r.edx};
    if (vendorOrder) {  // the vendor text is in ebx, edx, ecx
        words[0] = r.ebx;
        words[1] = r.edx;
        words[2] = r.ecx;
        std::memcpy(out, words, 12);
        return;
    }
    std::memcpy(out, words, 16);
}

// Detect is not const, so this record is never measured a second time and its clockMhz stays 0.
const CpuInfo gCpuInfo;

}  // namespace

CpuInfo::CpuInfo() { Detect(); }

void CpuInfo::Detect() {
    // Must be read before leaf 1 overwrites tsc below.
    const bool tscKnownBefore = tsc;
    platform::CpuIdResult r;
    hasCpuId = platform::CpuId(0, 0, r);
    if (!hasCpuId) return;
    maxStandard = r.eax;
    CopyRegisters(vendor, r, true);
    vendor[12] = 0;
    if (maxStandard >= 1 && platform::CpuId(1, 0, r)) {
        // For eax 0x306A9 this gives stepping 9, model 10, family 6, type 0; the extended model
        // and family bits above are not added in.
        stepping = r.eax & 0xF;
        model = (r.eax >> 4) & 0xF;
        family = (r.eax >> 8) & 0xF;
        type = (r.eax >> 12) & 0x3;
        fpu = r.edx & 1;
        tsc = (r.edx >> 4) & 1;
        msr = (r.edx >> 5) & 1;
        cmov = (r.edx >> 15) & 1;
        mmx = (r.edx >> 23) & 1;
        sse = (r.edx >> 25) & 1;
        sse2 = (r.edx >> 26) & 1;
        sse3 = r.ecx & 1;
    }
    // On failure maxExtended keeps its value, 0 in a new record, so the extended leaves are
    // skipped.
    if (platform::CpuId(0x80000000u, 0, r)) maxExtended = r.eax;
    if (maxExtended >= 0x80000001u && platform::CpuId(0x80000001u, 0, r)) {
        amd3dNowExtended = (r.edx >> 30) & 1;
        amd3dNow = (r.edx >> 31) & 1;
        // Needs sse from leaf 1: SSE includes these MMX additions, even where the AMD bit is
        // clear.
        mmxExtensions = ((r.edx >> 22) & 1) || sse;
    }
    if (maxExtended >= 0x80000004u) {
        // Three leaves of 16 bytes fill name[0] to name[47].
        for (uint32_t i = 0; i < 3; ++i) {
            if (platform::CpuId(0x80000002u + i, 0, r)) CopyRegisters(name + 16 * i, r, false);
        }
        name[48] = 0;
    }
#if defined(__x86_64__) || defined(__i386__)
    // The clock is measured only when the counter was known before this
    // detection; at start-up it is not, so the first detection skips it.
    if (tscKnownBefore && tsc) {
        uint32_t start = platform::TimeGetTime();
        // Waits for the tick to change, so the measurement starts on a fresh millisecond.
        while (platform::TimeGetTime() == start) {
        }
        start = platform::TimeGetTime();
        uint64_t c0 = __rdtsc();
        uint32_t now = start;
        while (now - start < 500) now = platform::TimeGetTime();
        uint64_t c1 = __rdtsc();
        // Cycles per microsecond are MHz: 1,500,000,000 cycles in 500 ms give 3000.
        clockMhz = static_cast<int>((c1 - c0) / (static_cast<uint64_t>(now - start) * 1000));
    }
#endif
}

const CpuInfo& GetCpuInfo() { return gCpuInfo; }

bool DebugLog(const std::string& text) {
    FILE* f = std::fopen("Debug.Log", "a");
    if (!f) return false;
    std::fputs(text.c_str(), f);
    std::fputc('\n', f);
    // Closing on each call flushes the line at once.
    std::fclose(f);
    return true;
}

int GetOsVersionCode() { return 600; }

std::string GetOsName() {
    struct utsname u;
    if (uname(&u) != 0) return "Unknown 0.0 (Build:0)  ";
    int major = 0, minor = 0, build = 0;
    // Parsing stops at the first mismatch and leaves the rest 0: "6.8-rc1" gives 6, 8, 0.
    std::sscanf(u.release, "%d.%d.%d", &major, &minor, &build);
    char text[512];
    std::snprintf(text, sizeof text, "%s%d.%d (Build:%d) %s ", (std::string(u.sysname) + " ").c_str(), major, minor,
                  build, u.version);
    return text;
}

std::string CpuReport() {
    const CpuInfo& c = GetCpuInfo();
    auto yn = [](bool b) { return b ? "Yes" : "No"; };
    char text[2048];
    // The arguments must follow the format's order; text beyond the buffer is cut off.
    std::snprintf(text, sizeof text,
                  "VenderID %s\nTypeID %d, FamilyID %d, ModelID %d, SteppingID %d\nCpuName  %s\nCpuClock %dMHz\n\n"
                  "CPUID       %d\nCPUIDMax    %x\nCPUIDExtMax %x\n\nFPU     %s\nTSC     %s\nMSR     %s\nCMOV    %s\n\n"
                  "MMX     %s\nMMX2    %s\nSSE     %s\nSSE2    %s\nSSE3    %s\n\n3DNow!  %s\ne3DNow! %s\n\nOS %s",
                  c.vendor, c.type, c.family, c.model, c.stepping, c.name, c.clockMhz, c.hasCpuId ? 1 : 0,
                  c.maxStandard, c.maxExtended, yn(c.fpu), yn(c.tsc), yn(c.msr), yn(c.cmov), yn(c.mmx),
                  yn(c.mmxExtensions), yn(c.sse), yn(c.sse2), yn(c.sse3), yn(c.amd3dNow), yn(c.amd3dNowExtended),
                  GetOsName().c_str());
    return text;
}
