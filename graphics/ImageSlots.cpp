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

Image* NewScreenPicture() {
    Image* image = new Image();
    image->Create(nullptr, kClientWidth, kClientHeight, 32);
    return image;
}

Image* NewScreenCopy(Image* source) {
    Image* copy = NewScreenPicture();
    CopyScreen(copy, source);
    return copy;
}

void ReplaceWithScreenCopy(int slot, Image* source) { ReplaceImageSlot(slot, NewScreenCopy(source)); }

void CopyScreen(Image* dst, Image* src) { Blit(dst, 0, 0, src, 0, 0, kClientWidth, kClientHeight); }

void CreateWindowImageSlots() {
    for (int i = 0; i < kBackSurfaceSlot; ++i) gImageSlots[i] = nullptr;
    Image* back = new Image();
    back->SetFlags(kSurfaceBackBuffer);
    back->Create(nullptr, kClientWidth, kClientHeight, 24);
    back->FillRect(0, 0, kClientWidth, kClientHeight, 0);
    ReplaceImageSlot(kBackSurfaceSlot, back);
    Image* scene = NewScreenPicture();
    scene->FillRect(0, 0, kClientWidth, kClientHeight, 0);
    gImageSlots[kSceneSlot] = scene;
}

void DestroyWindowImageSlots() {
    DeleteImageSlot(kBackSurfaceSlot);
    for (int i = 0; i < kBackSurfaceSlot; ++i) DeleteImageSlot(i);
}

void TakeBackSurfaceSnapshot() {
    delete gScreenSnapshot;
    gScreenSnapshot = NewScreenCopy(gImageSlots[kBackSurfaceSlot]);
}
