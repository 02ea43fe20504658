// sorvane-tool pcm GAMEDIR PATH OUT.raw: decodes the Ogg Vorbis sound PATH
// (a loose file or an archive member, as the runtime finds it) through the
// runtime's decoder and writes raw 16-bit little-endian interleaved PCM.

#include "tools/ToolCommand.h"

#include "platform/HostPath.h"
#include "platform/TextCodec.h"
#include "resource/ResourceFolders.h"
#include "sound/OggVorbisDecoder.h"

#include <cstdio>
#include <vector>

namespace {

int RunPcm(const std::vector<std::string>& args) {
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: sorvane-tool pcm GAMEDIR PATH OUT.raw\n");
        return 2;
    }
    platform::SetGameFolder(args[0]);
    SetBaseDirectory(platform::VirtualCurrentDirectory());
    ResourceFolders::Init();
    OggVorbisDecoder decoder;
    if (!decoder.Open(platform::Utf8ToCp932(args[1]))) {
        std::fprintf(stderr, "sorvane-tool pcm: cannot open %s as an Ogg Vorbis sound\n", args[1].c_str());
        return 1;
    }
    std::FILE* out = std::fopen(args[2].c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "sorvane-tool pcm: cannot write %s\n", args[2].c_str());
        return 1;
    }
    std::vector<char> chunk(65536);
    bool ok = true;
    while (!decoder.AtEnd()) {
        uint32_t got = 0;
        if (!decoder.Read(chunk.data(), static_cast<uint32_t>(chunk.size()), &got)) break;
        if (got && std::fwrite(chunk.data(), 1, got, out) != got) {
            ok = false;
            break;
        }
    }
    if (std::fclose(out) != 0) ok = false;
    if (!ok) {
        std::fprintf(stderr, "sorvane-tool pcm: cannot write %s\n", args[2].c_str());
        return 1;
    }
    PcmWaveFormat format;
    decoder.GetFormat(&format);
    std::printf("channels %u rate %u\n", format.channels, format.samplesPerSec);
    return 0;
}

const ToolCommandRegistrar kRegistrar({"pcm", "GAMEDIR PATH OUT.raw", RunPcm});

}  // namespace
