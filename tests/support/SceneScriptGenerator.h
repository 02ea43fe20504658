#pragma once
// Short random scripts over the instructions that draw the scene: picture
// loads into any layer, fills, tints, rebuilds, copies, transitions, screen
// effects, pans, colour fades, crossfades, characters and their motions,
// sprites loaded, moved, baked, cleared and reset, quakes and icons. The
// same seed gives the same script. Header-only, without the test framework,
// so that the restore fuzz target draws from the same instructions.
//
// The pictures it names (see kScenePictures) are the caller's to write.
// Left out are the drawings that take the last frame drawn (transitions of
// types 2 and 34, pans with fade modes 2 and 3), which no replay without
// frames can have.

#include <cstdint>
#include <string>

namespace scenegen {

struct ScenePicture {
    const char* folder;  // "bmp" or "chara"
    const char* name;
    int width, height;
    bool alpha;  // 32-bit with an alpha ramp
};

inline constexpr ScenePicture kScenePictures[] = {
    {"bmp", "g_a.bmp", 800, 600, false},   {"bmp", "g_b.bmp", 800, 600, false},
    {"bmp", "g_wide.bmp", 1600, 600, false}, {"bmp", "g_tall.bmp", 900, 800, false},
    {"bmp", "g_small.bmp", 400, 300, false}, {"bmp", "g_sp.bmp", 96, 48, true},
    {"bmp", "g_sp24.bmp", 64, 64, false},  {"chara", "g_ch.bmp", 160, 600, true},
};

// A small deterministic generator (xorshift), the same on every library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<uint32_t>(state_ >> 16);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

private:
    uint64_t state_;
};

inline std::string Num(int v) { return std::to_string(v); }

// One scene instruction (or a short group that belongs together), with its
// line ending.
inline std::string SceneInstruction(Random& r) {
    static const char* const kBackgrounds[] = {"g_a.bmp", "g_b.bmp", "g_wide.bmp", "g_tall.bmp", "g_small.bmp"};
    static const int kLayers[] = {1, 1, 1, 2, 5, 9};
    const auto q = [](const char* s) { return std::string("\"") + s + "\""; };
    switch (r.Below(22)) {
        case 0:
        case 1:
            return "LoadBackground " + Num(kLayers[r.Below(6)]) + ", " + q(kBackgrounds[r.Below(5)]) + "\n";
        case 2: return "LoadEventPicture " + Num(r.Below(3) == 0 ? 5 : 1) + ", " + q(kBackgrounds[r.Below(5)]) + "\n";
        case 3: return "FillLayer " + Num(r.Below(2) ? 1 : 3) + ", " + Num(static_cast<int>(r.Next() & 0xFFFFFF)) + "\n";
        case 4:
            return "TintLayer " + Num(r.Between(0, 255)) + ", " + Num(r.Below(256)) + ", " + Num(r.Below(256)) + ", " +
                   Num(r.Below(256)) + "\n";
        case 5: return "RebuildLayer " + Num(r.Below(2) ? 1 : 5) + "\n";
        case 6:
        case 7: {
            static const int kTypes[] = {0, 0, 1, 3, 5};
            return "Transition " + Num(kTypes[r.Below(5)]) + ", " + Num(r.Below(3) * 60) + "\n";
        }
        case 8: {
            static const int kKinds[] = {0, 3, 7, 10, 11, 13};
            return "ScreenEffect " + Num(kKinds[r.Below(6)]) + ", " + Num(r.Between(0, 120)) + "\n";
        }
        case 9: {
            // A pan picture loaded first (most of the time) into its layer;
            // the view may lie outside it.
            const int layer = r.Below(2) ? 5 : 2;
            std::string s;
            if (r.Below(4)) s += "LoadBackground " + Num(layer) + ", " + q(r.Below(3) ? "g_wide.bmp" : kBackgrounds[r.Below(5)]) + "\n";
            return s + "PanPicture " + Num(layer) + ", " + Num(r.Below(3)) + ", " + Num(r.Below(2)) + ", " +
                   Num(r.Below(3) * 100) + ", 0, " + Num(r.Below(9) * 100) + ", " + Num(r.Below(3) * 100) + ", " +
                   Num(r.Between(0, 150)) + "\n";
        }
        case 10:
        case 11:
            return "ColourFade 0, " + Num(r.Between(0, 120)) + ", " + Num(r.Below(256)) + ", " + Num(r.Below(256)) +
                   ", " + Num(r.Below(256)) + ", " + Num(r.Below(256)) + "\n";
        case 12: {
            static const int kDst[] = {0, 1, 5}, kSrc[] = {1, 5, 65, 66, 0};
            return "CopyImageRect " + Num(kDst[r.Below(3)]) + ", " + Num(r.Below(8) * 50) + ", " + Num(r.Below(6) * 50) +
                   ", " + Num(kSrc[r.Below(5)]) + ", " + Num(r.Below(8) * 40) + ", " + Num(r.Below(6) * 40) + ", " +
                   Num(r.Between(1, 400)) + ", " + Num(r.Between(1, 300)) + "\n";
        }
        case 13: {
            const std::string c = Num(r.Below(3));
            return "LoadCharacter " + c + ", " + q("g_ch.bmp") + "\nDrawCharacter " + c + ", 0, " +
                   Num(r.Between(0, 8) * 100) + ", 0\n";
        }
        case 14: return "RestoreLayers " + Num(r.Below(2)) + "\n";
        case 15: return "CrossfadeImage " + Num(r.Below(2) ? 5 : 2) + ", 0, " + Num(r.Between(0, 100)) + "\n";
        case 16:
        case 17: {
            // A sprite slid in and faded up, waited on until it stands.
            const std::string s = Num(r.Below(10)), x = Num(r.Between(-50, 750)), y = Num(r.Between(0, 560));
            const bool alpha = r.Below(2);
            const char* pic = alpha ? "g_sp.bmp" : "g_sp24.bmp";
            const std::string w = alpha ? "96" : "64", h = alpha ? "48" : "64";
            return "LoadSprite " + s + ", " + q(pic) + "\nSetSpriteStart " + s + ", 0, " + x + ", " + y + ", " + w + ", " +
                   h + ", 0, 0, " + w + ", " + h + ", 0, 0, 0\nSetSpriteMotion " + s + ", 1, " + Num(r.Between(-50, 750)) +
                   ", " + Num(r.Between(0, 560)) + ", " + w + ", " + h + ", 0, 0, " + w + ", " + h + ", 90, 0, " +
                   Num(r.Between(0, 100)) + "\nSetSpriteOpacityWaveStart " + s + ", 0, 0\nStartSpriteOpacityWave " + s +
                   ", " + Num(r.Below(2) ? 90 : 45) + ", " + Num(r.Between(1, 256)) + ", " + Num(r.Between(0, 100)) +
                   "\nStartSprite " + s + "\nWaitSprites 0, 400\n";
        }
        case 18: {
            switch (r.Below(3)) {
                case 0: return "BakeSprites " + Num(r.Below(10)) + "\n";
                case 1: return "ClearSprite " + Num(r.Below(10)) + "\n";
                default: return "ResetSprites\n";
            }
        }
        case 19: {
            // A character slides in or out and settles.
            const int from = r.Between(0, 8) * 100, to = r.Between(0, 8) * 100;
            return "LoadCharacter 0, " + q("g_ch.bmp") + "\nStartCharacterMotion 0, " + Num(r.Below(2)) + ", " +
                   Num(from) + ", 0, " + Num(to) + ", 0, " + Num(r.Below(256)) + ", " + Num(r.Below(256)) + ", " +
                   Num(r.Between(0, 150)) + "\nWait 250\n";
        }
        case 20: return r.Below(2) ? "StartQuake " + Num(r.Below(8)) + ", 1, " + Num(r.Between(1, 12)) + ", 400\n" : "StopQuake\n";
        default:
            return r.Below(2) ? "StartIcon " + Num(r.Below(5)) + ", 0, " + Num(r.Below(700)) + ", " + Num(r.Below(500)) +
                                    ", 58, 58, 200\n"
                              : "EndIcon " + Num(r.Below(5)) + "\n";
    }
}

// A script: the scene shown from a picture, a few random scene instructions,
// a message (where a save is made), a few more, and another message.
inline std::string SceneScript(uint64_t seed) {
    Random r(seed);
    std::string text = "LoadBackground 1, \"g_a.bmp\"\nTransition 0, 0\n";
    for (int i = r.Between(1, 6); i > 0; --i) text += SceneInstruction(r);
    text += "ShowMessage \"one\"\n";
    for (int i = r.Between(0, 3); i > 0; --i) text += SceneInstruction(r);
    text += "ShowMessage \"two\"\nShowMessage \"three\"\n";
    return text;
}

}  // namespace scenegen
