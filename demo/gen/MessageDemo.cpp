// The demo's story scripts and the voices and sounds they use: assembles
// demo/scripts/story*.txt into script/story*.s and writes short tones as the
// voice and effect files.

#include "DemoStep.h"
#include "DemoCanvas.h"

#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"
#include "tools/lib/ScriptAssembler.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using demo::WriteTone;


// The detective's office: a dim wall, a tall window, a desk in front. On a
// rainy day the window shows a grey-blue sky with slanted rain streaks; on
// the morning the mist clears (the epilogue) a pale, clear morning sky.
bool WriteOfficeBackground(const fs::path& path, bool rain) {
    const int w = 800, h = 600;
    std::vector<uint32_t> px(size_t(w) * h);
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y) * w + x] = c;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int shade = 70 + (y * 40) / h - std::abs(x - 400) / 20;
            put(x, y, 0xFF000000u | uint32_t(shade) << 16 | uint32_t(shade - 10) << 8 | uint32_t(shade - 20));
        }
    }
    // Window, with a cross frame.
    for (int y = 60; y < 360; ++y) {
        for (int x = 470; x < 730; ++x) {
            uint32_t c;
            if (rain) {
                int sky = 110 + (y - 60) / 6;
                bool streak = ((x + y / 3) % 23 == 0) && ((y * 7 + x) % 11 < 7);
                c = streak ? 0xFFD0D8E0u : (0xFF000000u | uint32_t(sky - 30) << 16 | uint32_t(sky - 10) << 8 | sky);
            } else {
                // Blue at the top, paling to a warm white low over the roofs.
                int t = (y - 60) * 255 / 299;
                c = 0xFF000000u | uint32_t(150 + t * 90 / 255) << 16 | uint32_t(196 + t * 40 / 255) << 8 |
                    uint32_t(236 - t * 16 / 255);
            }
            put(x, y, c);
        }
    }
    for (int y = 52; y < 368; ++y)
        for (int t = 0; t < 8; ++t) {
            put(462 + t, y, 0xFF3A2A1Au);
            put(730 + t, y, 0xFF3A2A1Au);
            put(596 + t / 2, y, 0xFF3A2A1Au);
        }
    for (int x = 462; x < 738; ++x)
        for (int t = 0; t < 8; ++t) {
            put(x, 52 + t, 0xFF3A2A1Au);
            put(x, 360 + t, 0xFF3A2A1Au);
            put(x, 206 + t / 2, 0xFF3A2A1Au);
        }
    // Desk.
    for (int y = 400; y < 600; ++y)
        for (int x = 60; x < 740; ++x) put(x, y, y < 412 ? 0xFF6A4A30u : 0xFF4A3220u);
    fs::create_directories(path.parent_path());
    return tooling::WriteWholeFile(path, tooling::EncodeBmp32(px.data(), w, h, w));
}

bool Run(const DemoContext& c) {
    if (!WriteOfficeBackground(c.out / "bmp" / "bg_office.bmp", true)) return false;
    if (!WriteOfficeBackground(c.out / "bmp" / "bg_office_morning.bmp", false)) return false;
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
