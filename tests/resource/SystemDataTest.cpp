#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/BackgroundWrite.h"
#include "resource/SystemData.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/TempGame.h"

namespace {

std::vector<uint8_t> ExpectedDefaults() {
    std::vector<uint8_t> d(62082, 0);
    d[0x01] = 50;  // text speed
    d[0x04] = 50;  // music
    d[0x05] = 50;  // effects
    for (int i = 0x08; i <= 0x23; ++i) d[i] = 50;  // 27 voices and the others
    d[0x2C] = 50;  // auto speed
    d[0x2E] = 1;   // right click hides the window
    d[0x2F] = 1;   // voice stops on advance
    d[0x30] = 40;  // window transparency
    return d;
}

std::vector<uint8_t> Bytes(const SystemData& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(&s);
    return std::vector<uint8_t>(p, p + sizeof s);
}

TEST(SystemData, WithoutConfigTheDefaultsAreSavedByteForByte) {
    TempGame game;
    std::filesystem::create_directories(game.Game() / "save");
    auto data = std::make_unique<SystemData>();
    std::memset(data.get(), 0xAB, sizeof *data);
    data->Load();
    EXPECT_EQ(Bytes(*data), ExpectedDefaults());
    data->Save();
    auto file = tooling::ReadWholeFile(game.Game() / "save" / "Config.dat");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, ExpectedDefaults());
    // Only the one file is left in the save folder.
    size_t entries = 0;
    for (auto& e : std::filesystem::directory_iterator(game.Game() / "save")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
}

// A save copies the record and returns; the disk is written on the
// writer's thread. Held there, the file is not yet written when Save
// returns, and a Load then still reads what was saved.
TEST(SystemData, SaveReturnsBeforeTheDiskIsWrittenAndLoadReadsTheSavedRecord) {
    TempGame game;
    const std::filesystem::path config = game.Game() / "save" / "Config.dat";
    std::filesystem::create_directories(config.parent_path());
    auto data = std::make_unique<SystemData>();
    data->SetDefaults();
    platform::HoldBackgroundWritesUntilWait();
    data->textSpeed = 77;
    data->Save();
    data->textSpeed = 12;  // changed after the save: not in the file
    EXPECT_FALSE(std::filesystem::exists(config));
    EXPECT_TRUE(platform::BackgroundWritePending(config));
    data->Load();
    EXPECT_EQ(data->textSpeed, 77);
    std::vector<uint8_t> expected = ExpectedDefaults();
    expected[0x01] = 77;
    EXPECT_EQ(Bytes(*data), expected);
    auto file = tooling::ReadWholeFile(config);
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expected);
}

TEST(SystemData, ShortAndLongFilesOverlayTheRecordFromItsStart) {
    TempGame game;
    auto data = std::make_unique<SystemData>();
    std::vector<uint8_t> shortFile(100, 7);
    game.Write("Save/CONFIG.DAT", shortFile);  // matched without regard to case
    data->Load();
    std::vector<uint8_t> expected = ExpectedDefaults();
    std::fill(expected.begin(), expected.begin() + 100, 7);
    EXPECT_EQ(Bytes(*data), expected);

    std::vector<uint8_t> longFile(62082 + 50);
    for (size_t i = 0; i < longFile.size(); ++i) longFile[i] = static_cast<uint8_t>(i * 31 + 3);
    game.Write("Save/CONFIG.DAT", longFile);
    data->Load();
    EXPECT_EQ(Bytes(*data), std::vector<uint8_t>(longFile.begin(), longFile.begin() + 62082));
    // Saving replaces the file it was read from with exactly the record.
    data->textSpeed = 99;
    data->Save();
    auto file = tooling::ReadWholeFile(game.Game() / "Save" / "CONFIG.DAT");
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), 62082u);
    EXPECT_EQ((*file)[1], 99);
    EXPECT_EQ(std::vector<uint8_t>(file->begin() + 2, file->end()),
              std::vector<uint8_t>(longFile.begin() + 2, longFile.begin() + 62082));
}

TEST(SystemData, AConfigThatIsNoRegularFileCountsAsMissing) {
    TempGame game;
    auto data = std::make_unique<SystemData>();
    {
        // A FIFO would wait for a writer for ever if it were opened.
        FifoWatch fifo(game.Game() / "save" / "Config.dat");
        ASSERT_TRUE(fifo.Made());
        std::memset(data.get(), 0xAB, sizeof *data);
        data->Load();
        EXPECT_FALSE(fifo.Blocked());
        EXPECT_EQ(Bytes(*data), ExpectedDefaults());
    }
    std::filesystem::remove(game.Game() / "save" / "Config.dat");
    std::filesystem::create_directories(game.Game() / "save" / "Config.dat");
    std::memset(data.get(), 0xAB, sizeof *data);
    data->Load();
    EXPECT_EQ(Bytes(*data), ExpectedDefaults());
}

TEST(SystemData, StaleTemporariesOfOurOwnNamesAreRemovedFromTheSaveFolder) {
    TempGame game;
    const std::filesystem::path save = game.Game() / "Save";
    std::filesystem::create_directories(save / "Config.dat.tmpDir123");
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    struct Entry {
        const char* name;
        bool older;    // written before the process started
        bool removed;
    };
    const Entry entries[] = {
        {"savefile03.sav.tmpAb12Cd", true, true},
        {"Config.dat.tmpXyZ123", true, true},
        {"SAVEFILE12.SAV.tmp000000", true, true},
        {"config.DAT.tmpqwerty", true, true},
        {"savefile123.sav.tmpAAAAAA", true, true},
        {"savefile04.sav.tmpQwErTy", false, false},  // may be a write in progress
        {"Config.dat.tmpNewOne", false, false},
        {"savefile03.sav", true, false},
        {"Config.dat", true, false},
        {"notes.txt.tmpAbCdEf", true, false},
        {"savefile03.sav.tmpAb12", true, false},
        {"savefile03.sav.tmpAb12Cde", true, false},
        {"savefile3.sav.tmpAb12Cd", true, false},
        {"savefileXY.sav.tmpAb12Cd", true, false},
        {"Config.dat.tmpAb12C!", true, false},
        {"Config.dat.bakAb12Cd", true, false},
        {"xConfig.dat.tmpAb12Cd", true, false},
    };
    for (const Entry& e : entries) {
        game.Write("Save/" + std::string(e.name), std::string("x"));
        if (e.older) std::filesystem::last_write_time(save / e.name, old);
    }
    std::filesystem::last_write_time(save / "Config.dat.tmpDir123", old);
    game.Write("Config.dat.tmpAb12Cd", std::string("x"));  // in the game folder, not the save folder
    std::filesystem::last_write_time(game.Game() / "Config.dat.tmpAb12Cd", old);

    RemoveStaleSaveTemporaries();
    for (const Entry& e : entries) EXPECT_EQ(std::filesystem::exists(save / e.name), !e.removed) << e.name;
    EXPECT_TRUE(std::filesystem::is_directory(save / "Config.dat.tmpDir123"));
    EXPECT_TRUE(std::filesystem::exists(game.Game() / "Config.dat.tmpAb12Cd"));
}

TEST(SystemData, MissingSaveFolderSkipsTheSave) {
    TempGame game;
    auto data = std::make_unique<SystemData>();
    data->SetDefaults();
    data->Save();
    EXPECT_FALSE(std::filesystem::exists(game.Game() / "save"));
}

}  // namespace
