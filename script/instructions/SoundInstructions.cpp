// The sound instructions: music, the effect channels, voices, loaded voices
// and effects, fades, the dim and the notebook flash, with the skip, mute and
// volume rules, and the two voice modes.
//
// Channel, voice slot and speaker index operands come from the script: an
// instruction whose index is outside its table (channel 0-8, voice slot
// 0-19, speaker volume 0-27) does nothing but continue.

#include "script/instructions/SoundInstructions.h"

#include <cstring>
#include <string>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "platform/Clock.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "sound/SoundPlayers.h"

// Carries out the script's sound instructions on the global music, effect and voice players. A
// name from the script gets the .ogg extension and is cut to max bytes here, so that it fits the
// field that records it. Starting a sound replaces the player in its slot and sets the volume
// before playing; the skip rules, asked afresh by the instructions that obey them, can leave out
// the playing or the fade. WaitVoice and StopVoiceInstruction only store a slot and switch the
// mode, and the two mode functions at the end do the work over several calls.
std::string SoundFileName(std::string_view name, size_t max) {
    const std::string file = PathStem(name) + ".ogg";
    std::string out(max + 1, '\0');
    const int n = sjis::CopyBounded(out.data(), static_cast<int>(max + 1), file.c_str(), 0,
                                    static_cast<int>(file.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

namespace {

constexpr int kChannelCount = 9;  // channel c plays on effect player c + 1
constexpr int kVoiceVolumeIndexLimit = 28;  // 27 addresses otherVoiceVolume


// cap must be at least 1. The last byte stays zero, and a name already bounded by SoundFileName
// for the same field is not cut again.
void CopyField(char* dst, size_t cap, const std::string& text) {
    std::memset(dst, 0, cap);
    std::memcpy(dst, text.data(), std::min(text.size(), cap - 1));
}

// ---- music

void ReplaceBgm(const std::string& file) {
    // The new player stays in gBgmPlayer even if Open fails, so the volume and play helpers have
    // an object to work on after this call.
    StopAndDeleteBgm();
    gBgmPlayer = new BgmPlayer();
    gBgmPlayer->Open(file);
}

void BgmVolume(int v) {
    gBgmPlayer->SetVolume(v);
}

void BgmPlay(bool loop) {
    gBgmPlayer->Play(loop);
}

// ---- effects

bool ReplaceSe(int slot, const std::string& file) {
    // A false result still leaves a player object in the slot. PlaySe then does not play it, and
    // LoadSe deletes it.
    StopAndDeleteSe(slot);
    gSePlayers[slot] = new SePlayer();
    return gSePlayers[slot]->Open(file);
}

void SeVolume(int slot, int v) {
    gSePlayers[slot]->SetVolume(v);
}

void SePlay(int slot, bool loop) {
    gSePlayers[slot]->Play(loop);
}

// ---- voices

bool ReplaceVoice(int slot, const std::string& file) {
    StopAndDeleteVoice(slot);
    gVoicePlayers[slot] = new VoicePlayer();
    return gVoicePlayers[slot]->Open(file);
}

// Opens a voice for a later play; a voice that did not open leaves the slot empty.
void LoadVoiceInto(int slot, const std::string& file) {
    if (ReplaceVoice(slot, file)) return;
    // PlayLoadedVoice takes a non-null slot as ready to play, so a voice that failed to open must
    // not stay there.
    delete gVoicePlayers[slot];
    gVoicePlayers[slot] = nullptr;
}

void VoicePlay(int slot, int volume, bool loop) {
    gVoicePlayers[slot]->SetVolume(volume);
    gVoicePlayers[slot]->Play(loop);
}

bool CtrlHeld() { return gInputState && gInputState->ctrlHeld; }

}  // namespace

namespace {

// The answers of the skip rules for one instruction: soundSkip serves the effects and the music
// fade-in, voiceSkipByCtrl the effect fade-in, voiceSuppressed the voices.
struct SkipState {
    bool soundSkip;
    bool voiceSkipByCtrl;
    bool voiceSuppressed;
};

// The read state comes from the current message id and Ctrl from the present input, so the result
// holds only for the moment of the call and must not be kept across messages.
SkipState SkipOf(const SceneEngine& e) {
    const bool ctrl = CtrlHeld();
    const bool read = e.IsCurrentMessageRead();
    const bool unread = gSystemData.skipUnread != 0;
    SkipState s;
    s.soundSkip = IsInlineSoundSkipped(ctrl, read, unread);
    s.voiceSkipByCtrl = VoiceSkipByCtrl(ctrl, read, unread);
    s.voiceSuppressed = VoiceSuppressed(ctrl, e.skipMode != 0, gSystemData.voiceOff != 0, read, unread);
    return s;
}

// The recorded voice name of the coming message; kept only once the backlog
// has an entry to carry it.
void RecordVoiceName(SceneEngine& e, const std::string& file) {
    if (!gSceneManager || gSceneManager->backlogCount == 0) return;
    CopyField(e.voiceName, sizeof e.voiceName, file);
}

}  // namespace

// ---------------------------------------------------------------------------
// Music

namespace {

// The start shared by opcodes 34 and 37: false when the piece already plays.
bool StartBgmName(SceneEngine& e, const std::string& file) {
    // The scene manager's name is written even if the piece already plays. The engine's name
    // decides about a restart, without regard to case, so repeating an instruction does not start
    // the music over.
    if (gSceneManager) CopyField(gSceneManager->bgmName, kNameBytes, file);
    if (e.bgmName && sjis::EqualNoCase(e.bgmName, file.c_str())) return false;
    e.SetBgmName(file);
    return true;
}

}  // namespace

uint8_t* SceneEngine::PlayBgm(uint8_t* ip) {
    ScriptInstruction in{ip};
    const std::string file = SoundFileName(in.String(), kNameBytes - 1);
    if (!StartBgmName(*this, file)) return NextInstruction(ip);
    ReplaceBgm(file);
    BgmVolume(gSystemData.bgmVolume);
    BgmPlay(in.U8(3) == 1);
    bgmActive = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StopBgm(uint8_t* ip) {
    if (gBgmPlayer) {
        StopAndDeleteBgm();
        bgmActive = 0;
    }
    ClearBgmName();
    if (gSceneManager) gSceneManager->ClearBgmName();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FadeOutBgm(uint8_t* ip) {
    ScriptInstruction in{ip};
    // With volume 0 and music off there is no fade to hear, so the player and the engine's name
    // are left alone; the scene manager's name is cleared in both cases. This instruction does not
    // delete the player after a fade.
    if (gBgmPlayer && !(gSystemData.bgmVolume == 0 && gSystemData.bgmOff)) {
        const uint32_t ms = static_cast<uint32_t>(in.S32(4));
        gBgmPlayer->FadeOut(ms);
        bgmActive = 0;
        ClearBgmName();
    }
    if (gSceneManager) gSceneManager->ClearBgmName();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FadeInBgm(uint8_t* ip) {
    ScriptInstruction in{ip};
    const std::string file = SoundFileName(in.String(), kNameBytes - 1);
    if (!StartBgmName(*this, file)) return NextInstruction(ip);
    bgmActive = 1;
    const SkipState skip = SkipOf(*this);
    ReplaceBgm(file);
    // When skipping, or at volume 0, the piece starts at its final level and loops whatever byte 2
    // says. Otherwise it starts silent, with the level to reach left in gBgmFadeInTarget before
    // the fade begins.
    if (skip.soundSkip || gSystemData.bgmVolume == 0) {
        BgmVolume(gSystemData.bgmVolume);
        BgmPlay(true);
    } else {
        const uint32_t ms = static_cast<uint32_t>(in.S32(4));
        gBgmFadeInTarget = gSystemData.bgmVolume;
        BgmVolume(0);
        gBgmPlayer->FadeIn(ms);
        BgmPlay(in.U8(2) == 1);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::DimBgm(uint8_t* ip) {
    // The halving is in whole numbers: a setting of 75 gives 37. The setting itself is unchanged,
    // so a later start uses the full volume again.
    if (gBgmPlayer) BgmVolume(gSystemData.bgmVolume / 2);
    return NextInstruction(ip);
}

// ---------------------------------------------------------------------------
// Voices

uint8_t* SceneEngine::PlayVoice(uint8_t* ip) {
    ScriptInstruction in{ip};
    const std::string file = SoundFileName(in.String(), sizeof voiceName - 1);
    if (gSceneManager && gSceneManager->backlogCount != 0) std::memset(voiceName, 0, sizeof voiceName);
    // Recorded before the skip rules are asked, so the backlog entry can carry the voice even when
    // it is not played now.
    RecordVoiceName(*this, file);
    int volume = 0;
    // The speaker is named by the first three characters of the file.
    if (!SkipOf(*this).voiceSuppressed && VoiceVolumeFor(file.c_str(), &volume)) {
        if (ReplaceVoice(0, file)) VoicePlay(0, volume, in.U8(3) == 1);
    }
    // ShowMessage makes no backlog entry in window style 2, so the name would otherwise wait and
    // attach itself to a later message.
    if (windowStyle == 2) std::memset(voiceName, 0, sizeof voiceName);
    return NextInstruction(ip);
}

// The slot number is not checked here; WaitForVoice treats one outside the table as nothing to
// wait for.
uint8_t* SceneEngine::WaitVoice(uint8_t* ip) {
    waitVoicePlayer = ScriptInstruction{ip}.U8(2);
    if (gSceneManager) gSceneManager->mode = GameMode::WaitForVoice;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StopVoiceInstruction(uint8_t* ip) {
    waitVoicePlayer = ScriptInstruction{ip}.U8(2);
    if (gSceneManager) gSceneManager->mode = GameMode::StopVoice;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::LoadVoice(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (slot >= kVoicePlayerSlots) return NextInstruction(ip);
    const std::string file = SoundFileName(in.String(), sizeof voiceName - 1);
    RecordVoiceName(*this, file);
    if (!SkipOf(*this).voiceSuppressed) LoadVoiceInto(slot, file);
    return NextInstruction(ip);
}

// Loads without asking the skip rules and without recording a name for the backlog.
uint8_t* SceneEngine::LoadVoiceDirect(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (slot < kVoicePlayerSlots) LoadVoiceInto(slot, SoundFileName(in.String(), sizeof voiceName - 1));
    return NextInstruction(ip);
}

uint8_t* SceneEngine::PlayLoadedVoice(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    const int index = in.U8(3);
    if (slot >= kVoicePlayerSlots || index >= kVoiceVolumeIndexLimit) return NextInstruction(ip);
    if (SkipOf(*this).voiceSuppressed) return NextInstruction(ip);
    // The group mutes go by speaker index: 1 belongs to group 2, 0 and 14 to group 1. The loaded
    // voice stays in its slot.
    if (gSystemData.muteVoiceGroup2 == 1 && index == 1) return NextInstruction(ip);
    if (gSystemData.muteVoiceGroup1 == 1 && (index == 0 || index == 14)) return NextInstruction(ip);
    if (gVoicePlayers[slot]) {
        // Index 27 is the byte after the 27 speaker volumes.
        const int volume = index < 27 ? gSystemData.voiceVolumes[index] : gSystemData.otherVoiceVolume;
        VoicePlay(slot, volume, false);
    }
    return NextInstruction(ip);
}

// ---------------------------------------------------------------------------
// Effects

uint8_t* SceneEngine::PlaySe(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int channel = in.U8(2);
    if (channel >= kChannelCount) return NextInstruction(ip);
    const bool loop = in.U8(3) == 1;
    const std::string file = SoundFileName(in.String(), kNameBytes - 1);
    if (loop && gSceneManager) CopyField(gSceneManager->loopSoundName, kNameBytes, file);
    if (channel == 1) seLoopActive = 1;
    // Skipping drops the sound unless it loops on channel 1: that one lasts beyond the skipped
    // message. The name of a loop has been recorded by now in either case.
    if (SkipOf(*this).soundSkip && !(loop && channel == 1)) return NextInstruction(ip);
    // Channel 0 plays on player 1 and channel 8 on player 9, so player 0 is out of reach here.
    const int slot = channel + 1;
    if (ReplaceSe(slot, file)) {
        SeVolume(slot, gSystemData.seVolume);
        SePlay(slot, loop);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StopSe(uint8_t* ip) {
    const int channel = ScriptInstruction{ip}.U8(2);
    if (channel >= kChannelCount) return NextInstruction(ip);
    StopAndDeleteSe(channel + 1);
    if (channel == 1 && gSceneManager) std::memset(gSceneManager->loopSoundName, 0, kNameBytes);
    seLoopActive = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FadeOutSe(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int channel = in.U8(2);
    if (channel >= kChannelCount) return NextInstruction(ip);
    if (gSceneManager) std::memset(gSceneManager->loopSoundName, 0, kNameBytes);
    SePlayer* player = gSePlayers[channel + 1];
    if (player && !(gSystemData.seVolume == 0 && gSystemData.seOff)) {
        const uint32_t ms = static_cast<uint32_t>(in.S32(4));
        // Only starts the fade; the player stays in its slot, while the record of the loop is
        // cleared at once.
        player->FadeOut(ms);
    }
    seLoopActive = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FadeInSe(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int channel = in.U8(2);
    // Does nothing unless byte 3 is 1, the value that means a loop in PlaySe; the sound is then
    // played looped.
    if (channel >= kChannelCount || in.U8(3) != 1) return NextInstruction(ip);
    const std::string file = SoundFileName(in.String(), kNameBytes - 1);
    if (gSceneManager) CopyField(gSceneManager->loopSoundName, kNameBytes, file);
    seLoopActive = 1;
    const int slot = channel + 1;
    const bool direct = SkipOf(*this).voiceSkipByCtrl || gSystemData.seVolume == 0;
    ReplaceSe(slot, file);
    gSePlayers[slot]->AfterOpen();
    if (direct) {
        SeVolume(slot, gSystemData.seVolume);
    } else {
        const uint32_t ms = static_cast<uint32_t>(in.S32(4));
        gSeFadeInTarget = gSystemData.seVolume;
        SeVolume(slot, 0);
        gSePlayers[slot]->FadeIn(ms);
    }
    SePlay(slot, true);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::LoadSe(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int channel = in.U8(2);
    if (channel >= kChannelCount) return NextInstruction(ip);
    const int slot = channel + 1;
    if (!ReplaceSe(slot, SoundFileName(in.String(), kNameBytes - 1))) {
        // An empty slot is how PlayLoadedSe knows that there is nothing to play.
        delete gSePlayers[slot];
        gSePlayers[slot] = nullptr;
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::PlayLoadedSe(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int channel = in.U8(2);
    if (channel >= kChannelCount || !gSePlayers[channel + 1]) return NextInstruction(ip);
    SeVolume(channel + 1, gSystemData.seVolume);
    SePlay(channel + 1, in.U8(3) == 1);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FlashNotebookButton(uint8_t* ip) {
    if (!replayMode) {
        notebookFlashActive = 1;
        notebookFlashStart = platform::TimeGetTime();
    }
    return NextInstruction(ip);
}

// ---------------------------------------------------------------------------
// The voice modes

bool SceneEngine::WaitForVoice() {
    // Takes at least three calls: step 0 moves on, step 1 polls until the voice stops or skipping
    // cuts the wait short, and the last step cleans up and returns to the script.
    switch (modeStep) {
        case 0: modeStep = 1; break;
        case 1: {
            const int slot = waitVoicePlayer;
            VoicePlayer* player = slot < kVoicePlayerSlots ? gVoicePlayers[slot] : nullptr;
            if (CtrlHeld() || skipMode || skipEffects || !player || player->IsStopped()) modeStep = 2;
            break;
        }
        default:
            // Every voice slot is emptied, not only the one waited for, so a voice loaded for
            // later has to be loaded again.
            for (int slot = 0; slot < kVoicePlayerSlots; ++slot) StopAndDeleteVoice(slot);
            if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
            modeStep = 0;
            waitVoicePlayer = 0;
            break;
    }
    return true;
}

bool SceneEngine::StopVoice() {
    // The stop itself happens on the second call. Unlike WaitForVoice, it empties only the chosen
    // slot, and a number outside the table just returns to the script.
    if (modeStep == 0) {
        modeStep = 2;
        return true;
    }
    if (waitVoicePlayer < kVoicePlayerSlots) StopAndDeleteVoice(waitVoicePlayer);
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
    modeStep = 0;
    waitVoicePlayer = 0;
    return true;
}
