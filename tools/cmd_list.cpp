// sorvane-tool list ARCHIVE: one line per directory entry: name, offset,
// flags, unpacked size and stored size, separated by tabs.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/HostFile.h"
#include "platform/TextCodec.h"
#include "resource/PackArchive.h"
#include "tools/ToolCommand.h"

namespace {

int RunList(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: sorvane-tool list ARCHIVE\n");
        return 2;
    }
    platform::HostFile file;
    if (!file.Open(args[0])) {
        std::fprintf(stderr, "list: cannot open %s\n", args[0].c_str());
        return 1;
    }
    uint8_t header[kPackHeaderSize];
    // A short read fails the comparison too, so a file smaller than the header is rejected before
    // the magic is looked at.
    if (file.ReadAt(0, header, sizeof header) != static_cast<int64_t>(sizeof header) ||
        std::memcmp(header, kPackMagic, 8) != 0) {
        std::fprintf(stderr, "list: %s is not a PACKDAT. archive\n", args[0].c_str());
        return 1;
    }
    // Little-endian count from bytes 12 to 15: 05 01 00 00 gives 5 + 256 = 261. The top byte is
    // widened to unsigned first, because shifting it as an int could reach the sign bit.
    int32_t count = static_cast<int32_t>(header[12] | (header[13] << 8) | (header[14] << 16) |
                                         (static_cast<uint32_t>(header[15]) << 24));
    for (int64_t i = 0; i < count; ++i) {
        uint8_t raw[kPackEntrySize];
        // Entries follow the header back to back. The offset is worked out in 64 bits, so a large
        // count cannot wrap it.
        if (file.ReadAt(kPackHeaderSize + kPackEntrySize * static_cast<uint64_t>(i), raw, sizeof raw) !=
            static_cast<int64_t>(sizeof raw)) {
            // Lines already printed stay printed, and i equals the number of complete entries
            // read.
            std::fprintf(stderr, "list: directory cut off after %" PRId64 " of %d entries\n", i, count);
            return 1;
        }
        PackEntry e = ParsePackEntry(raw);
        std::printf("%s\t%u\t0x%X\t%u\t%u\n", platform::Cp932ToUtf8(PackEntryName(e)).c_str(), e.offset, e.flags,
                    e.unpackedSize, e.storedSize);
    }
    return 0;
}

const ToolCommandRegistrar kRegistrar({"list", "ARCHIVE", RunList});

}  // namespace
