/*
 * Reads and writes whole files in binary, reporting failure through the return value. Reads first
 * wait for pending background writes; writes first pass the optional check held in gWriteCheck.
 */
#include "tools/lib/FileIo.h"

#include "platform/BackgroundWrite.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tooling {

namespace {
WholeFileWriteCheck gWriteCheck = nullptr;
}  // namespace

void SetWholeFileWriteCheck(WholeFileWriteCheck check) { gWriteCheck = check; }

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& path) {
    // Whatever the process asked to write is read as written.
    platform::WaitForBackgroundWrites();
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

bool WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size) {
    // Asked before folders are created or the file is truncated, so a refusal leaves the disk
    // untouched.
    if (gWriteCheck && !gWriteCheck(path)) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Flushes here because an error met only when the stream closes in its destructor would go
    // unreported.
    return static_cast<bool>(out.flush());
}

}  // namespace tooling
