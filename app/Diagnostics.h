#pragma once
// Diagnostics the running game only starts or never calls: the processor
// identification made at start-up, a debug log, and the system and processor
// reports.

#include <cstdint>
#include <string>

struct CpuInfo {
    CpuInfo();  // runs Detect
    void Detect();

    bool hasCpuId = false;
    uint32_t maxStandard = 0;
    uint32_t maxExtended = 0;
    char vendor[13] = {};
    char name[49] = {};
    int type = 0, family = 0, model = 0, stepping = 0;
    int clockMhz = 0;
    bool fpu = false, tsc = false, msr = false, cmov = false;
    bool mmx = false, mmxExtensions = false, sse = false, sse2 = false, sse3 = false;
    bool amd3dNow = false, amd3dNowExtended = false;
};

// The one record, built during static initialisation.
const CpuInfo& GetCpuInfo();

// Appends the text and a line feed to "Debug.Log" in the working directory;
// false when the file cannot be opened.
bool DebugLog(const std::string& text);

// The system's version as one number (the newest code, 600, on every system
// this runs on) and its name "%s%d.%d (Build:%d) %s " from uname.
int GetOsVersionCode();
std::string GetOsName();

// The processor report: every CpuInfo field and the system name.
std::string CpuReport();
