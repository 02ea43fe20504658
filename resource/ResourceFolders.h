#pragma once
// Resource folders and the path helpers of the game's virtual path domain:
// backslash separators (a slash is accepted too), a drive prefix, and
// Shift-JIS text, in which a byte from 0x80 to 0xA0 or 0xE0 to 0xFF starts a
// double-byte character whose second byte is never a separator, a dot or a
// letter. Virtual paths meet the host file system only in platform/HostPath.

#include <cstdint>
#include <string>
#include <string_view>

// One bit per resource folder below the game folder.
enum class ResourceKind : uint32_t {
    Script = 1,
    Bmp = 2,
    Chara = 4,
    Voice = 8,
    Bgm = 16,
    Se = 32,
    System = 64,
};

// Entry i is the folder path of the kind 1 << i ("" until set); the eighth
// entry stays empty.
extern std::string gResourceFolderPaths[8];
// The directory against which relative names are resolved; "" until first
// set, otherwise ending in a separator.
extern std::string gBaseDirectory;

// Groups the operations on the folder table; holds no state of its own.
class ResourceFolders {
public:
    // Sets every kind's folder from the current directory (the game folder).
    static void Init();
    // Sets the kind's folder below the directory d (or below the folder of
    // the file d names): d, a backslash, the folder name, a backslash.
    static void SetPath(ResourceKind kind, const std::string& directory);
    static void SetPath(uint32_t kindBit, const std::string& directory);
    // The kind's folder path, for example "C:\home\u\Game\bmp\". A bit that
    // is not one of the seven kinds gives "".
    static std::string GetPath(ResourceKind kind);
    static std::string GetPath(uint32_t kindBit);
};

// Created and deleted by the window procedure; the operations are static, so
// they work without it too.
extern ResourceFolders* gResourceFolders;

// True for a byte that starts a Shift-JIS double-byte character.
inline bool IsSjisLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0xA0) || b >= 0xE0; }

std::string GetBaseDirectory();
void SetBaseDirectory(const std::string& directory);
void SetBaseDirectoryFromCurrent();

// Cuts the path to its parent directory in place. Result 1 when the path was
// left unchanged (empty, a root, a bare server name), 0 when it changed.
int ParentDirectory(std::string& path);
// The absolute, normalised (backslashes, lower case) form of a path relative
// to the base directory, or of an absolute path.
std::string MakeAbsolutePath(std::string_view path);
// True when MakeAbsolutePath takes the path as it is (a share, or a drive or
// other name with a colon), without the base directory.
bool IsAbsolutePath(std::string_view path);
std::string PathFileName(std::string_view path);
std::string PathExtension(std::string_view path);
std::string PathStem(std::string_view path);
// True when the file the path names exists and can be opened for reading.
bool FileExists(std::string_view path);
// Lower-cases the single-byte letters in place; double-byte characters are
// skipped whole.
void ToLowerPath(std::string& path);
