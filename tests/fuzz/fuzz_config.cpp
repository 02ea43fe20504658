// "Config.dat" on any bytes, through the record's load and the screens that
// read its pages and marks: the slot pages' last file page, the CG gallery's
// page, and the developer script list, whose names are drawn in the marked
// or the plain colour. Input layout, so that a short input reaches every
// field that a page or mark is read from: the record's first 1,582 bytes
// (the settings and the choice, replay, ending and CG flags), then its 500
// script list marks, then the read flags from their start; byte 0 of the
// record (full screen) also picks the list's page. The list's names are the
// program's own table, whose glyphs do not depend on the record: the list is
// walked without a glyph renderer, so only the mark of each name is read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Platform.h"
#include "resource/SystemData.h"
#include "screens/CgGalleryScreen.h"
#include "screens/ScreenConventions.h"
#include "screens/ScriptJumpScreen.h"
#include "screens/SlotPageScreen.h"
#include "script/SceneEngine.h"

namespace {

constexpr size_t kHead = offsetof(SystemData, readFlags);
constexpr size_t kMarks = sizeof(SystemData::scriptListMarks);

struct World {
    ScriptJumpScreen* list = nullptr;
    World() {
        platform::SetHeadless(true);
        gSceneEngine = new SceneEngine(nullptr);
        screen::CreateSlot(2, 800, 600);  // the list picture
        list = new ScriptJumpScreen;
        for (int i = 0; i < ScriptJumpScreen::kCellCount; ++i) {
            const int x = 100 * (i % 8), y = 16 * (i / 8);
            list->entryRects[i] = Rect32{x, y, x + 99, y + 15};
        }
    }
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = TheWorld();
    // The file as the layout above describes it.
    static std::vector<uint8_t> file(kSystemDataSize);
    std::fill(file.begin(), file.end(), 0);
    size_t n = std::min(size, kHead);
    if (n) std::memcpy(file.data(), data, n);
    size_t filled = n;
    if (size > kHead) {
        const size_t m = std::min(size - kHead, kMarks);
        std::memcpy(file.data() + offsetof(SystemData, scriptListMarks), data + kHead, m);
        filled = offsetof(SystemData, scriptListMarks) + m;
        if (size > kHead + kMarks) {
            const size_t r = std::min(size - kHead - kMarks, sizeof(SystemData::readFlags));
            std::memcpy(file.data() + kHead, data + kHead + kMarks, r);
        }
    }
    gSystemData.LoadBytes(file.data(), filled);

    SlotPageScreen save(SlotPageScreen::Kind::Save);
    if (save.page < 0 || save.page >= slotpage::kPages) std::abort();
    SlotPageScreen load(SlotPageScreen::Kind::Load);
    if (load.page != save.page) std::abort();
    CgGalleryScreen gallery;
    if (gallery.page < 0 || gallery.page >= CgGalleryScreen::kPageCount) std::abort();

    gSceneEngine->debugListPage = gSystemData.fullScreen & 1;
    for (int cell = 1; cell <= ScriptJumpScreen::kCellCount; ++cell) {
        const int entry = ScriptJumpScreen::EntryOfCell(cell);
        const bool marked = ScriptJumpScreen::IsMarked(entry);
        if (marked && (entry >= ScriptJumpScreen::kMarkedEntryCount || !gSystemData.scriptListMarks[entry])) std::abort();
    }
    w.list->DrawList();
    return 0;
}
