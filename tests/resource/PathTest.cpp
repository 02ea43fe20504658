/*
 * Checks the string rules for Windows-style game paths, from joining and cutting them to finding
 * the matching file on the host. In double-byte text a second byte of 0x5C belongs to its
 * character and does not separate folders. The base directory is shared global state:
 * SetBaseDirectory replaces it, and MakeAbsolutePath and FileExists resolve relative names against
 * it, so these tests set it up before they resolve a name.
 */
#include <gtest/gtest.h>

#include "platform/HostPath.h"
#include "resource/ResourceFolders.h"
#include "tests/support/TempGame.h"

namespace {

struct AbsoluteCase {
    const char* base;
    const char* name;
    const char* expected;
};

TEST(MakeAbsolutePath, ResolvesAgainstTheBaseDirectory) {
    const AbsoluteCase cases[] = {
        {"C:\\Game\\bmp\\", "..\\System\\Window.BMP", "c:\\game\\system\\window.bmp"},
        {"C:\\Game\\bmp\\", "./a/b.bmp", "c:\\game\\bmp\\a\\b.bmp"},
        {"C:\\Game\\bmp\\", "\\x.bmp", "c:\\game\\bmp\\x.bmp"},
        {"C:\\Game\\bmp\\", "D:\\x.bmp", "d:\\x.bmp"},
        {"C:\\Game\\bmp\\", "\\\\Server\\Share\\A.bmp", "\\\\server\\share\\a.bmp"},
        {"C:\\Game\\bmp\\", "..\\..\\", "c:\\"},
        {"C:\\Game\\bmp\\", "..\\", "c:\\game\\"},
        {"C:\\Game\\bmp\\", "..\\..\\..\\..\\", "c:\\"},
        {"C:\\Game\\bmp\\", "a..\\b", "c:\\game\\bmp\\a..\\b"},
        // A leading double-byte character stops the prefix handling; its
        // second byte 0x5C stays, and so does the case of a following letter
        // inside the character.
        {"C:\\Game\\", "\x95\x5C" "A/b.BMP", "c:\\game\\\x95\x5C" "a\\b.bmp"},
        {"C:\\Game\\", "\x83\x41.bmp", "c:\\game\\\x83\x41.bmp"},
    };
    for (const AbsoluteCase& c : cases) {
        SetBaseDirectory(c.base);
        EXPECT_EQ(MakeAbsolutePath(c.name), c.expected) << c.name;
    }
}

// The result is 1 where nothing can be cut and the path stays as it was: empty, a drive root, or a
// server with its share. A bare name has no parent either, yet it gains a backslash and returns 0.
TEST(ParentDirectory, CutsOneLevelAndKeepsRootsAndServers) {
    const struct {
        const char* in;
        const char* out;
        int result;
    } cases[] = {
        {"", "", 1},
        {"C:\\a\\b\\", "C:\\a\\", 0},
        {"C:\\a\\f.bmp", "C:\\a\\", 0},
        {"C:\\", "C:\\", 1},
        {"file", "file\\", 0},
        {"C:/a/b/", "C:/a/", 0},
        {"\\\\", "\\\\", 1},
        {"\\\\server\\share\\", "\\\\server\\share\\", 1},
        {"\\\\server\\share\\dir\\", "\\\\server\\share\\", 0},
        // 0x95 0x5C is one character: its second byte is no separator.
        {"C:\\a\\\x95\x5C", "C:\\a\\", 0},
        {"C:\\a\\\x95\x5C" "b\\", "C:\\a\\", 0},
    };
    for (const auto& c : cases) {
        // ParentDirectory edits its argument in place, so each case needs its own copy.
        std::string p = c.in;
        EXPECT_EQ(ParentDirectory(p), c.result) << c.in;
        EXPECT_EQ(p, c.out) << c.in;
    }
}

TEST(PathParts, FileNameExtensionAndStem) {
    EXPECT_EQ(PathFileName("bgm\\a.b.ogg"), "a.b.ogg");
    EXPECT_EQ(PathFileName("bgm/x.ogg"), "x.ogg");
    EXPECT_EQ(PathFileName("readme"), "readme");
    EXPECT_EQ(PathFileName(""), "");
    EXPECT_EQ(PathExtension("a.b.ogg"), "ogg");
    EXPECT_EQ(PathExtension("readme"), "");
    // The dot belongs to a folder, so the file has no extension.
    EXPECT_EQ(PathExtension("dir.d\\readme"), "");
    EXPECT_EQ(PathStem("bgm\\a.b.ogg"), "a.b");
    EXPECT_EQ(PathStem("readme"), "readme");
    // A second byte 0x5C is not a separator.
    EXPECT_EQ(PathFileName("voice\\\x95\x5C.ogg"), "\x95\x5C.ogg");
    std::string mixed = "A\\\x82\x60Z.BMP";
    ToLowerPath(mixed);
    EXPECT_EQ(mixed, "a\\\x82\x60z.bmp");
}

TEST(SetBaseDirectory, QuotedProgramPathAndPlainFolder) {
    // An opening quote without its closing partner is dropped along with the program name.
    SetBaseDirectory("\"C:\\Game\\game.exe");
    EXPECT_EQ(gBaseDirectory, "C:\\Game\\");
    SetBaseDirectory("C:\\Game");
    EXPECT_EQ(gBaseDirectory, "C:\\Game\\");
    // A forward slash already ends the folder, so no backslash is added and the slash is kept.
    SetBaseDirectory("C:\\Game/");
    EXPECT_EQ(gBaseDirectory, "C:\\Game/");
    SetBaseDirectory("");
    EXPECT_EQ(gBaseDirectory, "");
}

TEST(ResourceFolders, PathsBelowTheGameFolder) {
    TempGame game("MyGame");
    ResourceFolders::Init();
    std::string current = platform::VirtualCurrentDirectory();
    EXPECT_EQ(current.substr(0, 3), "C:\\");
    EXPECT_EQ(ResourceFolders::GetPath(ResourceKind::Bmp), current + "\\bmp\\");
    EXPECT_EQ(ResourceFolders::GetPath(ResourceKind::System), current + "\\system\\");
    // A number that stands for no folder gives an empty path, not a default one.
    EXPECT_EQ(ResourceFolders::GetPath(3u), "");
    EXPECT_EQ(ResourceFolders::GetPath(128u), "");
    EXPECT_EQ(GetBaseDirectory(), current + "\\");
    // A folder that does not exist is taken as a file path.
    ResourceFolders::SetPath(ResourceKind::Se, "\"C:\\nowhere\\game.exe");
    // The file name is cut off and the kind's own subfolder is added to what remains.
    EXPECT_EQ(ResourceFolders::GetPath(ResourceKind::Se), "C:\\nowhere\\se\\");
}

TEST(HostPath, MatchesComponentsWithoutRegardToCase) {
    TempGame game("Mixed Case");
    game.Write("BMP/Sub/Pic.Bmp", "x");
    // MakeAbsolutePath lowers the whole path, so its spelling differs from the one on disk and
    // only a comparison without case can find the file.
    std::string full = MakeAbsolutePath(ResourceFolders::GetPath(ResourceKind::Bmp) + "sub\\PIC.bmp");
    auto host = platform::FindHostFile(full);
    ASSERT_TRUE(host);
    EXPECT_EQ(*host, game.Game() / "BMP/Sub/Pic.Bmp");
    EXPECT_TRUE(FileExists(full));
    SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Bmp));
    EXPECT_TRUE(FileExists("SUB/pic.bmp"));
    EXPECT_FALSE(FileExists("sub\\other.bmp"));
    // Climbing out of the game folder is never found, even where a file is.
    game.WriteAbove("outside.bmp", std::vector<uint8_t>{1});
    // The base is the bmp folder: the first step up reaches the game folder, the second leaves it.
    // In the next path sub and its own step up cancel out first.
    EXPECT_FALSE(FileExists("..\\..\\outside.bmp"));
    EXPECT_FALSE(FileExists("sub\\..\\..\\..\\outside.bmp"));
}

}  // namespace
