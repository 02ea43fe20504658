// The message instructions (show a message, log a positioned line), the
// log-only line and the inline voice pause.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"
#include "script/message/MessageInternal.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"
#include "script/ShiftJis.h"
#include "script/message/TypingLayout.h"
#include "sound/SoundPlayers.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns message instructions into engine state and carries a message through its steps. An
// instruction copies its text into currentMessage, may fill the backlog row at backlogCount, and
// sets the scene manager's mode; the script goes on once a later step sets the mode back to
// RunScript. modeStep holds the place within a mode, and EndMessage puts it back to 0. Between
// steps the typing position lives in engine fields, which LoadCursor and StoreCursor exchange with
// a TypingCursor.
constexpr int kAreaBytes = 256;

// The double-byte characters of a text (its len bytes, or up to a zero byte)
// into a cleared 256-byte area. With dropRuby, a ruby group gives only its
// base: the reading from the second less-than sign to the greater-than sign
// is left out.
void ExtractDoubleByte(char* out, const char* text, int len, bool dropRuby) {
    std::memset(out, 0, kAreaBytes);
    int n = 0;
    bool inGroup = false;
    bool inReading = false;
    for (int i = 0; i < len && text[i] != '\0';) {
        uint8_t b = static_cast<uint8_t>(text[i]);
        // The reading is skipped byte by byte. This cannot stop too early inside a double-byte
        // character, because a Shift-JIS trail byte is 0x40 or higher and the greater-than sign is
        // 0x3E.
        if (dropRuby && inReading) {
            if (b == '>') {
                inReading = false;
                inGroup = false;
            }
            ++i;
            continue;
        }
        if (dropRuby && b == '<') {
            if (!inGroup) {
                inGroup = true;
            } else {
                inReading = true;
            }
            ++i;
            continue;
        }
        if (b > 0x80) {
            // A pair is written only if its second byte lies within len and byte 255 of the area
            // stays zero, so at most 127 characters fit. The index moves on by two either way,
            // which keeps the later bytes paired.
            if (i + 1 < len && n + 2 <= kAreaBytes - 1) {
                out[n++] = text[i];
                out[n++] = text[i + 1];
            }
            i += 2;
            continue;
        }
        ++i;
    }
}

void ReplaceMessage(SceneEngine& e, const char* text, int len) {
    // The old buffer goes first, so text must not point into currentMessage. The extra zero byte
    // ends the copy as a C string.
    delete[] e.currentMessage;
    e.currentMessage = new char[len + 1];
    std::memset(e.currentMessage, 0, len + 1);
    std::memcpy(e.currentMessage, text, len);
}

void CopyRow(char* row, const char* text, int max) {
    std::memset(row, 0, kBacklogRowBytes);
    if (text) std::memcpy(row, text, strnlen(text, size_t(max)));
}

// Fills row backlogCount with the message, the speaker and the voice; the
// count is raised by the typer when the message starts.
void PrepareBacklogEntry(SceneEngine& e, int voiceMax) {
    if (!gSceneManager) return;
    gSceneManager->PrepareBacklogRow();
    int row = gSceneManager->backlogCount;
    if (row < 0 || row >= kBacklogRows) return;
    CopyRow(gSceneManager->backlogText[row], e.currentMessage, kBacklogRowBytes - 1);
    CopyRow(gSceneManager->backlogSpeaker[row], e.speakerName, kBacklogRowBytes - 1);
    CopyRow(gSceneManager->backlogVoice[row], e.voiceName, voiceMax);
    // The name belongs to one message: left in place, it would be copied into the next entry as
    // well.
    std::memset(e.voiceName, 0, sizeof e.voiceName);
}

}  // namespace

// The read flag of the next message: the scripts place this before the
// message it names.
uint8_t* SceneEngine::SetMessageId(uint8_t* ins) {
    messageId = ScriptInstruction{ins}.S32(4);
    return NextInstruction(ins);
}

// The text follows the fixed part, whose size is byte 1; byte 3 is the text length. With a fixed
// part of 4 and a length of 20, the text starts at ins + 4 and the next instruction at ins + 24.
uint8_t* SceneEngine::ShowMessage(uint8_t* ins) {
    int fixed = ins[1];
    int len = ins[3];
    const char* text = reinterpret_cast<const char*>(ins + fixed);
    ReplaceMessage(*this, text, len);
    ExtractDoubleByte(previewLine, currentMessage, len, true);
    std::memset(lastMessageText, 0, sizeof lastMessageText);
    std::strncpy(lastMessageText, currentMessage, sizeof lastMessageText - 1);
    uint8_t* next = ins + fixed + len;
    resumePoint = next;
    if (windowStyle != 2) PrepareBacklogEntry(*this, 254);
    modeStep = 0;
    if (gSceneManager) gSceneManager->mode = GameMode::Message;
    return next;
}

// Unlike ShowMessage, the length is in byte 8, ruby readings stay in the extracted text, and the
// backlog entry does not depend on the window style. lastMessageText is cleared over 256 bytes
// here, so it must be at least that large.
uint8_t* SceneEngine::ShowPositionedText(uint8_t* ins) {
    ScriptInstruction in{ins};
    positionedTextX = in.S16(4);
    positionedTextY = in.S16(6);
    int fixed = ins[1];
    int len = ins[8];
    const char* text = reinterpret_cast<const char*>(ins + fixed);
    ReplaceMessage(*this, text, len);
    ExtractDoubleByte(previewLine, currentMessage, len, false);
    ExtractDoubleByte(lastMessageText, currentMessage, len, false);
    PrepareBacklogEntry(*this, kBacklogRowBytes - 1);
    if (gSceneManager) gSceneManager->mode = GameMode::LogMessage;
    return ins + fixed + len;
}

bool SceneEngine::IsCurrentMessageRead() const {
    return messageId >= 0 && messageId < static_cast<int32_t>(sizeof gSystemData.readFlags) &&
           gSystemData.readFlags[messageId] != 0;
}

void SceneEngine::MarkCurrentMessageRead() {
    // A message id outside the read flags marks nothing.
    if (messageId >= 0 && messageId < static_cast<int32_t>(sizeof gSystemData.readFlags))
        gSystemData.readFlags[messageId] = 1;
}

bool SceneEngine::IsSkippingMessage() const {
    return IsMessageSkipped(gInputState && gInputState->ctrlHeld, skipMode != 0, skipAll != 0,
                            IsCurrentMessageRead(), gSystemData.skipUnread == 1);
}

// Replaces the speaker name with the bytes of the text after the speaker mark.
void SetSpeakerFromLine(SceneEngine& e, const char* text) {
    // len still counts the two bytes of the mark: a line of 8 bytes gives a name of 6, closed by
    // the cleared buffer. A line with the mark alone gives an empty name, not a null one.
    int len = sjis::BoundedLength(text, 255);
    delete[] e.speakerName;
    e.speakerName = new char[len + 1];
    std::memset(e.speakerName, 0, len + 1);
    if (len > 2) std::memcpy(e.speakerName, text + 2, len - 2);
}

void ClearMessageInput(bool click, bool cancel, bool ctrl) {
    if (!gInputState) return;
    if (click) gInputState->click = 0;
    if (cancel) gInputState->cancel = 0;
    if (ctrl) gInputState->ctrlHeld = 0;
}

void EndMessage(SceneEngine& e) {
    e.modeStep = 0;
    delete[] e.speakerName;
    e.speakerName = nullptr;
    // This has to happen before the script runs on, because its next SetMessageId replaces the id.
    e.MarkCurrentMessageRead();
    if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
}

// True means the text was a speaker line: the name is stored for the message that follows and the
// script continues. False leaves the text to the caller.
bool StartMessage(SceneEngine& e, const char* text, int len) {
    if (e.skipMode && gSystemData.skipUnread == 0 && !e.IsCurrentMessageRead()) {
        e.skipMode = 0;
        e.ClearButtonPress();
        e.windowButtonHover = 0;
        ClearMessageInput(true, true, true);
    }
    if (!sjis::MarkAt(text, len, 0, sjis::kSpeakerMark)) return false;
    SetSpeakerFromLine(e, text);
    ClearMessageInput(true, false, false);
    gSceneManager->mode = GameMode::RunScript;
    return true;
}

void PauseAfterCharacter(SceneEngine& e, uint32_t now) {
    int8_t speed = static_cast<int8_t>(gSystemData.textSpeed);
    // Speeds 0 to 99 wait in step 4. From 100 on the step is left alone, so no pause is made; a
    // stored byte above 127 turns negative and is treated the same way.
    if (speed >= 0 && speed <= 99) {
        e.lastCharTime = now;
        e.modeStep = 4;
    }
}

void ResumeTypingWhenDue(SceneEngine& e, uint32_t now) {
    // At speed 80 the limit is 20, so typing resumes from 21 ms on. The unsigned difference stays
    // right when the clock value wraps.
    if (now - e.lastCharTime > static_cast<uint32_t>(100 - gSystemData.textSpeed) || gInputState->click ||
        gInputState->ctrlHeld)
        e.modeStep = 2;
}

// A voice takes precedence over the timer: the message is due when the voice has stopped, and that
// call also deletes its player. Without a voice, an auto speed of 50 gives a limit of 3000 - 1500
// = 1500 ms.
bool AutoAdvanceDue(SceneEngine& e, uint32_t now) {
    if (gVoicePlayers[0]) {
        if (!gVoicePlayers[0]->IsStopped()) return false;
        StopAndDeleteVoice(0);
        return true;
    }
    uint32_t limit = static_cast<uint32_t>(3000 - 30 * static_cast<int>(gSystemData.autoSpeed));
    return now - e.textShownTime > limit;
}

int MessageSink::RunCommand(int index, bool* paused) { return e_.RunTextCommandAt(text_, len_, index, paused); }

int MessageSink::DrawRuby(const TypingCursor& c, int index) {
    e_.rubyBaseX = c.rubyBaseX;
    e_.rubyY = c.rubyY;
    e_.rubyBaseEndX = c.rubyBaseEndX;
    return e_.DrawRubyAt(*target_, text_, len_, index);
}

bool AdvanceWaitingMessage(SceneEngine& e, uint32_t now, bool stopVoice) {
    if ((gInputState->click && !e.buttonPressed && e.windowButtonHover == 0) || e.IsSkippingMessage()) {
        ClearMessageInput(true, false, false);
        if (stopVoice || gSystemData.stopVoiceOnAdvance) StopAndDeleteVoice(0);
        StopAndDeleteSe(1);
        EndMessage(e);
        return true;
    }
    // The voice needs no stopping here, since AutoAdvanceDue has already removed it if there was
    // one.
    if (e.autoMode && AutoAdvanceDue(e, now)) {
        ClearMessageInput(true, false, false);
        EndMessage(e);
        return true;
    }
    return false;
}

void OpenBacklogFromMessage(uint8_t* key) {
    StopAndDeleteVoice(0);
    StopAndDeleteSe(1);
    TakeBackSurfaceSnapshot();
    gSceneManager->returnMode = GameMode::Message;
    gSceneManager->mode = GameMode::Backlog;
    *key = 0;
}

TypingCursor LoadCursor(const SceneEngine& e, int len) {
    TypingCursor c;
    // textIndex is the stored byte of textPos; when something else set it
    // (a restored save), it wins.
    int32_t pos = e.textPos;
    // A position of 300 is stored as byte 255 and clamps to 255 again, so 300 is kept. If a
    // restore sets the byte to 40 while textPos is 12, the two differ and 40 is used.
    if (static_cast<uint8_t>(std::clamp<int32_t>(pos, 0, 255)) != e.textIndex) pos = e.textIndex;
    c.index = std::clamp<int32_t>(pos, 0, len);
    c.lineBytes = e.lineBytes;
    c.lineCount = e.lineCount;
    c.penX = e.penX;
    c.penY = e.penY;
    c.rubyBaseX = e.rubyBaseX;
    c.rubyY = e.rubyY;
    c.inRuby = e.inRuby;
    c.rubyBaseEndX = e.rubyBaseEndX;
    c.counted = e.textCounted;
    return c;
}

// Must write each field that LoadCursor reads, or typing would resume with a stale value.
void StoreCursor(SceneEngine& e, const TypingCursor& c) {
    e.textPos = c.index;
    e.textIndex = static_cast<uint8_t>(std::min(c.index, 255));
    e.lineBytes = c.lineBytes;
    e.lineCount = c.lineCount;
    e.penX = c.penX;
    e.penY = c.penY;
    e.rubyBaseX = c.rubyBaseX;
    e.rubyY = c.rubyY;
    e.inRuby = c.inRuby;
    e.rubyBaseEndX = c.rubyBaseEndX;
    e.textCounted = c.counted;
}

// Takes three calls: step 0 sorts out speaker lines, step 1 counts the prepared row unless the
// backlog is at its limit, and the last marks the message read and returns to the script. A
// speaker line ends in step 0 and so adds no entry.
bool SceneEngine::LogMessageOnly(const char* text) {
    if (!gSceneManager) return true;
    switch (modeStep) {
    case 0:
        if (text && sjis::MarkAt(text, sjis::BoundedLength(text, 255), 0, sjis::kSpeakerMark)) {
            SetSpeakerFromLine(*this, text);
            if (gInputState) gInputState->click = 0;
            gSceneManager->mode = GameMode::RunScript;
            return true;
        }
        modeStep = 1;
        break;
    case 1:
        if (gSceneManager->backlogCount < kBacklogLimit) gSceneManager->backlogCount += 1;
        modeStep = 2;
        break;
    default:
        modeStep = 0;
        delete[] speakerName;
        speakerName = nullptr;
        MarkCurrentMessageRead();
        gSceneManager->mode = GameMode::RunScript;
        break;
    }
    return true;
}

bool SceneEngine::RunAutoAdvance() {
    if (!gSceneManager) return true;
    uint32_t now = platform::TimeGetTime();
    switch (modeStep) {
    case 0:
        if (gInputState && gInputState->click) {
            gInputState->click = 0;
            StopAndDeleteVoice(0);
            modeStep = 1;
        }
        if (gVoicePlayers[0]) {
            if (!gVoicePlayers[0]->IsStopped()) return true;
            StopAndDeleteVoice(0);
            if (gInputState) gInputState->click = 0;
            modeStep = 1;
        } else if (modeStep == 0) {
            // Both sides unsigned: from an auto speed of 3 on the limit wraps
            // to a huge number and only a click ends the wait.
            uint32_t limit = static_cast<uint32_t>(5000 - 2000 * static_cast<int>(gSystemData.autoSpeed));
            if (now - textShownTime > limit) {
                if (gInputState) gInputState->click = 0;
                modeStep = 1;
            }
        }
        break;
    case 1:
        PlayMessageVoice(inlineVoiceName, -1);
        modeStep = 2;
        break;
    default:
        if (gInputState) gInputState->click = 0;
        gSceneManager->mode = GameMode::Message;
        // Message mode is entered at step 2, the step ResumeTypingWhenDue also returns to, so the
        // text goes on instead of starting over.
        modeStep = 2;
        break;
    }
    return true;
}
