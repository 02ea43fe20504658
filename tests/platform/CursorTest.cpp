// Cursor files through the bounds-checked reader, and the current and class
// cursors of the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/Cursor.h"
#include "platform/HostPath.h"
#include "platform/Window.h"
#include "tools/lib/CursorWriter.h"
#include "tools/lib/FileIo.h"

namespace {

// A 3 x 2 picture: opaque red, clear, opaque blue / opaque green, opaque
// white, clear.
const std::vector<uint32_t> kPicture = {0xFFFF0000u, 0x00000000u, 0xFF0000FFu,
                                        0xFF00FF00u, 0xFFFFFFFFu, 0x00000000u};

// Encodes one picture at several depths and parses it back; the pictures must match pixel by
// pixel, with the hot spot at (2, 1).
TEST(CursorFile, EveryDepthReadsBackTheColoursTheMaskAndTheHotSpot) {
    // Holds the low 24 bits of every kPicture pixel, with 0x000000 for the clear ones, so the 4
    // and 8 bit images lose no colour.
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x0000FF, 0x00FF00, 0xFFFFFF};
    for (int bits : {4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        const auto bytes = tooling::EncodeCursor(kPicture, 3, 2, 2, 1, bits, palette);
        platform::CursorPicture p;
        ASSERT_TRUE(platform::ParseCursorFile(bytes.data(), bytes.size(), p));
        EXPECT_EQ(p.width, 3);
        EXPECT_EQ(p.height, 2);
        EXPECT_EQ(p.hotX, 2);
        EXPECT_EQ(p.hotY, 1);
        for (size_t i = 0; i < kPicture.size(); ++i) {
            // An opaque pixel must match whole; for a clear one only the alpha counts, whatever
            // colour lies under it.
            if (kPicture[i] >> 24) EXPECT_EQ(p.pixels[i], kPicture[i]) << i;
            else EXPECT_EQ(p.pixels[i] >> 24, 0u) << i;
        }
    }
    // One bit: black and white with the mask.
    const std::vector<uint32_t> mono = {0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu};
    const auto bytes = tooling::EncodeCursor(mono, 2, 2, 0, 0, 1, {0x000000, 0xFFFFFF});
    platform::CursorPicture p;
    ASSERT_TRUE(platform::ParseCursorFile(bytes.data(), bytes.size(), p));
    EXPECT_EQ(p.pixels, (std::vector<uint32_t>{0xFF000000u, 0xFFFFFFFFu, 0x00000000u, 0xFFFFFFFFu}));
}

TEST(CursorFile, A32BitImageWithoutAlphaTakesItsTransparencyFromTheMask) {
    // The colour rows start at byte 62 and take 2 x 12 bytes, so the loop below zeroes bytes 65,
    // 69 and so on up to 85, one for each of the six pixels.
    auto bytes = tooling::EncodeCursor(kPicture, 3, 2, 0, 0, 32);
    // Clear every alpha byte of the colour rows (they start after the
    // directory, the entry and the 40-byte header).
    for (size_t i = 22 + 40 + 3; i < 22 + 40 + 2 * 12; i += 4) bytes[i] = 0;
    platform::CursorPicture p;
    ASSERT_TRUE(platform::ParseCursorFile(bytes.data(), bytes.size(), p));
    // With no alpha left anywhere, a pixel the mask shows must come back fully opaque: 0x00FF0000
    // reads as 0xFFFF0000.
    EXPECT_EQ(p.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(p.pixels[1] >> 24, 0u);
    EXPECT_EQ(p.pixels[4], 0xFFFFFFFFu);
}

TEST(CursorFile, ShortOrMalformedFilesAreRefusedWithoutReadingPastThem) {
    const auto good = tooling::EncodeCursor(kPicture, 3, 2, 1, 1, 8, {0xFF0000, 0x0000FF});
    platform::CursorPicture untouched;
    // A marker value: a refused parse must leave the caller's picture as it was.
    untouched.width = 99;
    // Every cut of the file is refused.
    for (size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so that a read past the cut leaves the allocation, where a
        // memory checker can see it.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_FALSE(platform::ParseCursorFile(cut.data(), cut.size(), untouched)) << n;
    }
    EXPECT_EQ(untouched.width, 99);

    // Bytes written over a good file at an offset from its start; numbers are little-endian, so
    // {1, 1, 0, 0} is 257.
    struct Patch {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // The directory entry holds the image size at 14 and its offset at 18; the header starts at
    // 22. Its height counts colour and mask rows together, 4 for this picture, so 3 cannot be
    // right. An offset of 0xFFFFFFF0 plus at least 40 bytes of header passes 2^32 and would look
    // small in 32-bit arithmetic.
    const Patch patches[] = {
        {"type 3", 2, {3, 0}},
        {"no images", 4, {0, 0}},
        {"image size past the end", 14, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"offset past the end", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"offset plus size wraps", 18, {0xF0, 0xFF, 0xFF, 0xFF}},
        {"header larger than the image", 22, {0xFF, 0xFF, 0, 0}},
        {"width 0", 26, {0, 0, 0, 0}},
        {"negative width", 26, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"width 257", 26, {1, 1, 0, 0}},
        {"odd height", 30, {3, 0, 0, 0}},
        {"huge height", 30, {0, 0, 0, 0x40}},
        {"depth 16", 36, {16, 0}},
        {"compressed", 38, {1, 0, 0, 0}},
        {"a PNG image", 22, {0x89, 'P', 'N', 'G'}},
    };
    for (const Patch& patch : patches) {
        // A fresh copy each time, so that a refusal comes from this patch alone.
        auto bad = good;
        for (size_t i = 0; i < patch.bytes.size(); ++i) bad[patch.offset + i] = patch.bytes[i];
        platform::CursorPicture p;
        EXPECT_FALSE(platform::ParseCursorFile(bad.data(), bad.size(), p)) << patch.what;
    }
}

TEST(Cursor, AMouseMoveBringsTheClassCursorBack) {
    // Cursors and window are shared by the whole process, so the test resets them before and
    // after.
    platform::ResetWindowSystemForTests();
    platform::WindowDesc desc;
    desc.proc = [](platform::Window* w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
        return platform::DefWindowProc(w, m, wp, lp);
    };
    platform::Window* window = platform::CreateMainWindow(desc);
    ASSERT_NE(window, nullptr);

    platform::CursorPicture picture;
    picture.width = picture.height = 2;
    picture.pixels.assign(4, 0xFF123456u);
    platform::Cursor* own = platform::CreateCursor(picture);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(platform::CursorPictureOf(own)->pixels[3], 0xFF123456u);

    // Set as the current cursor alone, it lasts until the mouse moves.
    platform::SetCurrentCursor(own);
    EXPECT_EQ(platform::CurrentCursor(), own);
    platform::InjectMouseMove(10, 10);
    platform::Message m;
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    // Null stands for the arrow: no class cursor is set yet.
    EXPECT_EQ(platform::CurrentCursor(), nullptr);

    // As the class cursor too, it stays.
    platform::SetClassCursor(own);
    platform::SetCurrentCursor(own);
    platform::InjectMouseMove(20, 20);
    while (platform::PeekMessage(m)) platform::DispatchMessage(m);
    EXPECT_EQ(platform::CurrentCursor(), own);

    // Freed, the arrow takes its place in both.
    platform::DestroyCursor(own);
    // Both places must let go of the freed cursor, or they would keep a dangling pointer.
    EXPECT_EQ(platform::CurrentCursor(), nullptr);
    EXPECT_EQ(platform::ClassCursor(), nullptr);
    platform::ResetWindowSystemForTests();
}

TEST(Cursor, LoadsTheFileOfTheGameFolderWhateverTheLettersCase) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("sorvane-cursor-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    platform::SetGameFolder(folder);
    // Nothing is there yet; this miss must not spoil the load after the file is written.
    EXPECT_EQ(platform::LoadCursorFile("cursor1.cur"), nullptr);
    ASSERT_TRUE(tooling::WriteWholeFile(folder / "Cursor1.CUR", tooling::EncodeCursor(kPicture, 3, 2, 1, 0)));
    platform::Cursor* c = platform::LoadCursorFile("cursor1.cur");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(platform::CursorPictureOf(c)->hotX, 1);
    platform::DestroyCursor(c);
    // A file that is not a cursor loads nothing.
    ASSERT_TRUE(tooling::WriteWholeFile(folder / "Cursor1.CUR", std::vector<uint8_t>(100, 0x41)));
    // At 100 bytes the file is longer than the 62 of directory, entry and header, so its content
    // is refused, not its length.
    EXPECT_EQ(platform::LoadCursorFile("cursor1.cur"), nullptr);
    // The game folder outlives the test, so it is unset before the folder is deleted.
    platform::SetGameFolder({});
    std::filesystem::remove_all(folder);
}

}  // namespace
