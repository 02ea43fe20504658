/*
 * Holds the shared settings and current players for the three kinds of sound, and adds volume
 * control and fades to the streaming player. Each player class passes its kind's folder and
 * settings to its base, so players of one kind share one volume. A fade is driven by Tick from a
 * timer callback, which is why a fade must be stopped before its player is deleted.
 */
#include "sound/SoundPlayers.h"

#include "platform/Clock.h"
#include "platform/Timer.h"

std::atomic<int32_t> gBgmVolume{50};
std::atomic<int32_t> gBgmFadeInTarget{50};
std::atomic<int32_t> gBgmEnabled{1};
std::atomic<int32_t> gSeVolume{50};
std::atomic<int32_t> gSeFadeInTarget{50};
std::atomic<int32_t> gSeEnabled{1};
std::atomic<int32_t> gVoiceVolume{50};
std::atomic<int32_t> gVoiceEnabled{1};

BgmPlayer* gBgmPlayer = nullptr;
SePlayer* gSePlayers[kSePlayerSlots] = {};
VoicePlayer* gVoicePlayers[kVoicePlayerSlots] = {};

namespace {
constexpr uint32_t kBgmFolder = 16;
constexpr uint32_t kSeFolder = 32;
constexpr uint32_t kVoiceFolder = 8;
}  // namespace

void StopAndDeleteBgm() {
    BgmPlayer* player = gBgmPlayer;
    if (!player) return;
    // The global is cleared first, so that nobody can pick up a player being torn down. The fade
    // stops next, because its timer callback still uses the player.
    gBgmPlayer = nullptr;
    player->StopFade();
    player->Stop();
    delete player;
}

void StopAndDeleteSe(int slot) {
    // A slot out of range or already empty is ignored.
    if (slot < 0 || slot >= kSePlayerSlots || !gSePlayers[slot]) return;
    SePlayer* player = gSePlayers[slot];
    gSePlayers[slot] = nullptr;
    player->StopFade();
    player->Stop();
    delete player;
}

void StopAndDeleteVoice(int slot) {
    if (slot < 0 || slot >= kVoicePlayerSlots || !gVoicePlayers[slot]) return;
    VoicePlayer* player = gVoicePlayers[slot];
    gVoicePlayers[slot] = nullptr;
    player->Stop();
    delete player;
}

BgmPlayer::BgmPlayer() : FadingPlayer(kBgmFolder, gBgmVolume, gBgmFadeInTarget, gBgmEnabled) {}
SePlayer::SePlayer() : FadingPlayer(kSeFolder, gSeVolume, gSeFadeInTarget, gSeEnabled) {}
VoicePlayer::VoicePlayer() : ClassPlayer(kVoiceFolder, gVoiceVolume, gVoiceEnabled) {}

// ---------------------------------------------------------------------------
// Open, play and volume

bool ClassPlayer::Open(const std::string& name) { return OggOpen(SoundFilePath(folder_, name)); }

bool ClassPlayer::Play(bool loop) {
    // A kind that is switched off reports success without starting anything.
    if (enabled_.load() == 0) return true;
    SoundStreamPlayer::SetVolume(volume_.load());
    return SoundStreamPlayer::Play(loop ? -1 : 0);
}

bool ClassPlayer::SetVolume(int32_t percent) {
    // This changes the setting of the whole kind, so other players of it take the new level at
    // their next Play.
    volume_ = percent;
    return SoundStreamPlayer::SetVolume(percent);
}

bool ClassPlayer::IsStopped() { return !buffer || !buffer->IsValid() || !buffer->IsPlaying(); }

// ---------------------------------------------------------------------------
// Fades

FadingPlayer::~FadingPlayer() { StopFade(); }

int32_t FadingPlayer::FadeIn(uint32_t ms) { return StartFade(ms, true); }
int32_t FadingPlayer::FadeOut(uint32_t ms) { return StartFade(ms, false); }

int32_t FadingPlayer::StopFade() {
    // The exchange lets only one of StopFade and Tick take the id.
    uint32_t id = timerId.exchange(0);
    // Cancelling waits for a callback in progress, also when the timer has
    // already ended itself and its last callback is still returning.
    if (id) platform::CancelTimer(id);
    if (lastTimerId_ && lastTimerId_ != id) platform::CancelTimer(lastTimerId_);
    lastTimerId_ = 0;
    return 0;
}

// Returns -1 when the kind is switched off, 0 when the fade runs or is already done, and 1 when no
// timer could be started.
int32_t FadingPlayer::StartFade(uint32_t ms, bool in) {
    if (enabled_.load() == 0) return -1;
    StopFade();
    fadeDuration = ms;
    fadingIn = in ? 1 : 0;
    fadingOut = in ? 0 : 1;
    fadeStart = platform::TimeGetTime();
    // Aims at about 100 steps: 2000 ms gives a tick every 20 ms, while anything below 100 ms gives
    // 0.
    uint32_t period = ms / 100;
    if (period == 0) {
        // Too short for a timer (or 0 ms): the end level at once.
        fadeDuration = 0;
        Tick();
        return 0;
    }
    // Sets the starting level now instead of one period later.
    Tick();
    uint32_t id = platform::StartPeriodicTimer(period, OnFadeTimer, this);
    lastTimerId_ = id;
    timerId.store(id);
    return id ? 0 : 1;
}

void FadingPlayer::Tick() {
    // The unsigned difference stays right when the millisecond clock wraps around.
    uint32_t elapsed = platform::TimeGetTime() - fadeStart;
    if (fadingIn.load()) {
        uint32_t target = static_cast<uint32_t>(target_.load());
        // With a target of 50 over 2000 ms, 500 ms gives 500 * 50 / 2000 = 12.
        uint32_t level = fadeDuration ? elapsed * target / fadeDuration : target;
        if (level > target || elapsed >= fadeDuration) {
            volume_.store(static_cast<int32_t>(target));
            fadingIn = 0;
            level = target;
        }
        SoundStreamPlayer::SetVolume(static_cast<int32_t>(level));
    } else if (fadingOut.load()) {
        uint32_t volume = static_cast<uint32_t>(volume_.load());
        // Here level is the amount taken away: from volume 50, 500 of 2000 ms plays at 50 - 12 =
        // 38. volume_ itself stays at 50, so the next Play is not silent.
        uint32_t level = fadeDuration ? elapsed * volume / fadeDuration : volume;
        if (level > volume || elapsed >= fadeDuration) {
            fadingOut = 0;
            level = volume;
        }
        SoundStreamPlayer::SetVolume(static_cast<int32_t>(volume - level));
    } else {
        // The tick after the final level finds both flags clear and ends the timer.
        uint32_t id = timerId.exchange(0);
        if (id) platform::CancelTimer(id);  // from its own callback: returns at once
    }
}

void FadingPlayer::OnFadeTimer(uint32_t id, void* user) {
    FadingPlayer* player = static_cast<FadingPlayer*>(user);
    // Skips ticks of an old timer, and a first tick that arrives before StartFade has stored the
    // id. Nothing is lost, since Tick works from elapsed time.
    if (player->timerId.load() != id) return;
    player->Tick();
}
