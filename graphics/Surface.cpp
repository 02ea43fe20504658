/*
 * Keeps one block of 32-bit pixels with a table of row addresses, fills it, decodes DIB pictures
 * into it and draws other images onto it. Writes are stamped in a per-row record and a short ring
 * of damaged rectangles, so a reader holding an old stamp can ask what changed since. A second
 * record, of the last value the surface held as a whole and the area written after that, lets
 * clears and fills skip pixels that already match. The blits share one path: RunKernel has
 * PrepareBlit clip and set the stepping, then runs a row kernel on each destination row. Code that
 * writes pixels must also mark them, or both records go stale.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "graphics/BlitKernels.h"
#include "graphics/Bmp.h"
#include "graphics/CpuFeatureLevel.h"
#include "graphics/Image.h"

Surface::Surface(KernelColumn column) : column_(column) {}

Surface::~Surface() { Release(); }

bool Surface::Create(int width, int height) { return CreatePixels(width, height, true); }

// With cleared false the caller must overwrite every pixel and mark the surface written
// afterwards, because the new surface is recorded as uniformly 0 either way. LoadDib is the caller
// that does this.
bool Surface::CreatePixels(int width, int height, bool cleared) {
    if (pixels && heapBlock_ && width == bounds.right && height == bounds.bottom) {
        // The same size again: the pixels are cleared in place, as a new
        // block would be, instead of being given back and asked for anew.
        // When they were all 0 at the last whole fill, only what was written
        // since is cleared.
        if (uniformBaseKnown_ && uniformBaseValue_ == 0) {
            Rect32 r;
            ClipRect(&r, &sinceUniformBase_);
            for (int y = r.top; y < r.bottom; ++y) std::memset(Row(y) + r.left, 0, size_t(r.right - r.left) * 4);
        } else {
            std::memset(heapBlock_.get(), 0, PixelBlockBytes(size_t(width) * size_t(height)));
        }
        copiedFrom = nullptr;
        NoteSettingChanged();
        MarkAllWritten();
        SetUniform(0);
        return true;
    }
    // The old block goes back before the size is checked and the new block is asked for, so a
    // rejected size or a failed allocation leaves the surface empty, not with its former picture.
    Release();
    // A size without area counts as success but leaves no pixels, so a caller that needs some must
    // test pixels as well as the result, as LoadDib does.
    if (width <= 0 || height <= 0) return true;
    // Sizes can come from scripts and picture files: the same limits as for
    // BMP pictures keep a bad value from asking for gigabytes.
    if (width > kBmpMaxSide || height > kBmpMaxSide) return false;
    const size_t count = size_t(width) * size_t(height);
    if (count > size_t(kBmpMaxPixels)) return false;
    // The block is kPixelAlign - 1 bytes larger so that the pixels can start
    // on a cache line inside it: with the rows a whole number of lines apart,
    // as a screen's are, no 32-byte step of the blends then reads or writes
    // across two lines. New pixels are cleared to 0x00000000 (unless the
    // caller overwrites them all).
    std::unique_ptr<uint8_t[], FreeBlock> block(
        static_cast<uint8_t*>(platform::AllocateBlock(PixelBlockBytes(count), cleared)));
    if (!block) return false;
    // Both tables are built in locals while the block still belongs to its unique_ptr. If memory
    // runs out here, everything is freed on return and no member has been set.
    std::vector<uint8_t*> table;
    std::vector<uint64_t> stamps;
    try {
        table.resize(size_t(height));
        stamps.resize(size_t(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    uintptr_t base = reinterpret_cast<uintptr_t>(block.get());
    // Skips to the next multiple of kPixelAlign, which must be a power of two for the mask to
    // work. With an alignment of 64, a base 16 bytes past a boundary skips (64 - 16) & 63 = 48
    // bytes, and an aligned base skips 64 & 63 = 0.
    uint8_t* first = block.get() + ((kPixelAlign - (base & (kPixelAlign - 1))) & (kPixelAlign - 1));
    if (!cleared) {
        // The bytes around the pixels are cleared as in a cleared block.
        std::memset(block.get(), 0, size_t(first - block.get()));
        std::memset(first + count * 4, 0, size_t(block.get() + PixelBlockBytes(count) - (first + count * 4)));
    }
    heapBlock_ = std::move(block);
    pixels = first;
    bounds = Rect32{0, 0, width, height};
    pitch = width * 4;
    for (int y = 0; y < height; ++y) table[size_t(y)] = pixels + size_t(y) * size_t(pitch);
    rows = std::move(table);
    rowStamps_ = std::move(stamps);
    MarkAllWritten();
    SetUniform(0);
    return true;
}

bool Surface::Resize(int width, int height) {
    // Unlike Create, an unchanged size keeps the pixels as they are. Any other size goes through
    // Create and comes back cleared. An empty surface asked for 0 x 0 is left alone too.
    if (width == bounds.right && height == bounds.bottom && (pixels || width <= 0 || height <= 0)) return true;
    return Create(width, height);
}

void Surface::Release() {
    uniform_ = false;
    uniformBaseKnown_ = false;
    heapBlock_.reset();
    rows.clear();
    rows.shrink_to_fit();
    rowStamps_.clear();
    rowStamps_.shrink_to_fit();
    copiedFrom = nullptr;
    NoteSettingChanged();
    // Whatever the surface holds next is new as a whole to every reader.
    damageCount_ = 0;
    // The next NoteDamage steps from -1 to slot 0, so the entries in use are again the first
    // damageCount_ slots, which is what WrittenSince walks.
    damageNewest_ = -1;
    // With the floor at the latest stamp, WrittenSince answers false to a reader holding an older
    // one, which must then take the surface as changed throughout.
    damageFloor_ = lastWrite_;
    pixels = nullptr;
    bounds = Rect32{};
    pitch = 0;
}

void Surface::MarkWritten(int top, int bottom) { MarkWrittenArea(0, top, bounds.right, bottom); }

// Cuts the area to the surface and enters it under one fresh stamp in the damage ring, the area
// written since the uniform base, and the row stamps. It drops uniform_ even if nothing is left
// after clipping, so SetUniform has to come after it, never before.
void Surface::MarkWrittenArea(int left, int top, int right, int bottom) {
    uniform_ = false;
    const uint64_t stamp = NextStamp();
    top = std::max(top, 0);
    bottom = std::min(bottom, int(rowStamps_.size()));
    const Rect32 area{std::max(left, 0), top, std::min(right, bounds.right), bottom};
    NoteDamage(stamp, area);
    if (uniformBaseKnown_) sinceUniformBase_.Include(area);
    // A write over the full height sets the one whole stamp and leaves the row stamps alone, even
    // if it covers only some columns. A row's last write is therefore the later of wholeStamp_ and
    // its own stamp.
    if (top == 0 && bottom == int(rowStamps_.size())) {
        wholeStamp_ = stamp;
        return;
    }
    for (int y = top; y < bottom; ++y) rowStamps_[size_t(y)] = stamp;
}

namespace {
bool Contains(const Rect32& outer, const Rect32& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}
}  // namespace

void Surface::NoteDamage(uint64_t stamp, const Rect32& area) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (damageCount_ > 0) {
        Damage& newest = damage_[damageNewest_];
        // Writes under one stamp are told apart by no reader: one holding
        // the other is kept as the larger.
        if (newest.stamp == stamp && Contains(newest.area, area)) return;
        if (newest.stamp == stamp && Contains(area, newest.area)) {
            newest.area = area;
            return;
        }
    }
    // The entries form a ring, so once it is full the slot after the newest holds the oldest entry
    // and is overwritten.
    damageNewest_ = (damageNewest_ + 1) % kDamageEntries;
    Damage& slot = damage_[damageNewest_];
    // Losing an entry raises the floor to its stamp. If the lost stamp is 12, a reader at 11 can
    // no longer be answered, while one at 12 still can, as it needs only stamps above 12.
    if (damageCount_ == kDamageEntries) damageFloor_ = std::max(damageFloor_, slot.stamp);
    else ++damageCount_;
    slot.stamp = stamp;
    slot.area = area;
}

// False means the ring no longer reaches back to that stamp, so the reader must assume that
// everything changed. True with an empty area means nothing was written since. Otherwise area is
// the box around all later writes and may hold untouched pixels between them.
bool Surface::WrittenSince(uint64_t since, Rect32& area) const {
    area = Rect32{};
    if (since < damageFloor_) return false;
    // Every recorded area is nonempty (NoteDamage drops empty ones).
    for (int i = 0; i < damageCount_; ++i)
        if (damage_[i].stamp > since) area.Include(damage_[i].area);
    return true;
}

void Surface::GetSize(int* w, int* h) const {
    if (w) *w = pixels ? bounds.right : 0;
    if (h) *h = pixels ? bounds.bottom : 0;
}

// The bounds check for single-pixel access: SetPixel, GetPixel and SetColourKeyFromPixel rely on
// the null result for a position outside the surface or a surface without pixels.
uint8_t* Surface::PixelAddress(int x, int y) const {
    if (!pixels || x < 0 || y < 0 || x >= bounds.right || y >= bounds.bottom) return nullptr;
    return rows[size_t(y)] + size_t(x) * 4;
}

// Returns 1 only when there are no pixels; a rectangle wholly outside the surface is a successful
// fill of nothing. The colour -1 selects fillColour, so 0xFFFFFFFF can't be asked for directly.
int Surface::Fill(int colour, const Rect32* rect) {
    if (!pixels) return 1;
    const uint32_t value = colour == -1 ? fillColour : uint32_t(colour);
    Rect32 r = bounds;
    if (rect) ClipRect(&r, rect);
    if (r.IsEmpty()) return 0;
    const bool whole = r.left == 0 && r.top == 0 && r.right == bounds.right && r.bottom == bounds.bottom;
    // Returns without a new stamp, so readers don't see a change where no pixel changed.
    if (whole && uniform_ && uniformValue_ == value) return 0;
    // After a whole fill with 0 and one SetPixel(5, 7, v), the recorded area is columns 5 to 6 and
    // rows 7 to 8 (ends excluded), so the next whole fill with 0 writes that single pixel.
    if (whole && uniformBaseKnown_ && uniformBaseValue_ == value) {
        // Only what was written since the surface last held this value
        // whole can differ from it.
        ClipRect(&r, &sinceUniformBase_);
        if (r.IsEmpty()) {
            SetUniform(value);
            return 0;
        }
    }
    const size_t count = size_t(r.right - r.left);
    if (value == 0) {
        for (int y = r.top; y < r.bottom; ++y) std::memset(Row(y) + r.left, 0, count * 4);
    } else {
        // One row is filled; the others copy it.
        std::fill_n(Row(r.top) + r.left, count, value);
        for (int y = r.top + 1; y < r.bottom; ++y) std::memcpy(Row(y) + r.left, Row(r.top) + r.left, count * 4);
    }
    // r may have been narrowed above, so only the pixels really rewritten count as damage.
    // SetUniform follows because marking has just cleared uniform_.
    MarkWrittenArea(r.left, r.top, r.right, r.bottom);
    if (whole) SetUniform(value);
    return 0;
}

// A null r stands for the whole surface. The input is copied first, so out and r may be the same
// rectangle. Where the two don't overlap the result has right <= left or bottom <= top, and
// callers must be ready for that.
void Surface::ClipRect(Rect32* out, const Rect32* r) const {
    const Rect32 in = r ? *r : bounds;
    out->left = std::max(in.left, bounds.left);
    out->top = std::max(in.top, bounds.top);
    out->right = std::min(in.right, bounds.right);
    out->bottom = std::min(in.bottom, bounds.bottom);
}

int Surface::SetColourKeyFromPixel(int x, int y) {
    const uint8_t* p = PixelAddress(x, y);
    if (!p) return 1;
    uint32_t v;
    std::memcpy(&v, p, 4);
    // The top byte is dropped: a pixel 0xFF102030 gives the key 0x102030. A position outside the
    // surface returns earlier and keeps the old key.
    colourKey = v & 0xFFFFFFu;
    NoteSettingChanged();
    return 0;
}

void Surface::SetPixel(int x, int y, uint32_t value) {
    if (uint8_t* p = PixelAddress(x, y)) {
        std::memcpy(p, &value, 4);
        MarkWrittenArea(x, y, x + 1, y + 1);
    }
}

// A position outside the surface reads as 0, which can't be told from a stored pixel of 0.
uint32_t Surface::GetPixel(int x, int y) const {
    uint32_t v = 0;
    if (const uint8_t* p = PixelAddress(x, y)) std::memcpy(&v, p, 4);
    return v;
}

namespace {
bool FitsInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}
}  // namespace

// Works out blitSrc, blitDst, oneToOne and, for a stretch, the stepping fields that RunKernel
// reads next. Only a result of 0 makes them fit for use: 1 means nothing to draw, 2 a source
// rectangle reaching outside the source image. The members may be partly changed on failure, and
// each call overwrites the last one's.
int Surface::PrepareBlit(Image* src, int dx, int dy, const Rect32* srcRect, const ImageSize* dstSize,
                         Rect32* clip) {
    if (!src) return 1;
    const Surface* from = src->GetSurface();
    blitSrc = srcRect ? *srcRect : from->bounds;
    const int64_t srcW = int64_t(blitSrc.right) - blitSrc.left;
    const int64_t srcH = int64_t(blitSrc.bottom) - blitSrc.top;

    Rect32 c = bounds;
    // The caller's own rectangle is cut to the surface in place, so it comes back changed.
    if (clip) {
        if (clip->left < bounds.left) clip->left = bounds.left;
        if (clip->top < bounds.top) clip->top = bounds.top;
        if (clip->right > bounds.right) clip->right = bounds.right;
        if (clip->bottom > bounds.bottom) clip->bottom = bounds.bottom;
        c = *clip;
    }

    // Positions are worked out in 64 bits; anything that does not fit the
    // 32-bit blit state lies far outside every image and draws nothing.
    if (!dstSize || (dstSize->cx == srcW && dstSize->cy == srcH)) {
        oneToOne = 1;
        int64_t sl = blitSrc.left, st = blitSrc.top, sr = blitSrc.right, sb = blitSrc.bottom;
        int64_t dl = dx, dt = dy, dr = int64_t(dx) + srcW, db = int64_t(dy) + srcH;
        // Whatever is cut from the destination is cut from the source on the same side, which
        // keeps both the same size. A source 10 wide drawn at dx = -3 with the clip starting at 0
        // gives sl = 3, dl = 0 and dr = 7, so 7 columns on each side.
        if (c.left > dx) {
            sl += int64_t(c.left) - dx;
            dl = c.left;
        }
        if (c.top > dy) {
            st += int64_t(c.top) - dy;
            dt = c.top;
        }
        if (int64_t(dx) + srcW > c.right) {
            sr -= int64_t(dx) + srcW - c.right;
            dr = c.right;
        }
        if (int64_t(dy) + srcH > c.bottom) {
            sb -= int64_t(dy) + srcH - c.bottom;
            db = c.bottom;
        }
        if (sl >= sr || st >= sb) return 1;
        // dl and dt need no test, since each is either an int argument or an edge of the clip.
        if (!FitsInt32(sl) || !FitsInt32(st) || !FitsInt32(sr) || !FitsInt32(sb) || !FitsInt32(dr) || !FitsInt32(db))
            return 1;
        blitSrc = Rect32{int32_t(sl), int32_t(st), int32_t(sr), int32_t(sb)};
        blitDst = Rect32{int32_t(dl), int32_t(dt), int32_t(dr), int32_t(db)};
    } else {
        oneToOne = 0;
        const int64_t dstW = dstSize->cx, dstH = dstSize->cy;
        int64_t dl = dx, dt = dy, dr = int64_t(dx) + dstW, db = int64_t(dy) + dstH;
        int64_t sl = blitSrc.left, st = blitSrc.top;
        // The stretch steps through the source with an integer error term per axis, which starts
        // at minus the destination size and moves the source on by one each time it is used up.
        int64_t xe = -dstW, ye = -dstH;
        xRemainder = 0;
        xDenominator = int32_t(dstW);
        yRemainder = 0;
        yDenominator = int32_t(dstH);
        // Must come before the divisions by dstW and dstH below. A negative size passes here and
        // is turned away later, when dl >= dr or dt >= db.
        if (dstW == 0 || dstH == 0) return 1;
        if (c.left > dx) {
            const int64_t n = int64_t(c.left) - dx;
            xe = -dstW + srcW * n;
            // Jumps over the clipped columns without walking them. For 2 source columns over 4
            // with 3 clipped, xe = -4 + 2 * 3 = 2 and k = 2 / 4 + 1 = 1, so drawing starts one
            // source column further on with xe = -2.
            if (xe > 0) {
                const int64_t k = xe / dstW + 1;
                sl += k;
                xe -= dstW * k;
            }
            dl = c.left;
        }
        if (c.top > dy) {
            const int64_t n = int64_t(c.top) - dy;
            ye = -dstH + srcH * n;
            if (ye > 0) {
                const int64_t k = ye / dstH + 1;
                st += k;
                ye -= dstH * k;
            }
            dt = c.top;
        }
        if (dr > c.right) dr = c.right;
        if (db > c.bottom) db = c.bottom;
        if (sl >= blitSrc.right || st >= blitSrc.bottom || dl >= dr || dt >= db) return 1;
        if (!FitsInt32(sl) || !FitsInt32(st) || !FitsInt32(dl) || !FitsInt32(dt) || !FitsInt32(dr) ||
            !FitsInt32(db) || !FitsInt32(xe) || !FitsInt32(ye))
            return 1;
        blitSrc.left = int32_t(sl);
        blitSrc.top = int32_t(st);
        blitDst = Rect32{int32_t(dl), int32_t(dt), int32_t(dr), int32_t(db)};
        // The ratio is split into whole steps and a remainder so that no division is needed per
        // pixel. Shrinking 7 columns to 3 gives a step of 2 and a remainder of 1, and the columns
        // taken are 0, 2 and 4.
        xStep = int32_t(srcW / dstW);
        xRemainder = int32_t(srcW % dstW);
        yStep = int32_t(srcH / dstH);
        yRemainder = int32_t(srcH % dstH);
        // The extra -1 settles ties: when the error comes out exactly even, the source stays on
        // the earlier column or row for one more step.
        xError = int32_t(xe) - 1;
        yError = int32_t(ye) - 1;
    }
    // Tested after clipping, so a one-to-one source rectangle may overhang its image if the clip
    // removes the overhang. A stretch keeps its right and bottom edges uncut, so those must lie
    // inside the image.
    if (blitSrc.left < 0 || blitSrc.top < 0 || blitSrc.right > from->bounds.right ||
        blitSrc.bottom > from->bounds.bottom)
        return 2;
    return 0;
}

// The common path of the five blits. It returns 0 whether or not anything was drawn, so callers
// can't learn of a refused blit from the result.
int Surface::RunKernel(BlitKernel kernel, Image* src, int dx, int dy, uint32_t dstWeights, uint32_t srcWeights,
                       const Rect32* srcRect, const ImageSize* dstSize, Rect32* clip) {
    if (!src || PrepareBlit(src, dx, dy, srcRect, dstSize, clip) != 0) return 0;
    const Surface* from = src->GetSurface();
    if (!pixels || !from->pixels) return 0;

    RowParams params;
    params.key = from->colourKey;
    params.dstWeights = dstWeights;
    params.srcWeights = srcWeights;
    params.oneToOne = oneToOne != 0;
    // The tables are worked out once per blit and live on this stack frame; params only points to
    // them, so they must stay in scope until the last row is drawn.
    AlphaWeightTables tables;
    if (kernel == BlitKernel::AlphaWeighted) {
        BuildAlphaWeightTables(dstWeights, srcWeights, tables);
        params.tables = &tables;
    }
    const RowKernelFn row = SelectRowKernel(column_, kernel, CurrentBlitSimdPath());

    const int width = blitDst.right - blitDst.left;
    const int height = blitDst.bottom - blitDst.top;
    // Stamped before drawing: nothing below reads the record.
    MarkWrittenArea(blitDst.left, blitDst.top, blitDst.right, blitDst.bottom);

    if (oneToOne) {
        // A blit of a surface onto itself reads every source pixel before
        // any is written, whatever the overlap.
        std::vector<uint32_t> copy;
        const uint32_t* base = nullptr;
        size_t stride = 0;
        if (from == this) {
            copy.resize(size_t(width) * size_t(height));
            for (int i = 0; i < height; ++i)
                std::memcpy(copy.data() + size_t(i) * width, from->Row(blitSrc.top + i) + blitSrc.left,
                            size_t(width) * 4);
            base = copy.data();
            stride = size_t(width);
        }
        for (int i = 0; i < height; ++i) {
            const uint32_t* s = base ? base + size_t(i) * stride : from->Row(blitSrc.top + i) + blitSrc.left;
            row(Row(blitDst.top + i) + blitDst.left, s, width, params);
        }
        return 0;
    }

    // Stretched: every destination row takes the same source columns, so the
    // column stepping is worked out once.
    std::vector<int32_t> columns(static_cast<size_t>(width));
    {
        // Stretching 2 columns to 4 starts with err = -5 and adds 2 per column. It reaches 1 after
        // the third column, which moves pos on, so the source columns are 0, 0, 0, 1.
        int64_t pos = blitSrc.left, err = xError;
        for (int j = 0; j < width; ++j) {
            columns[size_t(j)] = int32_t(pos);
            pos += xStep;
            err += xRemainder;
            if (err >= 0) {
                pos += 1;
                err -= xDenominator;
            }
        }
    }
    const int srcWidth = from->bounds.right, srcHeight = from->bounds.bottom;
    // The columns rise, so the ones inside the source are a prefix.
    int valid = 0;
    while (valid < width && columns[size_t(valid)] < srcWidth) ++valid;
    // Stretching a surface onto itself could read rows this loop has already written, so the whole
    // picture is copied first. One assign is enough because the rows lie back to back, with a
    // pitch of width * 4.
    std::vector<uint32_t> selfCopy;
    if (from == this) selfCopy.assign(reinterpret_cast<const uint32_t*>(pixels),
                                      reinterpret_cast<const uint32_t*>(pixels) + size_t(srcWidth) * srcHeight);
    // An opaque stretch gathers straight into the destination row, and a
    // destination row that takes the same source row as the one above is a
    // copy of it.
    const bool direct = kernel == BlitKernel::Opaque && selfCopy.empty();
    std::vector<uint32_t> line(direct ? 0 : static_cast<size_t>(width));
    // No source row equals -1, as the loop stops on a negative sy, so the first row is always
    // gathered and never copied from above.
    int64_t sy = blitSrc.top, yerr = yError, previousRow = -1;
    for (int i = 0; i < height; ++i) {
        // Source rows only move downwards, so once one is past the end no later one can be valid.
        if (sy < 0 || sy >= srcHeight) break;
        uint32_t* out = Row(blitDst.top + i) + blitDst.left;
        if (direct && sy == previousRow) {
            std::memcpy(out, Row(blitDst.top + i - 1) + blitDst.left, size_t(valid) * 4);
        } else {
            const uint32_t* s = selfCopy.empty() ? from->Row(int(sy)) : selfCopy.data() + size_t(sy) * srcWidth;
            uint32_t* gather = direct ? out : line.data();
            const int32_t* col = columns.data();
            for (int j = 0; j < valid; ++j) gather[j] = s[col[j]];
            if (!direct) row(out, line.data(), valid, params);
        }
        previousRow = sy;
        sy += yStep;
        yerr += yRemainder;
        if (yerr >= 0) {
            sy += 1;
            yerr -= yDenominator;
        }
    }
    return 0;
}

// Returns 0 on success, 1 for a missing, oversized or too short picture, 2 for an unknown depth
// and 3 when the surface can't get its pixels. Failures up to the size check leave the surface
// untouched. Later ones clear it to the new size, or keep the old picture if the size is the same.
int Surface::LoadDib(DibHandle dib, int) {
    if (!dib) return 1;
    const std::vector<uint8_t>& b = dib->bytes;
    // The readers below index the bytes unchecked, so the full header must be there first.
    if (b.size() < dib::kInfoHeaderSize) return 1;
    auto u16 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8; };
    auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
    const int32_t width = int32_t(u32(dib::kWidth));
    const int32_t height = int32_t(u32(dib::kHeight));
    const uint32_t bitCount = u16(dib::kBitCount);
    const uint32_t compression = u32(dib::kCompression);
    const uint32_t clrUsed = u32(dib::kClrUsed);
    // A DIB with a negative height is stored top row first; it is refused here, so the decoder
    // need only handle bottom-up rows.
    if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide ||
        int64_t(width) * height > kBmpMaxPixels)
        return 1;

    // The surface takes the picture's size before the depth and the sizes
    // of the rows are looked at: a picture that fails them leaves new
    // pixels cleared, so black. One that passes writes every pixel, so new
    // pixels are not cleared first.
    const bool newSize = width != bounds.right || height != bounds.bottom || !pixels;
    auto fail = [&](int code) {
        if (newSize && (!Create(width, height) || !pixels)) return 3;
        return code;
    };

    uint64_t colourArea = 0;
    uint64_t stride = 0;
    // Rows are padded to whole 4-byte units. At 1 bit, 33 pixels take 8 bytes; at 24 bits, 5
    // pixels take 15 bytes, padded to 16.
    switch (bitCount) {
        case 1: stride = ((uint64_t(width) + 31) / 32) * 4; break;
        case 4: stride = ((uint64_t(width) + 7) / 8) * 4; break;
        case 8: stride = (uint64_t(width) + 3) & ~uint64_t{3}; break;
        case 16: stride = (2 * uint64_t(width) + 3) & ~uint64_t{3}; break;
        case 24: stride = (3 * uint64_t(width) + 3) & ~uint64_t{3}; break;
        case 32: stride = 4 * uint64_t(width); break;
        default: return fail(2);
    }
    // In a palette picture a colour count of 0 means the full table, so 256 entries or 1024 bytes
    // at 8 bits. Deeper pictures may carry a table too, and bit-field ones three 4-byte masks,
    // which are skipped to reach the pixels.
    if (bitCount <= 8)
        colourArea = clrUsed ? uint64_t(clrUsed) * 4 : (uint64_t{1} << bitCount) * 4;
    else
        colourArea = uint64_t(clrUsed) * 4 + (compression == dib::kBitfields ? 12 : 0);
    const uint64_t bitsStart = dib::kInfoHeaderSize + colourArea;
    // Also keeps the unsigned subtraction b.size() - bitsStart below from wrapping round to a huge
    // size.
    if (bitsStart > b.size()) return fail(1);
    const uint8_t* bits = b.data() + bitsStart;
    if (dib->rows) {
        if (stride * uint64_t(height) > dib->rowsSize) return fail(1);
        bits = dib->rows;
    } else if (stride * uint64_t(height) > b.size() - bitsStart) {
        return fail(1);
    }
    if (newSize && (!CreatePixels(width, height, false) || !pixels)) return 3;

    const uint8_t* palette = b.data() + dib::kInfoHeaderSize;
    const uint64_t paletteEntries = colourArea / 4;
    // The fourth byte of a table entry is left out, so palette pixels have a top byte of 0.
    auto entry = [&](uint32_t index) -> uint32_t {
        if (index >= paletteEntries) return 0;
        const uint8_t* e = palette + size_t(index) * 4;
        return uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16;
    };

    // Every index a pixel of this depth can hold, looked up once: an index
    // beyond the colour table reads black.
    uint32_t colours[256];
    if (bitCount <= 8)
        for (uint32_t i = 0; i < (1u << bitCount); ++i) colours[i] = entry(i);

    // Needed even for new pixels: CreatePixels has just recorded them as uniformly 0, and without
    // this a later fill with 0 could be skipped and leave the picture standing.
    MarkAllWritten();
    for (int y = 0; y < height; ++y) {
        // The last stored row is the top of the picture: with a height of 3, y = 0 reads stored
        // row 2.
        const uint8_t* in = bits + size_t(height - 1 - y) * stride;
        uint32_t* out = Row(y);
        switch (bitCount) {
            case 1:
                // The leftmost pixel is the highest bit of its byte, so x = 10 reads bit 5 of byte
                // 1.
                for (int x = 0; x < width; ++x) out[x] = colours[(in[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                for (int x = 0; x < width; ++x) out[x] = colours[(x & 1) ? (in[x >> 1] & 0x0F) : (in[x >> 1] >> 4)];
                break;
            case 8:
                for (int x = 0; x < width; ++x) out[x] = colours[in[x]];
                break;
            case 16:
                for (int x = 0; x < width; ++x) {
                    uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
                    // Each 5-bit channel moves to the top of its byte and the low three bits stay
                    // 0, so 0x7FFF becomes 0xF8F8F8, not full white. The highest bit is ignored.
                    out[x] = ((v & 0x1F) << 3) | (((v >> 5) & 0x1F) << 11) | (((v >> 10) & 0x1F) << 19);
                }
                break;
            case 24:
                for (int x = 0; x < width; ++x)
                    out[x] = uint32_t(in[3 * x]) | uint32_t(in[3 * x + 1]) << 8 | uint32_t(in[3 * x + 2]) << 16;
                break;
            case 32:
                // This depth keeps the stored fourth byte, while the others leave it 0.
                std::memcpy(out, in, size_t(width) * 4);
                break;
        }
    }
    return 0;
}

// ---- the five blit kernels --------------------------------------------------

int Surface::BlitKeyed(Image* src, int dx, int dy, const Rect32* r, const ImageSize* s, Rect32* c) {
    return RunKernel(BlitKernel::Keyed, src, dx, dy, 0, 0, r, s, c);
}
int Surface::BlitOpaque(Image* src, int dx, int dy, const Rect32* r, const ImageSize* s, Rect32* c) {
    return RunKernel(BlitKernel::Opaque, src, dx, dy, 0, 0, r, s, c);
}
int Surface::BlitAlpha(Image* src, int dx, int dy, const Rect32* r, const ImageSize* s, Rect32* c) {
    return RunKernel(BlitKernel::Alpha, src, dx, dy, 0, 0, r, s, c);
}
int Surface::BlitWeighted(Image* src, int dx, int dy, uint32_t dw, uint32_t sw, const Rect32* r, const ImageSize* s,
                          Rect32* c) {
    return RunKernel(BlitKernel::Weighted, src, dx, dy, dw, sw, r, s, c);
}
// RunKernel turns the weights into lookup tables for this kernel alone; BlitWeighted's kernel gets
// just the packed weights.
int Surface::BlitAlphaWeighted(Image* src, int dx, int dy, uint32_t dw, uint32_t sw, const Rect32* r,
                               const ImageSize* s, Rect32* c) {
    return RunKernel(BlitKernel::AlphaWeighted, src, dx, dy, dw, sw, r, s, c);
}

std::unique_ptr<Surface> MakeSurfaceForProcessor() {
    // The kernel column is settled once, when the surface is made, while the SIMD path is asked
    // for again at each blit in RunKernel.
    return std::make_unique<Surface>(CpuFeatureLevel() >= 3 ? KernelColumn::Mmx : KernelColumn::Plain);
}
