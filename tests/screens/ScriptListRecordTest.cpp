// The developer script list and the text-input dialog driven through the
// recorder on a copy of the demo game: the inputs that open them, a name
// started from the list, and the dialog's typed text and result.

#include "screens/ScriptJumpScreen.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"
#include "tools/lib/FileIo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Runs the recorder as a separate process, so the tests judge it by its exit code, its stderr text
// and its state dumps. The scripted input is written to a file beside the output folder, whose
// parent must therefore exist already. The fixture supplies a private copy of the game in a
// temporary folder, and the tests read back what the run left there. The result is the exit code,
// or -1 when the command did not end by a normal exit.
int Record(const fs::path& game, const fs::path& out, const std::string& input, const std::string& more,
           const fs::path& errors) {
    const fs::path inputFile = out.parent_path() / "input.txt";
    EXPECT_TRUE(tooling::WriteWholeFile(inputFile, input));
    const std::string command = std::string(SORVANE_TOOL_PATH) + " record '" + game.string() + "' --out '" +
                                out.string() + "' --input '" + inputFile.string() + "' " + more + " >/dev/null 2>'" +
                                errors.string() + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScriptListRecord : public ::testing::Test {
protected:
    void SetUp() override {
        game = tmp.path() / "game";
        fs::copy(fs::path(SORVANE_BINARY_DIR) / "demo-game", game, fs::copy_options::recursive);
        // Saves copied along with the demo would carry over into the recording; remove_all accepts
        // a folder that does not exist.
        fs::remove_all(game / "save");
    }
    TempFolder tmp;
    fs::path game;
};

TEST_F(ScriptListRecord, TheListOpensAndStartsTheNameClickedFromTheDemosArchive) {
    // Ctrl passes both fades; the pointer is on cell 17 (row 2, column 1).
    const std::string input =
        "0 scriptlist\n0 key down Ctrl\n0 move 150 40\n3 key up Ctrl\n6 button down left\n7 button up left\n"
        "8 key down Ctrl\n";
    // Frame 4 comes before the click at frame 6, so its dump shows the list still open; frame 11
    // shows what the click started.
    ASSERT_EQ(Record(game, tmp.path() / "out", input, "--frames 12 --dump 4,11", tmp.path() / "err.txt"), 0);
    EXPECT_NE(ReadText(tmp.path() / "out" / "state-000004.txt").find("mode 12\n"), std::string::npos);
    const std::string started = ReadText(tmp.path() / "out" / "state-000011.txt");
    // The closing newline keeps a longer name with the same beginning from matching.
    EXPECT_NE(started.find(std::string("script ") + ScriptJumpTable[17] + "\n"), std::string::npos) << started;
}

TEST_F(ScriptListRecord, TheRecordersDialogTakesTheFollowingFramesTextAndKeys) {
    // The field goes from 雨の to 雨の夜, Backspace takes 夜 off again, and 夜に makes 雨の夜に. The
    // composition よる is ended at frame 6 without becoming text.
    const std::string input =
        "2 dialog text\n2 text 雨の\n4 compose 1 よる\n6 compose 0 \n6 text 夜\n7 key down Backspace\n"
        "7 key up Backspace\n8 text 夜に\n9 key down Return\n9 key up Return\n"
        "20 dialog comment\n21 key down Escape\n";
    ASSERT_EQ(Record(game, tmp.path() / "out", input, "--frames 30", tmp.path() / "err.txt"), 0);
    const std::string errors = ReadText(tmp.path() / "err.txt");
    EXPECT_NE(errors.find("record: text dialog at frame 9: OK \"雨の夜に\""), std::string::npos) << errors;
    EXPECT_NE(errors.find("record: comment dialog at frame 21: CANCEL \"\""), std::string::npos) << errors;
}

}  // namespace
