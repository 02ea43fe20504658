// The act card: an act of the story opens. The screen fades to the base
// picture, the act's title fades in and holds, and everything fades to
// black; all the while two bands scroll left at the top and the bottom and a
// noise layer flickers between them, to a looping sound on effect player 2
// that fades out with the picture.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "sequences/ActCard.h"
#include "sequences/CardSteps.h"
#include "sound/SoundPlayers.h"

int16_t gActCardBandOffset = 0;
int16_t gActCardNoiseFrame = 0;

namespace {

constexpr int kBaseSlot = 1;   // "system\\maku_base.bmp"
constexpr int kBandSlot = 2;   // "system\\maku_w.bmp": upper band rows 0-79, lower rows 80-159
constexpr int kNoiseSlot = 3;  // "system\\noise.bmp": 18 cells, 3 across and 6 down
constexpr int kTitleSlot = 4;  // "system\\maku_t_NN.bmp", 230 x 440

// The card's sound shares effect player 2 with the script's looping sound.
constexpr int kSoundPlayer = 2;
constexpr const char* kSoundFile = "se\\se054.ogg";
constexpr uint32_t kSoundFadeMs = 800;

constexpr uint32_t kFadeInMs = 800;
constexpr uint32_t kTitleMs = 800;
constexpr uint32_t kHoldMs = 2000;
constexpr uint32_t kFadeOutMs = 800;

constexpr int kTitleX = 520;
constexpr int kTitleY = 80;
constexpr int kTitleW = 230;
constexpr int kTitleH = 440;

// The animation advances once a tick of 16 ms or more has passed.
constexpr uint32_t kTickMs = 16;
constexpr int kBandStep = 4;
constexpr int kBandWidth = 800;
constexpr int kBandH = 80;
constexpr int kLowerBandY = 520;
constexpr int kNoiseCells = 18;
constexpr int kNoiseColumns = 3;
constexpr int kNoisePitchX = 400;
constexpr int kNoisePitchY = 300;
constexpr int kNoiseCellW = 400;
constexpr int kNoiseCellH = 220;
constexpr int kNoiseY = 80;   // the noise covers the area between the bands
constexpr int kNoiseH = 440;

constexpr uint8_t kSkip = card::kSkipByAnyInput;

// Stops and deletes effect player 2; true when there was one.
bool DeleteSoundPlayer() {
    if (!gSePlayers[kSoundPlayer]) return false;
    StopAndDeleteSe(kSoundPlayer);
    return true;
}

void StartSound(SceneEngine& e) {
    // Player 2 may hold the script's looping sound: it stops here, so it is
    // no longer the sound a save would start again.
    if (DeleteSoundPlayer()) {
        if (gSceneManager) std::memset(gSceneManager->loopSoundName, 0, sizeof gSceneManager->loopSoundName);
        e.seLoopActive = 0;
    }
    SePlayer* player = new (std::nothrow) SePlayer();
    gSePlayers[kSoundPlayer] = player;
    if (!player) return;
    const bool ok = player->Open(kSoundFile);
    if (!ok) return;  // the card runs silent; the player stays in the slot
    player->SetVolume(gSystemData.seVolume);
    player->Play(true);
}

// One tick of the animation when 16 ms or more have passed since the last.
void Tick(SceneEngine& e) {
    if (screen::Scaled(screen::Elapsed(e.secondStepTime), 255, kTickMs) < 255) return;
    gActCardBandOffset = static_cast<int16_t>(gActCardBandOffset + kBandStep);
    if (gActCardBandOffset >= kBandWidth) gActCardBandOffset = 0;
    gActCardNoiseFrame = static_cast<int16_t>(gActCardNoiseFrame + 1);
    if (gActCardNoiseFrame >= kNoiseCells) gActCardNoiseFrame = 0;
    e.secondStepTime = screen::Now();
}

// The noise cell stretched over the area between the bands, then the two
// bands, each in two pieces so that it wraps round as it scrolls left.
void DrawLayers(int noiseLevel) {
    Image* back = screen::BackSurface();
    const int f = gActCardNoiseFrame;
    BlitAlphaFadeStretch(back, 0, kNoiseY, screen::kScreenWidth, kNoiseH, card::Slot(kNoiseSlot),
                         kNoisePitchX * (f % kNoiseColumns), kNoisePitchY * (f / kNoiseColumns), kNoiseCellW,
                         kNoiseCellH, noiseLevel);
    Image* bands = card::Slot(kBandSlot);
    const int o = gActCardBandOffset;
    for (const int sourceY : {0, kBandH}) {
        const int y = sourceY == 0 ? 0 : kLowerBandY;
        BlitAlpha(back, 0, y, bands, o, sourceY, kBandWidth - o, kBandH);
        BlitAlpha(back, kBandWidth - o, y, bands, 0, sourceY, o, kBandH);
    }
}

}  // namespace

namespace {

constexpr screen::SlotPicture kBase[] = {{kBaseSlot, "system\\maku_base.bmp"}};
constexpr screen::SlotPicture kLayers[] = {{kBandSlot, "system\\maku_w.bmp"}, {kNoiseSlot, "system\\noise.bmp"}};

}  // namespace

void PrefetchActCardPictures(uint8_t act) {
    screen::PrefetchSlots(kBase);
    screen::PrefetchSlots(kLayers);
    PrefetchPicture(ActTitlePictureName(act));
}

std::string ActTitlePictureName(uint8_t act) {
    char name[40];
    std::snprintf(name, sizeof name, "system\\maku_t_%02d.bmp", static_cast<int>(act));
    return name;
}

bool SceneEngine::RunActCard() {
    Image* scene = card::Slot(card::kScreenSlot);
    Image* base = card::Slot(kBaseSlot);
    auto nextSubStep = [this](uint8_t subStep) {
        card::ClearCtrlAndClick();
        modeSubStep = subStep;
        stepStartTime = screen::Now();
    };

    switch (modeStep) {
        case 0:
            if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
            screen::LoadSlots(kBase, hwnd);
            screen::CopyBackSurfaceToSlot(card::kScreenSlot, hwnd);
            screen::LoadSlots(kLayers, hwnd);
            screen::LoadSlot(kTitleSlot, ActTitlePictureName(actNumber).c_str(), hwnd);
            StartSound(*this);
            stepStartTime = secondStepTime = screen::Now();
            gActCardBandOffset = gActCardNoiseFrame = 0;
            modeStep = 1;
            modeSubStep = 0;
            return true;

        case 1:
            break;

        case 2:
            screen::ShowWhole(scene);
            gActCardBandOffset = gActCardNoiseFrame = 0;
            screen::FreeSlots(kBaseSlot, kTitleSlot);
            DeleteSoundPlayer();
            modeSubStep = 0;
            card::BackToScript(*this);
            return true;

        default:
            modeStep = 0;
            modeSubStep = 0;
            return true;
    }

    int noiseLevel = 254;
    switch (modeSubStep) {
        case 0:
            if (card::Crossfade(*this, scene, base, stepStartTime, kFadeInMs, kSkip).finished) {
                fadeLevel = 255;
                nextSubStep(1);
            }
            break;

        case 1: {
            screen::ShowWhole(base);
            Image* title = card::Slot(kTitleSlot);
            const card::Step s = card::TimedStep(*this, stepStartTime, kTitleMs, kSkip);
            if (!s.finished) {
                BlitAlphaFade(screen::BackSurface(), kTitleX, kTitleY, title, 0, 0, kTitleW, kTitleH, s.level);
                break;
            }
            BlitAlpha(base, kTitleX, kTitleY, title, 0, 0, kTitleW, kTitleH);
            screen::ShowWhole(base);
            nextSubStep(2);
            break;
        }

        case 2:
            screen::ShowWhole(base);
            if (card::TimedStep(*this, stepStartTime, kHoldMs, kSkip).finished) {
                if (scene) scene->FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
                if (SePlayer* player = gSePlayers[kSoundPlayer];
                    player && !(gSystemData.seVolume == 0 && gSystemData.seOff)) {
                    player->FadeOut(kSoundFadeMs);
                }
                nextSubStep(3);
            }
            break;

        case 3:
            if (card::Crossfade(*this, base, scene, stepStartTime, kFadeOutMs, kSkip).finished) {
                fadeLevel = 255;
                screen::ShowWhole(scene);
                nextSubStep(0);
                modeStep = 2;
                return true;  // the black screen alone
            }
            noiseLevel = 255 - fadeLevel;  // the noise fades out with the picture
            break;

        default:
            nextSubStep(0);
            break;
    }
    Tick(*this);
    DrawLayers(noiseLevel);
    return true;
}
