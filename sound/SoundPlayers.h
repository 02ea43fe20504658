#pragma once
// The music, effect and voice players and their global slots. Each class has
// a class-wide volume that every Play of a player of that class applies; the
// music and effect players fade their volume on a periodic timer whose
// callback runs on the timer thread.

#include "sound/SoundStreamPlayer.h"

#include <atomic>
#include <cstdint>
#include <string>

// Class-wide settings. The fade steps on the timer thread write the volumes,
// so they are atomic.
extern std::atomic<int32_t> gBgmVolume;
extern std::atomic<int32_t> gBgmFadeInTarget;
extern std::atomic<int32_t> gBgmEnabled;
extern std::atomic<int32_t> gSeVolume;
extern std::atomic<int32_t> gSeFadeInTarget;
extern std::atomic<int32_t> gSeEnabled;
extern std::atomic<int32_t> gVoiceVolume;
extern std::atomic<int32_t> gVoiceEnabled;

// A fading player: the fields and the fade start and step shared by the music
// and effect players, which differ only in their class globals.
class FadingPlayer : public SoundStreamPlayer {
public:
    std::atomic<uint32_t> timerId{0};
    uint32_t fadeStart = 0;
    uint32_t fadeDuration = 0;
    std::atomic<uint8_t> fadingIn{0};
    std::atomic<uint8_t> fadingOut{0};

    bool IsFading() const { return fadingIn.load() || fadingOut.load(); }
    // One fade step: called once by the fade start, then by the timer.
    virtual void Tick() = 0;

protected:
    FadingPlayer(std::atomic<int32_t>& volume, std::atomic<int32_t>& target, std::atomic<int32_t>& enabled)
        : volume_(volume), target_(target), enabled_(enabled) {}
    ~FadingPlayer();

    int32_t StartFade(uint32_t ms, bool in);
    int32_t EndFade();
    void Step();
    static void OnTimer(uint32_t id, void* user);

    std::atomic<int32_t>& volume_;
    std::atomic<int32_t>& target_;
    std::atomic<int32_t>& enabled_;
    // The last timer started; a stop waits on it even after the timer has
    // ended itself, in case its last callback is still returning.
    uint32_t lastTimerId_ = 0;
};

class BgmPlayer final : public FadingPlayer {
public:
    BgmPlayer();
    ~BgmPlayer();

    bool Open(const std::string& name);
    bool Play(bool loop);
    bool SetVolume(int32_t percent) override;
    static void SetVolumeSetting(int32_t percent);
    static void Mute(bool mute);
    bool IsStopped();
    int32_t FadeIn(uint32_t ms);
    int32_t FadeOut(uint32_t ms);
    int32_t StopFade();
    void Tick() override;
    static void OnFadeTimer(uint32_t id, void* user);
};

class SePlayer final : public FadingPlayer {
public:
    SePlayer();
    ~SePlayer();

    bool Open(const std::string& name);
    bool Play(bool loop);
    bool SetVolume(int32_t percent) override;
    static void SetVolumeSetting(int32_t percent);
    static void Mute(bool mute);
    bool IsStopped();
    int32_t FadeIn(uint32_t ms);
    int32_t FadeOut(uint32_t ms);
    int32_t StopFade();
    void Tick() override;
    static void OnFadeTimer(uint32_t id, void* user);
};

class VoicePlayer final : public SoundStreamPlayer {
public:
    VoicePlayer();
    ~VoicePlayer();

    virtual bool Open(const std::string& name);
    bool Play(bool loop);
    bool SetVolume(int32_t percent) override;
    static void SetVolumeSetting(int32_t percent);
    static void Mute(bool mute);
    bool IsStopped();
};

inline constexpr int kSePlayerSlots = 10;
inline constexpr int kVoicePlayerSlots = 20;

extern BgmPlayer* gBgmPlayer;
extern SePlayer* gSePlayers[kSePlayerSlots];
extern VoicePlayer* gVoicePlayers[kVoicePlayerSlots];

// The full path of a sound name in the folder of a kind: the folder's path
// followed by the name's file name.
std::string SoundFilePath(uint32_t kindBit, const std::string& name);
