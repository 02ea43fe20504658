#pragma once
// The encoders of the archive coding stages, each the inverse of its decoder
// in resource/PackCoding.h, and the writer of "PACKDAT." archives.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tooling {

using Bytes = std::vector<uint8_t>;

// In place: the inverse of DescrambleDwords.
void ScrambleDwords(uint8_t* data, size_t size);
// 4-byte big-endian size, then a bit stream of literals and recency ranks.
Bytes RecencyEncode(const Bytes& in);
// 4-byte big-endian size, then the adaptive range code ending in the end symbol.
Bytes RangeEncode(const Bytes& in);
// 4-byte big-endian size, then LZSS groups of a flag byte and up to eight
// literals or references into the 4096-byte ring.
Bytes LzssEncode(const Bytes& in);
// The last column of the sorted rotations, then the 4-byte big-endian row of
// the input. Inputs above kMaxBwtBlock bytes cannot be transformed.
std::optional<Bytes> BwtEncode(const Bytes& in);

// The stage bit of a stage name ("scramble", "recency", "range", "lzss",
// "bwt"), or nothing.
std::optional<uint32_t> StageBitFromName(std::string_view name);
// Applies the stages named by the flags in the reverse of the decoding order:
// bwt, lzss, range, recency, scramble. Nothing when a stage cannot take the
// input (a block too large for bwt).
std::optional<Bytes> ApplyCodingStages(const Bytes& in, uint32_t flags);

struct PackMemberInput {
    std::string name;  // relative name with backslashes, code page 932, at most 32 bytes
    Bytes bytes;       // the member's plain bytes
    uint32_t flags = 0;
};

// Writes an archive of the members in the given order. The stored bytes are
// the coded bytes; the unpacked size is the stored size. Fails with a message
// for a name longer than 32 bytes or bytes a stage cannot code.
bool BuildPackArchive(const std::vector<PackMemberInput>& members, Bytes* archive, std::string* error);

// Every regular file below folder, in name order, as members named by their
// path relative to folder (backslash separators, converted to code page 932),
// each with the given stage flags.
bool CollectPackMembers(const std::filesystem::path& folder, uint32_t flags,
                        std::vector<PackMemberInput>* members, std::string* error);

// Parses "scramble,lzss,..." into stage flags; nothing for an unknown name.
std::optional<uint32_t> StageFlagsFromList(std::string_view list);

}  // namespace tooling
