#pragma once
// Recorder input that takes a run from the logo intro into the story, for
// the tests that record the game itself. Ctrl held from frame 0 passes the
// logo intro (frames 0 to 10) and the title's build and opening animation
// (11 to 16); a click over "new game" at frame 17 chooses it, the zoom and
// the fade to black pass in frames 18 and 19, and frame 20 loads "start.s".
// Ctrl is let go and the pointer put back at (0, 0) before frame 20, so the
// story runs as it would from a plain start: its first instruction runs in
// frame 21, kStoryFrameShift frames later than if the game had started in
// the script mode.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/lib/FileIo.h"
#include "tools/lib/OggWriter.h"

inline constexpr int kStoryFrameShift = 19;

inline std::string TitleToStoryInput() {
    return "0 key down Ctrl\n0 move 100 300\n17 button down left\n18 button up left\n"
           "20 key up Ctrl\n20 move 0 0\n";
}

// The title's music and its click sound, short tones, in the game folder:
// a run through the title then shows no box for a missing sound.
inline void WriteTitleSounds(const std::filesystem::path& game) {
    const std::vector<uint8_t> tone =
        tooling::EncodeOggVorbis(tooling::MakeTone(2205, 1, 22050, 440, 6000), 1, 22050);
    for (const char* file : {"bgm/bgm14a.ogg", "se/sys_010.ogg"}) {
        std::filesystem::create_directories((game / file).parent_path());
        tooling::WriteWholeFile(game / file, tone);
    }
}
