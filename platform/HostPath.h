#pragma once
// Translation between the game's virtual paths and host paths.
//
// The game works in Windows-style virtual paths: backslash separators, a drive
// prefix, letters matched without regard to case, Shift-JIS text. The host
// folder the game runs in (the game folder, the working directory at start-up)
// appears in the virtual domain as "C:" followed by its host path with
// backslashes, for example /home/u/Game is "C:\home\u\Game". A virtual path is
// translated once, when a file is opened: the components it shares with the
// game folder's path map to the game folder's own host components, as they
// are; every further component is matched case-insensitively against the
// entries of the host directory.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The host game folder: the working directory (the game never changes it
// after start-up), unless SetGameFolder chose another folder (the tools and
// the tests do; an empty path goes back to the working directory).
std::filesystem::path GameFolder();
void SetGameFolder(const std::filesystem::path& hostFolder);

// The game folder in the virtual domain, without a trailing separator: what
// the game sees as its current directory.
std::string VirtualCurrentDirectory();

// True when the absolute virtual path names the game folder or lies below it
// without stepping out of it (no "." or ".." component).
bool IsInsideGameFolder(std::string_view virtualPath);

// The host path of an existing regular file or directory named by an absolute
// virtual path (drive form), or nothing.
std::optional<std::filesystem::path> FindHostFile(std::string_view virtualPath);
bool IsHostDirectory(std::string_view virtualPath);

// The host path to write the file named by an absolute virtual path: its
// folder must exist (matched as above); the last component matches an
// existing entry without regard to case or is used as given.
std::optional<std::filesystem::path> HostPathForWrite(std::string_view virtualPath);

}  // namespace platform
