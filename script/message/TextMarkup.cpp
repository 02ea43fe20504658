// The SceneEngine side of the message markup: the mark tests, the inline
// commands and ruby.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageRules.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/Stage.h"
#include "script/message/TextCommand.h"
#include "script/message/TypingLayout.h"
#include "sound/SoundPlayers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The casts matter where char is signed: a byte such as 0x81 would otherwise compare as a negative
// number and never match.
bool TwoBytes(const char* p, uint8_t a, uint8_t b) {
    // p[1] is read only after p[0] matched a non-zero byte, so it is inside
    // the NUL-terminated text.
    return static_cast<uint8_t>(p[0]) == a && static_cast<uint8_t>(p[1]) == b;
}

// The stem of a sound name with ".ogg", cut to fit max bytes.
std::string OggName(const char* name, size_t max) {
    std::string file = PathStem(name) + ".ogg";
    if (file.size() > max) file.resize(max);
    return file;
}

// Zeroing all cap bytes first guarantees the terminator, since strncpy writes at most cap - 1 of
// them, and leaves no tail of a longer old name behind.
void CopyName(char* dst, size_t cap, const std::string& src) {
    std::memset(dst, 0, cap);
    std::strncpy(dst, src.c_str(), cap - 1);
}

void RunSoundCommand(SceneEngine& e, const TextCommand& cmd) {
    // Script sound channels 0-8 are effect players 1-9.
    if (cmd.digit < 0 || cmd.digit > 8) return;
    std::string file = OggName(cmd.name, kNameBytes - 1);
    // Channel 2 records its file name before the skip and sound-off tests, so the scene manager
    // holds it even when nothing is played.
    if (cmd.digit == 2 && gSceneManager) CopyName(gSceneManager->loopSoundName, kNameBytes, file);
    bool ctrl = gInputState && gInputState->ctrlHeld;
    if (IsInlineSoundSkipped(ctrl, e.IsCurrentMessageRead(), gSystemData.skipUnread != 0)) return;
    if (gSystemData.seOff) return;
    int slot = cmd.digit + 1;
    // The slot owns its player, so the old one is stopped and deleted before it is replaced. If
    // Open fails, the new player stays in the slot without being started.
    if (gSePlayers[slot]) {
        gSePlayers[slot]->StopFade();
        gSePlayers[slot]->Stop();
        delete gSePlayers[slot];
    }
    gSePlayers[slot] = new SePlayer();
    if (gSePlayers[slot]->Open(file)) {
        gSePlayers[slot]->AfterOpen();
        gSePlayers[slot]->SetVolume(gSystemData.seVolume);
        gSePlayers[slot]->Play(false);
    }
}

void RunFrameCommand(SceneEngine& e, const TextCommand& cmd) {
    if (!gSceneManager || cmd.digit < 0 || cmd.digit >= kCharacterSlotCount) return;
    // The cast keeps the low eight bits: 256 is stored as 0 and -1 as 255.
    gSceneManager->characterDrawArgs[cmd.digit] = static_cast<uint8_t>(cmd.number);
    gSceneManager->dirtyRect = kClientRect;
    if (e.hwnd) platform::InvalidateRect(e.hwnd, nullptr);
}

// Clears the stage, loads all the pictures and only then draws them in the order of the entries.
// Without entries just the clearing remains. An entry whose slot is out of range, including the -1
// of a non-digit, is passed over in both loops.
void RunPlaceCommand(SceneEngine& e, const TextCommand& cmd) {
    if (!gSceneManager) return;
    CopyScreen(gImageSlots[kSceneSlot], gImageSlots[kCleanBackgroundSlot]);
    ClearStage(kCharacterSlotCount, kClearSpritePictures);
    e.layerFilter = 0;
    e.layerGradient = 0;
    e.layerTintColour = 0;
    for (int k = 0; k < cmd.entryCount; ++k) {
        const PlaceEntry& p = cmd.entries[k];
        if (p.slot < 0 || p.slot >= kCharacterImageCount) continue;
        CopyName(gSceneManager->characterNames[p.slot], kNameBytes, p.file);
        delete gCharacterImages[p.slot];
        gCharacterImages[p.slot] = new Image();
        std::string path = ResourceFolders::GetPath(ResourceKind::Chara) + p.file;
        gCharacterImages[p.slot]->LoadFile(e.hwnd, path.c_str());
    }
    for (int k = 0; k < cmd.entryCount; ++k) {
        const PlaceEntry& p = cmd.entries[k];
        if (p.slot < 0 || p.slot >= kCharacterImageCount) continue;
        gSceneManager->characterCentreX[p.slot] = static_cast<int16_t>(p.x);
        gSceneManager->characterVisible[p.slot] = 1;
        // Resets the value an earlier frame command may have set, so it does not carry over to the
        // new picture.
        gSceneManager->characterDrawArgs[p.slot] = 0;
        Image* pic = gCharacterImages[p.slot];
        // x is the centre of the picture: one 400 wide at x 320 starts at 120. A picture without a
        // width is not drawn, though its slot is already marked visible.
        if (pic && pic->Width() > 0)
            BlitAlpha(gImageSlots[kSceneSlot], p.x - pic->Width() / 2, 0, pic, 0, 0, pic->Width(), pic->Height());
    }
}

// The name is stored in any case. The change to auto-advance and the wait flag, which
// RunTextCommandAt reports as a pause, need a scene manager, voices switched on and a message that
// is not being skipped.
void RunVoiceCommand(SceneEngine& e, const TextCommand& cmd) {
    CopyName(e.inlineVoiceName, sizeof e.inlineVoiceName, OggName(cmd.name, sizeof e.inlineVoiceName - 1));
    if (!e.IsSkippingMessage() && !gSystemData.voiceOff && gSceneManager) {
        gSceneManager->mode = GameMode::AutoAdvance;
        e.inlineVoiceWait = 1;
        e.modeStep = 0;
    }
    // Drops a pending click even when no voice wait was started.
    if (gInputState) gInputState->click = 0;
}

}  // namespace

bool SceneEngine::IsLeadByte(const char* p) { return sjis::IsLead(p[0]); }
bool SceneEngine::IsSpeakerLineMark(const char* p) { return TwoBytes(p, 0x81, 0x94); }
bool SceneEngine::IsLineBreakMark(const char* p) { return TwoBytes(p, 0x81, 0x90); }
bool SceneEngine::IsPageBreakMark(const char* p) { return TwoBytes(p, 0x81, 0xAB); }
bool SceneEngine::IsLineStartForbidden(const char* p) {
    // Single-byte characters are never held back from a line start. For the others the lead byte
    // becomes the high byte, so 0x81 0x41 is looked up as 0x8141.
    if (!sjis::IsLead(p[0])) return false;
    return sjis::IsLineStartForbiddenCode(
        static_cast<uint16_t>((static_cast<uint8_t>(p[0]) << 8) | static_cast<uint8_t>(p[1])));
}

int SceneEngine::RunTextCommandAt(const char* text, int len, int index, bool* paused) {
    TextCommand cmd = ParseTextCommand(text, len, index);
    // The flag is cleared so that a non-zero value after the switch means this command began a
    // voice wait. An earlier wait is put back at the end if this command set none, and is not
    // reported through paused.
    uint8_t waitBefore = inlineVoiceWait;
    inlineVoiceWait = 0;
    switch (cmd.kind) {
    case TextCommandKind::Sound: RunSoundCommand(*this, cmd); break;
    case TextCommandKind::Frame: RunFrameCommand(*this, cmd); break;
    case TextCommandKind::Place: RunPlaceCommand(*this, cmd); break;
    case TextCommandKind::Size:
        SetMessageFont(cmd.number, 0);
        textSize = MessageFontHeight();
        break;
    case TextCommandKind::Voice: RunVoiceCommand(*this, cmd); break;
    case TextCommandKind::Other: break;
    }
    if (paused) *paused = inlineVoiceWait != 0;
    if (!inlineVoiceWait) inlineVoiceWait = waitBefore;
    return cmd.next;
}

// p must point index bytes into the text, because the start is found by stepping back. The length
// is held to 256 bytes in all, and the result to 255, since 256 would wrap to 0 in a uint8_t and
// send the caller back to the start.
uint8_t SceneEngine::RunTextCommand(const char* p, uint8_t index) {
    const char* text = p - index;
    int len = index + sjis::BoundedLength(p, 256 - index);
    return static_cast<uint8_t>(std::min(RunTextCommandAt(text, len, index, nullptr), 255));
}

int SceneEngine::DrawRubyAt(Image* target, const char* text, int len, int index) {
    int start = 0;
    int end = 0;
    int next = RubyReadingSpan(text, len, index, &start, &end);
    int x = 0;
    // Returns before the font is changed, so a reading that gets no position is skipped and the
    // current font stays selected.
    if (!RubyReadingX(rubyBaseX, rubyBaseEndX, end - start, &x)) return next;
    bool vertical = windowStyle == 1;
    SetMessageFont(12, vertical ? 1 : 0);
    for (int i = start; i < end;) {
        // Only two-byte characters are drawn. A single byte, or a lead byte whose second half lies
        // outside the reading, is passed over without moving x.
        if (!sjis::IsLead(text[i]) || i + 1 >= end) {
            ++i;
            continue;
        }
        if (vertical) {
            // In the vertical style x runs along the column, so it is passed as the second
            // coordinate and rubyY as the first.
            x += DrawMessageGlyphNoClear(target, rubyY, x, text + i, 0xFFFFFF);
        } else {
            x += DrawMessageGlyph(target, x, rubyY + 2, text + i, 0xFFFFFF);
        }
        i += 2;
    }
    // Back to the font of the style: the letterbox types at 22 like the
    // full-screen pages, the other styles at 24.
    if (vertical) {
        SetMessageFont(22, 1);
    } else if (windowStyle == 2) {
        SetMessageFont(22, 0);
    } else {
        SetMessageFont(24, 0);
    }
    return next;
}

uint8_t SceneEngine::DrawRuby(Image* target, const char* p, uint8_t index) {
    const char* text = p - index;
    int len = index + sjis::BoundedLength(p, 256 - index);
    return static_cast<uint8_t>(std::min(DrawRubyAt(target, text, len, index), 255));
}
