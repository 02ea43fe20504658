#pragma once
// Short random scripts over the instructions that draw the scene: picture
// loads into any layer, fills, tints, rebuilds, copies, created pictures in
// the script's own slots, transitions, screen effects, pans, colour fades,
// crossfades, characters (of two pictures) and their motions, sprites
// loaded, moved, eased and waved (to their targets or short of them),
// baked, cleared and reset, quakes, icons and the window styles, with
// messages between them. A script may begin with layer 1 shown, loaded and
// not yet shown, or absent. The same seed gives the same script.
// Header-only, without the test framework, so that the restore fuzz target
// draws from the same instructions.
//
// The pictures it names (see kScenePictures) are the caller's to write.
// The drawings that take the last frame drawn (transitions of types 2 and
// 34, pans with fade mode 3, the full-screen style's transitions) are among
// them: no replay without frames has them, and a save keeps them in its
// companion.

#include <algorithm>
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
    {"chara", "g_ch2.bmp", 240, 560, true},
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
    switch (r.Below(26)) {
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
            static const int kTypes[] = {0, 0, 1, 2, 3, 5, 34};
            return "Transition " + Num(kTypes[r.Below(7)]) + ", " + Num(r.Below(3) * 60) + "\n";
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
            return s + "PanPicture " + Num(layer) + ", " + Num(r.Below(3)) + ", " + Num(r.Below(4)) + ", " +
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
            const std::string c = Num(r.Below(3) == 0 ? r.Between(3, 14) : r.Below(3));
            return "LoadCharacter " + c + ", " + q(r.Below(2) ? "g_ch.bmp" : "g_ch2.bmp") + "\nDrawCharacter " + c +
                   ", 0, " + Num(r.Between(0, 8) * 100) + ", 0\n";
        }
        case 14: return "RestoreLayers " + Num(r.Below(2)) + "\n";
        case 15: {
            static const int kSlots[] = {2, 5, 7, 12};
            return "CrossfadeImage " + Num(kSlots[r.Below(4)]) + ", 0, " + Num(r.Between(0, 100)) + "\n";
        }
        case 16:
        case 17: {
            // A sprite slid in and faded up, waited on until it stands.
            const std::string s = Num(r.Below(10)), x = Num(r.Between(-50, 750)), y = Num(r.Between(0, 560));
            const bool alpha = r.Below(2);
            const char* pic = alpha ? "g_sp.bmp" : "g_sp24.bmp";
            const std::string w = alpha ? "96" : "64", h = alpha ? "48" : "64";
            // The ease may end short of its target (a span below 90) and
            // the wait may end before the motion does.
            static const int kSpans[] = {90, 90, 45, 60};
            return "LoadSprite " + s + ", " + q(pic) + "\nSetSpriteStart " + s + ", 0, " + x + ", " + y + ", " + w + ", " +
                   h + ", 0, 0, " + w + ", " + h + ", 0, 0, 0\nSetSpriteMotion " + s + ", " + Num(r.Below(3) ? 1 : 3) +
                   ", " + Num(r.Between(-50, 750)) + ", " + Num(r.Between(0, 560)) + ", " + w + ", " + h + ", 0, 0, " +
                   w + ", " + h + ", " + Num(kSpans[r.Below(4)]) + ", 0, " + Num(r.Between(0, 500)) +
                   "\nSetSpriteOpacityWaveStart " + s + ", 0, 0\nStartSpriteOpacityWave " + s + ", " +
                   Num(r.Below(2) ? 90 : 45) + ", " + Num(r.Between(1, 256)) + ", " + Num(r.Between(0, 300)) +
                   "\nStartSprite " + s + "\nWaitSprites 0, " + Num(r.Below(2) ? 600 : 200) + "\n";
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
        case 21: {
            // The script's own slots: a picture made, drawn into and drawn
            // from.
            const std::string slot = Num(r.Below(2) ? 12 : r.Between(10, 40));
            if (r.Below(2))
                return "CreateImage " + slot + ", " + Num(r.Below(2) ? 800 : r.Between(1, 16) * 50) + ", " +
                       Num(r.Below(2) ? 600 : r.Between(1, 12) * 50) + "\nCopyImageRect " + slot + ", " +
                       Num(r.Below(4) * 50) + ", " + Num(r.Below(4) * 50) + ", " + Num(r.Below(2) ? 1 : 0) + ", " +
                       Num(r.Below(8) * 40) + ", " + Num(r.Below(6) * 40) + ", " + Num(r.Between(1, 400)) + ", " +
                       Num(r.Between(1, 300)) + "\n";
            return "CopyImageRect " + Num(r.Below(2) ? 0 : 1) + ", " + Num(r.Below(8) * 50) + ", " +
                   Num(r.Below(6) * 50) + ", " + slot + ", " + Num(r.Below(4) * 40) + ", " + Num(r.Below(4) * 40) +
                   ", " + Num(r.Between(1, 400)) + ", " + Num(r.Between(1, 300)) + "\n";
        }
        case 22: {
            // Every window style, back to the bottom window most of the
            // time.
            static const int kStyles[] = {0, 0, 0, 1, 2, 5, 10};
            return "SetWindowStyle " + Num(kStyles[r.Below(7)]) + "\n";
        }
        case 23: return r.Below(2) ? "RefreshWindow\n" : "RedrawWindow\n";
        case 24: return "FillLayer " + Num(r.Below(3) ? 1 : r.Between(2, 9)) + ", " + Num(static_cast<int>(r.Next() & 0xFFFFFF)) + "\n";
        case 20: return r.Below(2) ? "StartQuake " + Num(r.Below(8)) + ", 1, " + Num(r.Between(1, 12)) + ", 400\n" : "StopQuake\n";
        default:
            return r.Below(2) ? "StartIcon " + Num(r.Below(5)) + ", 0, " + Num(r.Below(700)) + ", " + Num(r.Below(500)) +
                                    ", 58, 58, 200\n"
                              : "EndIcon " + Num(r.Below(5)) + "\n";
    }
}

struct GeneratedScript {
    std::string text;
    int messages = 0;  // the messages it waits at, one after another
    int saveAt = 0;    // the message (from 0) the save tests save at; one follows it
};

// A script: the scene shown from a picture (or layer 1 loaded and not yet
// shown, or no layer 1 at all), 3 to 25 random scene instructions in groups
// with a message after each group, and a last message. The save tests save
// at one of the messages but the last.
inline GeneratedScript Generate(uint64_t seed) {
    Random r(seed);
    GeneratedScript g;
    switch (r.Below(4)) {
        case 0: g.text = "LoadBackground 1, \"g_b.bmp\"\n"; break;  // loaded, never shown
        case 1: break;                                                 // no layer 1
        default: g.text = "LoadBackground 1, \"g_a.bmp\"\nTransition 0, 0\n"; break;
    }
    int left = r.Between(3, 25);
    while (left > 0) {
        for (int i = std::min(left, r.Between(1, 8)); i > 0; --i, --left) g.text += SceneInstruction(r);
        g.text += "ShowMessage \"m" + Num(g.messages++) + "\"\n";
    }
    g.text += "ShowMessage \"last\"\n";
    g.saveAt = r.Below(g.messages);
    ++g.messages;
    return g;
}

inline std::string SceneScript(uint64_t seed) { return Generate(seed).text; }

}  // namespace scenegen
