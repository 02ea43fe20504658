/*
 * Runs the save and load pages as one state machine: each call of Update performs the step named
 * by state, and the steps move state on from building the page through fade-in, input, dialog and
 * leaving. Pictures live in numbered image slots shared by the steps, so Build has to fill them
 * before anything else draws. Input redraws just what changed on the back surface, while the clean
 * copy and the dialog copies serve to erase earlier drawing. A chosen slot stays in hoverSlot and
 * its answer in dialogChoice until the write or load step uses them. Saving writes first and then
 * closes the dialog; loading closes the dialog first, then restores the game and fades to its
 * scene.
 */
#include "screens/SlotPageScreen.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <system_error>
#include <vector>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/PicturePrefetch.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "graphics/Trig.h"
#include "platform/HostFile.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/save/SceneCompanion.h"
#include "screens/ScreenConventions.h"
#include "screens/TextInputDialog.h"

// Holds just the page on show: DrawPage zeroes all ten records and refills them on each page
// change, so an index here is a slot on the page, not a file number.
SaveRecord gSavePreviews[10];
SaveRecord gLoadPreviews[10];

namespace slotpage {

// The position in this table picks the cell in the card picture, so entries cannot be reordered
// without changing that picture. EventCardFor compares exactly four bytes and folds only the
// record's side to lower case, so an entry has to be four characters long and in lower case.
const char* const kEventCardCodes[32] = {
    "e006", "e018", "e019", "e020", "e027", "e028", "e035", "e036", "e044", "e045", "e047",
    "e051", "e052", "e053", "e056", "e057", "e058", "e063", "e064", "e065", "e066", "e069",
    "e070", "e071", "e072", "e077", "e078", "e079", "e080", "e081", "e082", "e083",
};

// Slots run down the left column first, then the right. Slot 7 gives column 1, row 2, so left is
// 16 + 391 = 407 and top is 83 + 206 = 289; with the slot size added, right is 783 and bottom 382.
Rect32 SlotRect(int slot) {
    const int c = slot / 5, r = slot % 5;
    const int left = 16 + 391 * c, top = 83 + 103 * r;
    return Rect32{left, top, left + kSlotWidth, top + kSlotHeight};
}

// The save folder, beside "Config.dat".
constexpr const char* kSaveFolder = "save";

// The separator is added only when the current directory does not already end in one, so a root
// directory does not yield a double backslash. File numbers run from 0 to 59, and the two-digit
// padding gives file 7 the name "savefile07.sav".
std::string SaveFileVirtualPath(int number) {
    std::string path = platform::VirtualCurrentDirectory();
    if (path.empty() || path.back() != '\\') path += '\\';
    char name[32];
    std::snprintf(name, sizeof name, "savefile%02d.sav", number);
    return path + kSaveFolder + "\\" + name;
}

// An empty path stands for failure in both directions: no such file when reading, no usable target
// when writing. Callers test for empty before opening anything.
std::filesystem::path SaveFileHostPath(int number, bool forWrite) {
    const std::string path = SaveFileVirtualPath(number);
    std::optional<std::filesystem::path> host =
        forWrite ? platform::HostPathForWrite(path) : platform::FindHostFile(path);
    return host ? *host : std::filesystem::path();
}

// Matches the first four characters of the background's name without regard to ASCII case, so a
// name starting with "E019" returns 1 whatever follows it. An empty name fails on its first byte
// against every entry and gives -1.
int EventCardFor(const SaveRecord& record) {
    // The choice-menu test comes before the name is looked at, so such a save shows its own
    // thumbnail even when its background is in the table.
    if (record.bytes[save::kReturnMode.offset] == static_cast<uint8_t>(GameMode::Choice)) return -1;
    const uint8_t* name = record.bytes + save::kLayerNames.offset + 128;  // entry 1, the background
    for (int k = 0; k < 32; ++k) {
        bool same = true;
        for (int i = 0; i < 4; ++i) {
            const uint8_t a = name[i], b = static_cast<uint8_t>(kEventCardCodes[k][i]);
            const uint8_t la = (a >= 'A' && a <= 'Z') ? a + 32 : a;
            if (la != b) {
                same = false;
                break;
            }
            if (a == 0) break;
        }
        if (same) return k;
    }
    return -1;
}

void ShowRestoredScene() {
    if (Image* restored = gImageSlots[kRestoredSlot]) screen::ShowWhole(restored);
}

}  // namespace slotpage

using namespace slotpage;

namespace {

// The cells of the parts picture.
constexpr int kFrameHoverY = 0;
// The normal frame lies directly below the hovered one in the parts picture, one slot height (93)
// down, so switching between them changes nothing but the source row.
constexpr int kFrameNormalY = 93;
constexpr int kPanelSx = 0, kPanelSy = 220, kPanelW = 370, kPanelH = 190;
constexpr int kPanelX = kDialogPanelX, kPanelY = kDialogPanelY;
constexpr int kChoiceW = 106, kChoiceH = 44;
// The area covers the highlight cells of all six tabs and the back button, x 638 to 787 and y 18
// to 81. Restoring it therefore wipes whichever one was lit, and the current page's own highlight
// with it.
constexpr int kTabStripX = 638, kTabStripY = 18, kTabStripW = 150, kTabStripH = 64;
constexpr int kBackX = 724, kBackY = 55, kBackW = 60, kBackH = 29;

// Builds the value from two bytes, low byte first, so it does not depend on the alignment of the
// record or on the host's byte order.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

Image* Slot(int i) { return gImageSlots[i]; }

bool Skip() { return screen::SkipHeld(); }

double ExactSin(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

void DirtyAll() {
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
}

}  // namespace

SlotPageScreen::SlotPageScreen(Kind kind)
    : kind_(kind), previews_(kind == Kind::Save ? gSavePreviews : gLoadPreviews) {
    // A damaged "Config.dat" can hold any page: it opens on the first.
    const uint8_t last = gSystemData.lastFilePage;
    // The stored page is unsigned and is compared before the narrowing cast, so a value such as
    // 200 becomes page 0 rather than a negative index.
    page = static_cast<int8_t>(last < kPages ? last : 0);
    for (int i = 0; i < 10; ++i) slotRects[i] = SlotRect(i);
    for (int k = 0; k < 7; ++k) {
        buttonRects[k] = kButtonRects[k];
        // The six tabs use square 34-pixel cells and the back button a 60 by 27 one. All of them
        // sit in one row of the parts picture at y 186, 34 pixels apart, so the back button's cell
        // starts at x 204.
        const int w = k < 6 ? 34 : 60, h = k < 6 ? 34 : 27;
        buttonCellPos[k][0] = kButtonCellPositions[k][0];
        buttonCellPos[k][1] = kButtonCellPositions[k][1];
        buttonCellPos[k][2] = w;
        buttonCellPos[k][3] = h;
        buttonCellSrc[k][0] = 34 * k;
        buttonCellSrc[k][1] = 186;
        buttonCellSrc[k][2] = w;
        buttonCellSrc[k][3] = h;
    }
    dialogRects[0] = kDialogRects[0];
    dialogRects[1] = kDialogRects[1];
}

// One step runs per call. A step that sets a new state does not run it at once; the following call
// does, which also gives each timed step its start time from the step before it.
bool SlotPageScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case kBuild: return Build(hwnd);
        case kFadeIn: return FadeIn();
        case kInput: return HandleInput(hwnd);
        case kFadeOut: return FadeOut();
        case kLeave: return Leave();
        case kDialogOpen: return OpenDialog();
        case kDialogAnswer: return HandleDialog();
        case kDialogClose: return CloseDialog();
        // The save screen does not pass through this state, because its CloseDialog returns to
        // input directly; only the load path still has to act on the answer once the dialog is
        // gone.
        case kAnswer: return IsSave() ? true : Answer();
        case kWriteOrLoad: return IsSave() ? WriteSaveFile() : LoadSlot(hwnd);
        case kBackPress: return PressBack();
        case kFadeToScene: return IsSave() ? true : FadeToScene();
        case kEnterSaved: return IsSave() ? true : EnterSaved();
        case kWarp: return WarpToDefault(hwnd);
        default: return true;
    }
}

// The page and the question, each in its input state, have nothing that
// moves by the clock.
ScreenWait SlotPageScreen::Wait() const {
    // The remaining states either follow the clock or do their work and move on, so they must not
    // be held until input arrives.
    if (state == kInput || state == kDialogAnswer) return ScreenWait::Input(ScreenStillness::UntilInput());
    return ScreenWait::None();
}

// ---- Files

bool SlotPageScreen::ReadPreview(int slot) {
    SaveRecord& record = previews_[slot];
    // Clearing first means a short file leaves zeros in the fields it does not reach, and no bytes
    // of the slot's previous record show through.
    std::memset(record.bytes, 0, sizeof record.bytes);
    FileStamp& stamp = stamps_[slot];
    stamp = FileStamp{};
    const std::filesystem::path host = SaveFileHostPath(FileNumber(page, slot), false);
    if (host.empty()) return false;
    platform::HostFile file;
    if (!file.Open(host)) return false;
    // At most one record; a short file fills only the start.
    const int64_t got = file.ReadAt(0, record.bytes, sizeof record.bytes);
    // A failed read discards whatever arrived, yet the slot still counts as present because the
    // file could be opened; it is then drawn from a zero record.
    if (got < 0) std::memset(record.bytes, 0, sizeof record.bytes);
    std::error_code ec;
    stamp.present = true;
    stamp.size = file.Size();
    const auto time = std::filesystem::last_write_time(host, ec);
    stamp.time = ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
    return true;
}

// HandleInput calls this every frame while the pointer rests on a slot of the load screen, so it
// compares size and time and normally avoids reading the file again. A file that has gone clears
// the stamp, and one that changed is read anew.
bool SlotPageScreen::RefreshPreview(int slot) {
    const std::filesystem::path host = SaveFileHostPath(FileNumber(page, slot), false);
    std::error_code ec;
    if (host.empty() || !std::filesystem::is_regular_file(host, ec)) {
        stamps_[slot] = FileStamp{};
        return false;
    }
    const uint64_t size = std::filesystem::file_size(host, ec);
    const auto time = std::filesystem::last_write_time(host, ec);
    const int64_t t = ec ? 0 : static_cast<int64_t>(time.time_since_epoch().count());
    const FileStamp& s = stamps_[slot];
    if (s.present && s.size == size && s.time == t) return true;
    return ReadPreview(slot);
}

// ---- Drawing

void SlotPageScreen::DrawTabHighlight(Image* target) {
    const int32_t* src = buttonCellSrc[page];
    const int32_t* pos = buttonCellPos[page];
    BlitAlpha(target, pos[0], pos[1], Slot(kPartsSlot), src[0], src[1], src[2], src[3]);
}

// Draws into the page slot, not the back surface; the caller fades to it or shows it whole. The
// slot must hold the clean background beforehand, since frames, numbers and tabs are blended onto
// whatever is there.
void SlotPageScreen::DrawPage(bool build) {
    Image* target = Slot(kScreenSlot);
    DrawTabHighlight(target);
    for (int i = 0; i < 10; ++i) {
        std::memset(previews_[i].bytes, 0, sizeof previews_[i].bytes);
        stamps_[i] = FileStamp{};
    }
    for (int i = 0; i < 10; ++i)
        BlitAlpha(target, slotRects[i].left, slotRects[i].top, Slot(kPartsSlot), 0, kFrameNormalY, kSlotWidth,
                  kSlotHeight);
    // The font is set at build time and kept for later page changes. Leave puts back the game's
    // own font when the page was opened from a game.
    if (build && gGlyphRenderer) gGlyphRenderer->SetFont(14, 0);
    for (int i = 0; i < 10; ++i) {
        const Rect32& r = slotRects[i];
        // File numbers are ready-made cells 18 pixels wide in one strip: page 2, slot 3 is file
        // 23, taken from x 414.
        BlitAlpha(target, r.left + 7, r.top + 10, Slot(kNumbersSlot), 18 * FileNumber(page, i), 0, 18, 74);
        if (ReadPreview(i)) {
            DrawSlotInfo(target, i);
            DrawSlotThumbnail(nullptr, target, i);
        }
    }
}

void SlotPageScreen::DrawSlot(Image* target, int slot, bool hovered, bool readAgain) {
    const Rect32& r = slotRects[slot];
    // The clean background goes down first because the frame is blended. Without it the previous
    // frame, digits and text would remain visible underneath the new ones.
    Blit(target, r.left, r.top, Slot(kCleanSlot), r.left, r.top, kSlotWidth, kSlotHeight);
    BlitAlpha(target, r.left, r.top, Slot(kPartsSlot), 0, hovered ? kFrameHoverY : kFrameNormalY, kSlotWidth,
              kSlotHeight);
    BlitAlpha(target, r.left + 7, r.top + 10, Slot(kNumbersSlot), 18 * FileNumber(page, slot), 0, 18, 74);
    // Without readAgain the slot is drawn from the record and stamp already in memory, which costs
    // no file access but does not notice a file changed since then.
    const bool present = readAgain ? RefreshPreview(slot) : stamps_[slot].present;
    if (present) {
        DrawSlotThumbnail(nullptr, target, slot);
        DrawSlotInfo(target, slot);
    }
}

bool SlotPageScreen::DrawSlotInfo(Image* target, int slot) {
    if (slot < 0 || slot >= 10) return true;
    const uint8_t* rec = previews_[slot].bytes;
    const int L = slotRects[slot].left, T = slotRects[slot].top;
    Image* digits = Slot(kDigitsSlot);
    // Cells 0 to 9 of the strip are the digits; cell 10 is drawn between the parts of the date and
    // cell 11 between hour and minute.
    auto digit = [&](int d, int x, int y) { BlitAlpha(target, x, y, digits, 11 * d, 0, 11, 15); };
    const uint8_t* time = rec + save::kSaveTime.offset;
    const int year = GetU16(time), month = GetU16(time + 2), day = GetU16(time + 4);
    const int hour = GetU16(time + 6), minute = GetU16(time + 8);
    const int y = T + 11;
    // Years below 1000 leave the first place blank while the other three digits are still drawn.
    // For 2024 the four places get 2, 0, 2 and 4.
    if (year >= 1000) digit(year / 1000 % 10, L + 196, y);
    digit(year / 100 % 10, L + 206, y);
    digit(year / 10 % 10, L + 216, y);
    digit(year % 10, L + 226, y);
    digit(10, L + 236, y);
    digit(month / 10 % 10, L + 246, y);
    digit(month % 10, L + 256, y);
    digit(10, L + 266, y);
    digit(day / 10 % 10, L + 276, y);
    digit(day % 10, L + 286, y);
    digit(hour / 10 % 10, L + 307, y);
    digit(hour % 10, L + 317, y);
    digit(11, L + 325, T + 10);
    digit(minute / 10 % 10, L + 334, y);
    digit(minute % 10, L + 344, y);
    // Rows past the end of a picture draw nothing.
    const int act = rec[save::kActNumber.offset];
    BlitAlpha(target, L + 192, T + 36, Slot(kActsSlot), 0, 15 * act, 82, 15);
    // The byte is read as signed, so a value of 128 or more turns negative and, like zero, draws
    // no day. Day 1 uses the first row of the picture, day 3 the row at y 30.
    const int dayNumber = static_cast<int8_t>(rec[save::kDay.offset]);
    if (dayNumber > 0) BlitAlpha(target, L + 274, T + 36, Slot(kDaysSlot), 0, 15 * (dayNumber - 1), 82, 15);
    // The line, with a terminator after the field so no glyph reads past it.
    char line[save::kPreviewLine.size + 2] = {};
    std::memcpy(line, rec + save::kPreviewLine.offset, save::kPreviewLine.size);
    if (gGlyphRenderer) {
        int penX = L + 142;
        // The walker decides which offsets start a character and in what order; the pen moves on
        // by what DrawGlyph returns, so the spacing follows the glyphs and not the byte count.
        WalkPreviewLine(reinterpret_cast<const uint8_t*>(line), save::kPreviewLine.size, [&](size_t j) {
            penX += gGlyphRenderer->DrawGlyph(target, penX, T + 69, line + j, 0);
        });
    }
    return true;
}

// Draws either an event card or the picture stored in the record. The stored one goes through a
// temporary image slot that is released before returning, so nothing carries over from one slot to
// the next.
bool SlotPageScreen::DrawSlotThumbnail(platform::Window* hwnd, Image* target, int slot) {
    if (slot < 0 || slot >= 10) return true;
    const SaveRecord& record = previews_[slot];
    const int x = slotRects[slot].left + 32, y = slotRects[slot].top + 10;
    const int card = EventCardFor(record);
    if (card >= 0) {
        // Cards lie five to a row: card 7 is column 2, row 1, taken from x 198, y 74.
        Blit(target, x, y, Slot(kCardsSlot), 99 * (card % 5), 74 * (card / 5), 99, 74);
        return true;
    }
    Image* thumb = screen::CreateSlot(kThumbSlotA, save::kThumbnailWidth, save::kThumbnailHeight, hwnd);
    // The pixels are copied only when the image really has the expected width, as the row copy
    // below writes that many pixels into each row.
    if (thumb && thumb->Width() == save::kThumbnailWidth) {
        const uint8_t* src = record.bytes + save::kThumbnail.offset;
        for (int row = 0; row < save::kThumbnailHeight; ++row) {
            // A row's pixels lie side by side, four bytes each.
            uint8_t* d = thumb->PixelAddress(0, row);
            if (!d) break;
            const uint8_t* s = src + size_t(row) * save::kThumbnailWidth * 4;
            for (int col = 0; col < save::kThumbnailWidth; ++col, d += 4, s += 4) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
            }
        }
        Blit(target, x, y, thumb, 0, 0, 99, 74);
    }
    screen::FreeSlots(kThumbSlotA, kThumbSlotB);
    return true;
}

// ---- Build, fades, leaving

bool SlotPageScreen::Build(platform::Window* hwnd) {
    DirtyAll();
    if (IsSave()) std::memset(gSaveCommentText, 0, sizeof gSaveCommentText);  // a new save has no comment yet
    screen::CopyBackSurfaceToSlot(kScreenSlot, hwnd);
    screen::LoadSlot(kBaseSlot, IsSave() ? "system\\save_base.bmp" : "system\\load_base.bmp", hwnd);
    screen::LoadSlot(kPartsSlot, IsSave() ? "system\\save_parts.bmp" : "system\\load_parts.bmp", hwnd);
    Image* backdrop = screen::CreateSlot(kBackdropSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    Blit(backdrop, 0, 0, Slot(kScreenSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    BlitAlpha(Slot(kScreenSlot), 0, 0, Slot(kBaseSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    Image* clean = screen::CreateSlot(kCleanSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    Blit(clean, 0, 0, Slot(kScreenSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    screen::LoadSlot(kNumbersSlot, "system\\FilleNo.bmp", hwnd);
    screen::LoadSlot(kDigitsSlot, "system\\number.bmp", hwnd);
    screen::LoadSlot(kCardsSlot, "system\\ssam.bmp", hwnd);
    screen::LoadSlot(kActsSlot, "system\\curtain.bmp", hwnd);
    screen::LoadSlot(kDaysSlot, "system\\s_day.bmp", hwnd);
    // Needs the parts, number, digit, card, act and day pictures loaded above, as well as the page
    // slot with its base.
    DrawPage(true);
    stepStartTime = screen::Now();
    state = kFadeIn;
    return true;
}

bool SlotPageScreen::FadeIn() {
    const uint16_t p = screen::StepLevel(stepStartTime, 500);
    if (p < 255 && !Skip()) {
        screen::CrossfadeFrame(Slot(kBackdropSlot), Slot(kScreenSlot), p);
    } else {
        // Showing the page whole ends the fade on the exact picture, also when it is skipped. The
        // input step draws only differences onto the back surface and relies on the full page
        // being there.
        screen::ShowWhole(Slot(kScreenSlot));
        state = kInput;
        stepStartTime = screen::Now();
    }
    return true;
}

bool SlotPageScreen::FadeOut() {
    const uint16_t p = screen::StepLevel(stepStartTime, 300);
    if (p < 255 && !Skip()) {
        screen::CrossfadeFrame(Slot(kScreenSlot), gScreenSnapshot, p);
    } else {
        screen::ShowWhole(gScreenSnapshot);
        state = kLeave;
    }
    return true;
}

bool SlotPageScreen::Leave() {
    // Returning to the build state makes the next visit load its pictures again, which is
    // necessary because the slots are freed here.
    state = kBuild;
    screen::FreeSlots(20, IsSave() ? 59 : 63);
    if (gSceneEngine && gSceneEngine->openedFromGame) {
        if (gGlyphRenderer) {
            if (gSceneEngine->windowStyle == 1) gGlyphRenderer->SetFont(22, 1);
            else gGlyphRenderer->SetFont(24, 0);
        }
        screen::LeaveToReturnMode();
    } else {
        screen::LeaveTo(GameMode::Title);
    }
    return true;
}

// ---- Input on the page

bool SlotPageScreen::HandleInput(platform::Window* hwnd) {
    InputState* in = gInputState;
    if (!in) return true;
    const int8_t previousSlot = hoverSlot;
    const int8_t previousButton = hoverButton;
    hoverButton = 0;
    for (int k = 0; k < 7; ++k)
        if (k != page && screen::PointInRect(buttonRects[k], in->x, in->y)) {
            hoverButton = static_cast<int8_t>(k + 1);
            break;
        }
    hoverSlot = 0;
    for (int i = 0; i < 10; ++i)
        if (screen::PointInRect(slotRects[i], in->x, in->y)) {
            // The load screen counts a slot only while its file is there.
            if (IsSave() || RefreshPreview(i)) hoverSlot = static_cast<int8_t>(i + 1);
            break;
        }
    Image* back = screen::BackSurface();
    if (hoverSlot != previousSlot) {
        if (previousSlot) DrawSlot(back, previousSlot - 1, false, true);
        if (hoverSlot) DrawSlot(back, hoverSlot - 1, true, !IsSave());
    }
    if (hoverButton != previousButton) {
        if (previousButton) {
            Blit(back, kTabStripX, kTabStripY, Slot(kCleanSlot), kTabStripX, kTabStripY, kTabStripW, kTabStripH);
            // The clean copy contains no highlight at all, so the current page's tab has to be lit
            // again after the strip is restored.
            DrawTabHighlight(back);
        }
        if (hoverButton) {
            const int k = hoverButton - 1;
            BlitAlpha(back, buttonCellPos[k][0], buttonCellPos[k][1], Slot(kPartsSlot), buttonCellSrc[k][0],
                      buttonCellSrc[k][1], buttonCellSrc[k][2], buttonCellSrc[k][3]);
        }
    }
    if (hoverSlot && in->click) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        // The slot is drawn unhovered before PrepareDialog copies the back surface; otherwise the
        // hovered frame would be part of the picture that returns when the dialog closes.
        // hoverSlot itself keeps its value, as it names the slot to write or load.
        DrawSlot(back, hoverSlot - 1, false, true);
        PrepareDialog(hwnd);
        in->click = 0;
        state = kDialogOpen;
        stepStartTime = screen::Now();
        return true;
    }
    if (hoverButton >= 1 && hoverButton <= 6 && in->click) {
        screen::PlayInterfaceSound(screen::kSoundPage);
        page = static_cast<int8_t>(hoverButton - 1);
        gSystemData.lastFilePage = static_cast<uint8_t>(page);
        // The page slot still holds the old page's slots and tab, so it goes back to the clean
        // background before the new page is drawn over it.
        Blit(Slot(kScreenSlot), 0, 0, Slot(kCleanSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        DrawPage(false);
        screen::ShowWhole(Slot(kScreenSlot));
        in->click = 0;
        hoverButton = 0;
        // With the hover cleared, the next frame treats whatever lies under the pointer as newly
        // entered and draws its highlight on the new page.
        hoverSlot = 0;
    }
    const bool back7 = hoverButton == 7 && in->click;
    if (back7 || in->cancel) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        in->click = 0;
        in->cancel = 0;
        hoverButton = 7;
        // Slots may have been redrawn on the back surface since the page was built, for instance
        // after a save. Copying it back makes the button press and the fade-out start from what
        // the player sees.
        Blit(Slot(kScreenSlot), 0, 0, back, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        state = kBackPress;
        stepStartTime = screen::Now();
    }
    return true;
}

// ---- The confirmation dialog

void SlotPageScreen::PrepareDialog(platform::Window* hwnd) {
    screen::CopyBackSurfaceToSlot(kDialogPageSlot, hwnd);
    Image* dark = screen::CopyBackSurfaceToSlot(kDialogDarkSlot, hwnd);
    {
        Image black;
        black.Create(hwnd, screen::kScreenWidth, screen::kScreenHeight, 24);
        black.FillRect(0, 0, screen::kScreenWidth, screen::kScreenHeight, 0);
        BlitFade(dark, 0, 0, screen::kScreenWidth, screen::kScreenHeight, &black, 0, 0, 0, screen::kScreenWidth,
                 screen::kScreenHeight, 200);
    }
    Image* bare = screen::CreateSlot(kDialogBareSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    Blit(bare, 0, 0, dark, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
}

bool SlotPageScreen::OpenDialog() {
    const uint32_t elapsed = screen::Elapsed(stepStartTime);
    const uint16_t p = screen::StepLevel(stepStartTime, 300);
    if (p < 255 && !Skip()) {
        screen::CrossfadeFrame(Slot(kDialogPageSlot), Slot(kDialogDarkSlot), p);
        // The panel drops 28 pixels into place, from y 186 to its resting y 214, while it fades
        // in.
        const int y = kPanelY - 28 + static_cast<int>(screen::Scaled(elapsed, 28, 300));
        BlitAlphaFade(screen::BackSurface(), kPanelX, y, Slot(kPartsSlot), kPanelSx, kPanelSy, kPanelW, kPanelH, p);
        return true;
    }
    // The finished panel becomes part of the dark picture, so HandleDialog can erase a button's
    // highlight by copying that area back from there.
    BlitAlpha(Slot(kDialogDarkSlot), kPanelX, kPanelY, Slot(kPartsSlot), kPanelSx, kPanelSy, kPanelW, kPanelH);
    screen::ShowWhole(Slot(kDialogDarkSlot));
    dialogChoice = 0;
    stepStartTime = screen::Now();
    if (gSystemData.cursorWarp && gInputState) {
        const Rect32& yes = dialogRects[0];
        // Aims at the middle of the yes button, which for its rectangle is x 304 + 45 = 349 and y
        // 326 + 16 = 342.
        warpToX = static_cast<int16_t>(yes.left + (yes.right - yes.left) / 2);
        warpToY = static_cast<int16_t>(yes.top + (yes.bottom - yes.top) / 2);
        warpFromX = static_cast<int16_t>(gInputState->x);
        warpFromY = static_cast<int16_t>(gInputState->y);
        state = kWarp;
    } else {
        state = kDialogAnswer;
    }
    return true;
}

bool SlotPageScreen::WarpToDefault(platform::Window* hwnd) {
    const uint32_t now = screen::Now();
    // Unsigned arithmetic lets the difference survive a wrap of the products. The result counts 0
    // to 89 over an elapsed time of 200; an elapsed 100 gives 45.
    const uint32_t b = (now * 90u - stepStartTime * 90u) / 200u;
    const bool ctrl = gInputState && gInputState->ctrlHeld;
    if (b < 90 && !ctrl) {
        // The sine of b + 90 falls from 1 to 0, so the cursor starts where it was, leaves slowly
        // and arrives fast. At b = 45, going from x 549 to 349, the factor 0.707 puts it at 349 +
        // 141 = 490.
        const double f = ExactSin(static_cast<double>(b) + 90.0);
        const int x = warpToX + static_cast<int>(f * (warpFromX - warpToX));
        const int y = warpToY + static_cast<int>(f * (warpFromY - warpToY));
        WarpCursor(hwnd, x, y);
        return true;
    }
    stepStartTime = now;
    WarpCursor(hwnd, warpToX, warpToY);
    state = kDialogAnswer;
    // Drops a click made while the cursor was travelling, which would otherwise answer yes as soon
    // as it arrived.
    if (gInputState) gInputState->click = 0;
    return true;
}

// Keeps the chosen button in dialogChoice, which the following steps read after this one has
// ended. It is recomputed from the pointer each frame, so a click outside both buttons gives no
// answer.
bool SlotPageScreen::HandleDialog() {
    InputState* in = gInputState;
    if (!in) return true;
    const int8_t previous = dialogChoice;
    dialogChoice = 0;
    for (int k = 0; k < 2; ++k)
        if (screen::PointInRect(dialogRects[k], in->x, in->y)) {
            dialogChoice = static_cast<int8_t>(k + 1);
            break;
        }
    Image* back = screen::BackSurface();
    if (dialogChoice != previous) {
        if (previous) {
            // Choice 1 (yes) gives x 296 and choice 2 (no) x 426; the highlight is drawn at the
            // same places.
            const int x = 166 + 130 * previous;
            Blit(back, x, 320, Slot(kDialogDarkSlot), x, 320, kChoiceW, kChoiceH);
        }
        if (dialogChoice)
            BlitAlpha(back, 166 + 130 * dialogChoice, 320, Slot(kPartsSlot), kChoiceW * (dialogChoice - 1), 410,
                      kChoiceW, kChoiceH);
    }
    // The save screen writes while the dialog is still up and closes it afterwards. The load
    // screen closes it first, since a successful load replaces the picture behind it.
    const uint8_t next = IsSave() ? kWriteOrLoad : kDialogClose;
    if (dialogChoice && in->click) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        in->click = 0;
        stepStartTime = screen::Now();
        state = next;
    }
    // A cancel answers no, even over a yes clicked in the same frame.
    if (in->cancel) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        in->cancel = 0;
        dialogChoice = 2;
        stepStartTime = screen::Now();
        state = next;
    }
    // A yes to the save: the next frame proves it, whose pictures are read
    // meanwhile.
    if (IsSave() && state == kWriteOrLoad && dialogChoice == 1) PrefetchProofPictures();
    return true;
}

bool SlotPageScreen::CloseDialog() {
    const uint32_t t = screen::Elapsed(stepStartTime);
    const int a = static_cast<int>(screen::Scaled(t, 90, 300));
    // The slide runs from 0 to 28 pixels: at an elapsed 150 it is 14, which puts the panel at y
    // 228, and at 300 it reaches 28 and ends the step.
    const int64_t f = static_cast<int64_t>(t) * 28 / 300;
    if (f < 28 && !Skip()) {
        const int g = static_cast<int>(LookupSin(a + 90) * 198);
        const int fi = static_cast<int>(f);
        screen::CrossfadeFrame(Slot(kDialogBareSlot), Slot(kDialogPageSlot), a);
        Image* back = screen::BackSurface();
        BlitAlphaFade(back, kPanelX, kPanelY + fi, Slot(kPartsSlot), kPanelSx, kPanelSy, kPanelW, kPanelH, 255 - a);
        const int choice = dialogChoice == 1 ? 1 : 2;
        if (gBlendOps)
            gBlendOps->AddAlpha(back, 166 + 130 * choice, 320 + fi, Slot(kPartsSlot), kChoiceW * (choice - 1), 454,
                                kChoiceW, kChoiceH, g);
        return true;
    }
    screen::ShowWhole(Slot(kDialogPageSlot));
    stepStartTime = screen::Now();
    // Two calls are needed because slots 32 to 36, between the dialog's pictures, hold the number,
    // digit, card, act and day pictures the page still uses.
    screen::FreeSlots(kDialogPageSlot, kDialogDarkSlot);
    screen::FreeSlots(kDialogBareSlot, kDialogBareSlot);
    if (IsSave()) {
        // The page picture dates from before the write, so the slot is read and drawn again to
        // show the new save. On the load screen hoverSlot is left alone, because LoadSlot still
        // needs it.
        if (hoverSlot >= 1 && hoverSlot <= 10) DrawSlot(screen::BackSurface(), hoverSlot - 1, false, true);
        hoverSlot = 0;
        state = kInput;
    } else {
        state = kAnswer;
    }
    return true;
}

// ---- The back button

bool SlotPageScreen::PressBack() {
    const int64_t b = screen::Scaled(screen::Elapsed(stepStartTime), 180, 250);
    if (b < 180 && !Skip()) {
        // The glow follows half a sine wave, from 0 up to 180 at the midpoint and back. The button
        // itself is drawn at full strength in the first half and fades along with the glow in the
        // second.
        const int level = static_cast<int>(ExactSin(static_cast<double>(b)) * 180.0);
        Image* back = screen::BackSurface();
        Blit(back, kBackX, kBackY, Slot(kScreenSlot), kBackX, kBackY, kBackW, kBackH);
        const int32_t* src = buttonCellSrc[6];
        if (b < 90) BlitAlpha(back, kBackX, kBackY, Slot(kPartsSlot), src[0], src[1], kBackW, kBackH);
        else BlitAlphaFade(back, kBackX, kBackY, Slot(kPartsSlot), src[0], src[1], kBackW, kBackH, level);
        if (gBlendOps) gBlendOps->AddAlpha(back, kBackX, kBackY, Slot(kPartsSlot), src[0], src[1], kBackW, kBackH, level);
        return true;
    }
    screen::ShowWhole(Slot(kScreenSlot));
    const bool fromGame = gSceneEngine && gSceneEngine->openedFromGame;
    // The save screen fades out in either case; a load screen not opened from a game goes straight
    // to leaving.
    state = IsSave() || fromGame ? kFadeOut : kLeave;
    stepStartTime = screen::Now();
    return true;
}

// ---- What follows a confirmed slot

void SlotPageScreen::Report(const std::string& what) {
    lastError = what;
    platform::ShowMessageBox(what, "Sorvane", platform::kMbOk | platform::kMbIconWarning);
}

// Both answers end up closing the dialog, but only a yes with a valid slot writes. Stamping,
// building and proving work on shared save data and take no arguments, so their order has to stay
// as it is.
bool SlotPageScreen::WriteSaveFile() {
    lastError.clear();
    if (dialogChoice == 1 && hoverSlot >= 1 && hoverSlot <= 10) {
        const int number = FileNumber(page, hoverSlot - 1);
        StampSaveTime();
        BuildSaveImage();
        ProveSaveImage();
        // What was read ahead for the proof and not taken is given back now,
        // not left for a later load of the running game to take.
        DropPrefetchedPictures();
        const std::filesystem::path host = SaveFileHostPath(number, true);
        // A failed write leaves the slot's previous save as it was.
        if (host.empty() || !::WriteSaveFile(host)) Report("The game could not be saved.");
    }
    state = kDialogClose;
    stepStartTime = screen::Now();
    return true;
}

// Reached once the dialog has closed on the load screen. A yes keeps hoverSlot for LoadSlot, while
// any other answer clears the selection so the page starts fresh.
bool SlotPageScreen::Answer() {
    if (dialogChoice == 1) {
        state = kWriteOrLoad;
    } else {
        state = kInput;
        hoverSlot = 0;
        dialogChoice = 0;
    }
    stepStartTime = screen::Now();
    return true;
}

bool SlotPageScreen::LoadSlot(platform::Window* hwnd) {
    if (dialogChoice != 1) {
        state = kAnswer;
        return true;
    }
    lastError.clear();
    const int number = FileNumber(page, hoverSlot - 1);
    const std::filesystem::path host = SaveFileHostPath(number, false);
    std::string error;
    // The record is read and checked whole before anything of the running
    // game is torn down; a refused one changes nothing.
    std::vector<uint8_t> kept(gSaveImage.bytes, gSaveImage.bytes + sizeof gSaveImage.bytes);
    std::vector<uint8_t> keptCompanion = gSaveCompanion;
    // With an empty path the read is skipped, leaving error unset, which is why the next line
    // supplies the text for the report.
    bool ok = !host.empty() && ReadSaveFile(host, error);
    if (host.empty()) error = "cannot open the save file";
    // The screen as it stands, which the fade to the scene starts from: the
    // restore draws the loaded game's frame into the back surface.
    std::unique_ptr<Image> shown;
    if (ok && screen::BackSurface()) shown.reset(NewScreenCopy(screen::BackSurface()));
    if (ok) {
        // Resuming switches the scene manager to the saved mode. That mode is noted in resumeMode_
        // and the former one put back, so this screen keeps being run for the fade and EnterSaved
        // makes the switch afterwards.
        const GameMode before = gSceneManager ? gSceneManager->mode : GameMode::Load;
        ok = ResumeSavedGame(hwnd, &error);
        if (ok && gSceneManager) {
            // The saved mode is entered after the fade to the scene.
            resumeMode_ = static_cast<uint8_t>(gSceneManager->mode);
            gSceneManager->mode = before;
        }
    }
    if (!ok) {
        std::memcpy(gSaveImage.bytes, kept.data(), kept.size());
        gSaveCompanion = std::move(keptCompanion);
        Report("The saved game could not be loaded: " + error + ".");
        state = kInput;
        hoverSlot = 0;
        dialogChoice = 0;
        stepStartTime = screen::Now();
        return true;
    }
    // A loaded game is a game, not a scene replay.
    if (gSceneEngine) gSceneEngine->replayMode = 0;
    // The loaded game's frame, which the fade ends on, and the screen it
    // starts from.
    ReplaceWithScreenCopy(kRestoredSlot, screen::BackSurface());
    Image* backdrop = screen::CopyBackSurfaceToSlot(kBackdropSlot, hwnd);
    // The backdrop slot is first created from the back surface, which by now shows the loaded
    // game, and then overwritten with the earlier screen. If that earlier copy could not be made,
    // the fade runs between two pictures of the loaded scene.
    if (backdrop && shown) CopyScreen(backdrop, shown.get());
    state = kFadeToScene;
    stepStartTime = screen::Now();
    return true;
}

bool SlotPageScreen::FadeToScene() {
    const uint16_t p = screen::StepLevel(stepStartTime, 500);
    if (p < 255 && !Skip()) {
        screen::CrossfadeFrame(Slot(kBackdropSlot), Slot(kRestoredSlot), p);
        return true;
    }
    // Leaves the restored scene whole on the back surface before the saved mode takes over, also
    // when the fade is skipped.
    ShowRestoredScene();
    screen::FreeSlots(26, 27);
    state = kEnterSaved;
    stepStartTime = screen::Now();
    return true;
}

// resumeMode_ is filled by a successful LoadSlot, the only step that leads here by way of the
// fade, so it holds the loaded game's mode by this point.
bool SlotPageScreen::EnterSaved() {
    screen::LeaveTo(static_cast<GameMode>(resumeMode_));
    return true;
}
