/*
 * Routes whole-file writes through the most recently built folder object, which keeps a map from
 * normalized name to first writer. A write hook calls Claim, and Claim's answer decides whether
 * the name is new; paths outside the root are let through unrecorded.
 */
#include "tools/lib/WriteOnceFolder.h"

#include "tools/lib/FileIo.h"

#include <cstdio>
#include <system_error>

namespace tooling {

namespace {

WriteOnceFolder* gInstalled = nullptr;

bool CheckWrite(const std::filesystem::path& path) { return !gInstalled || gInstalled->Claim(path); }

std::filesystem::path Normal(const std::filesystem::path& p) {
    std::error_code ec;
    std::filesystem::path a = std::filesystem::absolute(p, ec);
    // Purely lexical, so the file need not exist yet and symbolic links are not resolved.
    return (ec ? p : a).lexically_normal();
}

}  // namespace

WriteOnceFolder::WriteOnceFolder(const std::filesystem::path& root) : root_(Normal(root)) {
    gInstalled = this;
    SetWholeFileWriteCheck(CheckWrite);
}

WriteOnceFolder::~WriteOnceFolder() {
    // An older folder destroyed after a newer one was built must leave the newer one's check in
    // place.
    if (gInstalled == this) {
        gInstalled = nullptr;
        SetWholeFileWriteCheck(nullptr);
    }
}

std::string WriteOnceFolder::Key(const std::filesystem::path& path) const {
    const std::filesystem::path relative = Normal(path).lexically_relative(root_);
    // With root /out, /out/a/../B.txt gives "b.txt", while /tmp/x gives "../tmp/x" and so an empty
    // key.
    if (relative.empty() || *relative.begin() == "..") return {};
    std::string key = relative.generic_string();
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool WriteOnceFolder::Written(const std::filesystem::path& path) const {
    const std::string key = Key(path);
    return !key.empty() && writers_.count(key) != 0;
}

bool WriteOnceFolder::Claim(const std::filesystem::path& path) {
    const std::string key = Key(path);
    if (key.empty()) return true;
    // emplace leaves an existing entry alone, so at->second still names the first writer.
    auto [at, added] = writers_.emplace(key, writer_);
    if (added) return true;
    std::fprintf(stderr, "%s is written a second time, by %s (first by %s)\n",
                 Normal(path).lexically_relative(root_).generic_string().c_str(), writer_.c_str(),
                 at->second.c_str());
    return false;
}

}  // namespace tooling
