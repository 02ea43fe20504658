#include "graphics/Image.h"

#include "graphics/Blit.h"
#include "graphics/PicturePrefetch.h"

#include "platform/HostPath.h"
#include "resource/MemoryFile.h"

#include <memory>
#include <utility>

Image::Image() : surface_(MakeSurfaceForProcessor()) {}

Image::~Image() = default;

int Image::Load(const std::string& path, int ignored) {
    DibHandle dib = ReadBmpFile(path);
    if (dib && SetFromDib(std::move(dib), ignored) == 0) {
        state = 3;
        return 0;
    }
    state = 4;
    return 1;
}

DibHandle Image::ReadBmpFile(const std::string& path) {
    if (path.empty()) return nullptr;
    // A name with a drive letter is used as it is; any other name starts at
    // the current directory (never at the folder of the last file the
    // resource layer read). The resource reader then finds the loose file or
    // the archive member and undoes any coding stages.
    // The block borrows the file's rows: the file lives as long as it does.
    auto file = std::make_shared<MemoryFile>();
    if (file->Open(ResolvedPicturePath(path)) != 0) return nullptr;
    DibHandle dib = ReadBmpBytes(file->Data(), file->Size(), &sourceBitDepth, true);
    if (dib && dib->rows) dib->rowsOwner = std::move(file);
    return dib;
}

int Image::SetFromDib(DibHandle dib, int ignored) { return surface_->LoadDib(std::move(dib), ignored); }

std::string ResolvedPicturePath(const std::string& path) {
    if (path.size() >= 2 && path[1] == ':') return path;
    return platform::VirtualCurrentDirectory() + "\\" + path;
}

bool Image::LoadFile(platform::Window*, const char* path) {
    if (!path) return false;
    if (TakePrefetchedPicture(*this, path)) return state == 3;
    return Load(path, 0) == 0;
}

bool Image::IsAsMade() const {
    return state == 1 && !surface_->pixels && surface_->flags == 0 && sourceBitDepth == 0 &&
           surface_->colourKey == kDefaultColourKey && surface_->fillColour == 0;
}

void Image::SwapPicture(Image& other) {
    std::swap(surface_, other.surface_);
    std::swap(sourceBitDepth, other.sourceBitDepth);
    std::swap(state, other.state);
    std::swap(interlacePhase, other.interlacePhase);
}

bool Image::Create(platform::Window*, int width, int height, int) {
    surface_->Create(width & 0xFFFF, height & 0xFFFF);
    surface_->SetColourKeyRGB(0, 255, 0);
    return true;
}

bool Image::FillRect(int x, int y, int w, int h, int colour) {
    Rect32 r{x, y, int32_t(int64_t(x) + w), int32_t(int64_t(y) + h)};
    if (int64_t(x) + w > INT32_MAX) r.right = INT32_MAX;
    if (int64_t(y) + h > INT32_MAX) r.bottom = INT32_MAX;
    return surface_->Fill(colour, &r) == 0;
}

bool Image::CopyTo(Image* dst, int dx, int dy, int sx, int sy, int w, int h) {
    return Blit(dst, dx, dy, this, sx, sy, w, h);
}

bool Image::CrossFade(Image* a, int dx, int dy, Image* b, int sx, int sy, int w, int h, int level, int) {
    return CrossFadeInto(this, a, dx, dy, b, sx, sy, w, h, level);
}
