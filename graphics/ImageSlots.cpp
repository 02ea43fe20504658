#include "graphics/ImageSlots.h"

#include "graphics/Blit.h"
#include "graphics/CpuFeatureLevel.h"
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

Image* TakeScreenPicture(int slot) {
    Image* image = slot >= 0 && slot < kImageSlotCount ? gImageSlots[slot] : nullptr;
    // Only a plain picture of the client size, of the kernel column a new
    // one would get, is made over; anything else is left to the caller.
    const KernelColumn column = CpuFeatureLevel() >= 3 ? KernelColumn::Mmx : KernelColumn::Plain;
    if (!image || image->Width() != kClientWidth || image->Height() != kClientHeight ||
        image->GetSurface()->GetFlags() != 0 || image->Column() != column)
        return NewScreenPicture();
    gImageSlots[slot] = nullptr;
    image->sourceBitDepth = 0;
    image->state = 1;
    image->interlacePhase = 0;
    image->SetFillColour(0);
    image->Create(nullptr, kClientWidth, kClientHeight, 32);
    return image;
}

void ReplaceWithScreenCopy(int slot, Image* source) {
    if (slot < 0 || slot >= kImageSlotCount || gImageSlots[slot] == source) {
        ReplaceImageSlot(slot, NewScreenCopy(source));
        return;
    }
    Image* copy = TakeScreenPicture(slot);
    CopyScreen(copy, source);
    ReplaceImageSlot(slot, copy);
}

void CopyScreen(Image* dst, Image* src) {
    if (!dst || !src) return;
    Surface* d = dst->GetSurface();
    const Surface* s = src->GetSurface();
    // Row by row only where both hold the whole client area: otherwise the
    // one blit is clipped, or draws nothing, as a whole.
    if (d == s || !d->pixels || !s->pixels || d->Width() < kClientWidth || d->Height() < kClientHeight ||
        s->Width() < kClientWidth || s->Height() < kClientHeight) {
        Blit(dst, 0, 0, src, 0, 0, kClientWidth, kClientHeight);
        d->copiedFrom = nullptr;
        return;
    }
    // After the last copy from the same source every row of dst equalled the
    // source's; a row that neither picture wrote since still does, and so
    // does every pixel outside what either picture's damage record holds.
    const bool known = d->copiedFrom == s;
    const uint64_t since = d->copiedAt;
    Rect32 dstArea, srcArea;
    if (known && d->WrittenSince(since, dstArea) && s->WrittenSince(since, srcArea)) {
        Rect32 area = dstArea;
        if (srcArea.right > srcArea.left && srcArea.bottom > srcArea.top) {
            if (area.right <= area.left || area.bottom <= area.top) {
                area = srcArea;
            } else {
                area.left = std::min(area.left, srcArea.left);
                area.top = std::min(area.top, srcArea.top);
                area.right = std::max(area.right, srcArea.right);
                area.bottom = std::max(area.bottom, srcArea.bottom);
            }
        }
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, kClientWidth);
        area.bottom = std::min(area.bottom, kClientHeight);
        if (area.right > area.left && area.bottom > area.top)
            Blit(dst, area.left, area.top, src, area.left, area.top, area.right - area.left, area.bottom - area.top);
        d->copiedAt = Surface::WriteClock();
        return;
    }
    auto equal = [&](int y) { return known && d->RowStamp(y) <= since && s->RowStamp(y) <= since; };
    for (int y = 0; y < kClientHeight;) {
        if (equal(y)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < kClientHeight && !equal(end)) ++end;
        Blit(dst, 0, y, src, 0, y, kClientWidth, end - y);
        y = end;
    }
    d->copiedFrom = s;
    d->copiedAt = Surface::WriteClock();
}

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
