/*
 * Chooses the volume of a voice file from its name and plays voices and interface clicks on fixed
 * player slots. VoiceVolumeFor only decides; its caller passes the resulting volume to
 * PlayMessageVoice. Both play functions empty their slot before filling it, so a new sound cuts
 * off the previous one.
 */
#include "script/message/MessageSound.h"

#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"

#include <cctype>
#include <cstring>

// Prefixes of the voice files of the demo's speakers; the rest are reserved
// for later chapters.
const char* const VoicePrefixTable[2][kVoicePrefixCount1] = {
    {"msb", "chy", "tkt", "nrm", "ksi", "hmr", "amm", "asg", "srs", "krk", "kry", "tdo", "mzk", "hys",
     "kon", "snm", "krs", "mkg", "kgr", "tko", "hir", "kae", "kag", "tsm", "aka", "mio", "nag"},
    {"shz", "suz", "tam", "aya", "hot", "kot", "kei", "det", "jun", "doc", "rep", "okm", "eki", "sha",
     "ten", "kan", "old", "boy", "grl", "man", "wom", "ext", "mob", "sys"},
};

// Runs parallel to the first prefix row: entry i is the characterMet index of prefix i, so "chy"
// at 1 gives 2. Reordering one table requires reordering the other.
const uint8_t VoiceCharacterIdTable[kVoicePrefixCount1] = {6,  2,  7,  11, 10, 9,  12, 5,  18, 21, 30, 29, 26, 27,
                                                            25, 13, 14, 16, 4,  17, 22, 19, 15, 20, 24, 31, 23};

namespace {
// Only the name is lowered, so the table's prefixes must stay in lower case. A name shorter than
// three characters never matches.
bool PrefixMatches(const char* name, const char* prefix) {
    for (int i = 0; i < 3; ++i) {
        if (name[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
    }
    return true;
}
}  // namespace

bool VoiceVolumeFor(const char* voiceName, int* volume) {
    for (int i = 0; i < kVoicePrefixCount1; ++i) {
        if (!PrefixMatches(voiceName, VoicePrefixTable[0][i])) continue;
        // The first list splits at index 15: "kon" (14) belongs to group 1 and "snm" (15) to group
        // 2. A muted speaker returns with *volume untouched.
        if (gSystemData.muteVoiceGroup1 == 1 && i < 15) return false;
        if (gSystemData.muteVoiceGroup2 == 1 && i >= 15) return false;
        int id = VoiceCharacterIdTable[i];
        // A character not met yet, or no engine at all, falls back to the shared volume.
        bool met = gSceneEngine && id < static_cast<int>(sizeof gSceneEngine->characterMet) &&
                   gSceneEngine->characterMet[id] != 0;
        *volume = met ? gSystemData.voiceVolumes[i] : gSystemData.otherVoiceVolume;
        return true;
    }
    // The bound matters: this row has 24 prefixes, and its last three entries are null.
    for (int j = 0; j < kVoicePrefixCount2; ++j) {
        if (!PrefixMatches(voiceName, VoicePrefixTable[1][j])) continue;
        if (gSystemData.muteVoiceGroup1 == 1 && j < 7) return false;
        if (gSystemData.muteVoiceGroup2 == 1 && j >= 7) return false;
        // Speakers of the second list have no volume of their own, so they share the fallback
        // below with unknown names.
        break;
    }
    *volume = gSystemData.otherVoiceVolume;
    return true;
}

void PlayInterfaceClick(const char* file) {
    StopAndDeleteSe(0);
    gSePlayers[0] = new SePlayer();
    if (gSePlayers[0]->Open(file)) {
        gSePlayers[0]->AfterOpen();
        gSePlayers[0]->SetVolume(gSystemData.seVolume);
        gSePlayers[0]->Play(false);
    }
}

bool PlayMessageVoice(const std::string& name, int volume) {
    StopAndDeleteVoice(0);
    gVoicePlayers[0] = new VoicePlayer();
    // After a failed open the new player stays in slot 0 without being played.
    if (!gVoicePlayers[0]->Open(name)) return false;
    gVoicePlayers[0]->AfterOpen();
    if (volume >= 0) gVoicePlayers[0]->SetVolume(volume);
    gVoicePlayers[0]->Play(false);
    return true;
}
