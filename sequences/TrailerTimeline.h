#pragma once
// The trailers' timeline interpreter. A trailer is a list of phases, each a
// list of rows; a row is one step: what it draws every frame, how it ends
// (its own duration, a gate on the music clock, a click or its own test) and
// what it does in the frame it ends. One step runs per frame; the next one
// starts in the next frame with stepStartTime := now.
//
// The drawing vocabulary: show, band and strip restores from a slot, a
// caption cut from a sheet (fading in, holding, fading out, along an arch),
// bake (the same into a slot), dissolve, band crossfade, pan, the additive
// white flash, the work images (snapshot, black, white, letterbox, black
// with a picture's block in the band), loads, and the music, effect and
// voice starts. Positions move linearly from one value to another; levels
// and the letter tiles' spread follow the step's elapsed time.
//
// Slots: 0 and 1 the base images, 2 to 5 the sheets and backgrounds, 64 the
// back surface. The band is (0, 75, 800, 450) between two 75-row bars.

#include <cstdint>
#include <utility>
#include <vector>

namespace platform {
class Window;
}

namespace trailer {

inline constexpr int kBandX = 0;
inline constexpr int kBandY = 75;
inline constexpr int kBandW = 800;
inline constexpr int kBandH = 450;

struct Box {
    int16_t x = 0, y = 0, w = 0, h = 0;
};
inline constexpr Box kBand{kBandX, kBandY, kBandW, kBandH};
inline constexpr Box kWhole{0, 0, 800, 600};

// A value that moves from `from` to `to` by lin(over, |to - from|):
// min(e x |to - from| / over, |to - from|) of the way; over 0 is the
// step's duration. A fixed value has from == to.
struct Move {
    int16_t from = 0, to = 0;
    uint32_t over = 0;
};
inline constexpr Move At(int v) { return Move{int16_t(v), int16_t(v), 0}; }
inline constexpr Move Lin(int from, int to, uint32_t over = 0) { return Move{int16_t(from), int16_t(to), over}; }

// A level 0..255.
enum class LevelKind : uint8_t {
    FadeIn,   // min(p, 255), p = e x 255 / the step's duration
    Hold,     // 255
    FadeOut,  // 255 - min(p, 255)
    Arch,     // trunc(255 x sine(min(e x 180 / over, 180) degrees))
    Ramp,     // min(e x 255 / over, 255)
};
struct Level {
    LevelKind kind = LevelKind::Hold;
    uint32_t over = 0;  // 0: the step's duration
};
inline constexpr Level kFadeIn{LevelKind::FadeIn, 0};
inline constexpr Level kHold{LevelKind::Hold, 0};
inline constexpr Level kFadeOut{LevelKind::FadeOut, 0};
inline constexpr Level Arch(uint32_t over = 0) { return Level{LevelKind::Arch, over}; }
inline constexpr Level Ramp(uint32_t over) { return Level{LevelKind::Ramp, over}; }

enum class Op : uint8_t {
    Restore,        // rect of slot a to the same place of the back surface (show, band, strip)
    BandAt,         // the 800x450 block of slot a at (x, y) into the band
    Caption,        // source rect of sheet a at (x, y), with its alpha and the level
    Bake,           // the caption into slot b instead of the back surface
    Dissolve,       // crossfade from slot a to slot b over rect; at the end rect from b
    BandCrossfade,  // band a, then slot b's block at (x, y) crossfaded over it at the level
    Flash,          // adds level/256 of slots a and b (read in place) to rect
    Tiles,          // a word's letter tiles spreading from a centre (below)
    Snapshot,       // slot a := a copy of the back surface
    Black,          // slot a := an 800x600 black image
    White,          // ... white
    Letterbox,      // ... black with a white band
    BlackWith,      // ... black with slot b's block at (x, y) in the band
    PasteWhole,     // slot b's whole picture copied over slot a at (0, 0)
    Load,           // slot a := the picture `path`
    RepaintAll,     // SceneManager::dirtyRect := the whole window
    MusicStart,     // the music `path`, played once; sets the music clock
    MusicStop,
    Sound,          // the sound effect `path` on effect slot 0
    Voice,          // the voice line `path` on voice slot 0
    ClearClick,
    Final,          // in an end list: the row's frame list at its end values
    Custom,         // the trailer's own operation number a (Timeline::custom)
    Finish,         // the last phase: a = 1 takes a snapshot into slot 0 first, b the last slot freed
};

// Tiles: the letter tiles tx[i] (60 x 64 at source (tx, row) of sheet a)
// rest at (186 + tx, 274); each starts at the centre c and moves out by
// d = trunc(|186 + tx - c| x spread(2500)), spread(D) = log10(1 + 9 x
// sine(min(e x 90 / D, 90) degrees)), at level min(e x 255 / 1000, 255).
struct TileRow {
    int16_t row = 0;
    int16_t centre = 0;
    const int16_t* sourceX = nullptr;
    uint8_t count = 0;
};

struct Action {
    Op op{};
    int8_t a = 0, b = 0;
    Box rect{};
    Move x{}, y{};
    Level level{};
    const char* path = nullptr;
    const TileRow* tiles = nullptr;
};

enum class EndOn : uint8_t {
    Time,         // the step's duration: p = e x 255 / ms reaches 255
    Gate,         // the music clock reaches ms
    TimeOrClick,  // the duration, or a left click
    Custom,       // a Custom operation of the frame list reports the end
};

struct Row {
    uint32_t ms = 0;  // duration (0: instant) or gate time
    EndOn end = EndOn::Time;
    std::vector<Action> frame;  // drawn every frame while the step runs
    std::vector<Action> atEnd;  // the frame it ends; empty: the frame list at its end values
};
using Phase = std::vector<Row>;

// The state a trailer object keeps: its four fields.
struct Clock {
    uint8_t& phase;
    uint8_t& step;
    uint32_t& stepStartTime;
    uint32_t& musicStartTime;
};

// A Custom operation: number id, final when it is drawn as a finished step.
// Returns true when the step ends (for rows that end on EndOn::Custom).
using CustomFn = bool (*)(void* owner, int id, uint32_t elapsed, bool final);

struct Timeline {
    const std::vector<Phase>* phases = nullptr;
    CustomFn custom = nullptr;
    void* owner = nullptr;
};

// One frame of the trailer. First the skip test: the right button, Escape
// or Ctrl clear both inputs and send the trailer to its last phase, which
// then runs in this frame. Then the current step runs.
void RunFrame(const Timeline& timeline, const Clock& clock, platform::Window* hwnd);

// Helpers shared by the trailers' own operations.
// The sine arch 0..255..0 over `over` ms at e.
int ArchLevel(uint32_t elapsed, uint32_t over);
void PlayVoice(const char* name);
void PlaySound(const char* name);

// ---- Building rows: one helper per word of the vocabulary.
namespace words {
inline Action Make(Op op, int a = 0, int b = 0) {
    Action x;
    x.op = op;
    x.a = static_cast<int8_t>(a);
    x.b = static_cast<int8_t>(b);
    return x;
}
inline Box Rect(int x, int y, int w, int h) {
    return Box{int16_t(x), int16_t(y), int16_t(w), int16_t(h)};
}
// show S, band S, strip R from S, restore R from S.
inline Action Show(int s) { Action x = Make(Op::Restore, s); x.rect = kWhole; return x; }
inline Action BandOf(int s) { Action x = Make(Op::Restore, s); x.rect = kBand; return x; }
inline Action RestoreFrom(int s, Box r) { Action x = Make(Op::Restore, s); x.rect = r; return x; }
// band S at (x, y), the offset possibly moving (a pan).
inline Action BandAt(int s, Move ox, Move oy) { Action x = Make(Op::BandAt, s); x.x = ox; x.y = oy; return x; }
inline Action BandAt(int s, int ox, int oy) { return BandAt(s, At(ox), At(oy)); }
// sheet[src] at (x, y) with the level.
inline Action Caption(int sheet, Box src, Move cx, Move cy, Level l) {
    Action x = Make(Op::Caption, sheet);
    x.rect = src;
    x.x = cx;
    x.y = cy;
    x.level = l;
    return x;
}
inline Action Caption(int sheet, Box src, int cx, int cy, Level l) { return Caption(sheet, src, At(cx), At(cy), l); }
inline Action Bake(int slot, int sheet, Box src, int cx, int cy) {
    Action x = Caption(sheet, src, cx, cy, kHold);
    x.op = Op::Bake;
    x.b = static_cast<int8_t>(slot);
    return x;
}
inline Action Dissolve(int from, int to, Box r = kWhole) { Action x = Make(Op::Dissolve, from, to); x.rect = r; return x; }
inline Action BandCrossfade(int base, int picture, Move ox, Move oy, Level l = kFadeIn) {
    Action x = Make(Op::BandCrossfade, base, picture);
    x.x = ox;
    x.y = oy;
    x.level = l;
    return x;
}
inline Action Flash(int a, int b, Box r, Level l) { Action x = Make(Op::Flash, a, b); x.rect = r; x.level = l; return x; }
inline Action Tiles(int sheet, const TileRow* row) { Action x = Make(Op::Tiles, sheet); x.tiles = row; return x; }
inline Action Snapshot(int s) { return Make(Op::Snapshot, s); }
inline Action Black(int s) { return Make(Op::Black, s); }
inline Action White(int s) { return Make(Op::White, s); }
inline Action Letterbox(int s) { return Make(Op::Letterbox, s); }
inline Action BlackWith(int s, int picture, int ox, int oy) {
    Action x = Make(Op::BlackWith, s, picture);
    x.x = At(ox);
    x.y = At(oy);
    return x;
}
inline Action PasteWhole(int s, int picture) { return Make(Op::PasteWhole, s, picture); }
inline Action Load(int s, const char* path) { Action x = Make(Op::Load, s); x.path = path; return x; }
inline Action RepaintAll() { return Make(Op::RepaintAll); }
inline Action MusicStart(const char* name) { Action x = Make(Op::MusicStart); x.path = name; return x; }
inline Action MusicStop() { return Make(Op::MusicStop); }
inline Action Sound(const char* name) { Action x = Make(Op::Sound); x.path = name; return x; }
inline Action Voice(const char* name) { Action x = Make(Op::Voice); x.path = name; return x; }
inline Action ClearClick() { return Make(Op::ClearClick); }
inline Action Final() { return Make(Op::Final); }
inline Action Custom(int id) { return Make(Op::Custom, id); }
inline Action Finish(bool snapshotFirst, int lastSlot) { return Make(Op::Finish, snapshotFirst ? 1 : 0, lastSlot); }

inline Row Timed(uint32_t ms, std::vector<Action> frame, std::vector<Action> atEnd = {}) {
    return Row{ms, EndOn::Time, std::move(frame), std::move(atEnd)};
}
inline Row Instant(std::vector<Action> actions) { return Row{0, EndOn::Time, std::move(actions), {}}; }
inline Row Until(uint32_t musicMs, std::vector<Action> frame, std::vector<Action> atEnd = {}) {
    return Row{musicMs, EndOn::Gate, std::move(frame), std::move(atEnd)};
}
inline Row HoldOrClick(uint32_t ms, std::vector<Action> frame, std::vector<Action> atEnd) {
    return Row{ms, EndOn::TimeOrClick, std::move(frame), std::move(atEnd)};
}
inline Row OwnEnd(int id, std::vector<Action> atEnd) {
    return Row{0, EndOn::Custom, {Custom(id)}, std::move(atEnd)};
}
}  // namespace words

}  // namespace trailer
