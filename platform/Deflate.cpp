#include "platform/Deflate.h"

#include <zlib.h>

#include <limits>

namespace platform {

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uLong>::max()) return {};
    uLongf bound = compressBound(static_cast<uLong>(size));
    std::vector<uint8_t> out(bound);
    // Level 1: the pictures are large and mostly flat; the fastest level
    // keeps a save's extra file quick to write at little cost in size.
    if (compress2(out.data(), &bound, data, static_cast<uLong>(size), 1) != Z_OK) return {};
    out.resize(bound);
    return out;
}

bool Inflate(const uint8_t* stream, size_t streamSize, uint8_t* out, size_t size) {
    if (streamSize > std::numeric_limits<uInt>::max() || size > std::numeric_limits<uInt>::max()) return false;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(stream);
    z.avail_in = static_cast<uInt>(streamSize);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(size);
    const int result = inflate(&z, Z_FINISH);
    // The stream must end exactly where the output is full and use all its input.
    const bool ok = result == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    return ok;
}

uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
    uLong c = crc;
    while (size > 0) {
        const uInt piece = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
        c = crc32(c, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(c);
}

}  // namespace platform
