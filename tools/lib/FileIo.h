#pragma once
// Whole-file reading and writing for the tools, the demo generator and tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace tooling {

// The file's bytes, after every background write this process asked for
// (platform/BackgroundWrite) is done.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path);
// A check asked before every whole-file write; a write it refuses fails and
// leaves the file as it was. Null (the default) lets every write through.
using WholeFileWriteCheck = bool (*)(const std::filesystem::path& path);
void SetWholeFileWriteCheck(WholeFileWriteCheck check);
// Creates the parent folders; false on any failure.
bool WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size);
inline bool WriteWholeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    return WriteWholeFile(path, bytes.data(), bytes.size());
}
inline bool WriteWholeFile(const std::filesystem::path& path, std::string_view text) {
    return WriteWholeFile(path, text.data(), text.size());
}

}  // namespace tooling
