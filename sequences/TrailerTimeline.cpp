/*
 * Runs one frame of a table-driven trailer. RunFrame finds the current row from the clock, decides
 * whether it ends in this frame, and passes either its frame list or its end list to Run, which
 * carries out the actions in order through RunOne. Actions draw on the back surface or change the
 * global image slots, sound players, input and scene mode, so an action sees the results of those
 * before it in the list. When a row has ended, the clock moves on and the next row first runs in
 * the next frame.
 */
#include "sequences/TrailerTimeline.h"
#include "sequences/SequenceMusic.h"

#include <cmath>
#include <cstring>
#include <new>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/Trig.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

namespace trailer {

namespace {

constexpr int kTileW = 60;
constexpr int kTileH = 64;
// Together with kWordX this is where the finished word stands; a trailer that swaps the tiles for
// one whole caption must draw it at the same point.
constexpr int kTileY = 274;
constexpr int kWordX = 186;
constexpr uint32_t kSpreadMs = 2500;
constexpr uint32_t kTileFadeMs = 1000;
constexpr int kVoiceSpeaker = 0;  // every trailer voice is the first speaker's

// Null for an index outside the table. Looked up again for each action, since loads and fills
// change what a slot holds.
Image* Slot(int slot) { return slot >= 0 && slot < kImageSlotCount ? gImageSlots[slot] : nullptr; }

// The moment of a step a frame draws: its elapsed time, its duration and
// its progress p = e x 255 / duration.
struct Moment {
    uint32_t elapsed;
    uint32_t duration;
    uint16_t progress;
};

// At 500 ms of a 1500 ms step the progress is 500 x 255 / 1500 = 85. It stays at 255 once the
// duration has passed.
Moment At(uint32_t elapsed, uint32_t duration) {
    return Moment{elapsed, duration, static_cast<uint16_t>(screen::Scaled(elapsed, 255, duration))};
}

// Scales the positive distance and then applies the direction. Going from 177 to 145 over 1500 ms,
// at 750 ms it has moved 32 x 750 / 1500 = 16 and gives 161.
int Value(const Move& m, const Moment& t) {
    if (m.from == m.to) return m.from;
    const int distance = m.to > m.from ? m.to - m.from : m.from - m.to;
    const uint32_t over = m.over ? m.over : t.duration;
    const int moved = static_cast<int>(screen::Scaled(t.elapsed, distance, over));
    return m.to > m.from ? m.from + moved : m.from - moved;
}

int LevelOf(const Level& l, const Moment& t) {
    // Read only by Arch and Ramp; the two fades follow the step's own progress.
    const uint32_t over = l.over ? l.over : t.duration;
    switch (l.kind) {
        case LevelKind::FadeIn: return t.progress;
        case LevelKind::Hold: return 255;
        case LevelKind::FadeOut: return 255 - t.progress;
        case LevelKind::Arch: return ArchLevel(t.elapsed, over);
        case LevelKind::Ramp: return static_cast<int>(screen::Scaled(t.elapsed, 255, over));
    }
    return 255;
}

// Runs from log10(1) = 0 to log10(10) = 1, fast at first and then slowing: a third of the way
// through, at 30 degrees, it is already log10(5.5), about 0.74.
double Spread(uint32_t elapsed, uint32_t over) {
    const int angle = static_cast<int>(screen::Scaled(elapsed, 90, over));
    return std::log10(1.0 + 9.0 * LookupSin(angle));
}

// With centre 371 and source x 35 a tile rests at 221, 150 to the left. At spread 0.74 it has
// moved 111 and is drawn at x 260.
void DrawTiles(Image* back, Image* sheet, const TileRow& row, const Moment& t) {
    const double spread = Spread(t.elapsed, kSpreadMs);
    const int level = static_cast<int>(screen::Scaled(t.elapsed, 255, kTileFadeMs));
    for (int i = 0; i < row.count; ++i) {
        const int tx = row.sourceX[i];
        const int rest = kWordX + tx;
        const int distance = rest > row.centre ? rest - row.centre : row.centre - rest;
        int d = static_cast<int>(distance * spread);
        // Keeps a tile from passing its resting place should the spread come out slightly above 1.
        if (d > distance) d = distance;
        const int x = rest < row.centre ? row.centre - d : row.centre + d;
        BlitAlphaFade(back, x, kTileY, sheet, tx, row.row, kTileW, kTileH, level);
    }
}

Image* NewSlot(int slot, uint32_t colour, platform::Window* hwnd) { return screen::FillSlot(slot, colour, hwnd); }

struct Context {
    const Timeline& timeline;
    const Clock& clock;
    platform::Window* hwnd;
    // Read once per frame, so the end test, the drawing and the start time of the next step agree.
    uint32_t now;
};

// Runs the actions at the moment t; true when a Custom operation ended the
// step.
bool Run(const std::vector<Action>& actions, const Row& row, const Moment& t, bool final, const Context& c);

// Returns true only when a Custom operation, run directly or through Final, reports the end.
bool RunOne(const Action& a, const Row& row, const Moment& t, bool final, const Context& c) {
    Image* back = screen::BackSurface();
    const Box& r = a.rect;
    switch (a.op) {
        case Op::Restore: Blit(back, r.x, r.y, Slot(a.a), r.x, r.y, r.w, r.h); break;
        case Op::BandAt: Blit(back, kBandX, kBandY, Slot(a.a), Value(a.x, t), Value(a.y, t), kBandW, kBandH); break;
        case Op::Caption:
            BlitAlphaFade(back, Value(a.x, t), Value(a.y, t), Slot(a.a), r.x, r.y, r.w, r.h, LevelOf(a.level, t));
            break;
        case Op::Bake:
            BlitAlphaFade(Slot(a.b), Value(a.x, t), Value(a.y, t), Slot(a.a), r.x, r.y, r.w, r.h,
                          LevelOf(a.level, t));
            break;
        case Op::Dissolve:
            // A finished dissolve is a plain copy of the target, so no trace of the source picture
            // remains.
            if (final || t.progress >= 255) Blit(back, r.x, r.y, Slot(a.b), r.x, r.y, r.w, r.h);
            else RunTransition(0, back, Slot(a.b), Slot(a.a), r.x, r.y, r.x, r.y, r.w, r.h, t.progress, 0);
            break;
        case Op::BandCrossfade: {
            const int ox = Value(a.x, t), oy = Value(a.y, t);
            // At the end the picture's block is copied outright, whatever level the action
            // carries.
            if (final) {
                Blit(back, kBandX, kBandY, Slot(a.b), ox, oy, kBandW, kBandH);
                break;
            }
            Blit(back, kBandX, kBandY, Slot(a.a), kBandX, kBandY, kBandW, kBandH);
            if (back) back->CrossFade(Slot(a.a), kBandX, kBandY, Slot(a.b), ox, oy, kBandW, kBandH, LevelOf(a.level, t), 0);
            break;
        }
        case Op::Flash:
            if (gBlendOps) gBlendOps->AddTwoScaled(back, r.x, r.y, Slot(a.a), Slot(a.b), r.x, r.y, r.w, r.h, LevelOf(a.level, t));
            break;
        case Op::Tiles:
            if (a.tiles) DrawTiles(back, Slot(a.a), *a.tiles, t);
            break;
        // Copies what has been drawn up to this point of the list, so its place among the drawing
        // actions matters.
        case Op::Snapshot: screen::CopyBackSurfaceToSlot(a.a, c.hwnd); break;
        case Op::Black: NewSlot(a.a, 0, c.hwnd); break;
        case Op::White: NewSlot(a.a, 0xFFFFFF, c.hwnd); break;
        case Op::Letterbox:
            if (Image* image = NewSlot(a.a, 0, c.hwnd)) image->FillRect(kBandX, kBandY, kBandW, kBandH, 0xFFFFFF);
            break;
        case Op::BlackWith:
            if (Image* image = NewSlot(a.a, 0, c.hwnd))
                Blit(image, kBandX, kBandY, Slot(a.b), Value(a.x, t), Value(a.y, t), kBandW, kBandH);
            break;
        case Op::PasteWhole:
            if (Image* from = Slot(a.b)) Blit(Slot(a.a), 0, 0, from, 0, 0, from->Width(), from->Height());
            break;
        case Op::Load: screen::LoadSlot(a.a, a.path, c.hwnd); break;
        case Op::RepaintAll:
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            break;
        case Op::MusicStart:
            sequence::StartMusicOnce(a.path);
            // Sets the zero point for the Gate rows, so a row with a gate has to come after this
            // action.
            c.clock.musicStartTime = c.now;
            break;
        // With the music switched off there is no player, and the name of
        // the piece that would play stays, as it does for the staff rolls.
        case Op::MusicStop: sequence::StopMusicAtEnd(); break;
        case Op::Sound: PlaySound(a.path); break;
        case Op::Voice: PlayVoice(a.path); break;
        case Op::ClearClick:
            if (gInputState) gInputState->click = 0;
            break;
        case Op::Final: {
            // Runs the row's frame list at its full duration, even if a click ended the step
            // early. For that reason Final belongs in end lists only: in a frame list it would
            // call itself without end.
            const Moment end = At(t.duration, t.duration);
            return Run(row.frame, row, end, true, c);
        }
        case Op::Custom:
            return c.timeline.custom && c.timeline.custom(c.timeline.owner, a.a, t.elapsed, final);
        case Op::Finish:
            // Must come before the black fill below, or slot 0 would receive a black picture.
            if (a.a == 1) screen::CopyBackSurfaceToSlot(0, c.hwnd);
            // Starts at 1, so slot 0 keeps its picture after the trailer.
            screen::FreeSlots(1, a.b);
            if (back) back->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
            // The name of the music goes with its player: the script's music
            // instructions take a piece whose name is kept for playing, and
            // would not start it again after a skip stopped it.
            sequence::StopMusicAtEnd();
            StopAndDeleteVoice(0);
            // Leaving the trailer's mode is what makes SceneManager delete the mode object at the
            // end of this frame.
            if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
            break;
    }
    return false;
}

bool Run(const std::vector<Action>& actions, const Row& row, const Moment& t, bool final, const Context& c) {
    bool ended = false;
    for (const Action& a : actions) {
        // RunOne stands on the left of the or, so an action still runs after an earlier one has
        // reported the end.
        ended = RunOne(a, row, t, final, c) || ended;
        if (ended && a.op == Op::Custom) break;  // the rest of the frame is not drawn
    }
    return ended;
}

}  // namespace

// Over 8000 ms the level is 180 at 2000 ms (45 degrees), 255 at 4000 ms and back to 0 at the end.
int ArchLevel(uint32_t elapsed, uint32_t over) {
    const int angle = static_cast<int>(screen::Scaled(elapsed, 180, over));
    return static_cast<int>(255.0 * LookupSin(angle));
}

void PlayVoice(const char* name) {
    StopAndDeleteVoice(0);
    VoicePlayer* player = new (std::nothrow) VoicePlayer();
    if (!player) return;
    // Stored before Open, so a player whose file fails to open still has an owner and goes with
    // the next StopAndDeleteVoice(0).
    gVoicePlayers[0] = player;
    if (!player->Open(name)) return;
    player->AfterOpen();
    player->SetVolume(gSystemData.voiceVolumes[kVoiceSpeaker]);
    player->Play(false);
}

void PlaySound(const char* name) {
    delete gSePlayers[0];
    // Cleared before the allocation, so a failed one leaves no pointer to the deleted player.
    gSePlayers[0] = nullptr;
    SePlayer* player = new (std::nothrow) SePlayer();
    if (!player) return;
    gSePlayers[0] = player;
    player->Open(name);
    player->AfterOpen();
    player->SetVolume(gSystemData.seVolume);
    player->Play(false);
}

void RunFrame(const Timeline& timeline, const Clock& clock, platform::Window* hwnd) {
    if (!timeline.phases || timeline.phases->empty()) return;
    const std::vector<Phase>& phases = *timeline.phases;
    InputState* in = gInputState;
    if (in && (in->cancel || in->ctrlHeld)) {
        in->cancel = 0;
        in->ctrlHeld = 0;
        // stepStartTime is left as it was, so the last phase should begin with an instant row that
        // doesn't depend on elapsed time.
        clock.phase = static_cast<uint8_t>(phases.size() - 1);
        clock.step = 0;
    }
    // True once the last phase has ended; further calls then do nothing.
    if (clock.phase >= phases.size()) return;
    const Phase& phase = phases[clock.phase];
    if (clock.step >= phase.size()) return;
    const Row& row = phase[clock.step];

    const Context c{timeline, clock, hwnd, screen::Now()};
    // Unsigned subtraction gives the right elapsed time even when the timer wraps. In a Gate row
    // ms is a music time, so progress-based fades don't fit there.
    const Moment t = At(c.now - clock.stepStartTime, row.ms);
    bool ended = false;
    switch (row.end) {
        case EndOn::Time: ended = t.progress >= 255; break;
        case EndOn::Gate: ended = c.now - clock.musicStartTime >= row.ms; break;
        case EndOn::TimeOrClick: ended = t.progress >= 255 || (in && in->click); break;
        // The frame list is itself the test here, so it is not run a second time below.
        case EndOn::Custom: ended = Run(row.frame, row, t, false, c); break;
    }
    if (!ended) {
        if (row.end != EndOn::Custom) Run(row.frame, row, t, false, c);
        return;
    }
    if (row.end == EndOn::Custom) Run(row.atEnd, row, t, true, c);
    else if (row.atEnd.empty()) Run(row.frame, row, At(row.end == EndOn::Gate ? 0 : row.ms, row.ms), true, c);
    else Run(row.atEnd, row, t, true, c);

    // Counts from the frame that ended the step, so any overrun is not taken off the next step;
    // gates make up for it.
    clock.stepStartTime = c.now;
    if (++clock.step >= phase.size()) {
        clock.step = 0;
        ++clock.phase;
    }
}

}  // namespace trailer
