// The mixer's cost per second of output with 1, 10 and 31 playing streams
// beside SDL_MixAudioFormat mixing as many 44.1 kHz stereo streams into one
// second, and decoding a 60 s Ogg Vorbis sound through our decoder (as an
// archive member) beside vorbisfile reading the loose file directly; the
// ratios are printed at the end.

#include "bench/RatioReport.h"
#include "platform/Audio.h"
#include "platform/HostPath.h"
#include "platform/Platform.h"
#include "resource/ResourceFolders.h"
#include "sound/OggVorbisDecoder.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Times two jobs against a reference each: mixing one second of output, and decoding a minute of
// sound. The mixing pair fill their buffers before the timed loop, so only the mixing is measured.
// The decoding pair share one lazily built temporary folder, which holds the same Ogg bytes loose
// and inside an archive, so both decode identical data. The closing macro pairs the benchmarks by
// their registered names.
void BM_MixOneSecond(benchmark::State& state) {
    platform::SetHeadless(true);
    std::unique_ptr<platform::AudioDevice> device(platform::AudioDevice::Open());
    const int streams = static_cast<int>(state.range(0));
    std::vector<platform::AudioBuffer*> buffers;
    for (int i = 0; i < streams; ++i) {
        // Alternate the formats the game meets: 44.1 kHz stereo and 22.05 kHz mono.
        platform::AudioFormat format = i % 2 ? platform::AudioFormat{1, 22050, 16} : platform::AudioFormat{2, 44100, 16};
        // About three seconds of sound, made of 16 pieces each rounded up to 4 bytes. For 44.1 kHz
        // stereo, 4 * 44100 * 3 / 16 = 33075 becomes 33076, giving 529216 bytes in all.
        uint32_t bytes = 16 * ((format.BlockAlign() * format.rate * 3 / 16 + 3) & ~3u);
        platform::AudioBuffer* b = device->CreateBuffer(format, bytes);
        uint8_t* p = b->Lock(0, bytes);
        for (uint32_t k = 0; k < bytes; ++k) p[k] = static_cast<uint8_t>(k * 31 + i);
        b->SetVolume(-600);
        b->Play(true);
        buffers.push_back(b);
    }
    std::vector<int16_t> out(44100 * 2);
    for (auto _ : state) {
        device->Mix(out.data(), 44100);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of output");
    // The buffers are owned here and go before the device, which lives until the function returns.
    for (auto* b : buffers) delete b;
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(10)->Arg(31)->Unit(benchmark::kMicrosecond);

// The reference: SDL's own mixing of as many streams of 16-bit stereo at the
// output rate (no conversion of rate or channels) at the same volume, one
// second of each added into the output.
void BM_SdlMixAudioFormatOneSecond(benchmark::State& state) {
    const int streams = static_cast<int>(state.range(0));
    std::vector<std::vector<int16_t>> sources(static_cast<size_t>(streams), std::vector<int16_t>(44100 * 2));
    for (int i = 0; i < streams; ++i)
        for (size_t k = 0; k < sources[static_cast<size_t>(i)].size(); ++k)
            sources[static_cast<size_t>(i)][k] = static_cast<int16_t>(k * 31 + static_cast<size_t>(i) * 977);
    // -6 dB: half of SDL's full volume.
    const int volume = SDL_MIX_MAXVOLUME / 2;
    std::vector<int16_t> out(44100 * 2);
    for (auto _ : state) {
        // SDL_MixAudioFormat adds into its destination, so without this each pass would pile onto
        // the last and run into clipping.
        std::fill(out.begin(), out.end(), 0);
        for (const auto& source : sources)
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()), reinterpret_cast<const Uint8*>(source.data()),
                               AUDIO_S16LSB, static_cast<Uint32>(out.size() * sizeof(int16_t)), volume);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("per second of output");
}
BENCHMARK(BM_SdlMixAudioFormatOneSecond)->Arg(1)->Arg(10)->Arg(31)->Unit(benchmark::kMicrosecond);

struct SixtySeconds {
    std::filesystem::path dir;
    std::filesystem::path loose;
    SixtySeconds() {
        // The process id keeps runs at the same time out of each other's folder.
        dir = std::filesystem::temp_directory_path() / ("sorvane-bench-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "bgm");
        auto ogg = tooling::EncodeOggVorbis(tooling::MakeTone(60 * 44100, 2, 44100, 440, 10000), 2, 44100);
        loose = dir / "bgm" / "long.ogg";
        tooling::WriteWholeFile(loose, ogg);
        // The same bytes as the second member of bgm.dat in the game folder.
        std::vector<uint8_t> pack(16 + 2 * 48, 0);
        std::memcpy(pack.data(), "PACKDAT.", 8);
        pack[12] = 2;
        // Writes 32 bits with the low byte first: 1000 (0x3E8) becomes E8 03 00 00.
        auto put = [&](size_t at, uint32_t v) {
            for (int k = 0; k < 4; ++k) pack[at + k] = static_cast<uint8_t>(v >> (8 * k));
        };
        std::memcpy(pack.data() + 16, "pad.bin", 7);
        // The data begins right after the 16-byte header and two 48-byte entries, at 112.
        put(16 + 32, static_cast<uint32_t>(pack.size()));
        put(16 + 40, 1000);
        put(16 + 44, 1000);
        std::memcpy(pack.data() + 64, "member.ogg", 10);
        // The second member follows the first one's 1000 bytes, at 1112. The sum relies on pack
        // still being only header and entries, so it must come before the resize below.
        put(64 + 32, static_cast<uint32_t>(pack.size() + 1000));
        put(64 + 40, static_cast<uint32_t>(ogg.size()));
        put(64 + 44, static_cast<uint32_t>(ogg.size()));
        pack.resize(pack.size() + 1000, 0);
        pack.insert(pack.end(), ogg.begin(), ogg.end());
        tooling::WriteWholeFile(dir / "bgm.dat", pack);
        platform::SetGameFolder(dir);
        SetBaseDirectory(platform::VirtualCurrentDirectory());
        ResourceFolders::Init();
    }
    ~SixtySeconds() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which would end the program from a
        // destructor.
        std::filesystem::remove_all(dir, ec);
    }
};

SixtySeconds& Sound() {
    // Built on the first call and removed at exit. Both decoding benchmarks call this before their
    // loops, which keeps the encoding and file writing out of their times.
    static SixtySeconds sound;
    return sound;
}

void BM_Decode60sOurDecoderArchiveMember(benchmark::State& state) {
    Sound();
    std::string path = ResourceFolders::GetPath(ResourceKind::Bgm) + "member.ogg";
    std::vector<char> chunk(33076);
    for (auto _ : state) {
        // A fresh decoder each pass, so opening the member is timed too, as ov_fopen is in the
        // reference.
        OggVorbisDecoder d;
        if (!d.Open(path)) {
            state.SkipWithError("cannot open the member");
            return;
        }
        uint32_t got = 0;
        while (!d.AtEnd()) d.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &got);
    }
}
BENCHMARK(BM_Decode60sOurDecoderArchiveMember)->Unit(benchmark::kMillisecond);

void BM_Decode60sVorbisfileLooseFile(benchmark::State& state) {
    std::string path = Sound().loose.string();
    std::vector<char> chunk(33076);
    for (auto _ : state) {
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0) {
            state.SkipWithError("cannot open the file");
            return;
        }
        for (;;) {
            // Asks for little-endian, 16-bit, signed samples. A call may return less than the
            // chunk holds, so only 0 (the end) or a negative error stops the loop.
            long n = ov_read(&vf, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, nullptr);
            if (n <= 0) break;
        }
        // Also closes the file that ov_fopen opened, so passes don't use up file handles.
        ov_clear(&vf);
    }
}
BENCHMARK(BM_Decode60sVorbisfileLooseFile)->Unit(benchmark::kMillisecond);

}  // namespace

// Names must match the registered ones, including the "/10" that Arg(10) appends.
SORVANE_BENCHMARK_MAIN_WITH_RATIOS({"BM_MixOneSecond/1", "BM_SdlMixAudioFormatOneSecond/1"},
                                   {"BM_MixOneSecond/10", "BM_SdlMixAudioFormatOneSecond/10"},
                                   {"BM_MixOneSecond/31", "BM_SdlMixAudioFormatOneSecond/31"},
                                   {"BM_Decode60sOurDecoderArchiveMember", "BM_Decode60sVorbisfileLooseFile"})
