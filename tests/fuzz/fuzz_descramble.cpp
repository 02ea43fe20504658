// Fuzzes the scramble stage: descrambling then scrambling gives the input.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "resource/PackCoding.h"
#include "tools/lib/PackEncoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    DescrambleDwords(bytes.data(), static_cast<uint32_t>(bytes.size()));
    tooling::ScrambleDwords(bytes.data(), bytes.size());
    if (size > 0 && std::memcmp(bytes.data(), data, size) != 0) __builtin_trap();
    return 0;
}
