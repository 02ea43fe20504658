#include "graphics/ImageSlots.h"

#include "graphics/Image.h"

Image* gImageSlots[kImageSlotCount] = {};

void DeleteImageSlot(int slot) {
    if (slot < 0 || slot >= kImageSlotCount) return;
    delete gImageSlots[slot];
    gImageSlots[slot] = nullptr;
}

void ReplaceImageSlot(int slot, Image* image) {
    if (slot < 0 || slot >= kImageSlotCount) {
        delete image;
        return;
    }
    if (gImageSlots[slot] != image) delete gImageSlots[slot];
    gImageSlots[slot] = image;
}

void CreateWindowImageSlots() {
    for (int i = 0; i < kBackSurfaceSlot; ++i) gImageSlots[i] = nullptr;
    Image* back = new Image();
    back->SetFlags(kSurfaceBackBuffer);
    back->Create(nullptr, 800, 600, 24);
    back->FillRect(0, 0, 800, 600, 0);
    ReplaceImageSlot(kBackSurfaceSlot, back);
    Image* scene = new Image();
    scene->Create(nullptr, 800, 600, 24);
    scene->FillRect(0, 0, 800, 600, 0);
    gImageSlots[kSceneSlot] = scene;
}

void DestroyWindowImageSlots() {
    DeleteImageSlot(kBackSurfaceSlot);
    for (int i = 0; i < kBackSurfaceSlot; ++i) DeleteImageSlot(i);
}

const uint32_t* BackSurfacePixels(int* width, int* height, int* pitchInPixels) {
    Image* back = gImageSlots[kBackSurfaceSlot];
    if (!back || !back->Pixels()) return nullptr;
    if (width) *width = back->Width();
    if (height) *height = back->Height();
    if (pitchInPixels) *pitchInPixels = back->Pitch() / 4;
    return reinterpret_cast<const uint32_t*>(back->Pixels());
}
