// The demo's story scripts and the voices and sounds they use: assembles
// demo/scripts/story*.txt into script/story*.s and writes short tones as the
// voice and effect files.

#include "DemoStep.h"

#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"
#include "tools/lib/ScriptAssembler.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

bool WriteTone(const fs::path& path, double seconds, double frequency) {
    const int rate = 22050;
    auto pcm = tooling::MakeTone(static_cast<size_t>(seconds * rate), 1, rate, frequency, 6000);
    auto ogg = tooling::EncodeOggVorbis(pcm, 1, rate);
    if (ogg.empty()) return false;
    fs::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, ogg);
}

bool Run(const DemoContext& c) {
    fs::path scripts = c.source / "scripts";
    fs::create_directories(c.out / "script");
    for (const auto& entry : fs::directory_iterator(scripts)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("story", 0) != 0 || entry.path().extension() != ".txt") continue;
        auto text = tooling::ReadWholeFile(entry.path());
        if (!text) return false;
        auto result = tooling::AssembleScript(std::string(text->begin(), text->end()));
        if (!result.ok) {
            std::fprintf(stderr, "%s: %s\n", name.c_str(), result.error.c_str());
            return false;
        }
        fs::path out = c.out / "script" / entry.path().filename().replace_extension(".s");
        // Script files store every byte complemented.
        for (uint8_t& b : result.bytes) b = static_cast<uint8_t>(~b);
        if (!tooling::WriteWholeFile(out, result.bytes)) return false;
    }
    return WriteTone(c.out / "voice" / "msb_0001.ogg", 1.2, 220.0) &&
           WriteTone(c.out / "voice" / "boy_0001.ogg", 1.0, 330.0) &&
           WriteTone(c.out / "se" / "knock.ogg", 0.3, 180.0) && WriteTone(c.out / "se" / "sys_010.ogg", 0.08, 880.0);
}

const DemoStepRegistrar kStep({"message-story", 40, Run});

}  // namespace
