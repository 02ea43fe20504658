// Fuzzes the range stage decoder with arbitrary stage input.
#include <cstddef>
#include <cstdint>

#include "resource/PackCoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFF0u) return 0;
    StageBuffer out;
    static const uint8_t kEmpty[1] = {0};
    if (RangeDecode(data != nullptr ? data : kEmpty, static_cast<uint32_t>(size), &out) && out.bytes[out.size] != 0)
        __builtin_trap();
    return 0;
}
