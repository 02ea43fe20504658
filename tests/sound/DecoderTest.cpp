// The Ogg Vorbis decoder over a loose file and over a byte range inside a
// larger file, with sounds encoded by our own writer.

#include "SoundTestUtil.h"

#include "resource/PackArchive.h"
#include "sound/OggVorbisDecoder.h"
#include "tests/support/TempGame.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

using soundtest::MakeArchive;

namespace {

std::vector<int16_t> DecodeAll(OggVorbisDecoder& d) {
    std::vector<int16_t> pcm;
    std::vector<int16_t> chunk(4096);
    while (!d.AtEnd()) {
        uint32_t got = 0;
        EXPECT_TRUE(d.Read(chunk.data(), chunk.size() * 2, &got));
        pcm.insert(pcm.end(), chunk.begin(), chunk.begin() + got / 2);
    }
    return pcm;
}

struct DecoderTest : ::testing::Test {
    TempGame game;
    std::vector<uint8_t> ogg = tooling::EncodeOggVorbis(tooling::MakeTone(30000, 2, 44100, 440, 12000), 2, 44100);
    std::string folder;
    std::string loose;
    void SetUp() override {
        ResourceFolders::Init();
        folder = ResourceFolders::GetPath(ResourceKind::Voice);
        loose = folder + "a.ogg";
        game.Write("voice/a.ogg", ogg);
    }
};

}  // namespace

TEST_F(DecoderTest, LooseFileFormatLengthAndEnd) {
    OggVorbisDecoder d;
    EXPECT_FALSE(d.IsOpen());
    ASSERT_TRUE(d.Open(loose));
    EXPECT_FALSE(d.Open(loose));  // never reopened
    PcmWaveFormat f;
    d.GetFormat(&f);
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.samplesPerSec, 44100u);
    EXPECT_EQ(f.avgBytesPerSec, 176400u);
    EXPECT_EQ(f.blockAlign, 4);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(d.TotalSamples(), 30000);
    EXPECT_NEAR(d.TotalTime(), 30000.0 / 44100, 1e-6);
    uint32_t got = 1;
    EXPECT_TRUE(d.Read(nullptr, 0, &got));  // 0 bytes: nothing changes
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(d.AtEnd());
    std::vector<int16_t> pcm = DecodeAll(d);
    EXPECT_EQ(pcm.size(), 60000u);
    EXPECT_TRUE(d.AtEnd());
    ASSERT_TRUE(d.Seek(0));
    EXPECT_FALSE(d.AtEnd());
    EXPECT_EQ(d.Tell(), 0u);
    EXPECT_EQ(DecodeAll(d), pcm);
    d.Close();
    EXPECT_FALSE(d.IsOpen());
    EXPECT_FALSE(d.Read(pcm.data(), 4, &got));
    EXPECT_FALSE(d.Seek(0));
    EXPECT_EQ(d.Tell(), 0u);
    EXPECT_EQ(d.TotalTime(), 0.0);
}

TEST_F(DecoderTest, MonoHalfRateFormatAndLengthThresholds) {
    struct Case {
        uint32_t frames;
        int channels;
        int rate;
        bool isLong;
    };
    for (Case c : {Case{44100, 2, 44100, false}, Case{44101, 2, 44100, true}, Case{2000, 1, 22050, false}}) {
        auto bytes = tooling::EncodeOggVorbis(tooling::MakeTone(c.frames, c.channels, c.rate, 300, 8000),
                                              c.channels, c.rate);
        std::string name = "t";
        name += std::to_string(c.frames) + ".ogg";
        game.Write("voice/" + name, bytes);
        std::string path = folder + name;
        OggVorbisDecoder d;
        ASSERT_TRUE(d.Open(path));
        EXPECT_EQ(d.TotalSamples(), static_cast<int32_t>(c.frames));
        EXPECT_EQ(d.IsLong(), c.isLong);
        if (c.channels == 1) {
            PcmWaveFormat f;
            d.GetFormat(&f);
            EXPECT_EQ(f.channels, 1);
            EXPECT_EQ(f.samplesPerSec, 22050u);
            EXPECT_EQ(f.avgBytesPerSec, 44100u);
            EXPECT_EQ(f.blockAlign, 2);
            EXPECT_EQ(f.bitsPerSample, 16);
        }
    }
}

TEST_F(DecoderTest, LoopCountRules) {
    OggVorbisDecoder d;
    EXPECT_EQ(d.LoopCount(), 0);
    EXPECT_TRUE(d.SetLoopCount(-1));
    EXPECT_FALSE(d.SetLoopCount(-2));
    EXPECT_EQ(d.LoopCount(), -1);
    EXPECT_TRUE(d.SetLoopCount(0));
    ASSERT_TRUE(d.Open(loose));
    EXPECT_EQ(d.LoopStart(), 0);
    EXPECT_EQ(d.LoopEnd(), d.TotalSamples());
}

TEST_F(DecoderTest, MissingOrNotVorbisFailsAndLeavesNothingOpen) {
    game.Write("voice/junk.ogg", std::string(5000, 'x'));
    // The same sound as an archive member with a coding stage: refused.
    std::string coded(ogg.begin(), ogg.end());
    game.Write("voice.dat", MakeArchive({{"coded.ogg", coded, PackCoding::Lzss}}));
    for (const std::string& path : {folder + "none.ogg", folder + "junk.ogg", folder + "coded.ogg", std::string()}) {
        SCOPED_TRACE(path);
        OggVorbisDecoder d;
        EXPECT_FALSE(d.Open(path));
        EXPECT_FALSE(d.IsOpen());
        EXPECT_EQ(d.stream.handle, nullptr);
    }
}

TEST_F(DecoderTest, ArchiveMemberInTheMiddleDecodesLikeTheLooseFile) {
    // The sound between two other valid Ogg members: their bytes must never
    // reach vorbisfile, or the decoded length and samples would differ.
    auto other = tooling::EncodeOggVorbis(tooling::MakeTone(9000, 2, 44100, 1000, 9000), 2, 44100);
    std::string o(other.begin(), other.end()), s(ogg.begin(), ogg.end());
    game.Write("voice.dat", MakeArchive({{"first.ogg", o}, {"B.OGG", s}, {"last.ogg", o}}));

    OggVorbisDecoder ref;
    ASSERT_TRUE(ref.Open(loose));
    std::vector<int16_t> expected = DecodeAll(ref);

    OggVorbisDecoder d;
    ASSERT_TRUE(d.Open(folder + "b.ogg"));
    EXPECT_GT(d.stream.start, other.size());
    EXPECT_EQ(d.stream.size, ogg.size());
    EXPECT_EQ(d.TotalSamples(), 30000);
    EXPECT_EQ(DecodeAll(d), expected);
    EXPECT_LE(d.stream.position, d.stream.size);
    ASSERT_TRUE(d.Seek(12345));
    std::vector<int16_t> tail = DecodeAll(d);
    EXPECT_EQ(tail.size(), (30000u - 12345u) * 2);
}

TEST_F(DecoderTest, StreamCallbacksStayInsideTheMembersRange) {
    game.Write("voice.dat", MakeArchive({{"x.bin", "AAAAA"}, {"m.bin", "member"}, {"y.bin", "BBBBB"}}));
    PackStream s;
    ASSERT_TRUE(OpenPackStream(s, folder + "m.bin"));
    EXPECT_EQ(s.size, 6u);
    char buf[16] = {};
    EXPECT_EQ(PackStreamRead(buf, 1, 4, &s), 4u);
    EXPECT_EQ(std::string(buf, 4), "memb");
    EXPECT_EQ(PackStreamRead(buf, 1, 10, &s), 2u);  // cut at the member's end
    EXPECT_EQ(std::string(buf, 2), "er");
    EXPECT_EQ(PackStreamRead(buf, 1, 10, &s), 0u);
    EXPECT_EQ(PackStreamSeek(&s, 0, 2), 0);
    EXPECT_EQ(PackStreamTell(&s), 6);
    EXPECT_EQ(PackStreamSeek(&s, -2, 1), 0);
    EXPECT_EQ(PackStreamTell(&s), 4);
    EXPECT_EQ(PackStreamSeek(&s, 3, 0), 0);
    EXPECT_EQ(PackStreamTell(&s), 3);
    EXPECT_EQ(PackStreamSeek(&s, 1, 7), -1);  // unknown origin: no move
    EXPECT_EQ(PackStreamTell(&s), 3);
    // Seeks outside the range are held at its ends.
    EXPECT_EQ(PackStreamSeek(&s, 100, 0), 0);
    EXPECT_EQ(PackStreamTell(&s), 6);
    EXPECT_EQ(PackStreamRead(buf, 1, 4, &s), 0u);
    EXPECT_EQ(PackStreamSeek(&s, -100, 1), 0);
    EXPECT_EQ(PackStreamTell(&s), 0);
    EXPECT_EQ(PackStreamClose(&s), 0);
    EXPECT_EQ(s.handle, nullptr);
    EXPECT_EQ(s.start, 0u);
    EXPECT_EQ(s.size, 0u);
}

// A looping decoder answers a seek back to where its last decoding started
// from the samples it kept. Every read, end flag, position and time must be
// what a decoder that decodes everything anew gives, through whole passes,
// passes cut short by a seek, reads past the kept samples, seeks elsewhere
// and a pass longer than the kept room.
TEST_F(DecoderTest, ReplayedPassesGiveWhatDecodingAnewGives) {
    // A rising sweep: no two stretches of it are alike.
    std::vector<int16_t> sweep(2 * 30000);
    for (size_t i = 0; i < 30000; ++i) {
        const double t = static_cast<double>(i);
        sweep[2 * i] = static_cast<int16_t>(9000 * std::sin(t * t * 2e-6));
        sweep[2 * i + 1] = static_cast<int16_t>(7000 * std::sin(t * 0.03 + t * t * 1e-6));
    }
    game.Write("voice/sweep.ogg", tooling::EncodeOggVorbis(sweep, 2, 44100));
    const std::string path = folder + "sweep.ogg";
    struct Step {
        int64_t seek;     // -1: no seek
        uint32_t bytes;   // read this many, in chunks of
        uint32_t chunk;
    };
    const Step steps[] = {
        {0, 120000, 6000},      // the whole sound, its end not read
        {0, 200000, 7777},      // replayed whole, then the end; odd chunks
        {5000, 40000, 4096},    // a loop from frame 5000, cut short
        {5000, 20000, 1000},    // inside what was kept
        {0, 8000, 4000},        // elsewhere while a pass is kept
        {0, 8000, 2000},
        {5000, 90000, 6000},
        {5000, 30000, 6000},
        {5000, 90000, 6000},    // past the kept samples: decoding goes on
        {5000, 200000, 50000},  // the longer pass replayed, then the end
        {-1, 30000, 2999},
        {0, 1000, 1000},
    };
    for (size_t capacity : {OggVorbisDecoder::kReplayCapacity, size_t{50000}}) {
        SCOPED_TRACE(capacity);
        OggVorbisDecoder fresh, replaying;
        fresh.replayCapacity = 0;
        replaying.replayCapacity = capacity;
        for (OggVorbisDecoder* d : {&fresh, &replaying}) {
            ASSERT_TRUE(d->SetLoopCount(-1));
            ASSERT_TRUE(d->Open(path));
        }
        int n = 0;
        for (const Step& s : steps) {
            SCOPED_TRACE(n++);
            if (s.seek >= 0) {
                ASSERT_TRUE(fresh.Seek(static_cast<uint32_t>(s.seek)));
                ASSERT_TRUE(replaying.Seek(static_cast<uint32_t>(s.seek)));
            }
            for (uint32_t done = 0; done < s.bytes; done += s.chunk) {
                std::vector<uint8_t> a(s.chunk, 0xAA), b(s.chunk, 0x55);
                uint32_t gotA = 0, gotB = 0;
                ASSERT_TRUE(fresh.Read(a.data(), s.chunk, &gotA));
                ASSERT_TRUE(replaying.Read(b.data(), s.chunk, &gotB));
                ASSERT_EQ(gotA, gotB);
                ASSERT_TRUE(std::equal(a.begin(), a.begin() + gotA, b.begin()));
                ASSERT_EQ(fresh.AtEnd(), replaying.AtEnd());
                ASSERT_EQ(fresh.Tell(), replaying.Tell());
                ASSERT_EQ(fresh.CurrentTime(), replaying.CurrentTime());
            }
        }
    }
    // The second whole pass comes from the kept samples: vorbisfile is left
    // at the end of the first.
    OggVorbisDecoder d;
    ASSERT_TRUE(d.SetLoopCount(-1));
    ASSERT_TRUE(d.Open(path));
    std::vector<uint8_t> all(200000);
    uint32_t got = 0;
    ASSERT_TRUE(d.Seek(0));
    ASSERT_TRUE(d.Read(all.data(), static_cast<uint32_t>(all.size()), &got));
    EXPECT_EQ(got, 120000u);
    ASSERT_TRUE(d.Seek(0));
    ASSERT_TRUE(d.Read(all.data(), 4000, &got));
    EXPECT_EQ(d.vorbisFile.PcmTell(), 30000);
    EXPECT_EQ(d.Tell(), 1000u);
}
