/*
 * Edits the settings bytes of gSystemData on one page and the voice volumes on a second page
 * opened from it, both run by one state byte. Changes are written to gSystemData at once; the
 * constructor's backup makes cancelling possible. A chosen button travels in hoverButton from the
 * input state through a rising glow and a falling glow to the state that acts on it, where 0 on
 * the settings page stands for the voice-page button. Input states draw straight into the back
 * surface and erase from prepared slot pictures, so those slots have to stay alive while their
 * page is shown. Controls, boxes and voice entries count from 1, with 0 for none, and their arrays
 * from 0.
 */
#include "screens/SettingsScreen.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Memory.h"
#include "platform/Window.h"
#include "resource/SystemData.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "screens/ScreenConventions.h"
#include "sound/SoundPlayers.h"

// While this is null the display option is just a stored byte. HandleInput calls it when a
// different box is chosen, before the new value is stored.
int (*gToggleFullScreen)(platform::Window* hwnd) = nullptr;

// A voice of each speaker of the first prefix list, then one of the first
// speaker of the second list for the other voices; while character 3 is not
// met the other voices' sample is one of the nineteenth speaker of the second list.
const char* const SampleVoiceTable[28] = {
    "msb9001.ogg", "chy9001.ogg", "tkt9001.ogg", "nrm9001.ogg", "ksi9001.ogg", "hmr9001.ogg", "amm9001.ogg",
    "asg9001.ogg", "srs9001.ogg", "krk9001.ogg", "kry9001.ogg", "tdo9001.ogg", "mzk9001.ogg", "hys9001.ogg",
    "kon9001.ogg", "snm9001.ogg", "krs9001.ogg", "mkg9001.ogg", "kgr9001.ogg", "tko9001.ogg", "hir9001.ogg",
    "kae9001.ogg", "kag9001.ogg", "tsm9001.ogg", "aka9001.ogg", "mio9001.ogg", "nag9001.ogg", "shz9001.ogg",
};
const char* const SampleVoiceFallback = "grl9001.ogg";

namespace {

// Slots of the settings page: 19 the opening screen with the base picture
// (the source for erasing), 20 the same with the values (fade-in target,
// later the fade-out target), 21 the base, 23 the opening screen (later the
// last picture shown), 24 the parts, 26 a copy of 19 for the voice page.
constexpr int kCleanSlot = 19;
constexpr int kValuesSlot = 20;
constexpr int kBaseSlot = 21;
constexpr int kFromSlot = 23;
constexpr int kPartsSlot = 24;
constexpr int kVoiceCleanSlot = 26;
// Slots of the voice page: 30 the settings page as it was, 31 the base, 32
// the page as shown, 33 the page without sliders and buttons, 34 the parts,
// 35 the name plates.
constexpr int kVoiceBackSlot = 30;
constexpr int kVoiceBaseSlot = 31;
constexpr int kVoiceShownSlot = 32;
constexpr int kVoiceEraseSlot = 33;
constexpr int kVoicePartsSlot = 34;
constexpr int kPlatesSlot = 35;
// The voice page's pictures, read ahead on the loader thread from the click
// that opens it, so that the frame building the page takes them decoded.
constexpr screen::SlotPicture kVoicePagePictures[] = {
    {kVoiceBaseSlot, "system\\chara_v_base.bmp"},
    {kVoicePartsSlot, "system\\chara_v_parts.bmp"},
    {kPlatesSlot, "system\\voice_p.bmp"},
};
// What the page holds beyond the settings page: four screen copies and its
// pictures. The heap grows by that much off the frame that builds it.
constexpr size_t kVoicePageHeapBytes = size_t{12} << 20;

// The constructor fills this slot and Leave empties it again.
constexpr int kSeChannelSlot = 3;  // script sound channel 2, held by this screen
// Entries count from 1: 1 to 27 are single speakers and 28 stands for the other voices.
constexpr int kVoiceEntries = 28;
constexpr int kPlateWidth = kVoicePlateWidth;
constexpr int kPlateHeight = kVoicePlateHeight;
// Index into characterMet; it decides which sample file entry 28 plays.
constexpr uint8_t kOtherVoiceCharacter = 3;

struct Cell {
    int x, y, w, h;
};
// Right and bottom edges lie outside a Rect32, so the plain differences are the width and height
// the blits need.
constexpr Cell CellOf(const Rect32& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

constexpr Cell kHeading = {0, 0, 180, 50};
constexpr Cell kSubHeading = {180, 0, 186, 16};
// Hover and press share this cell, so the press is told apart by strength alone: hover adds it
// once at 64, the flash twice at up to 255.
constexpr Cell kDefaultsGlow = {180, 16, 124, 32};
constexpr Cell kButtonHover[3] = {kDefaultsGlow, {0, 50, 88, 38}, {0, 88, 88, 38}};
constexpr Cell kButtonPressed[3] = {kDefaultsGlow, {88, 50, 88, 38}, {88, 88, 88, 38}};
constexpr Cell kButtonArea[3] = {CellOf(SettingsButtonAreaTable[0]), CellOf(SettingsButtonAreaTable[1]),
                                 CellOf(SettingsButtonAreaTable[2])};
constexpr Cell kVoiceButtonHover = {180, 50, 142, 32};
constexpr Cell kVoiceButtonPressed = {180, 82, 142, 32};
constexpr Cell kVoiceButtonArea = CellOf(SettingsVoiceButtonArea);
constexpr Cell kSelectionMark = {180, 114, 22, 10};
constexpr Cell kHoverMark = {304, 16, 10, 10};
// The width is 21 steps of 7 pixels, the length DrawBar reaches at the value 100.
constexpr Cell kBar = {0, 126, 147, 11};
constexpr Cell kBarLit = {147, 126, 147, 11};

constexpr Cell kVoiceBar = {0, 58, 147, 11};
constexpr Cell kVoiceBarLit = {0, 69, 147, 11};
constexpr Cell kSampleButton = {0, 112, 90, 20};
constexpr Cell kSampleButtonLit = {0, 38, 90, 20};
// The voice page's header buttons 29 (back, keep), 30 (back, restore), 31 (all to 50).
constexpr Cell kHeaderArea[3] = {CellOf(VoiceHeaderAreaTable[0]), CellOf(VoiceHeaderAreaTable[1]),
                                 CellOf(VoiceHeaderAreaTable[2])};
constexpr Cell kHeaderHover[3] = {{147, 38, 92, 40}, {147, 78, 92, 40}, {0, 80, 122, 32}};
constexpr Cell kHeaderGlow[3] = {{239, 38, 92, 40}, {239, 78, 92, 40}, {0, 80, 122, 32}};

// These are the values of hoverButton on the settings page, and the number minus 1 indexes the
// button cells, areas and rectangles.
constexpr uint8_t kDefaultsButton = 1, kAcceptButton = 2, kCancelButton = 3;
constexpr uint8_t kVoicePageControl = 25;
// On the voice page the three header buttons follow the 28 sample buttons in the same hover byte;
// the number minus 29 indexes the header tables.
constexpr uint8_t kKeepButton = 29, kRestoreButton = 30, kAllTo50Button = 31;

// The option fields: their first box (control number), the byte and how
// many values it has.
struct OptionField {
    // Box n of a field is control firstControl + n and stands for the stored value n.
    uint8_t firstControl;
    size_t offset;
    uint8_t values;
};
// The fields cover controls 6 to 24 without a gap, between the sliders 1 to 5 and the voice-page
// button 25. A new box moves the numbers after it, and controlRects has to follow the same order.
constexpr OptionField kOptions[9] = {
    {6, offsetof(SystemData, skipUnread), 2},      {8, offsetof(SystemData, cursorWarp), 2},
    {10, offsetof(SystemData, rightClickAction), 3}, {13, offsetof(SystemData, skipAnimations), 2},
    {15, offsetof(SystemData, skipEffects), 2},    {17, offsetof(SystemData, fullScreen), 2},
    {19, offsetof(SystemData, muteVoiceGroup1), 2}, {21, offsetof(SystemData, muteVoiceGroup2), 2},
    {23, offsetof(SystemData, stopVoiceOnAdvance), 2},
};
// Slider n edits the byte at index n - 1, so this order has to match the first five control
// rectangles.
constexpr size_t kSliderOffsets[5] = {offsetof(SystemData, seVolume), offsetof(SystemData, bgmVolume),
                                      offsetof(SystemData, textSpeed), offsetof(SystemData, autoSpeed),
                                      offsetof(SystemData, windowTransparency)};
// The voice volumes: 27 speakers, then the others, in the record's order.
constexpr size_t kVoiceVolumesOffset = offsetof(SystemData, voiceVolumes);
// Keeps the other voices' volume directly behind the 27 speakers, which lets entry 28 be reached
// by offset and all 28 volumes be restored with one copy.
static_assert(offsetof(SystemData, otherVoiceVolume) == kVoiceVolumesOffset + 27);
// The backup ends with the windowTransparency byte. A setting placed after it would not come back
// on cancel.
static_assert(offsetof(SystemData, windowTransparency) + 1 == SettingsScreen::kBackupBytes);

// The settings are addressed as bytes so that the tables above can name a field by its offset; the
// fields listed there must therefore stay one byte wide.
uint8_t* Settings() { return reinterpret_cast<uint8_t*>(&gSystemData); }
uint8_t& Byte(size_t offset) { return Settings()[offset]; }

Image* Slot(int slot) { return gImageSlots[slot]; }

// The slot's old image is deleted before the source is read, so the source must not be the image
// in that same slot. A null source leaves a blank image.
Image* CopySlot(int slot, Image* source, platform::Window* hwnd) {
    Image* image = screen::CreateSlot(slot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
    if (source) Blit(image, 0, 0, source, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    return image;
}

void DrawWhole(Image* dst, Image* src) {
    // Does nothing for a null picture; the width and height come from the picture itself.
    if (src) BlitAlpha(dst, 0, 0, src, 0, 0, src->Width(), src->Height());
}

void Restore(Image* from, const Cell& area) { screen::RestoreArea(from, area.x, area.y, area.w, area.h); }
void Restore(Image* from, int x, int y, int w, int h) { screen::RestoreArea(from, x, y, w, h); }

void Add(Image* dst, Image* sheet, const Cell& c, int x, int y, int level) {
    // Without blend operations the glow is left out, while the timing and the actions of the
    // buttons go on.
    if (gBlendOps) gBlendOps->AddAlpha(dst, x, y, sheet, c.x, c.y, c.w, c.h, level);
}

// Values read from Config.dat may be anything: a slider draws at most 100.
int Clamped(uint8_t value) { return value > 100 ? 100 : value; }

// The bar of a slider at its value: the left 7 x (v / 5 + 1) pixels of the cell.
void DrawBar(Image* dst, Image* sheet, const Cell& cell, const Rect32& r, uint8_t value) {
    // The division drops the remainder, so the bar grows in whole steps: 0 gives 7 pixels, 50 and
    // 53 both give 7 x 11 = 77, and 100 gives 147.
    BlitAlpha(dst, r.left, r.top, sheet, cell.x, cell.y, 7 * (Clamped(value) / 5 + 1), cell.h);
}

// The slider value under the pointer: 5 x ((x - left) / 7), 0..100 in steps of 5.
uint8_t SliderValue(const Rect32& r, int x) {
    // With the pointer 75 pixels from the left, 75 / 7 = 10 gives the value 50, whose bar of 77
    // pixels ends just past the pointer. The limits hold the result in range for a pointer off the
    // bar: 154 pixels would give 110 and is held at 100.
    int v = 5 * ((x - r.left) / 7);
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    return static_cast<uint8_t>(v);
}

// A held button keeps its click so a slider follows the pointer; once the
// button is up the drag (or the tap) has ended and the click is taken.
void EndDragUnlessHeld() {
    if (gInputState) gInputState->KeepClickWhileHeld();
}

// Looks at the click without taking it; the branch that acts on it has to clear it. True also
// proves that gInputState exists, which is why those branches use it without a test.
bool Clicked() { return gInputState && gInputState->click; }
int PointerX() { return gInputState ? gInputState->x : 0; }

const OptionField* FieldOf(int control, uint8_t* value) {
    // Control 12 lies in the field starting at 10 with 3 values, so it stands for the value 2 of
    // rightClickAction. Sliders, the voice-page button and 0 belong to no field: the result is
    // null and value is left as it was.
    for (const OptionField& f : kOptions)
        if (control >= f.firstControl && control < f.firstControl + f.values) {
            if (value) *value = static_cast<uint8_t>(control - f.firstControl);
            return &f;
        }
    return nullptr;
}

bool IsSelectedBox(int control) {
    uint8_t value = 0;
    const OptionField* f = FieldOf(control, &value);
    // A stored byte larger than the field's values matches no box, so none counts as selected.
    return f && Byte(f->offset) == value;
}

void PlayButtonSoundStoppingVoice() {
    StopAndDeleteVoice(0);
    screen::PlayInterfaceSound(screen::kSoundButton);
}


// Takes an entry from 1 to 28. Entry 28 lands on otherVoiceVolume because of the layout asserted
// above.
uint8_t& VoiceVolume(int entry) { return Byte(kVoiceVolumesOffset + entry - 1); }

}  // namespace

SettingsScreen::SettingsScreen() : voiceButtonRects{}, voiceSliderRects{} {
    // The tables are copied into members, where HitItem can walk them as plain arrays.
    for (int i = 0; i < 3; ++i) buttonRects[i] = SettingsButtonRectTable[i];
    for (int i = 0; i < 25; ++i) controlRects[i] = SettingsControlRectTable[i];
    // Script sound channel 2 is silenced while the settings are open: its
    // player is replaced by one that is never played.
    StopAndDeleteSe(kSeChannelSlot);
    // A failed allocation is tolerated: the old sound is gone all the same and the screen works
    // without the placeholder.
    if (SePlayer* player = new (std::nothrow) SePlayer()) {
        gSePlayers[kSeChannelSlot] = player;
        player->Open("sys_e002.ogg");
        player->AfterOpen();
    }
    // Has to be taken before any control can change a byte. It is never renewed, so both cancel on
    // the settings page and restore on the voice page go back to the moment this object was made.
    std::memcpy(backup, Settings(), kBackupBytes);
}

SettingsScreen::~SettingsScreen() {}

// Runs one state per call. The settings page goes 0, 1, 2, 3; a press leads through 8 and 9 either
// back to 3, to 4 and 5 for leaving, or to 10. The voice page goes 10, 11, 12; a press there leads
// through 15 and 16 back to 12, or through 13 and 14 to 3. A number without a case does nothing.
bool SettingsScreen::Update(platform::Window* hwnd) {
    switch (state) {
        case 0: return Build(hwnd);
        case 1: return FadeIn();
        case 2: return ShowHeading();
        case 3: return HandleInput(hwnd);
        case 4: return FadeOut();
        case 5: return Leave();
        case 8: return FlashButton();
        case 9: return RunButton(hwnd);
        case 10: return BuildVoicePage(hwnd);
        case 11: return FadeInVoicePage();
        case 12: return HandleVoiceInput();
        case 13: return FadeBackVoicePage();
        case 14: return CloseVoicePage();
        case 15: return FlashVoiceButton();
        case 16: return RunVoiceButton();
        default: return true;
    }
}

// The two pages in their input states have nothing that moves by the clock
// (a slider dragged follows the pointer, which is input).
ScreenWait SettingsScreen::Wait() const {
    // A new state that moves by the clock must not be added here, since it would then stand still
    // until the next input.
    if (state == 3 || state == 12) return ScreenWait::Input(ScreenStillness::UntilInput());
    return ScreenWait::None();
}

// Draws bars and marks without erasing, so the target has to hold the page without values. The
// parts sheet has to be loaded first.
bool SettingsScreen::DrawValues(Image* target) {
    Image* parts = Slot(kPartsSlot);
    for (int i = 0; i < 5; ++i) DrawBar(target, parts, kBar, controlRects[i], Byte(kSliderOffsets[i]));
    for (const OptionField& f : kOptions) {
        const uint8_t value = Byte(f.offset);
        if (value >= f.values) continue;  // a value with no box shows no mark
        // The box number is firstControl + value and the array starts at 0, hence the - 1:
        // rightClickAction 1 is control 11, controlRects[10]. The mark is drawn 2 pixels left of
        // and above the box.
        const Rect32& r = controlRects[f.firstControl + value - 1];
        BlitAlpha(target, r.left - 2, r.top - 2, parts, kSelectionMark.x, kSelectionMark.y, kSelectionMark.w,
                  kSelectionMark.h);
    }
    return true;
}

bool SettingsScreen::Build(platform::Window* hwnd) {
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
    // The order of the copies decides what each slot holds. Slots 19 and 23 are copied from the
    // untouched screen, then the base goes onto 19 and 20, slot 26 is copied from 20, and only
    // then are the values drawn into 20. Drawing the values earlier would put them into the voice
    // page's background too.
    Image* values = screen::CopyBackSurfaceToSlot(kValuesSlot, hwnd);
    Image* base = screen::LoadSlot(kBaseSlot, "system\\config_base.bmp", hwnd);
    CopySlot(kFromSlot, values, hwnd);
    Image* clean = CopySlot(kCleanSlot, values, hwnd);
    screen::LoadSlot(kPartsSlot, "system\\config_p.bmp", hwnd);
    DrawWhole(values, base);
    DrawWhole(clean, base);
    CopySlot(kVoiceCleanSlot, values, hwnd);
    DrawValues(values);
    hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
    stepStartTime = screen::Now();
    state = 1;
    return true;
}

bool SettingsScreen::FadeIn() {
    if (screen::CrossfadeStep(Slot(kFromSlot), Slot(kValuesSlot), stepStartTime, 300).finished) {
        // The clock starts again so that the heading's own 300 ms begin at zero.
        stepStartTime = screen::Now();
        state = 2;
    }
    return true;
}

bool SettingsScreen::ShowHeading() {
    Image* values = Slot(kValuesSlot);
    Image* parts = Slot(kPartsSlot);
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 300);
    if (f.finished) {
        // The whole page is shown first to remove the half-faded headings of the last frame, which
        // would otherwise lie under the final ones.
        screen::ShowWhole(values);
        screen::DrawCell(parts, kHeading.x, kHeading.y, kHeading.w, kHeading.h, 26, 0);
        screen::DrawCell(parts, kSubHeading.x, kSubHeading.y, kSubHeading.w, kSubHeading.h, 246, 34);
        state = 3;
        return true;
    }
    // The headings move 16 pixels while they fade in. After 150 ms a is 8 and the opacity 127: the
    // heading is at y = 8 on its way up to 0, the subheading at x = 238 on its way right to 246.
    const int a = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), 16, 300));
    // This area holds both headings at every point of their way; without it the blended pictures
    // of earlier frames would pile up.
    Restore(values, 0, 0, 518, 100);
    screen::DrawCell(parts, kHeading.x, kHeading.y, kHeading.w, kHeading.h, 26, 16 - a, f.level);
    screen::DrawCell(parts, kSubHeading.x, kSubHeading.y, kSubHeading.w, kSubHeading.h, 230 + a, 34, f.level);
    return true;
}

void SettingsScreen::DrawButtonHover(int button) {
    // HandleInput passes 0 when the pointer has left the buttons, and then nothing is drawn. The
    // cell goes over whatever is there, so this is called once per change of hover and not in each
    // frame.
    if (button < 1 || button > 3) return;
    const Cell& area = kButtonArea[button - 1];
    const Cell& cell = kButtonHover[button - 1];
    if (button == kDefaultsButton) Add(screen::BackSurface(), Slot(kPartsSlot), cell, area.x, area.y, 64);
    else screen::DrawCell(Slot(kPartsSlot), cell.x, cell.y, cell.w, cell.h, area.x, area.y);
}

// A control's highlight on or off: a slider's bar lit or plain, an
// unselected box's hover mark, the voice-page button's hover cell.
void SettingsScreen::DrawControlHover(int control, bool lit) {
    // Accepts 0 for no control, which lets HandleInput pass the old and the new hover without
    // testing them.
    if (control < 1 || control > 25) return;
    Image* clean = Slot(kCleanSlot);
    Image* parts = Slot(kPartsSlot);
    Image* back = screen::BackSurface();
    const Rect32& r = controlRects[control - 1];
    if (control <= 5) {
        // The full bar length is erased first because the new bar may be shorter than the old one.
        // The bar reads the stored byte, so the same call also redraws a slider that is being
        // dragged.
        Restore(clean, r.left, r.top, 147, 11);
        DrawBar(back, parts, lit ? kBarLit : kBar, r, Byte(kSliderOffsets[control - 1]));
    } else if (control == kVoicePageControl) {
        Restore(clean, kVoiceButtonArea);
        if (lit)
            screen::DrawCell(parts, kVoiceButtonHover.x, kVoiceButtonHover.y, kVoiceButtonHover.w,
                             kVoiceButtonHover.h, kVoiceButtonArea.x, kVoiceButtonArea.y);
    } else if (!IsSelectedBox(control)) {
        // The 22 x 12 area covers both the selection mark, which starts 2 pixels above the box,
        // and the hover mark inside it. A selected box is skipped altogether, as erasing here
        // would remove its selection mark.
        Restore(clean, r.left - 2, r.top - 2, 22, 12);
        if (lit) screen::DrawCell(parts, kHoverMark.x, kHoverMark.y, kHoverMark.w, kHoverMark.h, r.left, r.top);
    }
}

bool SettingsScreen::HandleInput(platform::Window* hwnd) {
    // Both hovers are renewed before any click is looked at, so a click acts on what is under the
    // pointer in this frame.
    const bool buttonChanged = screen::UpdateHover(hoverButton, previousHoverButton, buttonRects, 3);
    const bool controlChanged = screen::UpdateHover(hoverControl, previousHoverControl, controlRects, 25);
    if (buttonChanged) {
        // Slot 19 has the buttons in their plain look, so restoring is all that switches a
        // highlight off.
        if (previousHoverButton >= 1 && previousHoverButton <= 3) Restore(Slot(kCleanSlot), kButtonArea[previousHoverButton - 1]);
        DrawButtonHover(hoverButton);
    }
    if (hoverButton != 0 && Clicked()) {
        // The defaults button leaves a playing voice alone; accept and cancel stop it.
        if (hoverButton == kDefaultsButton) screen::PlayInterfaceSound(screen::kSoundChoose);
        else PlayButtonSoundStoppingVoice();
        stepStartTime = screen::Now();
        // From here hoverButton names the pressed button and must not change until RunButton has
        // acted on it.
        state = 8;
        gInputState->click = 0;
        return true;
    }
    // A click over a button has already returned above, so hoverButton is 0 here, and that is how
    // FlashButton and RunButton recognise the voice-page button.
    if (hoverControl == kVoicePageControl && Clicked()) {
        PlayButtonSoundStoppingVoice();
        // Started here because the glow takes 250 ms to rise and 100 ms to fall before
        // BuildVoicePage needs the pictures. When the steps are skipped, that time is shorter.
        screen::PrefetchSlots(kVoicePagePictures);
        platform::PrepareHeapAhead(kVoicePageHeapBytes);
        stepStartTime = screen::Now();
        state = 8;
        gInputState->click = 0;
        return true;
    }
    if (controlChanged) {
        // The old highlight goes first, so that erasing it cannot cut into the new one.
        DrawControlHover(previousHoverControl, false);
        DrawControlHover(hoverControl, true);
    }
    // While the button is held the click stays set, so this branch runs again in each frame with
    // the pointer on the slider.
    if (hoverControl >= 1 && hoverControl <= 5 && Clicked()) {
        const Rect32& r = controlRects[hoverControl - 1];
        const size_t offset = kSliderOffsets[hoverControl - 1];
        Byte(offset) = SliderValue(r, PointerX());
        DrawControlHover(hoverControl, true);
        SceneEngine* e = gSceneEngine;
        // Players that are already sounding take the new volume at once. Slot 0 is left out,
        // because an interface sound reads seVolume when it is made.
        if (offset == offsetof(SystemData, seVolume) && e && e->seLoopActive) {
            for (int slot = 1; slot < kSePlayerSlots; ++slot)
                if (gSePlayers[slot]) gSePlayers[slot]->SetVolume(gSystemData.seVolume);
        } else if (offset == offsetof(SystemData, bgmVolume) && gBgmPlayer && e && e->bgmActive) {
            gBgmPlayer->SetVolume(gSystemData.bgmVolume);
        }
        EndDragUnlessHeld();
    } else if (Clicked()) {
        uint8_t value = 0;
        if (const OptionField* f = hoverControl != 0 ? FieldOf(hoverControl, &value) : nullptr) {
            // The folder part is ignored by PlayInterfaceSound, so this plays the same file as
            // kSoundPage.
            screen::PlayInterfaceSound("se\\sys_f003.ogg");
            Image* clean = Slot(kCleanSlot);
            const uint8_t old = Byte(f->offset);
            // A stored value without a box had no mark drawn, so there is nothing to erase, and
            // the index would miss the field's boxes.
            if (old < f->values) {
                const Rect32& was = controlRects[f->firstControl + old - 1];
                Restore(clean, was.left - 2, was.top - 2, 22, 12);
            }
            // Compared with the old value so that a click on the box already selected does not
            // switch the display.
            if (f->offset == offsetof(SystemData, fullScreen) && old != value && gToggleFullScreen)
                gToggleFullScreen(hwnd);
            Byte(f->offset) = value;
            const Rect32& r = controlRects[hoverControl - 1];
            // Removes the hover mark of the box before the selection mark takes its place.
            Restore(clean, r.left - 2, r.top - 2, 22, 12);
            screen::DrawCell(Slot(kPartsSlot), kSelectionMark.x, kSelectionMark.y, kSelectionMark.w,
                             kSelectionMark.h, r.left - 2, r.top - 2);
            // SkipHeld reads the engine's own copy, so without this line the timed steps would go
            // on following the old setting.
            if (f->offset == offsetof(SystemData, skipEffects) && gSceneEngine)
                gSceneEngine->skipEffects = gSystemData.skipEffects;
        }
        // Cleared even when nothing was hit. A click on an empty place would otherwise wait and
        // act on the next control the pointer reaches.
        gInputState->click = 0;
    }
    if (screen::TakeCancel()) {
        PlayButtonSoundStoppingVoice();
        // Makes the right button or Escape run through the same glow and the same action as a
        // press of the cancel button.
        hoverButton = kCancelButton;
        stepStartTime = screen::Now();
        state = 8;
        if (gInputState) gInputState->click = 0;
    }
    return true;
}

bool SettingsScreen::FlashButton() {
    Image* values = Slot(kValuesSlot);
    Image* parts = Slot(kPartsSlot);
    Image* back = screen::BackSurface();
    if (hoverButton >= 1 && hoverButton <= 3) {
        const screen::StepFrame f = screen::TimedStep(stepStartTime, hoverButton == kDefaultsButton ? 200 : 250);
        const Cell& area = kButtonArea[hoverButton - 1];
        const Cell& cell = kButtonPressed[hoverButton - 1];
        // A step that was skipped ends with a lower level, so the full glow is set by hand for its
        // last frame.
        const int level = f.finished ? 255 : f.level;
        // The glow is added to the picture, so each frame starts from the plain button area;
        // otherwise the brightness would add up from frame to frame.
        Restore(values, area);
        Add(back, parts, cell, area.x, area.y, level);
        // Added a second time so that the press stands out from the hover, which uses the same
        // cell.
        if (hoverButton == kDefaultsButton) Add(back, parts, cell, area.x, area.y, level);
        if (!f.finished) return true;
    } else {
        const screen::StepFrame f = screen::TimedStep(stepStartTime, 250);
        // This glow rises to half strength: 125 of 250 ms give the level 64, and the last frame
        // uses 127.
        const int level = static_cast<int>(screen::Scaled(screen::Elapsed(stepStartTime), 128, 250));
        Restore(values, kVoiceButtonArea);
        Add(back, parts, kVoiceButtonPressed, kVoiceButtonArea.x, kVoiceButtonArea.y, f.finished ? 127 : level);
        if (!f.finished) return true;
    }
    stepStartTime = screen::Now();
    // The clock was just started again, because RunButton times the falling glow from it.
    state = 9;
    return true;
}

bool SettingsScreen::RunButton(platform::Window* hwnd) {
    // Valid only until slot 20 is filled again further down, which deletes this image; the leaving
    // branches must not use the pointer after that.
    Image* values = Slot(kValuesSlot);
    Image* parts = Slot(kPartsSlot);
    Image* back = screen::BackSurface();
    SceneEngine* e = gSceneEngine;
    // True also means that e is not null, which the accept branch relies on.
    const bool fromGame = e && e->openedFromGame;
    if (hoverButton < 1 || hoverButton > 3) {
        // The voice-page button: its glow falls, then the page opens.
        const screen::StepFrame f = screen::TimedStep(stepStartTime, 100);
        Restore(values, kVoiceButtonArea);
        if (!f.finished) {
            Add(back, parts, kVoiceButtonPressed, kVoiceButtonArea.x, kVoiceButtonArea.y, 255 - f.level);
            return true;
        }
        // State 10 builds the page in the next frame, from a back surface on which this button is
        // plain again.
        state = 10;
        return true;
    }
    const screen::StepFrame f = screen::TimedStep(stepStartTime, hoverButton == kDefaultsButton ? 200 : 100);
    const Cell& area = kButtonArea[hoverButton - 1];
    Restore(values, area);
    // Until the glow has fallen the function returns here, so the action below runs once, in the
    // step's last frame.
    if (!f.finished) {
        const Cell& cell = kButtonPressed[hoverButton - 1];
        Add(back, parts, cell, area.x, area.y, 255 - f.level);
        if (hoverButton == kDefaultsButton) Add(back, parts, cell, area.x, area.y, 255 - f.level);
        return true;
    }
    if (hoverButton == kDefaultsButton) {
        SystemData& s = gSystemData;
        // Sets fields that have no control on these pages as well, such as autoMode and the three
        // switches for sound. The display mode is left alone, so the window does not switch. The
        // backup is not touched either: cancel afterwards still brings back the opening values.
        s.textSpeed = 50;
        s.skipUnread = 0;
        s.reserved03 = 0;
        s.cursorWarp = 0;
        s.rightClickAction = 1;
        s.stopVoiceOnAdvance = 1;
        s.windowTransparency = 40;
        s.bgmVolume = 50;
        s.seVolume = 50;
        s.muteVoiceGroup1 = 0;
        s.muteVoiceGroup2 = 0;
        std::memset(s.voiceVolumes, 50, sizeof s.voiceVolumes);
        s.otherVoiceVolume = 50;
        s.autoSpeed = 50;
        s.skipEffects = 0;
        s.reserved26 = 0;
        s.skipAnimations = 0;
        s.bgmOff = s.seOff = s.voiceOff = 0;
        s.autoMode = 0;
        if (e) e->skipEffects = 0;
        // Starts at row 75 because slot 19 lacks the two headings, which end at row 50 and have to
        // stay on screen.
        Restore(Slot(kCleanSlot), 0, 75, 800, 525);
        DrawValues(back);
        // With all hovers at 0 the next HandleInput sees the pointer arrive anew and draws the
        // highlight that was just erased.
        hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
        stepStartTime = screen::Now();
        state = 3;
        return true;
    }
    // Keeps the page as last seen, as the source of the fade out, before slot 20 is given its new
    // purpose as the target.
    CopySlot(kFromSlot, back, hwnd);
    if (hoverButton == kAcceptButton) {
        if (fromGame && e->windowStyle == 1) {
            // Full-screen pages show the window base under the text: the
            // page is made again so the new transparency shows.
            if (Image* clean = gImageSlots[kCleanBackgroundSlot]) {
                Image* target = CopySlot(kValuesSlot, clean, hwnd);
                e->SetScrCharSet(target);
                if (Image* base = gWindowBaseImage) {
                    const int t = Clamped(gSystemData.windowTransparency);
                    // Transparency is turned into opacity: 40 gives 255 - 102 = 153, 0 gives a
                    // solid window and 100 draws none.
                    BlitAlphaFade(target, 0, 0, base, 0, 0, base->Width(), base->Height(), 255 - t * 255 / 100);
                }
                // Drawn after the window base so that the text lies over it.
                if (gTextLayerImage && gTextLayerTemplate)
                    BlitAlpha(target, 0, 0, gTextLayerImage, 0, 0, gTextLayerTemplate->Width(),
                              gTextLayerTemplate->Height());
                e->SetModeStep(3);
                Blit(gImageSlots[0], 0, 0, target, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            }
        } else if (fromGame) {
            // With another window style the picture saved from the game serves as the target.
            CopySlot(kValuesSlot, gScreenSnapshot, hwnd);
        } else {
            // Opened from elsewhere, the page fades to black.
            screen::FillSlot(kValuesSlot, 0x000000, hwnd);
        }
    } else {
        if (fromGame) CopySlot(kValuesSlot, gScreenSnapshot, hwnd);
        else screen::FillSlot(kValuesSlot, 0x000000, hwnd);
        // Everything as it was at the opening, except the display mode.
        const uint8_t fullScreen = gSystemData.fullScreen;
        // Saved around the copy like the display mode, because the copy writes over the whole
        // backed-up range.
        const uint8_t clearFlag = gSystemData.clearFlag;
        // Brings back the voice volumes too, so changes kept with the voice page's own button are
        // undone by a cancel here.
        std::memcpy(Settings(), backup, kBackupBytes);
        gSystemData.fullScreen = fullScreen;
        gSystemData.clearFlag = clearFlag;
        if (e) e->skipEffects = gSystemData.skipEffects;
    }
    hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
    // A cancel still waiting would otherwise be read by the screen that follows.
    if (gInputState) gInputState->cancel = 0;
    stepStartTime = screen::Now();
    state = 4;
    return true;
}

bool SettingsScreen::FadeOut() {
    // The fade changes the whole client area, so all of it is marked for showing in each frame.
    if (gSceneManager) gSceneManager->dirtyRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
    if (screen::CrossfadeStep(Slot(kFromSlot), Slot(kValuesSlot), stepStartTime, 750).finished) state = 5;
    return true;
}

bool SettingsScreen::Leave() {
    // An object that is updated again after leaving starts over with Build.
    state = 0;
    // Dragging a slider changed players while they sounded, but cancel put back only the stored
    // bytes, and the defaults changed only those. Here the players are brought in line with what
    // finally applies.
    for (int slot = 0; slot <= 1; ++slot)
        if (gSePlayers[slot]) gSePlayers[slot]->SetVolume(gSystemData.seVolume);
    if (gBgmPlayer && gSceneEngine && gSceneEngine->bgmActive) gBgmPlayer->SetVolume(gSystemData.bgmVolume);
    // The range takes in the pictures of the voice page as well, slots 30 to 35.
    screen::FreeSlots(20, 47);
    // Removes the silent player, so that the script channel is free again.
    StopAndDeleteSe(kSeChannelSlot);
    screen::LeaveTo(screen::ReturnOrTitle());
    return true;
}

// ---- The voice volume page

bool SettingsScreen::EntryShown(int entry) const {
    // The other voices are listed from the start, even without an engine; single speakers appear
    // once their character is met.
    if (entry == kVoiceEntries) return true;
    if (entry < 1 || entry > kVoicePrefixCount1) return false;
    // Entries follow the order of the speaker list and characterMet the character numbers, so the
    // table translates between them. The result is checked against the array's size before it is
    // read.
    const uint8_t id = VoiceCharacterIdTable[entry - 1];
    return gSceneEngine && id < sizeof gSceneEngine->characterMet && gSceneEngine->characterMet[id] != 0;
}

// An entry's name plate and, with controls, its bar at its volume and its
// sample button, into the target.
void SettingsScreen::DrawVoiceEntry(Image* target, int entry, bool controls) {
    // The areas say where the pictures go. The bar uses voiceSliderRects instead, so
    // BuildVoicePage has to fill that array before the first call.
    const Rect32 plate = VoicePlateArea(entry), button = VoiceSampleButtonArea(entry);
    Image* parts = Slot(kVoicePartsSlot);
    if (entry <= kVoicePrefixCount1 && gSceneEngine) {
        // The met byte chooses the plate's column; one the picture lacks shows no plate.
        Image* plates = Slot(kPlatesSlot);
        // A met byte of 1 picks column 0 and 2 picks column 1, while 0 gives -1 and no plate. The
        // row is the entry minus 1.
        const int column = gSceneEngine->characterMet[VoiceCharacterIdTable[entry - 1]] - 1;
        if (plates && column >= 0 && column < plates->Width() / kPlateWidth)
            BlitAlpha(target, plate.left, plate.top, plates, kPlateWidth * column, kPlateHeight * (entry - 1),
                      kPlateWidth, kPlateHeight);
    }
    // The erase picture needs the plate alone, since whatever is drawn into it can no longer be
    // wiped away on the page.
    if (!controls) return;
    const uint8_t volume = entry == kVoiceEntries ? gSystemData.otherVoiceVolume : VoiceVolume(entry);
    DrawBar(target, parts, kVoiceBar, voiceSliderRects[entry - 1], volume);
    BlitAlpha(target, button.left, button.top, parts, kSampleButton.x, kSampleButton.y, kSampleButton.w,
              kSampleButton.h);
}

bool SettingsScreen::BuildVoicePage(platform::Window* hwnd) {
    // Taken before anything else is drawn: it is the source of the fade in and, on closing, the
    // target of the fade back.
    screen::CopyBackSurfaceToSlot(kVoiceBackSlot, hwnd);
    screen::LoadSlots(kVoicePagePictures, hwnd);
    // Slot 26 holds the settings background without values, so no bars or marks show through the
    // voice page.
    Image* shown = CopySlot(kVoiceShownSlot, Slot(kVoiceCleanSlot), hwnd);
    DrawWhole(shown, Slot(kVoiceBaseSlot));
    // Copied before any entry is drawn, so that it stays free of bars and sample buttons.
    Image* erase = CopySlot(kVoiceEraseSlot, shown, hwnd);
    for (int entry = 1; entry <= kVoiceEntries; ++entry) {
        // Filled for hidden entries too, so having a rectangle does not mean that an entry is
        // shown; the hit test asks EntryShown separately.
        voiceSliderRects[entry - 1] = VoiceSliderRect(entry);
        voiceButtonRects[entry - 1] = VoiceSampleButtonRect(entry);
    }
    // Puts the header rectangles at indexes 28 to 30, directly behind the sample buttons, so that
    // one loop can test all 31.
    for (int h = 0; h < 3; ++h) voiceButtonRects[kKeepButton - 1 + h] = VoiceHeaderRectTable[h];
    // The erase source holds the plates only; bars and buttons go into the shown page.
    for (int entry = 1; entry <= kVoiceEntries; ++entry) {
        if (!EntryShown(entry)) continue;
        DrawVoiceEntry(erase, entry, false);
        DrawVoiceEntry(shown, entry, true);
    }
    hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
    // No sample belongs to this page yet, so moving a slider leaves a voice that may still be
    // playing alone.
    samplePlaying = 0;
    stepStartTime = screen::Now();
    state = 11;
    return true;
}

bool SettingsScreen::FadeInVoicePage() {
    if (screen::CrossfadeStep(Slot(kVoiceBackSlot), Slot(kVoiceShownSlot), stepStartTime, 300).finished) state = 12;
    return true;
}

bool SettingsScreen::HandleVoiceInput() {
    Image* erase = Slot(kVoiceEraseSlot);
    Image* parts = Slot(kVoicePartsSlot);
    Image* back = screen::BackSurface();
    // The hit test is written out here because UpdateHover would also find entries that are
    // hidden.
    previousHoverButton = hoverButton;
    previousHoverControl = hoverControl;
    hoverButton = 0;
    hoverControl = 0;
    if (gInputState) {
        const int x = gInputState->x, y = gInputState->y;
        // Stops at the first hit. The header buttons, 29 to 31, are no entries and are tested
        // without asking EntryShown.
        for (int i = 1; i <= 31 && !hoverButton; ++i)
            if ((i > kVoiceEntries || EntryShown(i)) && screen::PointInRect(voiceButtonRects[i - 1], x, y))
                hoverButton = static_cast<uint8_t>(i);
        for (int i = 1; i <= kVoiceEntries && !hoverControl; ++i)
            if (EntryShown(i) && screen::PointInRect(voiceSliderRects[i - 1], x, y))
                hoverControl = static_cast<uint8_t>(i);
    }
    if (hoverButton != previousHoverButton) {
        if (previousHoverButton >= 1 && previousHoverButton <= kVoiceEntries) {
            const Rect32& r = voiceButtonRects[previousHoverButton - 1];
            // The hit rectangle lies inside the picture, which starts 6 pixels further left and 4
            // higher. The plain button has to be drawn again, because the erase picture has none.
            Restore(erase, r.left - 6, r.top - 4, 90, 20);
            screen::DrawCell(parts, kSampleButton.x, kSampleButton.y, kSampleButton.w, kSampleButton.h, r.left - 6,
                             r.top - 4);
        } else if (previousHoverButton > kVoiceEntries && previousHoverButton <= 31) {
            // The plain header buttons are part of the erase picture, so nothing needs drawing
            // after this.
            Restore(erase, kHeaderArea[previousHoverButton - kKeepButton]);
        }
        if (hoverButton >= 1 && hoverButton <= kVoiceEntries) {
            const Rect32& r = voiceButtonRects[hoverButton - 1];
            screen::DrawCell(parts, kSampleButtonLit.x, kSampleButtonLit.y, kSampleButtonLit.w, kSampleButtonLit.h,
                             r.left - 6, r.top - 4);
        } else if (hoverButton > kVoiceEntries) {
            const int h = hoverButton - kKeepButton;
            const Cell& area = kHeaderArea[h];
            const Cell& cell = kHeaderHover[h];
            Restore(erase, area);
            if (hoverButton == kAllTo50Button) Add(back, parts, cell, area.x, area.y, 98);
            else screen::DrawCell(parts, cell.x, cell.y, cell.w, cell.h, area.x, area.y);
        }
    }
    if (hoverButton > kVoiceEntries && Clicked()) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        gInputState->click = 0;
        stepStartTime = screen::Now();
        state = 15;
        return true;
    }
    if (hoverButton >= 1 && hoverButton <= kVoiceEntries && Clicked()) {
        const int entry = hoverButton;
        // Group 1 covers entries 1 to 15 and group 2 the rest, the other voices included. A click
        // on a muted entry is still taken but plays nothing.
        const bool muted = (gSystemData.muteVoiceGroup1 == 1 && entry <= 15) ||
                           (gSystemData.muteVoiceGroup2 == 1 && entry >= 16);
        if (!muted) {
            // Remembers whose sample is in voice slot 0, so that only this entry's slider changes
            // its loudness while it plays.
            samplePlaying = static_cast<uint8_t>(entry);
            StopAndDeleteVoice(0);
            if (VoicePlayer* player = new (std::nothrow) VoicePlayer()) {
                gVoicePlayers[0] = player;
                const bool otherMet = gSceneEngine && gSceneEngine->characterMet[kOtherVoiceCharacter] != 0;
                // Entries below 28 have their own file; entry 28 uses the last one of the table
                // once character 3 is met, and the fallback before that.
                const char* file = entry < kVoiceEntries || otherMet ? SampleVoiceTable[entry - 1] : SampleVoiceFallback;
                player->Open(file);
                player->AfterOpen();
                // Set before Play so that the sample does not begin at another loudness.
                player->SetVolume(entry == kVoiceEntries ? gSystemData.otherVoiceVolume : VoiceVolume(entry));
                player->Play(false);
            }
        }
        gInputState->click = 0;
    }
    if (hoverControl != 0 && Clicked()) {
        const int entry = hoverControl;
        const Rect32& r = voiceSliderRects[entry - 1];
        uint8_t& volume = entry == kVoiceEntries ? gSystemData.otherVoiceVolume : VoiceVolume(entry);
        volume = SliderValue(r, PointerX());
        // The longer old bar has to go before a shorter one is drawn.
        Restore(erase, r.left, r.top, 147, 11);
        DrawBar(back, parts, kVoiceBarLit, r, volume);
        if (gVoicePlayers[0] && samplePlaying == entry) gVoicePlayers[0]->SetVolume(volume);
        EndDragUnlessHeld();
    }
    // Comes after the click branch, so a slider entered and clicked in the same frame is drawn
    // with its new value.
    if (hoverControl != previousHoverControl) {
        if (previousHoverControl >= 1 && previousHoverControl <= kVoiceEntries) {
            const int entry = previousHoverControl;
            const Rect32& r = voiceSliderRects[entry - 1];
            Restore(erase, r.left, r.top, 147, 11);
            DrawBar(back, parts, kVoiceBar, r, entry == kVoiceEntries ? gSystemData.otherVoiceVolume : VoiceVolume(entry));
        }
        if (hoverControl != 0) {
            const int entry = hoverControl;
            const Rect32& r = voiceSliderRects[entry - 1];
            Restore(erase, r.left, r.top, 147, 11);
            DrawBar(back, parts, kVoiceBarLit, r, entry == kVoiceEntries ? gSystemData.otherVoiceVolume : VoiceVolume(entry));
        }
    }
    if (screen::TakeCancel()) {
        screen::PlayInterfaceSound(screen::kSoundButton);
        if (gInputState) gInputState->click = 0;
        // On this page a cancel acts like button 30: it closes the page and puts the volumes back.
        hoverButton = kRestoreButton;
        stepStartTime = screen::Now();
        state = 15;
    }
    return true;
}

bool SettingsScreen::FlashVoiceButton() {
    // The number minus 29 indexes three-element tables below, so anything outside 29 to 31 is
    // treated as restore.
    if (hoverButton < kKeepButton || hoverButton > kAllTo50Button) hoverButton = kRestoreButton;
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 300);
    const Cell& area = kHeaderArea[hoverButton - kKeepButton];
    const Cell& glow = kHeaderGlow[hoverButton - kKeepButton];
    // Starts each frame from the plain button, as the glow is added on top.
    Restore(Slot(kVoiceEraseSlot), area);
    Add(screen::BackSurface(), Slot(kVoicePartsSlot), glow, area.x, area.y, f.finished ? 255 : f.level);
    if (f.finished) {
        stepStartTime = screen::Now();
        state = 16;
    }
    return true;
}

bool SettingsScreen::RunVoiceButton() {
    if (hoverButton < kKeepButton || hoverButton > kAllTo50Button) hoverButton = kRestoreButton;
    const screen::StepFrame f = screen::TimedStep(stepStartTime, 300);
    const Cell& area = kHeaderArea[hoverButton - kKeepButton];
    Restore(Slot(kVoiceEraseSlot), area);
    if (!f.finished) {
        Add(screen::BackSurface(), Slot(kVoicePartsSlot), kHeaderGlow[hoverButton - kKeepButton], area.x, area.y,
            255 - f.level);
        return true;
    }
    if (hoverButton == kAllTo50Button) {
        // Hidden speakers are set to 50 too, although only shown entries are drawn again.
        std::memset(gSystemData.voiceVolumes, 50, sizeof gSystemData.voiceVolumes);
        gSystemData.otherVoiceVolume = 50;
        // The whole page is put back at once, since every bar may have changed its length.
        screen::ShowWhole(Slot(kVoiceEraseSlot));
        for (int entry = 1; entry <= kVoiceEntries; ++entry)
            if (EntryShown(entry)) DrawVoiceEntry(screen::BackSurface(), entry, true);
        hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
        stepStartTime = screen::Now();
        // The page stays open; the other two buttons go on to close it.
        state = 12;
        return true;
    }
    // Slot 32 still holds the page as it was built. It is replaced by the page as last seen, so
    // that the fade back does not jump to old bars.
    CopySlot(kVoiceShownSlot, screen::BackSurface(), nullptr);
    if (gInputState) gInputState->cancel = 0;
    // Copies 28 bytes, the 27 speakers and the other voices behind them. They come from the
    // constructor's backup, so changes kept on an earlier visit to this page go back as well.
    if (hoverButton == kRestoreButton)
        std::memcpy(Settings() + kVoiceVolumesOffset, backup + kVoiceVolumesOffset, kVoiceEntries);
    // A sample still playing would otherwise be heard on the settings page.
    StopAndDeleteVoice(0);
    stepStartTime = screen::Now();
    state = 13;
    return true;
}

bool SettingsScreen::FadeBackVoicePage() {
    // The fade ends with slot 30 shown whole, the settings page with its headings, bars and marks.
    if (screen::CrossfadeStep(Slot(kVoiceShownSlot), Slot(kVoiceBackSlot), stepStartTime, 500).finished) state = 14;
    return true;
}

bool SettingsScreen::CloseVoicePage() {
    // Safe only after the fade back has finished, because that fade reads slots 30 and 32.
    screen::FreeSlots(30, 34);
    // The page's hover bytes (up to 31) mean nothing on the settings page.
    hoverButton = previousHoverButton = hoverControl = previousHoverControl = 0;
    // Goes straight to input: the picture just shown already has the headings, so states 1 and 2
    // are not needed again.
    state = 3;
    return true;
}
