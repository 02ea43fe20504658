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

// What the music, effect and voice players share: the folder their names are
// looked up in, and the class-wide volume and switch that every Play of a
// player of that class applies.
class ClassPlayer : public SoundStreamPlayer {
public:
    bool Open(const std::string& name);
    bool Play(bool loop);
    // Sets the class-wide volume and this player's.
    bool SetVolume(int32_t percent) override;
    bool IsStopped();

protected:
    ClassPlayer(uint32_t folder, std::atomic<int32_t>& volume, std::atomic<int32_t>& enabled)
        : folder_(folder), volume_(volume), enabled_(enabled) {}
    ~ClassPlayer() = default;

    const uint32_t folder_;
    std::atomic<int32_t>& volume_;
    std::atomic<int32_t>& enabled_;
};

// A class player with fades: the music and effect players, which differ
// only in their folder and class globals.
class FadingPlayer : public ClassPlayer {
public:
    std::atomic<uint32_t> timerId{0};
    uint32_t fadeStart = 0;
    uint32_t fadeDuration = 0;
    std::atomic<uint8_t> fadingIn{0};
    std::atomic<uint8_t> fadingOut{0};

    bool IsFading() const { return fadingIn.load() || fadingOut.load(); }
    int32_t FadeIn(uint32_t ms);
    int32_t FadeOut(uint32_t ms);
    int32_t StopFade();
    // One fade step: called once by the fade start, then by the timer.
    void Tick();
    static void OnFadeTimer(uint32_t id, void* user);

protected:
    FadingPlayer(uint32_t folder, std::atomic<int32_t>& volume, std::atomic<int32_t>& target,
                 std::atomic<int32_t>& enabled)
        : ClassPlayer(folder, volume, enabled), target_(target) {}
    ~FadingPlayer();

private:
    int32_t StartFade(uint32_t ms, bool in);

    std::atomic<int32_t>& target_;
    // The last timer started; a stop waits on it even after the timer has
    // ended itself, in case its last callback is still returning.
    uint32_t lastTimerId_ = 0;
};

// The music player (folder bgm, gBgm* globals).
class BgmPlayer final : public FadingPlayer {
public:
    BgmPlayer();
    static void SetVolumeSetting(int32_t percent) { gBgmVolume = percent; }
    static void Mute(bool mute) { gBgmEnabled = mute ? 0 : 1; }
};

// An effect player (folder se, gSe* globals).
class SePlayer final : public FadingPlayer {
public:
    SePlayer();
    static void SetVolumeSetting(int32_t percent) { gSeVolume = percent; }
    static void Mute(bool mute) { gSeEnabled = mute ? 0 : 1; }
};

// A voice player (folder voice, gVoice* globals); voices do not fade.
class VoicePlayer final : public ClassPlayer {
public:
    VoicePlayer();
    static void SetVolumeSetting(int32_t percent) { gVoiceVolume = percent; }
    static void Mute(bool mute) { gVoiceEnabled = mute ? 0 : 1; }
};

inline constexpr int kSePlayerSlots = 10;
inline constexpr int kVoicePlayerSlots = 20;

extern BgmPlayer* gBgmPlayer;
extern SePlayer* gSePlayers[kSePlayerSlots];
extern VoicePlayer* gVoicePlayers[kVoicePlayerSlots];

// Stop (fade included) and delete a player, leaving its global empty;
// nothing when there is none or the slot lies outside the table.
void StopAndDeleteBgm();
void StopAndDeleteSe(int slot);     // slots 0-9
void StopAndDeleteVoice(int slot);  // slots 0-19

// The full path of a sound name in the folder of a kind: the folder's path
// followed by the name's file name.
std::string SoundFilePath(uint32_t kindBit, const std::string& name);
