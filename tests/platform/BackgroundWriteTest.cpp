#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/BackgroundWrite.h"
#include "platform/HostFile.h"
#include "platform/HostPath.h"
#include "tests/support/TempGame.h"

namespace {

namespace fs = std::filesystem;

// The file's bytes as the disk holds them now, read without any wait.
std::optional<std::string> OnDiskNow(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The regular files of a folder, by name.
std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Write(const fs::path& target, const std::string& bytes) {
    platform::WriteFileInBackground(target, bytes.data(), bytes.size());
}

TEST(BackgroundWrite, WritesToOnePathCoalesceAndTheLastBytesWin) {
    TempGame game;
    const fs::path a = game.Game() / "a.dat", b = game.Game() / "b.dat";
    Write(a, "old a");
    platform::WaitForBackgroundWrites();

    // While the writer is held, every write to a path replaces the one that
    // waits; the caller never touched the disk, and each path is written
    // once, with its last bytes.
    platform::HoldBackgroundWritesUntilWait();
    const uint64_t before = platform::BackgroundWritesDone();
    for (int i = 0; i < 50; ++i) {
        Write(a, "a" + std::to_string(i) + std::string(size_t(i) * 97, 'x'));
        if (i % 10 == 0) Write(b, "b" + std::to_string(i));
    }
    EXPECT_EQ(OnDiskNow(a), "old a");
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(platform::BackgroundWritePending(a));
    EXPECT_TRUE(platform::BackgroundWritePending(b));
    platform::WaitForBackgroundWrites();
    EXPECT_FALSE(platform::BackgroundWritePending(a));
    EXPECT_EQ(platform::BackgroundWritesDone() - before, 2u);
    EXPECT_EQ(OnDiskNow(a), "a49" + std::string(49 * 97, 'x'));
    EXPECT_EQ(OnDiskNow(b), "b40");

    // Unheld, writes run while more are asked for: whichever ran, the file
    // ends with the last bytes and no temporary file is left.
    for (int i = 0; i < 200; ++i) Write(a, std::string(size_t(i % 7) * 1000 + 1, char('A' + i % 26)));
    platform::WaitForBackgroundWrites();
    EXPECT_EQ(OnDiskNow(a), std::string(199 % 7 * 1000 + 1, char('A' + 199 % 26)));
    EXPECT_EQ(FilesIn(game.Game()), (std::vector<std::string>{"a.dat", "b.dat"}));
}

TEST(BackgroundWrite, AReaderOfThePathSeesTheLatestWrite) {
    TempGame game;
    fs::create_directories(game.Game() / "save");
    const fs::path target = game.Game() / "save" / "Fresh.dat";
    auto read = [](const fs::path& path) -> std::optional<std::string> {
        platform::HostFile file;
        if (!file.Open(path)) return std::nullopt;
        std::string bytes(size_t(file.Size()), '\0');
        if (file.ReadAt(0, bytes.data(), bytes.size()) != int64_t(bytes.size())) return std::nullopt;
        return bytes;
    };

    // The first write of a file: the lookup of its virtual path finds it.
    platform::HoldBackgroundWritesUntilWait();
    Write(target, "first");
    ASSERT_FALSE(fs::exists(target));
    std::optional<fs::path> found = platform::FindHostFile(platform::VirtualCurrentDirectory() + "\\SAVE\\fresh.dat");
    ASSERT_TRUE(found);
    EXPECT_EQ(read(*found), "first");

    // A later write: an open of the file reads the new bytes, not the old.
    platform::HoldBackgroundWritesUntilWait();
    Write(target, "second, longer");
    ASSERT_EQ(OnDiskNow(target), "first");
    EXPECT_EQ(read(target), "second, longer");

    // A write that cannot be done (its folder is missing) leaves nothing,
    // and the writer goes on with the next.
    const fs::path lost = game.Game() / "gone" / "x.dat";
    Write(lost, "lost");
    Write(target, "third");
    platform::WaitForBackgroundWrites();
    EXPECT_FALSE(fs::exists(lost.parent_path()));
    EXPECT_EQ(OnDiskNow(target), "third");
    EXPECT_EQ(FilesIn(target.parent_path()), std::vector<std::string>{"Fresh.dat"});
}

}  // namespace
