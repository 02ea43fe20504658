// Fuzzes the reading of a save's scene companion: whatever the bytes, the
// decoder refuses them or reads them whole, within its limits; what it
// reads, written again, reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "script/save/SceneCompanion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace save::companion;
    // A block of its own, so that a read past the input's end is seen.
    const std::vector<uint8_t> bytes(data, data + size);
    Companion c;
    std::string error;
    if (!Decode(bytes.data(), bytes.size(), c, error)) return 0;
    for (const Picture& p : c.pictures)
        if (p.width > kMaxSide || p.height > kMaxSide || p.pixels.size() != size_t(p.width) * size_t(p.height))
            __builtin_trap();
    const std::vector<uint8_t> again = Encode(c);
    Companion d;
    if (!Decode(again.data(), again.size(), d, error)) __builtin_trap();
    if (d.pictures.size() != c.pictures.size() || d.sprites.size() != c.sprites.size()) __builtin_trap();
    for (size_t i = 0; i < c.pictures.size(); ++i)
        if (d.pictures[i].pixels != c.pictures[i].pixels || d.pictures[i].index != c.pictures[i].index ||
            d.pictures[i].kind != c.pictures[i].kind)
            __builtin_trap();
    return 0;
}
