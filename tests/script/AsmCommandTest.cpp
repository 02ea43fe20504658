/*
 * Runs the built command-line tool as a child process and judges it by exit code, printed text and
 * the files it leaves. Each test works in its own temporary folder: a good text has to survive
 * assembly to bytes and back, a bad one has to be refused with its line number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/lib/FileIo.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "sorvane-asm-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer.
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Runs a command and returns its exit code and standard output.
int RunCommand(const std::string& command, std::string* out) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out->append(buf, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AsmCommands, AssembleToComplementedFileAndDisassembleBack) {
    TempDir dir;
    const std::string text = "top:\n    SetVar 1, 2\n    Jump top\n    ChangeScript \"b.s\"\n";
    tooling::WriteWholeFile(dir.path / "a.txt", text);
    std::string out;
    const std::string tool = SORVANE_TOOL_PATH;
    ASSERT_EQ(RunCommand(tool + " asm " + (dir.path / "a.txt").string() + " " + (dir.path / "a.s").string(), &out), 0) << out;
    auto bytes = tooling::ReadWholeFile(dir.path / "a.s");
    ASSERT_TRUE(bytes);
    // SetVar takes bytes 0 to 7, Jump bytes 8 to 15, and ChangeScript the rest, with the string
    // length 3 in its fourth byte. The file holds complements, so 4 is stored as 251.
    const std::vector<uint8_t> plain = {4, 8, 1, 0, 2, 0, 0, 0, 13, 8, 0, 0, 0, 0, 0, 0, 2, 4, 0, 3, 'b', '.', 's'};
    ASSERT_EQ(bytes->size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ((*bytes)[i], uint8_t(~plain[i])) << i;

    out.clear();
    ASSERT_EQ(RunCommand(tool + " disasm " + (dir.path / "a.s").string(), &out), 0);
    // The bytes keep only the target offset 0, so the label top comes back as L0000.
    EXPECT_EQ(out, "L0000:\n    SetVar 1, 2\n    Jump L0000\n    ChangeScript \"b.s\"\n");
}

TEST(AsmCommands, BadTextFailsWithItsLine) {
    TempDir dir;
    tooling::WriteWholeFile(dir.path / "bad.txt", std::string("SetVar 1, 2\nJump nowhere\n"));
    std::string out;
    EXPECT_EQ(RunCommand(std::string(SORVANE_TOOL_PATH) + " asm " + (dir.path / "bad.txt").string() + " " +
                      (dir.path / "bad.s").string(),
                  &out),
              1);
    EXPECT_NE(out.find("line 2: unknown label 'nowhere'"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(dir.path / "bad.s"));
}

}  // namespace
