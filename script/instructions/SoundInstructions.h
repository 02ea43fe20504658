#pragma once
// Helpers of the sound instructions shared with their tests.

#include <string>
#include <string_view>
#include <vector>

// The file a sound instruction opens and records: the name's file name
// without directory and extension, followed by ".ogg", cut to at most max
// bytes at a character boundary.
std::string SoundFileName(std::string_view name, size_t max);

// The voice skip tests (read: the current message's read flag; skipUnread:
// SystemData::skipUnread). The sound skip of the music fade-in and the
// effects is IsInlineSoundSkipped (script/message/MessageRules.h).
constexpr bool VoiceSkipByCtrl(bool ctrl, bool read, bool skipUnread) { return ctrl && (skipUnread || read); }
constexpr bool VoiceSkipBySkipMode(bool skipMode, bool read, bool skipUnread) {
    return skipMode && (read || skipUnread);
}
constexpr bool VoiceSuppressed(bool ctrl, bool skipMode, bool voiceOff, bool read, bool skipUnread) {
    return VoiceSkipByCtrl(ctrl, read, skipUnread) || voiceOff || VoiceSkipBySkipMode(skipMode, read, skipUnread);
}
