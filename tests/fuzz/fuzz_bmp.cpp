// Fuzz target: the BMP reader and the DIB conversion on any bytes, then a
// blit of whatever was read, so that every size the reader accepts is also
// drawn.
#include <cstddef>
#include <cstdint>

#include "graphics/Blit.h"
#include "graphics/Bmp.h"
#include "graphics/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Image image;
    image.Create(nullptr, 3, 3, 24);
    DibHandle dib = ReadBmpBytes(data, size, &image.sourceBitDepth);
    if (dib) image.SetFromDib(std::move(dib), 0);
    Image target;
    target.Create(nullptr, 16, 16, 24);
    Blit(&target, -2, -2, &image, 0, 0, 20, 20);
    BlitAlpha(&target, 1, 1, &image, 0, 0, image.Width(), image.Height());
    BlitStretch(&target, 0, 0, 16, 16, &image, 0, 0, image.Width(), image.Height());
    return 0;
}
