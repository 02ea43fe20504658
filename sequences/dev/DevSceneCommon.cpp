/*
 * Gives the developer scenes range-checked access to the image slots, a level reading of latched
 * buttons, and a progress value for timed steps. The press latches live in the shared input state,
 * while the flags that tell a tap from a finished hold stay here between frames.
 */
#include "sequences/dev/DevSceneCommon.h"

#include "frame/InputState.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Window.h"
#include "sequences/dev/DevScenes.h"

namespace devscene {

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

Image* Slot(int slot) { return slot >= 0 && slot < kImageSlotCount ? gImageSlots[slot] : nullptr; }

Image* Load(int slot, const char* path, platform::Window* window) {
    if (slot < 0 || slot >= kImageSlotCount) return nullptr;
    auto* image = new Image;
    // The slot takes the image before loading, so a failed load still leaves it owned; callers
    // only borrow the pointer.
    ReplaceImageSlot(slot, image);
    image->LoadFile(window, path);
    return image;
}

Image* Create(int slot, int width, int height, platform::Window* window) {
    if (slot < 0 || slot >= kImageSlotCount) return nullptr;
    auto* image = new Image;
    ReplaceImageSlot(slot, image);
    image->Create(window, width, height, 24);
    return image;
}

Image* CreateBlack(int slot, int width, int height, platform::Window* window) {
    Image* image = Create(slot, width, height, window);
    if (image) image->FillRect(0, 0, width, height, 0x000000);
    return image;
}

namespace {
// A latched press reads as held while its button is down. Once the button
// is up the latch goes: a press that some frame saw while it was down ends
// there; a tap that came and went between two frames still counts once.
bool Held(uint8_t& latch, bool down, bool& seenDown) {
    // Forgetting the old press matters even when other code cleared the latch; otherwise the next
    // quick tap would count as already seen.
    if (!latch) {
        seenDown = false;
        return false;
    }
    if (down) {
        seenDown = true;
        return true;
    }
    latch = 0;
    // With the latch now cleared, a tap is reported to one call only.
    const bool tap = !seenDown;
    seenDown = false;
    return tap;
}
bool gClickSeenDown = false;
bool gCancelSeenDown = false;
}  // namespace

bool ClickHeld() {
    if (!gInputState) return false;
    return Held(gInputState->click,
                platform::IsKeyDown(platform::kKeyLButton) || platform::IsKeyDown(platform::kKeyReturn),
                gClickSeenDown);
}

bool CancelHeld() {
    if (!gInputState) return false;
    return Held(gInputState->cancel,
                platform::IsKeyDown(platform::kKeyRButton) || platform::IsKeyDown(platform::kKeyEscape) ||
                    platform::IsKeyDown(platform::kKeyNumpad0),
                gCancelSeenDown);
}

int64_t Over(uint32_t elapsed, int64_t k, uint32_t duration) {
    // A zero duration counts as long finished.
    if (duration == 0) return 65535;
    // Multiplying first keeps the fraction: 100 of 300 ms with k 255 gives 85. At 400 ms it gives
    // 340, and callers detect a step's end by that overshoot past k.
    const int64_t v = static_cast<int64_t>(elapsed) * k / static_cast<int64_t>(duration);
    return v < 65535 ? v : 65535;
}

}  // namespace devscene

void ResetDevScenes() {
    devscene::ResetBench();
    devscene::ResetRain();
    devscene::ResetPointField();
    devscene::ResetPictureOps();
    devscene::ResetEffectSequence();
}
