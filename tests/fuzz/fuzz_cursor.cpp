// Cursor files through the bounds-checked reader: any bytes parse or are
// refused, and a parsed picture has the pixels its size says.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/Cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::CursorPicture picture;
    if (platform::ParseCursorFile(data, size, picture)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > 256 || picture.height > 256) std::abort();
        if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) std::abort();
        if (picture.hotX < 0 || picture.hotX >= picture.width || picture.hotY < 0 || picture.hotY >= picture.height)
            std::abort();
    }
    return 0;
}
