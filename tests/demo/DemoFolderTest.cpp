// The demo generator's game folder: each file is written once (a second
// writer of a name fails and leaves the first one's bytes), and a scene the
// demo writes itself is that scene in the generated game, not the developer
// script list's placeholder of the same name.

#include "resource/MemoryFile.h"
#include "tests/support/DemoGame.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/WriteOnceFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(WriteOnceFolder, ASecondWriterOfANameFailsAndTheFirstBytesStay) {
    TempFolder tmp;
    const fs::path root = tmp.path() / "game", outside = tmp.path() / "elsewhere.txt";
    {
        tooling::WriteOnceFolder folder(root);
        folder.SetWriter("step one");
        ASSERT_TRUE(tooling::WriteWholeFile(root / "script" / "a.s", std::string_view("first")));
        EXPECT_TRUE(folder.Written(root / "script" / "a.s"));
        EXPECT_FALSE(folder.Written(root / "script" / "b.s"));
        folder.SetWriter("step two");
        // The same name in another case, and through a detour, is the same file.
        for (const fs::path& again : {root / "script" / "a.s", root / "SCRIPT" / "A.S", root / "bmp" / ".." / "script" / "a.s"}) {
            EXPECT_FALSE(tooling::WriteWholeFile(again, std::string_view("second"))) << again;
        }
        EXPECT_EQ(ReadText(root / "script" / "a.s"), "first");
        EXPECT_TRUE(tooling::WriteWholeFile(root / "script" / "b.s", std::string_view("other")));
        // Outside the folder nothing is kept: written twice, both pass.
        EXPECT_TRUE(tooling::WriteWholeFile(outside, std::string_view("1")));
        EXPECT_TRUE(tooling::WriteWholeFile(outside, std::string_view("2")));
        EXPECT_EQ(folder.Key(root / "Script" / "A.s"), "script/a.s");
        EXPECT_EQ(folder.Key(outside), "");
    }
    // Once the folder is gone, writes pass as before.
    EXPECT_TRUE(tooling::WriteWholeFile(root / "script" / "a.s", std::string_view("third")));
    EXPECT_EQ(ReadText(root / "script" / "a.s"), "third");
}

// The harbour scene is both one of the demo's own scenes and a name of the
// developer script list: the archive holds the scene (its event picture and
// the change to the fourth scene), not the list's placeholder line.
TEST(DemoFolder, TheDemosOwnSceneWinsOverTheListsPlaceholder) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    MemoryFile f;
    ASSERT_EQ(f.Open("script\\05a_0315_0320.s"), 0);
    std::string bytes(reinterpret_cast<const char*>(f.Data()), f.Size());
    for (char& c : bytes) c = static_cast<char>(~c);  // scripts are stored complemented
    EXPECT_NE(bytes.find("e002.bmp"), std::string::npos);
    EXPECT_NE(bytes.find("story04.s"), std::string::npos);
    // The placeholder's line names its place in the list ("一覧の" in code page 932).
    EXPECT_EQ(bytes.find("\x88\xEA\x97\x97\x82\xCC"), std::string::npos);
    platform::SetGameFolder({});
}

// A message id names the read flag of its message, and read flags are kept
// for the whole game: two messages under one id would pass for each other,
// so a skip of read text would pass over the one never read. Every id the
// demo's scripts set is set once.
TEST(DemoFolder, EveryMessageIdNamesOneMessage) {
    const fs::path scripts = fs::path(SORVANE_SOURCE_DIR) / "demo" / "scripts";
    std::map<int, std::string> firstAt;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(scripts)) {
        if (entry.path().extension() != ".txt") continue;
        std::ifstream in(entry.path());
        int lineNo = 0;
        for (std::string line; std::getline(in, line);) {
            ++lineNo;
            std::istringstream words(line);
            std::string opcode;
            int id = 0;
            if (!(words >> opcode) || opcode != "SetMessageId" || !(words >> id)) continue;
            ++seen;
            const std::string here = entry.path().filename().string() + ":" + std::to_string(lineNo);
            auto [at, fresh] = firstAt.emplace(id, here);
            EXPECT_TRUE(fresh) << "message id " << id << " at " << here << " is set before at " << at->second;
        }
    }
    EXPECT_GT(seen, 0);
}

}  // namespace
