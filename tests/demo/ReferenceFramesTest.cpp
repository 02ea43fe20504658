// Every frame of the demo's whole play (demo/playthrough.txt) against the
// hashes kept in tests/demo/reference-frames.txt: a change that alters what
// the window shows in any frame of the play, at a wait, along a transition
// or in a sequence, fails here until the file is written again on purpose.

#include "tests/demo/FrameHashes.h"
#include "tests/support/Playthrough.h"
#include "tests/support/RecordRun.h"
#include "tests/support/RuntimeFixture.h"

#include "tools/lib/FrameHash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kReferenceFile = fs::path(SORVANE_SOURCE_DIR) / "tests" / "demo" / "reference-frames.txt";

// The one command that writes the reference file again from this build.
std::string UpdateCommand() {
    return "bash " + (fs::path(SORVANE_SOURCE_DIR) / "scripts" / "update-reference-frames").string() + " " +
           std::string(SORVANE_BINARY_DIR);
}

// The reference, one hash per frame: each line "HASH COUNT" stands for COUNT
// equal frames; '#' lines are notes. False, with the reason, on a line that
// is neither.
bool ReadReference(std::vector<std::string>& frames, std::string& error) {
    std::ifstream in(kReferenceFile);
    if (!in) {
        error = "cannot read " + kReferenceFile.string();
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string hash, rest;
        long count = 0;
        if (!(s >> hash >> count) || hash.size() != 16 || count < 1 || s >> rest) {
            error = kReferenceFile.string() + ":" + std::to_string(number) + ": not \"HASH COUNT\": " + line;
            return false;
        }
        frames.insert(frames.end(), size_t(count), hash);
    }
    return true;
}

// The trace line of a frame without its frame number, to tell where the
// play was.
std::string TraceAt(const fs::path& trace, size_t frame) {
    std::ifstream in(trace);
    std::string line;
    for (size_t i = 0; std::getline(in, line); ++i)
        if (i == frame) return line.substr(std::min(line.find(' ') + 1, line.size()));
    return "?";
}

// The hash of a recorded 24-bit frame, taken back to the window's pixels.
uint64_t HashOfDumpedFrame(const fs::path& bmp) {
    constexpr int w = platform::kClientWidth, h = platform::kClientHeight;
    auto bytes = tooling::ReadWholeFile(bmp);
    if (!bytes || bytes->size() < 54u + size_t(w) * h * 3) return 0;
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = bytes->data() + 54 + size_t(h - 1 - y) * w * 3;  // rows bottom-up
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * w + x] = uint32_t(row[x * 3 + 2]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3];
    }
    return tooling::HashFramePixels(pixels.data(), pixels.size());
}

TEST(ReferenceFrames, EveryFrameOfTheWholePlayShowsWhatTheReferenceHolds) {
    if (!fs::exists(DemoGameFolder() / "script.dat")) GTEST_SKIP() << "demo game not generated";
    const PlaythroughLength length = ReadPlaythroughLength();
    ASSERT_GT(length.frames, 0) << "the head of " << PlaythroughInput() << " gives no --frames N";
    ASSERT_GT(length.step, 0) << "the head of " << PlaythroughInput() << " gives no --step MS";
    TempFolder tmp;
    const fs::path game = tmp.path() / "game", out = tmp.path() / "out";
    const fs::path hashes = tmp.path() / "hashes.txt", trace = tmp.path() / "trace.txt";
    ASSERT_TRUE(LinkPlaythroughGame(game));
    // A frame of the bottom window's first wait is dumped too: its hash,
    // taken again from the picture, is the one the recorder wrote.
    constexpr int kDumped = 230;
    ASSERT_EQ(RunTool(PlaythroughRecordArgs(game, out, length) + " --hash-frames " + hashes.string() +
                      " --trace " + trace.string() + " --dump " + std::to_string(kDumped)),
              0);
    const std::vector<std::string> played = ReadFrameHashes(hashes);
    ASSERT_EQ(played.size(), size_t(length.frames)) << "the recorder wrote a hash for each frame";
    ASSERT_LT(kDumped, length.frames);
    EXPECT_EQ(tooling::FrameHashText(HashOfDumpedFrame(out / RecordedName("frame", kDumped))), played[kDumped]);

    std::vector<std::string> reference;
    std::string error;
    ASSERT_TRUE(ReadReference(reference, error)) << error << "\nWrite it again with\n    " << UpdateCommand();

    const DifferingFrames differ = CompareFrames(played, reference);
    if (differ.count == 0 && played.size() == reference.size()) return;

    std::ostringstream message;
    if (played.size() != reference.size())
        message << "The play shows " << played.size() << " frames, the reference holds " << reference.size()
                << ".\n";
    if (differ.count) {
        const size_t first = differ.runs[0].first;
        message << differ.count << " of " << std::min(played.size(), reference.size())
                << " frames differ from the reference, first at frames" << DifferingRunsText(differ, 12)
                << ".\nAt frame " << first << " the play was at: " << TraceAt(trace, first)
                << "\nSee the frame with\n    " << SORVANE_TOOL_PATH << " "
                << PlaythroughRecordArgs("GAMEDIR", "/tmp/frames", length) << " --dump " << first
                << "\n(GAMEDIR a copy of " << DemoGameFolder().string() << " without its save folder).\n";
    }
    message << "When the change of these frames is meant, write the reference again and commit it with the\n"
               "change, saying why the frames changed:\n    "
            << UpdateCommand();
    ADD_FAILURE() << message.str();
}

// Each pixel's red, green and blue bytes reach the hash wherever the pixel
// lies (in the four lanes and in a tail shorter than a step); the alpha
// byte, which the window ignores, does not.
TEST(ReferenceFrames, TheFrameHashSeesEveryColourByteOfEveryPixelAndNoAlpha) {
    constexpr size_t kCount = 803;  // a tail of three pixels after the steps of eight
    std::vector<uint32_t> pixels(kCount);
    for (size_t i = 0; i < kCount; ++i) pixels[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    const uint64_t base = tooling::HashFramePixels(pixels.data(), kCount);
    for (size_t at : {size_t(0), size_t(3), size_t(5), size_t(7), size_t(400), size_t(799), size_t(800), size_t(802)}) {
        for (uint32_t bit : {0x000001u, 0x000100u, 0x010000u, 0x800000u}) {
            std::vector<uint32_t> changed = pixels;
            changed[at] ^= bit;
            EXPECT_NE(tooling::HashFramePixels(changed.data(), kCount), base) << "pixel " << at << " bit " << bit;
        }
        std::vector<uint32_t> alpha = pixels;
        alpha[at] |= 0xFF000000u;
        EXPECT_EQ(tooling::HashFramePixels(alpha.data(), kCount), base) << "pixel " << at;
    }
    // Two pixels swapped are another picture.
    std::vector<uint32_t> swapped = pixels;
    std::swap(swapped[10], swapped[11]);
    EXPECT_NE(tooling::HashFramePixels(swapped.data(), kCount), base);
}

}  // namespace
