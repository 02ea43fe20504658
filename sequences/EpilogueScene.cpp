#include "sequences/EpilogueScene.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageDrawOps.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/message/TypingLayout.h"
#include "sequences/SequenceMusic.h"
#include "sequences/StaffRollScene.h"
#include "sound/SoundPlayers.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kW = screen::kScreenWidth;
constexpr int kH = screen::kScreenHeight;

// Slots: 0 the picture the lines are shown over, 1 the next picture (white
// from the crossfade to white on), 2 the credits, 3 the white of the final
// fade, 5 to 7 the orbs (read by the orb field).
constexpr int kShownSlot = 0;
constexpr int kNextSlot = 1;
constexpr int kCreditsSlot = 2;
constexpr int kWhiteSlot = 3;
constexpr int kLastFreedSlot = 4;

// The letterbox: bars of 110 rows at the top and the bottom.
constexpr uint32_t kLetterboxMs = 1500;
constexpr int kBarHeight = 110;
constexpr int kLowerBarY = kH - kBarHeight;

// The lines and the changes between them.
constexpr uint32_t kUnvoicedLineMs = 5000;
constexpr int kFirstPictureLine = 6;
constexpr int kMusicChangeLine = 15;
constexpr int kDarkPictureLine = 19;
constexpr const char* kPicture = "bmp\\e075a.bmp";
constexpr const char* kPanPicture = "bmp\\f027a.bmp";
constexpr int kPictureSeenFlag = 75 * 10 + 0;  // EventPictureTable row 75, column 0
constexpr uint32_t kFirstPictureMs = 2500;
constexpr uint32_t kDarkPictureMs = 800;
constexpr int kDarkLevel = 220;  // black laid over the picture: 35/255 of its light is left
constexpr const char* kOpeningPiece = "bgm047.ogg";  // on effect slot 0, from the se folder
constexpr const char* kSecondPiece = "bgm045.ogg";

// The pan: a 250x380 window of the second picture at (80, 110), fading in
// over a second while its source moves from x 450 to x 1 over 7.6 s.
constexpr uint32_t kPanMs = 7600;
constexpr uint32_t kPanFadeMs = 1000;
constexpr int kPanDistance = 450;
constexpr int kPanX = 80;
constexpr int kPanY = 110;
constexpr int kPanW = 250;
constexpr int kPanH = 380;

// The white staff roll.
constexpr uint32_t kToWhiteMs = 1500;
constexpr uint32_t kPauseMs = 1500;
constexpr uint32_t kOrbFadeInMs = 5000;
constexpr int kScrollDistance = 4550;
constexpr uint32_t kScrollMs = 140000;
constexpr int kColumnX = 240;
constexpr int kColumnW = 320;
constexpr uint32_t kMusicFadeMs = 3500;
constexpr uint32_t kHoldMs = 3500;
constexpr uint32_t kFinalFadeMs = 6000;

constexpr int kLineFont = 22;
constexpr int kRubyFont = 12;
constexpr int kRubyDrop = 2;

Image* Slot(int slot) { return gImageSlots[slot]; }

bool Finished(uint32_t start, uint32_t duration) { return screen::StepLevel(start, duration) >= 255; }

void ClearCtrl() {
    if (gInputState) gInputState->ctrlHeld = 0;
}

// Copies the whole of src into the image of a slot, made first when the slot
// is empty.
void CopyIntoSlot(int slot, Image* src) {
    if (!gImageSlots[slot]) {
        ReplaceWithScreenCopy(slot, src);
        return;
    }
    CopyScreen(gImageSlots[slot], src);
}

// The message font of the window style the story is in, set again when the
// epilogue hands back (it types its lines at 22 pixels, horizontal).
void RestoreWindowStyleFont() {
    const int style = gSceneEngine ? gSceneEngine->windowStyle : 0;
    if (style == 1) SetMessageFont(22, 1);
    else if (style == 2) SetMessageFont(22, 0);
    else SetMessageFont(24, 0);
}

bool Loops(VoicePlayer* player) { return player->decoder && player->decoder->LoopCount() < 0; }

// The epilogue's lines go straight onto the back surface in white.
class LineSink : public TypingSink {
public:
    LineSink(const char* text, int len) : text_(text), len_(len) {}
    int DrawChar(int x, int y, const char* ch) override {
        return DrawMessageGlyphOnce(screen::BackSurface(), x, y, ch, static_cast<int>(kWhite));
    }
    void DrawIcon(int cell, int x, int y) override {
        Image* back = screen::BackSurface();
        if (gInlineIconImage && back) gInlineIconImage->CopyTo(back, x, y, cell * kIconCell, 0, kIconCell, kIconCell);
    }
    int RunCommand(int index, bool* paused) override {
        if (!gSceneEngine) return index + 1;
        return gSceneEngine->RunTextCommandAt(text_, len_, index, paused);
    }
    // The reading in white, each glyph twice, in the 12-pixel font centred
    // over its base; then the line's font again.
    int DrawRuby(const TypingCursor& c, int index) override {
        int start = 0;
        int end = 0;
        const int next = RubyReadingSpan(text_, len_, index, &start, &end);
        int x = 0;
        if (!RubyReadingX(c.rubyBaseX, c.rubyBaseEndX, end - start, &x)) return next;
        SetMessageFont(kRubyFont, 0);
        for (int i = start; i < end;) {
            if (!sjis::IsLead(text_[i]) || i + 1 >= end) {
                ++i;
                continue;
            }
            x += DrawMessageGlyph(screen::BackSurface(), x, c.rubyY + kRubyDrop, text_ + i, static_cast<int>(kWhite));
            i += 2;
        }
        SetMessageFont(kLineFont, 0);
        return next;
    }

private:
    const char* text_;
    int len_;
};

// The typing position of the current line, kept in the scene's fields, as the
// layout engine's cursor and back.
TypingCursor LoadCursor(const EpilogueScene& s) {
    TypingCursor c;
    c.index = s.textPos;
    c.lineBytes = s.lineBytes;
    c.penX = s.penX;
    c.penY = s.penY;
    c.inRuby = s.inRuby;
    c.rubyBaseX = s.rubyStartX;
    c.rubyY = s.rubyY;
    c.rubyBaseEndX = s.rubyEndX;
    return c;
}

void StoreCursor(EpilogueScene& s, const TypingCursor& c) {
    s.textPos = static_cast<uint8_t>(c.index);
    s.lineBytes = c.lineBytes;
    s.penX = c.penX;
    s.penY = c.penY;
    s.inRuby = c.inRuby;
    s.rubyStartX = c.rubyBaseX;
    s.rubyY = c.rubyY;
    s.rubyEndX = c.rubyBaseEndX;
}

}  // namespace

bool IsSecondSpeakerLine(int line) {
    return line == 6 || line == 12 || line == 15 || line == 17 || line == 20;
}

EpilogueScene::EpilogueScene() {}

EpilogueScene::~EpilogueScene() {}

void EpilogueScene::Next(uint8_t s) {
    state = s;
    stepStartTime = screen::Now();
}

void EpilogueScene::NextStep(uint8_t step) {
    lineStep = step;
    stepStartTime = screen::Now();
}

void EpilogueScene::DrawOrbs() { orbs.UpdateAndDraw(screen::BackSurface(), orbTickTime, orbLevel); }

bool EpilogueScene::Update(platform::Window* hwnd) {
    InputState* in = gInputState;
    if (in && gSystemData.endingFlags[1] && (in->cancel || in->ctrlHeld)) {
        in->cancel = 0;
        in->ctrlHeld = 0;
        state = 5;
    }

    switch (state) {
        case 0:
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, kW, kH};
            ReplaceWithScreenCopy(kNextSlot, Slot(kShownSlot));
            SetMessageFont(kLineFont, 0);
            Next(11);
            break;
        case 11: Letterbox(hwnd); break;
        case 12: Lines(hwnd); break;
        case 13: {
            if (!screen::CrossfadeStep(Slot(kShownSlot), Slot(kNextSlot), stepStartTime, kToWhiteMs, 0).finished) break;
            orbLevel = 0;
            ClearCtrl();
            orbTickTime = screen::Now();
            Next(10);
            break;
        }
        case 10: StaffRollBuild(hwnd); break;
        case 6:
            if (Finished(stepStartTime, kPauseMs)) Next(7);
            break;
        case 7:
            if (Finished(stepStartTime, kPauseMs)) Next(1);
            break;
        case 1: {
            const screen::StepFrame f =
                screen::CrossfadeStep(Slot(kShownSlot), Slot(kNextSlot), stepStartTime, kOrbFadeInMs, 0);
            orbLevel = f.finished ? 255 : f.level;
            DrawOrbs();
            if (!f.finished) break;
            ClearCtrl();
            orbTickTime = screen::Now();
            Next(2);
            break;
        }
        case 2: Scroll(hwnd); break;
        case 3:
            screen::ShowWhole(Slot(kNextSlot));
            DrawOrbs();
            if (Finished(stepStartTime, kHoldMs) || (in && in->click)) {
                if (in) in->click = 0;
                Next(4);
            }
            break;
        case 4: FinalFade(hwnd); break;
        case 5: Skip(); break;
        default: break;
    }
    return true;
}

void EpilogueScene::Letterbox(platform::Window* hwnd) {
    Image* back = screen::BackSurface();
    const int c = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), kBarHeight, kLetterboxMs));
    if (c < kBarHeight && !screen::SkipHeld()) {
        screen::ShowWhole(Slot(kNextSlot));
        if (back) {
            back->FillRect(0, 0, kW, c, kBlack);
            back->FillRect(0, kH - c, kW, c, kBlack);
        }
        return;
    }
    ClearCtrl();
    screen::ShowWhole(Slot(kNextSlot));
    if (back) {
        back->FillRect(0, 0, kW, kBarHeight, kBlack);
        back->FillRect(0, kLowerBarY, kW, kBarHeight, kBlack);
    }
    screen::CopyBackSurfaceToSlot(kShownSlot, hwnd);

    // The opening piece plays on effect slot 0 at the music volume; the
    // game's music goes on under it.
    StopAndDeleteSe(0);
    if (gSystemData.bgmOff != 1) {
        if (SePlayer* player = new (std::nothrow) SePlayer()) {
            gSePlayers[0] = player;
            player->Open(kOpeningPiece);
            player->AfterOpen();
            player->SetVolume(gSystemData.bgmVolume);
            player->Play(false);
        }
    }
    lineStep = 0;
    Next(12);
}

void EpilogueScene::StartLineVoice() {
    if (lineIndex >= kEpilogueLineCount) return;
    const char* voice = EpilogueVoiceTable[lineIndex];
    if (!voice) return;  // the slot keeps what it holds
    StopAndDeleteVoice(0);
    VoicePlayer* player = new (std::nothrow) VoicePlayer();
    if (!player) return;
    gVoicePlayers[0] = player;
    player->Open(voice);
    player->AfterOpen();
    int volume = 0;
    if (IsSecondSpeakerLine(lineIndex)) volume = gSystemData.muteVoiceGroup2 == 1 ? 0 : gSystemData.voiceVolumes[1];
    else volume = gSystemData.muteVoiceGroup1 == 1 ? 0 : gSystemData.voiceVolumes[2];
    player->SetVolume(volume);
    player->Play(false);
}

void EpilogueScene::Lines(platform::Window* hwnd) {
    switch (lineStep) {
        case 0:
            StartLineVoice();
            NextStep(1);
            break;
        case 1:
            if (lineIndex < kEpilogueLineCount) DrawLine(EpilogueTextTable[lineIndex]);
            else NextStep(2);
            break;
        case 2: AfterLine(hwnd); break;
        case 4: {
            if (!screen::CrossfadeStep(Slot(kShownSlot), Slot(kNextSlot), stepStartTime, kFirstPictureMs, 0).finished)
                break;
            ClearCtrl();
            CopyIntoSlot(kShownSlot, Slot(kNextSlot));
            NextStep(0);
            break;
        }
        case 5: {
            if (!screen::CrossfadeStep(Slot(kShownSlot), Slot(kNextSlot), stepStartTime, kDarkPictureMs, 0).finished)
                break;
            CopyIntoSlot(kShownSlot, Slot(kNextSlot));
            // The pan's picture has no entry in the gallery's seen flags, so
            // none is set for it.
            screen::LoadSlot(kNextSlot, kPanPicture, hwnd);
            NextStep(6);
            break;
        }
        case 6: Pan(); break;
        case 3:
            screen::FillSlot(kNextSlot, kWhite, hwnd);
            linePhase = 0;
            lineStep = 0;
            Next(13);
            break;
        default: break;
    }
}

void EpilogueScene::AfterLine(platform::Window* hwnd) {
    lineIndex = static_cast<uint8_t>(lineIndex + 1);
    if (lineIndex == kFirstPictureLine) {
        screen::LoadSlot(kNextSlot, kPicture, hwnd);
        gSystemData.cgSeenFlags[kPictureSeenFlag] = 1;
        NextStep(4);
        return;
    }
    if (lineIndex == kDarkPictureLine) {
        // The first picture again, darkened by black laid over it.
        Image* picture = screen::LoadSlot(kNextSlot, kPicture, hwnd);
        if (Image* black = new (std::nothrow) Image()) {
            black->Create(hwnd, kW, kH, 24);
            black->FillRect(0, 0, kW, kH, kBlack);
            BlitFade(picture, 0, 0, kW, kH, black, 0, 0, 0, kW, kH, kDarkLevel);
            delete black;
        }
        NextStep(5);
        return;
    }
    if (lineIndex == kMusicChangeLine) sequence::StartMusicOnce(kSecondPiece);
    NextStep(lineIndex >= kEpilogueLineCount ? 3 : 0);
}

void EpilogueScene::Pan() {
    const uint32_t e = screen::Elapsed(stepStartTime);
    const int d = static_cast<int>(screen::Scaled(e, kPanDistance, kPanMs));
    const int q = static_cast<int>(screen::Scaled(e, 255, kPanFadeMs));
    if (d >= kPanDistance) {
        NextStep(0);
        return;
    }
    screen::ShowWhole(Slot(kShownSlot));
    BlitFade(screen::BackSurface(), kPanX, kPanY, kPanW, kPanH, Slot(kNextSlot), 0, kPanDistance - d, 0, kPanW, kPanH,
             q);
}

bool EpilogueScene::DrawLine(const char* text) {
    if (!text) text = "";
    const int len = sjis::BoundedLength(text, 255);
    switch (linePhase) {
        case 0: linePhase = 1; break;
        case 1: {
            if (Image* back = screen::BackSurface()) back->FillRect(0, kLowerBarY, kW, kBarHeight, kBlack);
            StoreCursor(*this, LetterboxCursor(text, len));
            // The line goes into the backlog with its voice, through the same
            // shift at the full history as every other writer.
            if (SceneManager* sm = gSceneManager) {
                sm->PrepareBacklogRow();
                const int row = sm->backlogCount;
                if (row >= 0 && row < kBacklogLimit) {
                    sm->ClearBacklogRow(row);
                    std::memcpy(sm->backlogText[row], text, std::min(len, kBacklogRowBytes - 1));
                    const char* voice = lineIndex < kEpilogueLineCount ? EpilogueVoiceTable[lineIndex] : nullptr;
                    if (voice) std::strncpy(sm->backlogVoice[row], voice, kBacklogRowBytes - 1);
                    sm->backlogCount = row + 1;
                }
            }
            linePhase = 2;
            break;
        }
        case 2: {
            // The whole line in this one frame; an inline voice command does
            // not hold it.
            LineSink sink(text, len);
            TypingCursor c = LoadCursor(*this);
            while (TypeRestStyled(text, len, c, sink, TypingStyle::Letterbox) != TypeStop::End) {
            }
            if (gSceneEngine) gSceneEngine->inlineVoiceWait = 0;
            StoreCursor(*this, c);
            if (gInputState) gInputState->click = 0;
            lineShownTime = screen::Now();
            linePhase = 3;
            break;
        }
        case 3: {
            // A voice in slot 0 ends the line when it stops: the line's own,
            // or one the game left playing. A looping voice never stops, and
            // the epilogue plays its own voices once, so a looping one is the
            // game's: the line then waits its 5 seconds instead.
            VoicePlayer* voice = gVoicePlayers[0];
            bool ended = false;
            if (voice && !Loops(voice)) {
                if (voice->IsStopped()) {
                    StopAndDeleteVoice(0);
                    ended = true;
                }
            } else {
                ended = screen::Elapsed(lineShownTime) > kUnvoicedLineMs;
            }
            if (ended) {
                linePhase = 0;
                NextStep(2);
            }
            break;
        }
        default: break;
    }
    return true;
}

void EpilogueScene::StaffRollBuild(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, kW, kH};
    screen::CopyBackSurfaceToSlot(kShownSlot, hwnd);
    screen::FillSlot(kNextSlot, kWhite, hwnd);
    screen::LoadSlot(kCreditsSlot, "system\\s_r_font03.bmp", hwnd);
    screen::LoadSlot(5, "system\\tama_03.bmp", hwnd);
    screen::LoadSlot(6, "system\\tama_02.bmp", hwnd);
    screen::LoadSlot(7, "system\\tama_01.bmp", hwnd);
    orbs.Init();
    linePhase = 0;
    lineIndex = 0;
    Next(6);
}

void EpilogueScene::Scroll(platform::Window* hwnd) {
    const int pos = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), kScrollDistance, kScrollMs));
    if (pos < kScrollDistance) {
        screen::ShowWhole(Slot(kNextSlot));
        DrawOrbs();
        DrawCreditsBlock(screen::BackSurface(), Slot(kCreditsSlot),
                         ScrollBlock(pos, kScrollDistance, kColumnX, kColumnW, kColumnW, false));
        return;
    }
    sequence::FadeOutMusic(kMusicFadeMs);
    screen::FillSlot(kShownSlot, kWhite, hwnd);
    screen::FillSlot(kWhiteSlot, kWhite, hwnd);
    Next(3);
}

void EpilogueScene::FinalFade(platform::Window* hwnd) {
    const uint16_t p = screen::StepLevel(stepStartTime, kFinalFadeMs);
    if (p < 255 && !screen::SkipHeld()) {
        screen::ShowWhole(Slot(kNextSlot));
        DrawOrbs();
        BlitFade(screen::BackSurface(), 0, 0, kW, kH, Slot(kWhiteSlot), 0, 0, 0, kW, kH, p);
        return;
    }
    sequence::StopMusicAtEnd();
    ClearCtrl();
    screen::ShowWhole(Slot(kNextSlot));
    screen::CopyBackSurfaceToSlot(kShownSlot, hwnd);
    RestoreWindowStyleFont();
    screen::LeaveTo(GameMode::RunScript);
}

// The skip leaves the voice, the music and the piece on effect slot 0
// playing, and the orb pictures in their slots.
void EpilogueScene::Skip() {
    screen::FreeSlots(kNextSlot, kLastFreedSlot);
    if (Image* back = screen::BackSurface()) back->FillRect(0, 0, kW, kH, kBlack);
    RestoreWindowStyleFont();
    screen::LeaveTo(GameMode::RunScript);
}
