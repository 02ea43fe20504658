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

bool IsStoppedPlayer(StreamSoundBuffer* buffer) {
    return !buffer || !buffer->IsValid() || !buffer->IsPlaying();
}
}  // namespace

// ---------------------------------------------------------------------------
// Fades

FadingPlayer::~FadingPlayer() { EndFade(); }

int32_t FadingPlayer::EndFade() {
    uint32_t id = timerId.exchange(0);
    // Cancelling waits for a callback in progress, also when the timer has
    // already ended itself and its last callback is still returning.
    if (id) platform::CancelTimer(id);
    if (lastTimerId_ && lastTimerId_ != id) platform::CancelTimer(lastTimerId_);
    lastTimerId_ = 0;
    return 0;
}

int32_t FadingPlayer::StartFade(uint32_t ms, bool in) {
    if (enabled_.load() == 0) return -1;
    EndFade();
    fadeDuration = ms;
    fadingIn = in ? 1 : 0;
    fadingOut = in ? 0 : 1;
    fadeStart = platform::TimeGetTime();
    uint32_t period = ms / 100;
    if (period == 0) {
        // Too short for a timer (or 0 ms): the end level at once.
        fadeDuration = 0;
        Tick();
        return 0;
    }
    Tick();
    uint32_t id = platform::StartPeriodicTimer(period, OnTimer, this);
    lastTimerId_ = id;
    timerId.store(id);
    return id ? 0 : 1;
}

void FadingPlayer::Step() {
    uint32_t elapsed = platform::TimeGetTime() - fadeStart;
    if (fadingIn.load()) {
        uint32_t target = static_cast<uint32_t>(target_.load());
        uint32_t level = fadeDuration ? elapsed * target / fadeDuration : target;
        if (level > target || elapsed >= fadeDuration) {
            volume_.store(static_cast<int32_t>(target));
            fadingIn = 0;
            level = target;
        }
        SoundStreamPlayer::SetVolume(static_cast<int32_t>(level));
    } else if (fadingOut.load()) {
        uint32_t volume = static_cast<uint32_t>(volume_.load());
        uint32_t level = fadeDuration ? elapsed * volume / fadeDuration : volume;
        if (level > volume || elapsed >= fadeDuration) {
            fadingOut = 0;
            level = volume;
        }
        SoundStreamPlayer::SetVolume(static_cast<int32_t>(volume - level));
    } else {
        uint32_t id = timerId.exchange(0);
        if (id) platform::CancelTimer(id);  // from its own callback: returns at once
    }
}

void FadingPlayer::OnTimer(uint32_t id, void* user) {
    FadingPlayer* player = static_cast<FadingPlayer*>(user);
    if (player->timerId.load() != id) return;
    player->Tick();
}

// ---------------------------------------------------------------------------
// BgmPlayer

BgmPlayer::BgmPlayer() : FadingPlayer(gBgmVolume, gBgmFadeInTarget, gBgmEnabled) {}
BgmPlayer::~BgmPlayer() { EndFade(); }

bool BgmPlayer::Open(const std::string& name) { return OggOpen(SoundFilePath(kBgmFolder, name)); }

bool BgmPlayer::Play(bool loop) {
    if (gBgmEnabled.load() == 0) return true;
    SoundStreamPlayer::SetVolume(gBgmVolume.load());
    return SoundStreamPlayer::Play(loop ? -1 : 0);
}

bool BgmPlayer::SetVolume(int32_t percent) {
    gBgmVolume = percent;
    return SoundStreamPlayer::SetVolume(percent);
}

void BgmPlayer::SetVolumeSetting(int32_t percent) { gBgmVolume = percent; }
void BgmPlayer::Mute(bool mute) { gBgmEnabled = mute ? 0 : 1; }
bool BgmPlayer::IsStopped() { return IsStoppedPlayer(buffer); }
int32_t BgmPlayer::FadeIn(uint32_t ms) { return StartFade(ms, true); }
int32_t BgmPlayer::FadeOut(uint32_t ms) { return StartFade(ms, false); }
int32_t BgmPlayer::StopFade() { return EndFade(); }
void BgmPlayer::Tick() { Step(); }
void BgmPlayer::OnFadeTimer(uint32_t id, void* user) { OnTimer(id, user); }

// ---------------------------------------------------------------------------
// SePlayer

SePlayer::SePlayer() : FadingPlayer(gSeVolume, gSeFadeInTarget, gSeEnabled) {}
SePlayer::~SePlayer() { EndFade(); }

bool SePlayer::Open(const std::string& name) { return OggOpen(SoundFilePath(kSeFolder, name)); }

bool SePlayer::Play(bool loop) {
    if (gSeEnabled.load() == 0) return true;
    SoundStreamPlayer::SetVolume(gSeVolume.load());
    return SoundStreamPlayer::Play(loop ? -1 : 0);
}

bool SePlayer::SetVolume(int32_t percent) {
    gSeVolume = percent;
    return SoundStreamPlayer::SetVolume(percent);
}

void SePlayer::SetVolumeSetting(int32_t percent) { gSeVolume = percent; }
void SePlayer::Mute(bool mute) { gSeEnabled = mute ? 0 : 1; }
bool SePlayer::IsStopped() { return IsStoppedPlayer(buffer); }
int32_t SePlayer::FadeIn(uint32_t ms) { return StartFade(ms, true); }
int32_t SePlayer::FadeOut(uint32_t ms) { return StartFade(ms, false); }
int32_t SePlayer::StopFade() { return EndFade(); }
void SePlayer::Tick() { Step(); }
void SePlayer::OnFadeTimer(uint32_t id, void* user) { OnTimer(id, user); }

// ---------------------------------------------------------------------------
// VoicePlayer

VoicePlayer::VoicePlayer() = default;
VoicePlayer::~VoicePlayer() = default;

bool VoicePlayer::Open(const std::string& name) { return OggOpen(SoundFilePath(kVoiceFolder, name)); }

bool VoicePlayer::Play(bool loop) {
    if (gVoiceEnabled.load() == 0) return true;
    SoundStreamPlayer::SetVolume(gVoiceVolume.load());
    return SoundStreamPlayer::Play(loop ? -1 : 0);
}

bool VoicePlayer::SetVolume(int32_t percent) {
    gVoiceVolume = percent;
    return SoundStreamPlayer::SetVolume(percent);
}

void VoicePlayer::SetVolumeSetting(int32_t percent) { gVoiceVolume = percent; }
void VoicePlayer::Mute(bool mute) { gVoiceEnabled = mute ? 0 : 1; }
bool VoicePlayer::IsStopped() { return IsStoppedPlayer(buffer); }
