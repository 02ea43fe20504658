// The screen-effect instruction and GameMode::ScreenEffect: shakes of the
// screen or of the message window, colour flashes, waves, filter blinks and
// the filters of layer 1, each drawn into the back surface for a duration.
//
// Steps: 0 prepares the pictures (slot 1 becomes the effect's work picture,
// or slot 31 the filtered layer 1) and draws nothing; 1 draws a frame per
// call until the duration has passed or a skip input is seen; 2 draws the
// end and hands back to the script mode. During the effect panDuration holds
// the clock of the last phase step and effectDuration the step counter.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"

namespace {

int ImageWidth(Image* image) { return image ? image->Width() : 0; }
int ImageHeight(Image* image) { return image ? image->Height() : 0; }

double Sine(int degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

Image* Slot(int i) { return gImageSlots[i]; }

void CopySlot(int to, int from) { CopyScreen(Slot(to), Slot(from)); }

// The amplitude of a wave: grows linearly to its limit over the first fifth
// of the effect. Worked out in 64 bits so that a late frame cannot wrap.
int16_t WaveAmplitude(uint32_t elapsed, uint32_t length, int limit) {
    const int64_t a = int64_t{elapsed} * limit / (int64_t{length} / 5 + 1);
    return static_cast<int16_t>(std::min<int64_t>(a, limit));
}

}  // namespace

uint8_t* SceneEngine::ScreenEffect(uint8_t* ip) {
    ScriptInstruction in{ip};
    effectType = in.U8(2);
    effectDuration = in.S32(4);
    if (gSceneManager) gSceneManager->mode = GameMode::ScreenEffect;
    return NextInstruction(ip);
}

bool SceneEngine::RunScreenEffect(uint8_t kind, uint32_t duration) {
    Image* back = Slot(kBackSurfaceSlot);
    Image* scene = Slot(kSceneSlot);
    switch (modeStep) {
        case 0: {
            if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
            effectKind = kind;
            effectLength = duration;
            if (kind == 11 || kind == 13) {
                Image* filtered = NewScreenPicture();
                if (kind == 11)
                    BlitNegative(filtered, 0, 0, Slot(kNextPictureSlot), 0, 0, kClientWidth, kClientHeight);
                else
                    BlitFilterStub(filtered, 0, 0, Slot(kNextPictureSlot), 0, 0, kClientWidth, kClientHeight);
                ReplaceImageSlot(kEffectWorkSlot, filtered);
                layerFilter = kind == 11 ? 1 : 2;
            } else {
                ReplaceImageSlot(kNextPictureSlot, NewScreenPicture());
                Image* work = Slot(kNextPictureSlot);
                switch (kind) {
                    case 0: case 1: case 2: CopySlot(kNextPictureSlot, kSceneSlot); break;
                    case 3: case 4: case 5: {
                        const uint32_t colour = kind == 3 ? 0xFFFFFF : kind == 4 ? 0xAE0000 : 0x00C0FF;
                        work->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(colour));
                        CopySlot(kBackSurfaceSlot, kCleanBackgroundSlot);
                        break;
                    }
                    case 6: case 14: case 15:
                        if (gSceneManager)
                            gSceneManager->dirtyRect = {0, kind == 14 ? 480 : 472, kClientWidth, kClientHeight};
                        Blit(gTextLayerImage, 0, 0, gWindowBaseImage, 0, 0, ImageWidth(gWindowBaseImage),
                             ImageHeight(gWindowBaseImage));
                        break;
                    case 7: case 8: case 9: CopySlot(kBackSurfaceSlot, kSceneSlot); break;
                    case 10: BlitNegative(work, 0, 0, scene, 0, 0, kClientWidth, kClientHeight); break;
                    case 12: BlitFilterStub(work, 0, 0, scene, 0, 0, kClientWidth, kClientHeight); break;
                    default: break;
                }
            }
            const uint32_t now = platform::TimeGetTime();
            effectStartTime = now;
            panDuration = static_cast<int32_t>(now);
            effectDuration = 0;
            modeStep = 1;
            messageWindowShown = 0;
            break;
        }
        case 1: {
            const uint32_t now = platform::TimeGetTime();
            const uint32_t elapsed = now - effectStartTime;
            const bool skipping = (gInputState && gInputState->ctrlHeld) || gSystemData.skipEffects || skipMode;
            // A duration of 0 or below (the instruction's operand is signed)
            // ends the effect at once instead of never.
            if (skipping || elapsed > effectLength || static_cast<int32_t>(effectLength) <= 0) {
                modeStep = 2;
                break;
            }
            // Advances the step counter every `period` ms; the phase of the frame.
            auto phase = [&](uint32_t period, int phases) {
                if (now - static_cast<uint32_t>(panDuration) > period) {
                    ++effectDuration;
                    panDuration = static_cast<int32_t>(now);
                }
                return static_cast<int>(static_cast<uint32_t>(effectDuration) % static_cast<uint32_t>(phases));
            };
            const int baseW = ImageWidth(gWindowBaseImage);
            const int baseH = ImageHeight(gWindowBaseImage);
            switch (effectKind) {
                case 0: {
                    static constexpr int kFrom[4][4] = {{16, 16, 0, 0}, {0, 0, 16, 16}, {0, 16, 16, 0}, {16, 0, 0, 16}};
                    const int* f = kFrom[phase(96, 4)];
                    Blit(back, f[2], f[3], scene, f[0], f[1], 784, 584);
                    break;
                }
                case 1:
                case 2: {
                    const int p = phase(96, 4);
                    const bool horizontal = effectKind == 1;
                    const int w = kClientWidth - (horizontal ? 16 : 0), h = kClientHeight - (horizontal ? 0 : 16);
                    const int dx = horizontal ? 16 : 0, dy = horizontal ? 0 : 16;
                    if (p == 0)
                        Blit(back, 0, 0, scene, dx, dy, w, h);
                    else if (p == 2)
                        Blit(back, dx, dy, scene, 0, 0, w, h);
                    else
                        CopySlot(kBackSurfaceSlot, kSceneSlot);
                    break;
                }
                case 3: case 4: case 5:
                    CopySlot(kBackSurfaceSlot, phase(160, 2) == 0 ? kNextPictureSlot : kSceneSlot);
                    break;
                case 10: case 12:
                    CopySlot(kBackSurfaceSlot, phase(120, 2) == 0 ? kNextPictureSlot : kSceneSlot);
                    break;
                case 6: {
                    static constexpr int kY[4] = {472, 480, 488, 480};
                    const int p = phase(96, 4);
                    Blit(back, 0, 472, scene, 0, 472, baseW, 128);
                    BlitAlpha(back, 0, kY[p], gWindowBaseImage, 0, 0, baseW, baseH);
                    break;
                }
                case 14: {
                    static constexpr int kX[4] = {-8, 0, 8, 0};
                    const int p = phase(96, 4);
                    Blit(back, 0, 480, scene, 0, 480, kClientWidth, baseH);
                    BlitAlpha(back, kX[p], 480, gWindowBaseImage, 0, 0, baseW, baseH);
                    break;
                }
                case 15: {
                    static constexpr int kAt[4][2] = {{-8, 472}, {8, 488}, {8, 472}, {-8, 488}};
                    const int p = phase(96, 4);
                    Blit(back, 0, 472, scene, 0, 472, kClientWidth, baseH + 8);
                    BlitAlpha(back, kAt[p][0], kAt[p][1], gWindowBaseImage, 0, 0, baseW, baseH);
                    break;
                }
                case 7: case 8: case 9: {
                    const int a = waveAmplitude = WaveAmplitude(elapsed, effectLength, 32);
                    int b = 0;
                    if (effectKind == 9) b = waveAmplitude2 = WaveAmplitude(elapsed, effectLength, 24);
                    const int counter = effectDuration;
                    // Row `from` of the scene shifted by o into row y. A row
                    // bent to the left is copied from x -o over the width that
                    // the scene still has there; the strip at the right keeps
                    // what it had, as the right bend leaves the left strip.
                    auto shiftedRow = [&](int y, int from, int o) {
                        if (o > 0) Blit(back, o, y, scene, 0, from, kClientWidth, 1);
                        else Blit(back, 0, y, scene, -o, from, kClientWidth + o, 1);
                    };
                    for (int y = 0; y < kClientHeight; ++y) {
                        if (effectKind == 7) {
                            shiftedRow(y, y, static_cast<int>(Sine(counter + y) * a));
                        } else if (effectKind == 8) {
                            const int s = y + static_cast<int>(Sine(counter + y) * a);
                            if (s > 0 && s < kClientHeight) Blit(back, 0, y, scene, 0, s, kClientWidth, 1);
                        } else {
                            const int s = y + static_cast<int>(Sine(counter - y + 600) * b);
                            if (s > 0 && s < kClientHeight) shiftedRow(y, s, static_cast<int>(Sine(counter + y) * a));
                        }
                    }
                    effectDuration += effectKind == 8 ? 3 : 2;
                    break;
                }
                case 11: case 13:
                    CopySlot(kNextPictureSlot, kEffectWorkSlot);
                    modeStep = 2;
                    break;
                default: break;  // nothing is drawn until the duration has passed
            }
            break;
        }
        default: {
            switch (effectKind) {
                case 11: case 13: CopySlot(kNextPictureSlot, kEffectWorkSlot); break;  // the filtered layer 1 stays
                case 0: case 1: case 2:
                    CopySlot(kBackSurfaceSlot, kNextPictureSlot);
                    if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
                    DeleteImageSlot(kNextPictureSlot);
                    break;
                case 3: case 4: case 5: case 7: case 8: case 9: case 10: case 12:
                    CopySlot(kBackSurfaceSlot, kSceneSlot);
                    DeleteImageSlot(kNextPictureSlot);
                    break;
                case 6: case 14: case 15:
                    Blit(back, 0, 472, scene, 0, 472, kClientWidth, 128);
                    BlitAlpha(back, 0, 480, gWindowBaseImage, 0, 0, ImageWidth(gWindowBaseImage),
                              ImageHeight(gWindowBaseImage));
                    DeleteImageSlot(kNextPictureSlot);
                    break;
                default: DeleteImageSlot(kNextPictureSlot); break;
            }
            modeStep = 0;
            if (gSceneManager) gSceneManager->mode = GameMode::RunScript;
            break;
        }
    }
    return true;
}
