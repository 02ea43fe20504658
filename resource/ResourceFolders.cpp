/*
 * Keeps one directory string per resource kind plus a base directory in globals, and turns the
 * names callers pass into absolute, lower-case, backslash paths. Unset directories are filled from
 * the virtual current directory when first read, so getters may write the globals. Relative names
 * are joined to the base directory, with leading parent steps climbing it through ParentDirectory.
 * The scans for separators and dots walk from the front, because a Shift-JIS second byte can have
 * the same value as a backslash.
 */
#include "resource/ResourceFolders.h"

#include "platform/HostFile.h"
#include "platform/HostPath.h"

// Entry i belongs to kind bit 1 << i, for i from 0 to 6; an empty one there means not set yet.
// SetPath refuses index 7, which GetPath returns for an unknown kind.
std::string gResourceFolderPaths[8];
std::string gBaseDirectory;
ResourceFolders* gResourceFolders = nullptr;

namespace {

constexpr const char* kFolderNames[8] = {"script\\", "bmp\\", "chara\\", "voice\\",
                                         "bgm\\",    "se\\",  "system\\", ""};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The index of the kind bit, or 7 (the empty entry) for anything else.
int KindIndex(uint32_t bit) {
    // Exactly one bit must match: 4 gives 2, while 0 or a combination such as 6 gives 7.
    for (int i = 0; i < 7; ++i)
        if (bit == (1u << i)) return i;
    return 7;
}

// True when the path's last character is a separator and not the second byte
// of a double-byte character.
bool EndsInSeparator(const std::string& p) {
    // Looking at the last byte alone is not enough: 0x83 0x5C is one character whose second byte
    // equals a backslash, and must give false.
    bool last = false;
    for (size_t i = 0; i < p.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
            last = false;
        } else {
            last = IsSeparator(p[i]);
        }
    }
    return last;
}

// The position just after the last separator (Shift-JIS aware), 0 for none.
size_t AfterLastSeparator(std::string_view p) {
    size_t after = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsSjisLeadByte(c))
            ++i;
        else if (IsSeparator(p[i]))
            after = i + 1;
    }
    return after;
}

// The position of the last dot (Shift-JIS aware), npos for none.
size_t LastDot(std::string_view p) {
    size_t dot = std::string_view::npos;
    for (size_t i = 0; i < p.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsSjisLeadByte(c))
            ++i;
        else if (p[i] == '.')
            dot = i;
    }
    return dot;
}

}  // namespace

// Overwrites the seven kind entries, so a SetPath meant to last has to come after it.
void ResourceFolders::Init() {
    std::string current = platform::VirtualCurrentDirectory();
    for (int i = 0; i < 7; ++i) SetPath(1u << i, current);
}

void ResourceFolders::SetPath(ResourceKind kind, const std::string& directory) {
    SetPath(static_cast<uint32_t>(kind), directory);
}

void ResourceFolders::SetPath(uint32_t kindBit, const std::string& directory) {
    int i = KindIndex(kindBit);
    if (i == 7) return;
    std::string entry = directory;
    if (!entry.empty() && entry[0] == '"') entry.erase(0, 1);
    if (platform::IsHostDirectory(entry)) {
        if (!EndsInSeparator(entry)) entry += '\\';
    } else {
        ParentDirectory(entry);
    }
    entry += kFolderNames[i];
    gResourceFolderPaths[i] = entry;
}

std::string ResourceFolders::GetPath(ResourceKind kind) { return GetPath(static_cast<uint32_t>(kind)); }

std::string ResourceFolders::GetPath(uint32_t kindBit) {
    int i = KindIndex(kindBit);
    if (i == 7) return gResourceFolderPaths[7];
    if (gResourceFolderPaths[i].empty()) SetPath(kindBit, platform::VirtualCurrentDirectory());
    return gResourceFolderPaths[i];
}

std::string GetBaseDirectory() {
    if (gBaseDirectory.empty()) SetBaseDirectory(platform::VirtualCurrentDirectory());
    return gBaseDirectory;
}

void SetBaseDirectory(const std::string& directory) {
    gBaseDirectory = directory;
    // An empty base counts as unset, so the next GetBaseDirectory asks for the current directory
    // again.
    if (gBaseDirectory.empty()) return;
    if (gBaseDirectory[0] == '"') {
        gBaseDirectory.erase(0, 1);
        if (gBaseDirectory.find('.') != std::string::npos) {
            ParentDirectory(gBaseDirectory);
            return;
        }
    }
    // Tested for empty again because removing a lone quote leaves nothing, and the append would
    // turn that into a bare backslash.
    if (!gBaseDirectory.empty() && !EndsInSeparator(gBaseDirectory)) gBaseDirectory += '\\';
}

void SetBaseDirectoryFromCurrent() { SetBaseDirectory(platform::VirtualCurrentDirectory()); }

int ParentDirectory(std::string& p) {
    if (p.empty()) return 1;
    size_t scanStart = 0;
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        if (p.size() == 2) return 1;
        // Keep the server name: scan from after the separator that ends it.
        scanStart = p.size();
        for (size_t i = 2; i < p.size(); ++i) {
            unsigned char c = static_cast<unsigned char>(p[i]);
            if (IsSjisLeadByte(c)) {
                ++i;
            } else if (IsSeparator(p[i])) {
                scanStart = i + 1;
                break;
            }
        }
    }
    size_t npos = std::string::npos;
    size_t last = npos, secondLast = npos;
    bool endsInSeparator = false;
    for (size_t i = scanStart; i < p.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
            endsInSeparator = false;
        } else if (IsSeparator(p[i])) {
            secondLast = last;
            last = i;
            endsInSeparator = true;
        } else {
            endsInSeparator = false;
        }
    }
    if (endsInSeparator) {
        if (secondLast == npos) return 1;
        p.resize(secondLast + 1);
        return 0;
    }
    // With no separator to cut at, the whole text is kept as the directory.
    if (last == npos) {
        p += '\\';
        return 0;
    }
    p.resize(last + 1);
    return 0;
}

// A single leading separator does not make a path absolute; MakeAbsolutePath strips it and joins
// the rest to the base.
bool IsAbsolutePath(std::string_view path) {
    return (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') || path.find(':') != std::string_view::npos;
}

std::string MakeAbsolutePath(std::string_view path) {
    std::string result;
    if (IsAbsolutePath(path)) {
        result = std::string(path);
    } else {
        std::string base = GetBaseDirectory();
        std::string_view r = path;
        for (;;) {
            if (r.size() >= 3 && r[0] == '.' && r[1] == '.' && IsSeparator(r[2])) {
                ParentDirectory(base);
                r.remove_prefix(3);
            } else if (r.size() >= 2 && r[0] == '.' && IsSeparator(r[1])) {
                r.remove_prefix(2);
            } else if (!r.empty() && IsSeparator(r[0])) {
                r.remove_prefix(1);
            } else {
                break;
            }
        }
        result = base;
        result.append(r);
    }
    for (size_t i = 0; i < result.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(result[i]);
        if (IsSjisLeadByte(c))
            ++i;
        else if (c == '/')
            result[i] = '\\';
    }
    ToLowerPath(result);
    return result;
}

std::string PathFileName(std::string_view path) { return std::string(path.substr(AfterLastSeparator(path))); }

std::string PathExtension(std::string_view path) {
    // Taking the file name first keeps a dot in a folder name from counting: v1.2\readme has no
    // extension.
    std::string name = PathFileName(path);
    size_t dot = LastDot(name);
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string PathStem(std::string_view path) {
    std::string name = PathFileName(path);
    size_t dot = LastDot(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool FileExists(std::string_view path) {
    if (path.empty()) return false;
    std::string full = MakeAbsolutePath(path);
    // The folder test comes before the host lookup, so a path outside is refused without searching
    // for it.
    if (!platform::IsInsideGameFolder(full)) return false;
    std::optional<std::filesystem::path> host = platform::FindHostFile(full);
    if (!host) return false;
    platform::HostFile file;
    // A file that is found but cannot be opened counts as missing.
    return file.Open(*host);
}

void ToLowerPath(std::string& path) {
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        // Second bytes overlap A to Z; changing 0x83 0x41 to 0x83 0x61 would name a different
        // character.
        if (IsSjisLeadByte(c))
            ++i;
        else if (c >= 'A' && c <= 'Z')
            path[i] = static_cast<char>(c + ('a' - 'A'));
    }
}
