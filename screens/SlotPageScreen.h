#pragma once
// The slot pages the save and the load screen share: six pages of ten save
// slots, six page tabs and a back button, the previews of the page's save
// files (date, act, day, the last message line and a thumbnail or an event
// card), the yes/no confirmation dialog with its optional cursor warp, the
// back button's press, and the fades in and out. SaveScreen and LoadScreen
// are this class with their own pictures, preview records and the steps
// that follow a confirmed slot (writing, or loading and fading to the
// restored scene).
//
// A save file is outside input: a missing, short or damaged file shows as an
// empty slot (or, on the load screen, a slot that cannot be chosen or is
// refused when loaded), never as a crash.

#include "frame/ScreenStillness.h"
#include <cstdint>
#include <filesystem>
#include <string>

#include "graphics/ImageSlots.h"
#include "platform/Rect.h"
#include "script/save/SaveRecord.h"

class Image;
namespace platform {
class Window;
}

// Ten preview records each, one per slot of the page shown.
extern SaveRecord gSavePreviews[10];
extern SaveRecord gLoadPreviews[10];

namespace slotpage {

inline constexpr int kPages = 6;
inline constexpr int kSlotsPerPage = 10;
inline constexpr int kSlotWidth = 376;
inline constexpr int kSlotHeight = 93;

// Image slots of both screens.
inline constexpr int kScreenSlot = 20;     // the page as built
inline constexpr int kBaseSlot = 21;       // save_base / load_base
inline constexpr int kPartsSlot = 22;      // save_parts / load_parts
inline constexpr int kBackdropSlot = 23;   // the back surface at build time
inline constexpr int kCleanSlot = 24;      // the page background before any slot
inline constexpr int kRestoredSlot = kRestoredSceneSlot;  // the loaded game's first frame
inline constexpr int kDialogPageSlot = 30;
inline constexpr int kDialogDarkSlot = 31;
inline constexpr int kDialogBareSlot = 40;
inline constexpr int kNumbersSlot = 32;    // FilleNo.bmp
inline constexpr int kDigitsSlot = 33;     // number.bmp
inline constexpr int kCardsSlot = 34;      // ssam.bmp
inline constexpr int kActsSlot = 35;       // curtain.bmp
inline constexpr int kDaysSlot = 36;       // s_day.bmp
inline constexpr int kThumbSlotA = 51;
inline constexpr int kThumbSlotB = 52;

// The event codes whose backgrounds show a card of ssam.bmp instead of the
// thumbnail; entry k is card k.
extern const char* const kEventCardCodes[32];

// The slot's rectangle (left, top, right, bottom), slot 0..9.
Rect32 SlotRect(int slot);
// Hit rectangles of the six page tabs and the back button, and where each
// one's highlight cell is drawn.
inline constexpr Rect32 kButtonRects[7] = {{645, 25, 665, 45}, {669, 25, 689, 45}, {693, 25, 712, 45},
                                           {716, 25, 736, 45}, {740, 25, 759, 45}, {762, 25, 782, 45},
                                           {732, 62, 779, 77}};
inline constexpr int kButtonCellPositions[7][2] = {{638, 18}, {662, 18}, {685, 18}, {708, 18},
                                                   {732, 18}, {754, 18}, {724, 55}};
// The confirmation dialog's yes and no buttons; its panel rests at (216, 214).
inline constexpr Rect32 kDialogRects[2] = {{304, 326, 395, 358}, {434, 326, 525, 358}};
inline constexpr int kDialogPanelX = 216, kDialogPanelY = 214;
// The end of the load screen's fade: the restored scene's base layer shown
// whole on the back surface, the picture the restored mode starts from.
void ShowRestoredScene();
// File number page * 10 + slot.
inline int FileNumber(int page, int slot) { return page * kSlotsPerPage + slot; }
// The game's path of a save file: the current directory, a backslash, the
// save folder and "savefile%02d.sav".
std::string SaveFileVirtualPath(int number);
// The host file for reading (empty when there is none) and for writing.
std::filesystem::path SaveFileHostPath(int number, bool forWrite);

// The card of ssam.bmp a preview shows instead of its thumbnail: the index
// of the background's event code, or -1 for the thumbnail (no code, or a
// save made at a choice menu).
int EventCardFor(const SaveRecord& record);
// How many bytes of the preview line are drawn, and where each character
// starts: calls draw(byteOffset) for each character in order. Marks (the
// integral sign, a forced line break, a page end) before a double-byte
// character are skipped.
template <typename Draw>
void WalkPreviewLine(const uint8_t* line, size_t size, Draw&& draw);

}  // namespace slotpage

class SlotPageScreen {
public:
    enum class Kind : uint8_t { Save, Load };

    explicit SlotPageScreen(Kind kind);
    ~SlotPageScreen() = default;
    SlotPageScreen(const SlotPageScreen&) = delete;
    SlotPageScreen& operator=(const SlotPageScreen&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;

    // State numbers of both screens.
    enum : uint8_t {
        kBuild = 0,
        kFadeIn = 1,
        kInput = 3,
        kFadeOut = 4,
        kLeave = 5,
        kDialogOpen = 6,
        kDialogAnswer = 7,
        kDialogClose = 8,
        kAnswer = 9,
        kWriteOrLoad = 10,
        kBackPress = 11,
        kFadeToScene = 12,
        kEnterSaved = 13,
        kWarp = 14,
    };

    uint8_t state = 0;
    int8_t hoverSlot = 0;    // 1..10, 0 none
    int8_t hoverButton = 0;  // 1..6 tabs, 7 back, 0 none
    int8_t dialogChoice = 0; // 1 yes, 2 no, 0 none
    int8_t page = 0;         // 0..5
    uint32_t stepStartTime = 0;
    Rect32 slotRects[10] = {};
    Rect32 buttonRects[7] = {};
    int32_t buttonCellPos[7][4] = {};
    int32_t buttonCellSrc[7][4] = {};
    Rect32 dialogRects[2] = {};
    int16_t warpToX = 0, warpToY = 0, warpFromX = 0, warpFromY = 0;

    // What the last write or load told the player, "" when it went well
    // (also shown in a message box).
    std::string lastError;

    // Slot drawing of the preview record of slot 0..9 into the target.
    bool DrawSlotInfo(Image* target, int slot);
    bool DrawSlotThumbnail(platform::Window* hwnd, Image* target, int slot);

protected:
    Kind kind_;
    SaveRecord* previews_;
    // Size and time of each slot's file when it was last read, so a hovered
    // slot is read again only when its file changed.
    struct FileStamp {
        bool present = false;
        uint64_t size = 0;
        int64_t time = 0;
    };
    FileStamp stamps_[10];
    uint8_t resumeMode_ = 0;

    bool IsSave() const { return kind_ == Kind::Save; }
    // Reads slot's file of the page shown into its preview record (at most
    // one record); false, with a zero record, when it cannot be opened.
    bool ReadPreview(int slot);
    // True when the slot's file is there; re-reads it only when its size or
    // time changed.
    bool RefreshPreview(int slot);
    void DrawPage(bool build);
    void DrawSlot(Image* target, int slot, bool hovered, bool readAgain);
    void DrawTabHighlight(Image* target);

    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool HandleInput(platform::Window* hwnd);
    bool FadeOut();
    bool Leave();
    void PrepareDialog(platform::Window* hwnd);
    bool OpenDialog();
    bool WarpToDefault(platform::Window* hwnd);
    bool HandleDialog();
    bool CloseDialog();
    bool PressBack();
    bool Answer();
    bool WriteSaveFile();
    bool LoadSlot(platform::Window* hwnd);
    bool FadeToScene();
    bool EnterSaved();
    void Report(const std::string& what);
};

template <typename Draw>
void slotpage::WalkPreviewLine(const uint8_t* line, size_t size, Draw&& draw) {
    size_t j = 0;
    auto two = [&](size_t at, uint8_t a, uint8_t b) { return at + 1 < size && line[at] == a && line[at + 1] == b; };
    while (j < size && line[j] != 0) {
        if (line[j] < 0x80) {
            draw(j);
            if (j >= 28) return;
            j += 1;
            continue;
        }
        // A lead byte (0x80 and above, the engine's rule): skip the integral
        // sign, then a forced line break, then a page end, once each.
        if (two(j, 0x81, 0xE7)) j += 2;
        if (two(j, 0x81, 0x90)) j += 2;
        if (two(j, 0x81, 0xAB)) j += 2;
        if (j >= size || line[j] == 0) return;
        // A lead byte with nothing after it inside the field is not drawn.
        if (line[j] >= 0x80 && (j + 1 >= size || line[j + 1] == 0)) return;
        draw(j);
        if (j >= 28) return;
        j += line[j] >= 0x80 ? 2 : 1;
    }
}
