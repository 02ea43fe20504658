#pragma once
// What the sound code played, read back from the headless audio sink and
// told in the players' words: one line per change of a device buffer,
// "<player> <what>", where player is the slot whose player owned the buffer
// ("bgm", "se0" to "se9", "voice0" to "voice19"; "?" for a buffer whose
// player was gone before the slots were looked at) and what is
//   "open NAME"      the buffer was made for the file NAME,
//   "volume P"       its level was set to that of the percentage P,
//   "play loop"      it started, its player repeating the sound for ever,
//   "play once"      ... playing it once,
//   "stop", "delete".
// The lines tell what a player did, not each device call: a stop that the
// same buffer's play or deletion follows (a restart, or the stop before a
// delete) and a level set again to the value it already had are left out.
// Look() notes which slot holds each buffer and whether its player loops;
// Lines() looks once more and then tells the sink's record since Clear().

#include "platform/Audio.h"
#include "sound/SoundPlayers.h"

#include <map>
#include <string>
#include <vector>

class SoundCalls {
public:
    void Clear() {
        Look();
        platform::ClearRecordedAudioEvents();
    }

    void Look() {
        auto note = [this](const std::string& who, SoundStreamPlayer* p) {
            if (!p || !p->buffer || !p->buffer->soundBuffer) return;
            Owner& o = owners_[p->buffer->soundBuffer->Serial()];
            o.who = who;
            o.loops = p->decoder && p->decoder->LoopCount() < 0;
        };
        note("bgm", gBgmPlayer);
        for (int i = 0; i < kSePlayerSlots; ++i) note("se" + std::to_string(i), gSePlayers[i]);
        for (int i = 0; i < kVoicePlayerSlots; ++i) note("voice" + std::to_string(i), gVoicePlayers[i]);
    }

    std::vector<std::string> Lines() {
        Look();
        const std::vector<platform::AudioEvent> events = platform::RecordedAudioEvents();
        std::vector<std::string> out;
        std::map<uint32_t, int32_t> level;  // the last level told of each buffer
        for (size_t i = 0; i < events.size(); ++i) {
            const platform::AudioEvent& e = events[i];
            auto it = owners_.find(e.buffer);
            const std::string who = it == owners_.end() ? "?" : it->second.who;
            switch (e.kind) {
                case platform::AudioEvent::Created: out.push_back(who + " open " + e.name); break;
                case platform::AudioEvent::Volume: {
                    auto l = level.find(e.buffer);
                    if (l != level.end() && l->second == e.value) break;
                    level[e.buffer] = e.value;
                    out.push_back(who + " volume " + Percent(e.value));
                    break;
                }
                case platform::AudioEvent::Played:
                    out.push_back(who + " play" +
                                  (it == owners_.end() ? "" : it->second.loops ? " loop" : " once"));
                    break;
                case platform::AudioEvent::Stopped: {
                    size_t j = i + 1;
                    while (j < events.size() && events[j].buffer != e.buffer) ++j;
                    if (j < events.size() && events[j].kind != platform::AudioEvent::Volume &&
                        events[j].kind != platform::AudioEvent::Created)
                        break;  // played again, stopped again or deleted next
                    out.push_back(who + " stop");
                    break;
                }
                case platform::AudioEvent::Deleted: out.push_back(who + " delete"); break;
            }
        }
        return out;
    }

private:
    struct Owner {
        std::string who;
        bool loops = false;
    };
    // The percentage whose level the buffer was given (the players set levels
    // only from percentages); the level itself when none matches.
    static std::string Percent(int32_t hundredthsOfDb) {
        for (int32_t p = 0; p <= 100; ++p) {
            int32_t level = 0;
            if (PercentToHundredthsOfDb(p, &level) && level == hundredthsOfDb) return std::to_string(p);
        }
        return std::to_string(hundredthsOfDb) + "dB";
    }
    std::map<uint32_t, Owner> owners_;
};
