// Fuzzes the recency stage decoder with arbitrary stage input: both the fast
// and the portable decoder give exactly what the plain scalar reference
// gives (the same bytes or the same failure).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resource/PackCoding.h"
#include "tests/support/ReferenceStages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0xFFFFFFF0u) return 0;
    static const uint8_t kEmpty[1] = {0};
    const uint8_t* in = data != nullptr ? data : kEmpty;
    const auto expected = reference::RecencyDecode(in, static_cast<uint32_t>(size));
    for (auto decode : {RecencyDecode, RecencyDecodePortable}) {
        StageBuffer out;
        bool ok = decode(in, static_cast<uint32_t>(size), &out);
        if (ok != expected.has_value()) __builtin_trap();
        if (!ok) continue;
        if (out.bytes[out.size] != 0 || out.size != expected->size()) __builtin_trap();
        if (out.size > 0 && std::memcmp(out.bytes.get(), expected->data(), out.size) != 0) __builtin_trap();
    }
    return 0;
}
