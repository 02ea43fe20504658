// Every seed of the restore fuzz target that is meant to load (a "demo-"
// record, saved by the recorder during the demo's play) loads on the
// target's own game folder. The target itself takes a refusal as a valid
// outcome, so without this a change of the story or of the record that
// makes these seeds stale would leave the newest restore paths unseeded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "script/save/SaveRecord.h"
#include "tests/fuzz/RestoreTarget.h"
#include "tools/lib/FileIo.h"

namespace {

namespace fs = std::filesystem;

TEST(RestoreSeeds, EveryDemoRecordLoads) {
    std::vector<fs::path> seeds;
    for (const auto& entry : fs::directory_iterator(fs::path(SORVANE_SOURCE_DIR) / "tests/fuzz/corpus/restore"))
        if (entry.path().filename().string().starts_with("demo-")) seeds.push_back(entry.path());
    std::sort(seeds.begin(), seeds.end());
    ASSERT_FALSE(seeds.empty());
    for (const fs::path& seed : seeds) {
        const std::string name = seed.filename().string();
        const auto bytes = tooling::ReadWholeFile(seed);
        ASSERT_TRUE(bytes) << name;
        // A shorter input would be taken as a change of the target's base
        // record, not as the save it stands for.
        if (bytes->size() != save::kRecordSize) {
            ADD_FAILURE() << name << " holds " << bytes->size() << " bytes, not a whole record";
            continue;
        }
        std::string refusal;
        EXPECT_TRUE(restorefuzz::RunInput(bytes->data(), bytes->size(), refusal))
            << name << " is refused: " << refusal;
    }
}

}  // namespace
