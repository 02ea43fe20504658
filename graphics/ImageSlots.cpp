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

namespace {

// True when picture can be made over as a new screen picture: a plain
// picture of the client size of the kernel column a new one would get.
bool Reusable(const Image* picture) {
    const KernelColumn column = CpuFeatureLevel() >= 3 ? KernelColumn::Mmx : KernelColumn::Plain;
    return picture && picture->Width() == kClientWidth && picture->Height() == kClientHeight &&
           picture->GetSurface()->GetFlags() == 0 && picture->Column() == column;
}

// The settings of a new screen picture; the pixels are left as they are.
void ResetSettings(Image* picture) {
    picture->sourceBitDepth = 0;
    picture->state = 1;
    picture->interlacePhase = 0;
    picture->SetFillColour(0);
    picture->SetColourKeyRGB(0, 255, 0);
}

// True when CopyScreen from source writes every pixel of a screen picture.
bool CoversScreen(const Image* source) {
    return source && source->Width() >= kClientWidth && source->Height() >= kClientHeight;
}

Image* TakeReusable(int slot) {
    Image* image = slot >= 0 && slot < kImageSlotCount ? gImageSlots[slot] : nullptr;
    if (!Reusable(image)) return nullptr;
    gImageSlots[slot] = nullptr;
    ResetSettings(image);
    return image;
}

}  // namespace

Image* TakeScreenPicture(int slot) {
    Image* image = TakeReusable(slot);
    if (!image) return NewScreenPicture();
    image->Create(nullptr, kClientWidth, kClientHeight, 32);
    return image;
}

Image* TakeScreenPictureToOverwrite(int slot) {
    Image* image = TakeReusable(slot);
    return image ? image : NewScreenPicture();
}

void RemakeScreenCopy(Image*& picture, Image* source) {
    if (picture == source || !Reusable(picture)) {
        Image* copy = NewScreenCopy(source);
        delete picture;
        picture = copy;
        return;
    }
    ResetSettings(picture);
    // A source that covers the screen overwrites every pixel: the picture
    // is not cleared first, and rows still equal to the source's since the
    // last copy from it are left as they are.
    if (!CoversScreen(source)) picture->Create(nullptr, kClientWidth, kClientHeight, 32);
    CopyScreen(picture, source);
}

void ReplaceWithScreenCopy(int slot, Image* source) {
    if (slot < 0 || slot >= kImageSlotCount || gImageSlots[slot] == source) {
        ReplaceImageSlot(slot, NewScreenCopy(source));
        return;
    }
    RemakeScreenCopy(gImageSlots[slot], source);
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
    // A source of one value is copied as a fill with it (-1 would name the
    // fill colour): the same pixels, without reading the source, and a fill
    // of the whole screen writes only what differs from a value dst held
    // whole before.
    uint32_t value = 0;
    const bool uniform = s->Uniform(&value) && value != 0xFFFFFFFFu;
    auto copy = [&](const Rect32& area) {
        if (uniform)
            d->Fill(static_cast<int>(value), &area);
        else
            Blit(dst, area.left, area.top, src, area.left, area.top, area.right - area.left, area.bottom - area.top);
    };
    Rect32 dstArea, srcArea;
    if (known && d->WrittenSince(since, dstArea) && s->WrittenSince(since, srcArea)) {
        Rect32 area = dstArea;
        area.Include(srcArea);
        area.left = std::max(area.left, 0);
        area.top = std::max(area.top, 0);
        area.right = std::min(area.right, kClientWidth);
        area.bottom = std::min(area.bottom, kClientHeight);
        if (area.right > area.left && area.bottom > area.top) copy(area);
        d->copiedAt = Surface::WriteClock();
        return;
    }
    auto equal = [&](int y) { return known && d->RowStamp(y) <= since && s->RowStamp(y) <= since; };
    if (uniform) {
        bool same = true;
        for (int y = 0; y < kClientHeight && same; ++y) same = equal(y);
        if (!same) copy(Rect32{0, 0, kClientWidth, kClientHeight});
        d->copiedFrom = s;
        d->copiedAt = Surface::WriteClock();
        return;
    }
    for (int y = 0; y < kClientHeight;) {
        if (equal(y)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < kClientHeight && !equal(end)) ++end;
        copy(Rect32{0, y, kClientWidth, end});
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
