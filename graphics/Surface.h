#pragma once
// The 32-bit pixel store of an Image. Pixels are the bytes blue, green, red,
// alpha (0xAARRGGBB read as uint32), rows top to bottom without padding.
//
// Surface holds the blit state that PrepareBlit writes for every blit into
// it, and the kernel column its five blit kernels run: the plain integer
// kernels (processor levels 1 and 2) or the MMX column's results (levels 3
// and 4, computed with SSE2 or AVX2 where the processor has them). Everything
// else is the same for both columns.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/Bmp.h"
#include "platform/Memory.h"
#include "graphics/ImageTypes.h"

class Image;
class WarpMap;

enum class KernelColumn { Plain, Mmx };
enum class BlitKernel;  // graphics/BlitKernels.h

class Surface final {
public:
    explicit Surface(KernelColumn column);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    KernelColumn Column() const { return column_; }

    // Converts a DIB block into this surface (resizing it to the picture's
    // size) and frees the block. 0 converted, 1 no block (or a block too short
    // for its own header), 2 unsupported bit depth (the surface is resized
    // and cleared), 3 the pixels could not be allocated.
    int LoadDib(DibHandle dib, int ignored);

    // The five blit kernels, called on the destination. srcRect null: the
    // whole source; dstSize null: one to one; clip null: the whole
    // destination (a given clip is clamped to the destination in place).
    // Always 0. A null source draws nothing.
    int BlitKeyed(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);
    int BlitOpaque(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);
    int BlitAlpha(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);
    // Weights are packed like a colour: 0x00RRGGBB, one 8-bit weight each.
    int BlitWeighted(Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights, const Rect32* srcRect,
                     const ImageSize* dstSize, Rect32* clip);
    int BlitAlphaWeighted(Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights,
                          const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);

    // Quadrilateral mapping, rotation and warp: the same for both columns.
    int MapQuadKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], const Rect32* clip,
                     int direction);
    int MapRectToQuadKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4], const Rect32* clip);
    int MapQuadToRectKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect, const Rect32* clip);
    int MapQuadOpaque(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], const Rect32* clip,
                      int direction);
    int MapRectToQuadOpaque(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                            const Rect32* clip);
    int MapQuadToRectOpaque(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                            const Rect32* clip);
    int MapQuadWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4],
                             uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip, int direction);
    int MapRectToQuadWeightedKeyed(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip);
    int MapQuadToRectWeightedKeyed(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                                   uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip);
    int MapQuadWeighted(Image* src, const ImagePoint srcQuad[4], const ImagePoint dstQuad[4], uint32_t dstWeights,
                        uint32_t srcWeights, const Rect32* clip, int direction);
    int MapRectToQuadWeighted(Image* src, const Rect32* srcRect, const ImagePoint dstQuad[4],
                              uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip);
    int MapQuadToRectWeighted(Image* src, const ImagePoint srcQuad[4], const Rect32* dstRect,
                              uint32_t dstWeights, uint32_t srcWeights, const Rect32* clip);
    int RotateZoomKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                        Rect32* clip);
    int RotateZoomOpaque(Image* src, const Rect32* srcRect, int x, int y, int angle, int zoom, int anchor,
                         Rect32* clip);
    int RotateZoomWeightedKeyed(Image* src, const Rect32* srcRect, int x, int y, int angle, uint32_t dstWeights,
                                uint32_t srcWeights, int zoom, int anchor, Rect32* clip);
    int RotateZoomWeighted(Image* src, const Rect32* srcRect, int x, int y, int angle, uint32_t dstWeights,
                           uint32_t srcWeights, int zoom, int anchor, Rect32* clip);
    int Unsupported(int a, int b, int c, int d, int e, int f);
    int WarpCopy(Image* src, const WarpMap* map, int x, int y, const Rect32* srcRect, Rect32* clip);

    // Clips the rectangles of a blit from src at (dx, dy) into this surface
    // and sets up the stepping: 0 ready, 1 nothing to draw, 2 the source
    // rectangle reaches outside the source image.
    int PrepareBlit(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);

    // Allocates width x height pixels (cleared to 0); 0 or less on either
    // side leaves the surface empty. False when the pixels could not be
    // allocated (the surface is then empty).
    bool Create(int width, int height);
    bool Resize(int width, int height);
    void Release();
    void GetSize(int* w, int* h) const;
    const Rect32* Bounds() const { return &bounds; }
    int Width() const { return bounds.right; }
    int Height() const { return bounds.bottom; }
    uint8_t* PixelAddress(int x, int y) const;
    // Pixel y's row as 32-bit values; y must be inside the surface.
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(rows[y]); }
    // 0 done, 1 no pixels. colour -1 means fillColour.
    int Fill(int colour, const Rect32* rect);
    void SetColourKeyRGB(int r, int g, int b) {
        colourKey = (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
        NoteSettingChanged();
    }

    uint8_t* Pixels() const { return pixels; }
    void ClipRect(Rect32* out, const Rect32* r) const;
    void ClearFlags(uint32_t bits) { flags &= ~bits; }
    uint32_t GetFlags() const { return flags; }
    bool TestFlags(uint32_t bits) const { return (flags & bits) != 0; }
    void SetColourKey(uint32_t colour) {
        colourKey = colour & 0xFFFFFFu;
        NoteSettingChanged();
    }
    uint32_t ColourKey() const { return colourKey; }
    int SetColourKeyFromPixel(int x, int y);
    void SetPixel(int x, int y, uint32_t value);
    uint32_t GetPixel(int x, int y) const;
    void SetFillColour(uint32_t colour) { fillColour = colour; }
    uint32_t FillColour() const { return fillColour; }

    // The write record. Every operation that writes pixels stamps the rows
    // it wrote with a new value of one program-wide clock, so that a reader
    // can tell exactly which rows changed since it last looked (a row whose
    // stamp is not above the clock value the reader kept was not written
    // since). Code that writes through a raw pointer marks what it wrote.
    //
    // A reader keeps only values it got from WriteClock(), which also notes
    // the largest value handed out. While a surface's last stamp is above
    // that, no reader can yet tell it from a newer one, so further writes
    // reuse it instead of advancing the shared clock: marking stays a load
    // and a compare however often it is done between two reads.
    static uint64_t WriteClock() {
        const uint64_t now = writeClock_.load(std::memory_order_relaxed);
        uint64_t read = readClock_.load(std::memory_order_relaxed);
        while (read < now && !readClock_.compare_exchange_weak(read, now, std::memory_order_relaxed)) {
        }
        return now;
    }
    // Rows [top, bottom), cut to the surface.
    void MarkWritten(int top, int bottom);
    // Columns [left, right) of rows [top, bottom), cut to the surface: the
    // rows' stamps as MarkWritten gives them, and the damage record below
    // knows the columns too.
    void MarkWrittenArea(int left, int top, int right, int bottom);
    // The damage record: the rectangles of the latest writes with their
    // stamps. WrittenSince sets area to the smallest rectangle holding every
    // pixel written after the clock value since (empty when none was) and
    // returns true; false when the record no longer reaches back that far,
    // and then only the rows' stamps tell.
    bool WrittenSince(uint64_t since, Rect32& area) const;
    void MarkAllWritten() {
        uniform_ = false;
        if (uniformBaseKnown_) sinceUniformBase_ = bounds;
        if (wholeStamp_ == lastWrite_ && StampUnread()) return;
        MarkWritten(0, bounds.bottom);
    }
    uint64_t RowStamp(int y) const { return std::max(rowStamps_[size_t(y)], wholeStamp_); }
    // True, with the value, while every pixel is known to hold one value
    // (since a fill of the whole surface, or its creation: 0).
    bool Uniform(uint32_t* value) const {
        if (uniform_ && pixels) *value = uniformValue_;
        return uniform_ && pixels;
    }
    // The last stamp of any write, pixels or colour key.
    uint64_t LastWrite() const { return lastWrite_; }
    // What CopyScreen last made this surface a copy of, and when; it lets a
    // later copy from the same source skip the rows that are still equal.
    const Surface* copiedFrom = nullptr;
    uint64_t copiedAt = 0;

    // Fields.
    static constexpr uintptr_t kPixelAlign = 64;
    // The block that holds count pixels starting on a kPixelAlign boundary.
    static constexpr size_t PixelBlockBytes(size_t count) { return count * 4 + kPixelAlign - 1; }
    uint8_t* pixels = nullptr;  // first byte of row 0, kPixelAlign-aligned; null when empty
    Rect32 bounds;           // (0, 0, width, height)
    int32_t pitch = 0;          // bytes per row: width x 4
    std::vector<uint8_t*> rows;  // row y starts at rows[y]
    uint32_t colourKey = kDefaultColourKey;
    uint32_t fillColour = 0;
    uint32_t flags = 0;

    // Blit state, rewritten by PrepareBlit.
    Rect32 blitSrc;
    Rect32 blitDst;
    int32_t oneToOne = 0;
    int32_t xError = 0, xRemainder = 0, xDenominator = 0, xStep = 0;
    int32_t yError = 0, yRemainder = 0, yDenominator = 0, yStep = 0;

private:
    // Create's new pixels; uncleared when the caller writes every one of
    // them before anything reads them.
    bool CreatePixels(int width, int height, bool cleared);
    // Runs one kernel of this surface's column after PrepareBlit.
    int RunKernel(BlitKernel kernel, Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights,
                  const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip);

    // True while no reader has kept a clock value at or above lastWrite_.
    bool StampUnread() const { return lastWrite_ > readClock_.load(std::memory_order_relaxed); }
    // The stamp of a write made now.
    uint64_t NextStamp() {
        if (!StampUnread()) lastWrite_ = writeClock_.fetch_add(1, std::memory_order_relaxed) + 1;
        return lastWrite_;
    }
    void NoteSettingChanged() { NextStamp(); }

    static inline std::atomic<uint64_t> writeClock_{0};
    // The largest value WriteClock() has handed out.
    static inline std::atomic<uint64_t> readClock_{0};
    void NoteDamage(uint64_t stamp, const Rect32& area);
    struct Damage {
        uint64_t stamp = 0;
        Rect32 area{};
    };
    static constexpr int kDamageEntries = 16;
    Damage damage_[kDamageEntries];
    int damageCount_ = 0;
    int damageNewest_ = -1;
    // No write stamped after this was dropped from the record.
    uint64_t damageFloor_ = 0;
    std::vector<uint64_t> rowStamps_;
    // A write of every row is one stamp here rather than one per row, so that
    // raw-pointer access (which counts as writing everything) stays cheap.
    uint64_t wholeStamp_ = 0;
    // Every pixel holds uniformValue_: set by a fill of the whole surface,
    // cleared by any other write. A whole fill with the value the pixels
    // hold already writes nothing (and leaves the write record as it is).
    bool uniform_ = false;
    uint32_t uniformValue_ = 0;
    // The surface was wholly uniformBaseValue_ when it was last filled whole
    // (or made), and sinceUniformBase_ holds every pixel any write touched
    // since. A whole fill with that value again rewrites only that area: the
    // pixels outside it still hold the value.
    bool uniformBaseKnown_ = false;
    uint32_t uniformBaseValue_ = 0;
    Rect32 sinceUniformBase_{};
    void SetUniform(uint32_t value) {
        uniform_ = true;
        uniformValue_ = value;
        uniformBaseKnown_ = true;
        uniformBaseValue_ = value;
        sinceUniformBase_ = Rect32{};
    }
    uint64_t lastWrite_ = 0;
    KernelColumn column_;
    // The pixels' block (platform::AllocateBlock), cleared by the system
    // rather than written with zeros before the pixels are.
    struct FreeBlock {
        void operator()(uint8_t* p) const { platform::FreeBlock(p); }
    };
    std::unique_ptr<uint8_t[], FreeBlock> heapBlock_;
};

// A new empty surface of the column that CpuFeatureLevel selects.
std::unique_ptr<Surface> MakeSurfaceForProcessor();
