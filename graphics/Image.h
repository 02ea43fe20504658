#pragma once
// Image: the one picture object. It owns one Surface of the kernel column
// that CpuFeatureLevel selects, and forwards the surface's operations.
// Load state: 1 created, 3 loaded, 4 load failed.

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/Bmp.h"
#include "graphics/ImageTypes.h"
#include "graphics/Surface.h"

namespace platform {
class Window;
}

// The path that Image::Load reads for path: a name with a drive letter as
// it is, any other below the current directory.
std::string ResolvedPicturePath(const std::string& path);

class Image {
public:
    Image();
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Reads the BMP picture at path (through MemoryFile: a loose file or an
    // archive member) into this image. 0 and state 3 on success, 1 and state
    // 4 otherwise.
    virtual int Load(const std::string& path, int ignored);
    // The picture's DIB block, or null when nothing could be read. Sets
    // sourceBitDepth once the "BM" signature is accepted.
    virtual DibHandle ReadBmpFile(const std::string& path);
    // Surface::LoadDib of this image's surface.
    virtual int SetFromDib(DibHandle dib, int ignored);

    // Load (path, 0); true when it returned 0. A picture read ahead for the
    // path (graphics/PicturePrefetch.h) is taken instead of reading the file
    // again when this image is still as made.
    bool LoadFile(platform::Window* ignored, const char* path);
    // Whether nothing was done to the image since it was made: no picture,
    // no load, no flag.
    bool IsAsMade() const;
    // Takes over what other holds (its surface, source depth and state);
    // other gets this image's own. For pictures read on another thread.
    void SwapPicture(Image& other);
    // The sizes are taken as unsigned 16-bit values; every surface has 32
    // bits per pixel whatever depth is passed. Sets the colour key to pure
    // green. Always true.
    bool Create(platform::Window* ignored, int width, int height, int depth);
    // False only when the surface has no pixels.
    bool FillRect(int x, int y, int w, int h, int colour);
    int Fill(int colour, const Rect32* rect) { return surface_->Fill(colour, rect); }
    // Surface flags; kSurfaceBackBuffer must be set before Create.
    uint32_t SetFlags(uint32_t bits) {
        surface_->flags |= bits;
        return bits;
    }
    // A writable pixel address: the caller may write anywhere, so the whole
    // picture counts as written (see Surface's write record). Readers use
    // ReadPixelAddress, which leaves the record alone.
    uint8_t* PixelAddress(int x, int y) const {
        surface_->MarkAllWritten();
        return surface_->PixelAddress(x, y);
    }
    const uint8_t* ReadPixelAddress(int x, int y) const { return surface_->PixelAddress(x, y); }
    int Width() const { return surface_->pixels ? surface_->bounds.right : 0; }
    int Height() const { return surface_->pixels ? surface_->bounds.bottom : 0; }
    int Pitch() const { return surface_->pitch; }
    int SourceBitDepth() const { return sourceBitDepth; }

    Surface* GetSurface() const { return surface_.get(); }
    KernelColumn Column() const { return surface_->Column(); }

    // Opaque copy of (sx, sy, w, h) of this image to (dx, dy) of dst.
    bool CopyTo(Image* dst, int dx, int dy, int sx, int sy, int w, int h);
    // This image receives a's rectangle at (dx, dy), then b's rectangle
    // blended over it at the level (0 nothing, 256 and more: b exactly).
    bool CrossFade(Image* a, int dx, int dy, Image* b, int sx, int sy, int w, int h, int level, int ignored);

    // Forwarders to the surface; this image is the destination.
    int BlitKeyed(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip) {
        return surface_->BlitKeyed(src, dx, dy, srcRect, dstSize, clip);
    }
    int BlitOpaque(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip) {
        return surface_->BlitOpaque(src, dx, dy, srcRect, dstSize, clip);
    }
    int BlitAlpha(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip) {
        return surface_->BlitAlpha(src, dx, dy, srcRect, dstSize, clip);
    }
    int BlitWeighted(Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights, const Rect32* srcRect,
                     const ImageSize* dstSize, Rect32* clip) {
        return surface_->BlitWeighted(src, dx, dy, dstWeights, srcWeights, srcRect, dstSize, clip);
    }
    int BlitAlphaWeighted(Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights,
                          const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip) {
        return surface_->BlitAlphaWeighted(src, dx, dy, dstWeights, srcWeights, srcRect, dstSize, clip);
    }
    int MapQuadKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], const Rect32* clip,
                     int direction) {
        return surface_->MapQuadKeyed(src, srcQuad, dstQuad, clip, direction);
    }
    int MapRectToQuadKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4], const Rect32* clip) {
        return surface_->MapRectToQuadKeyed(src, srcRect, dstQuad, clip);
    }
    int MapQuadToRectKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect, const Rect32* clip) {
        return surface_->MapQuadToRectKeyed(src, srcQuad, dstRect, clip);
    }
    int MapQuadOpaque(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], const Rect32* clip,
                      int direction) {
        return surface_->MapQuadOpaque(src, srcQuad, dstQuad, clip, direction);
    }
    int MapRectToQuadOpaque(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                            const Rect32* clip) {
        return surface_->MapRectToQuadOpaque(src, srcRect, dstQuad, clip);
    }
    int MapQuadToRectOpaque(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                            const Rect32* clip) {
        return surface_->MapQuadToRectOpaque(src, srcQuad, dstRect, clip);
    }
    int MapQuadWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                             uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip, int direction) {
        return surface_->MapQuadWeightedKeyed(src, srcQuad, dstQuad, dstWeights, srcWeights, clip, direction);
    }
    int MapRectToQuadWeightedKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
        return surface_->MapRectToQuadWeightedKeyed(src, srcRect, dstQuad, dstWeights, srcWeights, clip);
    }
    int MapQuadToRectWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
        return surface_->MapQuadToRectWeightedKeyed(src, srcQuad, dstRect, dstWeights, srcWeights, clip);
    }
    int MapQuadWeighted(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], uint32_t dstWeights,
                        uint32_t srcWeights, const Rect32* clip, int direction) {
        return surface_->MapQuadWeighted(src, srcQuad, dstQuad, dstWeights, srcWeights, clip, direction);
    }
    int MapRectToQuadWeighted(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                              uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
        return surface_->MapRectToQuadWeighted(src, srcRect, dstQuad, dstWeights, srcWeights, clip);
    }
    int MapQuadToRectWeighted(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                              uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip) {
        return surface_->MapQuadToRectWeighted(src, srcQuad, dstRect, dstWeights, srcWeights, clip);
    }
    int RotateZoomKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                        Rect32* clip) {
        return surface_->RotateZoomKeyed(src, srcRect, x, y, angle, zoom, anchor, clip);
    }
    int RotateZoomOpaque(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                         Rect32* clip) {
        return surface_->RotateZoomOpaque(src, srcRect, x, y, angle, zoom, anchor, clip);
    }
    int RotateZoomWeightedKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle, uint32_t dstWeights,
                                uint32_t srcWeights, int zoom, int anchor, Rect32* clip) {
        return surface_->RotateZoomWeightedKeyed(src, srcRect, x, y, angle, dstWeights, srcWeights, zoom, anchor,
                                                 clip);
    }
    int RotateZoomWeighted(Image* src, const Rect32* srcRect, int x, int y, int angle, uint32_t dstWeights,
                           uint32_t srcWeights, int zoom, int anchor, Rect32* clip) {
        return surface_->RotateZoomWeighted(src, srcRect, x, y, angle, dstWeights, srcWeights, zoom, anchor, clip);
    }
    int Unsupported(int a, int b, int c, int d, int e, int f) { return surface_->Unsupported(a, b, c, d, e, f); }
    int WarpCopy(Image* src, const WarpMap* map, int x, int y, const Rect32* srcRect, Rect32* clip) {
        return surface_->WarpCopy(src, map, x, y, srcRect, clip);
    }

    // Accessors forwarded to the surface.
    // Writable, so the whole picture counts as written; ReadPixels does not.
    uint8_t* Pixels() const {
        surface_->MarkAllWritten();
        return surface_->pixels;
    }
    const uint8_t* ReadPixels() const { return surface_->pixels; }
    void ClipRect(Rect32* out, const Rect32* r) const { surface_->ClipRect(out, r); }
    void ClearFlags(uint32_t bits) { surface_->ClearFlags(bits); }
    uint32_t GetFlags() const { return surface_->GetFlags(); }
    bool TestFlags(uint32_t bits) const { return surface_->TestFlags(bits); }
    void SetColourKey(uint32_t colour) { surface_->SetColourKey(colour); }
    uint32_t ColourKey() const { return surface_->ColourKey(); }
    int SetColourKeyFromPixel(int x, int y) { return surface_->SetColourKeyFromPixel(x, y); }
    void SetColourKeyRGB(int r, int g, int b) { surface_->SetColourKeyRGB(r, g, b); }
    void SetPixel(int x, int y, uint32_t value) { surface_->SetPixel(x, y, value); }
    uint32_t GetPixel(int x, int y) const { return surface_->GetPixel(x, y); }
    void SetFillColour(uint32_t colour) { surface_->SetFillColour(colour); }
    uint32_t FillColour() const { return surface_->FillColour(); }
    bool Resize(int width, int height) { return surface_->Resize(width, height); }
    void Release() { surface_->Release(); }
    void GetSize(int* w, int* h) const { surface_->GetSize(w, h); }
    int State() const { return state; }
    void SetState(int value) { state = value; }

    int sourceBitDepth = 0;
    int state = 1;
    int interlacePhase = 0;

private:
    std::unique_ptr<Surface> surface_;
};
