#pragma once
// Keeps every file below a folder written once. While a WriteOnceFolder is
// installed, each whole-file write (tooling::WriteWholeFile) below its root
// is entered under the file's name relative to the root, compared without
// regard to case as the runtime looks names up; a second write of a name is
// refused (the file keeps what its first writer wrote) and told on standard
// error with both writers. Writes outside the root pass as they are. The
// demo generator builds its game folder under one, so that no step can
// silently replace what another step wrote.

#include <filesystem>
#include <map>
#include <string>

namespace tooling {

class WriteOnceFolder {
public:
    explicit WriteOnceFolder(const std::filesystem::path& root);
    ~WriteOnceFolder();
    WriteOnceFolder(const WriteOnceFolder&) = delete;
    WriteOnceFolder& operator=(const WriteOnceFolder&) = delete;

    // The name the following writes are entered under (a generator step).
    void SetWriter(const std::string& writer) { writer_ = writer; }
    // True when the file at the path was written since the folder was installed.
    bool Written(const std::filesystem::path& path) const;
    // Enters the path for the current writer: false when it was written before.
    bool Claim(const std::filesystem::path& path);
    // The key of a path below the root (lower-case, '/' separators); empty
    // when the path lies outside the root.
    std::string Key(const std::filesystem::path& path) const;

private:
    std::filesystem::path root_;
    std::string writer_;
    std::map<std::string, std::string> writers_;  // key -> its writer
};

}  // namespace tooling
