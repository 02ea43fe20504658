#include "graphics/ImageSlots.h"

#include "graphics/Blit.h"
#include "graphics/Image.h"

Image* gImageSlots[kImageSlotCount] = {};
Image* gScreenSnapshot = nullptr;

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

void TakeBackSurfaceSnapshot() {
    delete gScreenSnapshot;
    gScreenSnapshot = new Image();
    gScreenSnapshot->Create(nullptr, 800, 600, 24);
    Blit(gScreenSnapshot, 0, 0, gImageSlots[kBackSurfaceSlot], 0, 0, 800, 600);
}
