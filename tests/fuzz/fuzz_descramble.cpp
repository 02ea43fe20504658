// Fuzzes the scramble stage: descrambling gives what the plain scalar
// reference gives, and scrambling that gives the input again.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resource/PackCoding.h"
#include "tests/support/ReferenceStages.h"
#include "tools/lib/PackEncoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::vector<uint8_t> expected = bytes;
    DescrambleDwords(bytes.data(), static_cast<uint32_t>(bytes.size()));
    reference::DescrambleDwords(expected.data(), static_cast<uint32_t>(expected.size()));
    if (bytes != expected) __builtin_trap();
    tooling::ScrambleDwords(bytes.data(), bytes.size());
    if (size > 0 && std::memcmp(bytes.data(), data, size) != 0) __builtin_trap();
    return 0;
}
