// The quake, overlay and effect-switch instructions. The quake itself runs in
// the paint (SceneEngine::QuakeOffset) and, for the rotation, in the scene
// compositor; these instructions only fill its fields. The overlay picture
// feeds the scrolling band of DrawOverlayBand.

#include <cstdint>

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"

namespace {

constexpr int kRotationMode = 10;
constexpr int kOverlayBandTop = 110;
constexpr int kOverlayBandHeight = 380;
constexpr int kOverlaySourceTop = 75;  // rows 75 to 454 of the overlay picture
constexpr uint32_t kOverlayStepMs = 166;

void DeleteOverlayImage() {
    delete gOverlayImage;
    gOverlayImage = nullptr;
}

}  // namespace

uint8_t* SceneEngine::StartQuake(uint8_t* ip) {
    ScriptInstruction in{ip};
    quakeMode = in.U8(2);
    quakeRepeat = in.U8(3);
    quakeAmplitude = in.S16(4);
    quakePeriod = in.S32(8);
    // Skipping (Ctrl or the skip-animations setting) starts only the
    // rotation, which the compositor needs to draw the scene at all.
    const bool skipping = (gInputState && gInputState->ctrlHeld) || gSystemData.skipAnimations;
    if (skipping && quakeMode != kRotationMode) return NextInstruction(ip);
    quakeStartTime = platform::TimeGetTime();
    quakeActive = 1;
    if (quakeMode == kRotationMode) {
        // The compositor's work picture for the rotation.
        Image* work = NewScreenPicture();
        work->FillRect(0, 0, kClientWidth, kClientHeight, 0);
        ReplaceImageSlot(kNextPictureSlot, work);
    }
    if (!skipping) {
        if (quakeMode == 2 || quakeMode == 4)
            quakePhase = 1;
        else if (quakeMode == 3 || quakeMode == 5)
            quakePhase = 2;
        else
            quakePhase = 0;
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StopQuake(uint8_t* ip) {
    quakeActive = 0;
    quakeMode = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StartOverlay(uint8_t* ip) {
    ScriptInstruction in{ip};
    overlayKind = in.U8(2);
    overlayScroll = 0;
    const char* file = overlayKind == 1 ? "bmp\\noise.bmp" : overlayKind == 2 ? "bmp\\cloud.bmp" : nullptr;
    if (file) {
        // A missing picture leaves an empty one: the band then draws nothing.
        DeleteOverlayImage();
        gOverlayImage = new Image();
        gOverlayImage->LoadFile(hwnd, file);
    }
    overlayStepTime = platform::TimeGetTime();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StopOverlay(uint8_t* ip) {
    overlayKind = 0;
    overlayScroll = 0;
    overlayStepTime = 0;
    DeleteOverlayImage();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetParticleLevel(uint8_t* ip) {
    particleLevel = ScriptInstruction{ip}.U8(3);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetParticleKind(uint8_t* ip) {
    particleKind = ScriptInstruction{ip}.U8(3);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetScratchFlag(uint8_t* ip) {
    scratchFlag = ScriptInstruction{ip}.U8(3);  // nothing reads it
    return NextInstruction(ip);
}

void SceneEngine::DrawOverlayBand() {
    if (!gOverlayImage) return;
    Image* back = gImageSlots[kBackSurfaceSlot];
    Blit(back, 0, kOverlayBandTop, gImageSlots[kSceneSlot], 0, kOverlayBandTop, kClientWidth, kOverlayBandHeight);
    // A strip that wraps around horizontally, shifted right by the scroll.
    const int s = overlayScroll >= 0 && overlayScroll < kClientWidth ? overlayScroll : 0;
    if (s > 0)
        BlitAlphaFadeStretch(back, 0, kOverlayBandTop, s, kOverlayBandHeight, gOverlayImage, kClientWidth - s,
                             kOverlaySourceTop, s, kOverlayBandHeight, 255);
    if (s < kClientWidth)
        BlitAlphaFadeStretch(back, s, kOverlayBandTop, kClientWidth - s, kOverlayBandHeight, gOverlayImage, 0,
                             kOverlaySourceTop, kClientWidth - s, kOverlayBandHeight, 255);
    const uint32_t now = platform::TimeGetTime();
    if (now - overlayStepTime > kOverlayStepMs) {
        overlayScroll = (s + 1) % kClientWidth;
        overlayStepTime = now;
    }
}
