// sorvane-tool pcm on an archive member and on a loose file.

#include "SoundTestUtil.h"

#include "tests/support/TempGame.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Runs the tool's pcm command through the shell and returns what it printed to standard output.
// The exit code goes to *code, or -1 if the pipe could not be opened or the tool did not exit
// normally.
std::string RunTool(const std::string& args, int* code) {
    std::string command = std::string(SORVANE_TOOL_PATH) + " pcm " + args;
    std::FILE* p = ::popen(command.c_str(), "r");
    std::string out;
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    int status = p ? ::pclose(p) : -1;
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

}  // namespace

TEST(PcmToolTest, WritesTheDecodedSamplesOfAMemberAndOfALooseFile) {
    TempGame game;
    auto pcm = tooling::MakeTone(5000, 1, 22050, 300, 10000);
    auto ogg = tooling::EncodeOggVorbis(pcm, 1, 22050);
    std::string bytes(ogg.begin(), ogg.end());
    // The padding entry comes first, so the wanted member is not simply the start of the archive.
    game.Write("voice.dat", soundtest::MakeArchive({{"pad.bin", std::string(777, 'p')}, {"a0001.ogg", bytes}}));
    game.Write("se/loose.ogg", ogg);
    std::string dir = game.Game().string();
    int code = -1;
    std::string member = (game.Root() / "member.raw").string();
    // The single quotes keep the shell from eating the backslash.
    EXPECT_EQ(RunTool(dir + " 'voice\\a0001.ogg' " + member, &code), "channels 1 rate 22050\n");
    EXPECT_EQ(code, 0);
    std::string loose = (game.Root() / "loose.raw").string();
    // The case differs from the file on disk, and the name must still be found.
    RunTool(dir + " 'se\\LOOSE.ogg' " + loose, &code);
    EXPECT_EQ(code, 0);
    auto a = tooling::ReadWholeFile(member), b = tooling::ReadWholeFile(loose);
    ASSERT_TRUE(a && b);
    // 5000 mono samples of two bytes make 10000 bytes, leaving no room for a header.
    EXPECT_EQ(a->size(), 5000u * 2);
    // Both came from the same Ogg bytes, so checking one against the tone covers both.
    EXPECT_EQ(*a, *b);
    // Decoded samples follow the tone closely (lossy coding).
    const int16_t* s = reinterpret_cast<const int16_t*>(a->data());
    double err = 0;
    for (size_t i = 0; i < 5000; ++i) err += std::abs(s[i] - pcm[i]);
    EXPECT_LT(err / 5000, 600);

    RunTool(dir + " 'voice\\missing.ogg' " + member, &code);
    EXPECT_EQ(code, 1);
}
