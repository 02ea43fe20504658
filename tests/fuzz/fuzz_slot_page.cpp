// The slot page's previews on any bytes: the input becomes the preview
// record of one slot of the load screen, field by field, then the slot's
// date, act, day, preview line and thumbnail (or event card) are drawn into
// the 800 x 600 page. Input layout: slot (byte 0, modulo 10), the save time
// (10 bytes), the act, the day, the return mode, the background's layer name
// (128 bytes), the preview line (256 bytes), then the thumbnail's pixels
// (the rest, at most its 30,000 bytes); fields the input does not reach
// stay 0, as in a short file.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Platform.h"
#include "screens/ScreenConventions.h"
#include "screens/SlotPageScreen.h"
#include "tests/fuzz/FuzzGlyphs.h"

namespace {

// A picture whose every pixel differs, so that any cell drawn shows.
void Pattern(int slot, int width, int height) {
    Image* image = screen::CreateSlot(slot, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image->PixelAddress(x, y);
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = uint8_t(x + y);
        }
}

struct World {
    fuzzing::BoxGlyphSource glyphs;
    SlotPageScreen* screen = nullptr;
    World() {
        platform::SetHeadless(true);
        platform::SetGlyphSource(&glyphs);
        gGlyphRenderer = new GlyphRenderer(nullptr);
        gGlyphRenderer->SetFont(14, 0);
        // The cells as the screen's pictures hold them: twelve digits, ten
        // acts, twenty days, 32 cards of 99 x 74.
        Pattern(slotpage::kScreenSlot, 800, 600);
        Pattern(slotpage::kDigitsSlot, 11 * 12, 15);
        Pattern(slotpage::kActsSlot, 82, 15 * 10);
        Pattern(slotpage::kDaysSlot, 82, 15 * 20);
        Pattern(slotpage::kCardsSlot, 99 * 5, 74 * 7);
        screen = new SlotPageScreen(SlotPageScreen::Kind::Load);
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// Copies the next bytes of the input into a field of the record.
struct Reader {
    const uint8_t* data;
    size_t size;
    void Into(uint8_t* record, const save::Field& field, size_t most) {
        const size_t n = std::min({size, size_t(field.size), most});
        if (n) std::memcpy(record + field.offset, data, n);
        data += n;
        size -= n;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    const int slot = size ? data[0] % 10 : 0;
    Reader in{size ? data + 1 : data, size ? size - 1 : 0};
    SaveRecord& record = gLoadPreviews[slot];
    std::memset(record.bytes, 0, sizeof record.bytes);
    in.Into(record.bytes, save::kSaveTime, save::kSaveTime.size);
    in.Into(record.bytes, save::kActNumber, 1);
    in.Into(record.bytes, save::kDay, 1);
    in.Into(record.bytes, save::kReturnMode, 1);
    save::Field background{save::kLayerNames.offset + 128, 128};
    in.Into(record.bytes, background, 128);
    in.Into(record.bytes, save::kPreviewLine, save::kPreviewLine.size);
    in.Into(record.bytes, save::kThumbnail, save::kThumbnail.size);

    const int card = slotpage::EventCardFor(record);
    if (card < -1 || card >= 32) std::abort();
    size_t last = 0;
    bool any = false;
    slotpage::WalkPreviewLine(record.bytes + save::kPreviewLine.offset, save::kPreviewLine.size, [&](size_t j) {
        if (j >= save::kPreviewLine.size || (any && j <= last)) std::abort();
        last = j;
        any = true;
    });
    Image* page = gImageSlots[slotpage::kScreenSlot];
    w.screen->DrawSlotInfo(page, slot);
    w.screen->DrawSlotThumbnail(nullptr, page, slot);
    return 0;
}
