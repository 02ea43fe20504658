#pragma once
// The settings screen: the mode object of GameMode::Settings, opened from the
// title and from the game. Five sliders and nineteen option boxes edit the
// settings bytes of SystemData, most of them with effect at once; three
// buttons restore the defaults, accept, or cancel back to the values of the
// opening; a fourth opens the page of voice volumes per character (states 10
// to 16). SceneManager creates it at the start of the first frame of its mode
// and deletes it at the end of the first frame that ends in another mode.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "platform/Rect.h"

class Image;
namespace platform {
class Window;
}

// Switches the display between the window and full screen (the display
// device lives with the program's window, above the screens, which sets
// this when the window is created). Null: nothing to switch.
extern int (*gToggleFullScreen)(platform::Window* hwnd);

// The sample voice of each entry of the voice page (a voice of that entry's
// speaker), and the voice entry 28 plays while its character is not met.
extern const char* const SampleVoiceTable[28];
extern const char* const SampleVoiceFallback;

// Hit rectangles of the settings page: the defaults, accept and cancel
// buttons, and controls 1..25 (five sliders, the nineteen option boxes of
// the nine option fields, the voice-page button).
inline constexpr Rect32 SettingsButtonRectTable[3] = {{673, 123, 783, 161}, {690, 414, 766, 439}, {690, 448, 766, 473}};
inline constexpr Rect32 SettingsControlRectTable[25] = {
    {131, 171, 278, 182}, {131, 204, 278, 215}, {131, 295, 278, 306}, {131, 328, 278, 339}, {434, 328, 581, 339},
    {169, 344, 179, 354}, {281, 344, 291, 354}, {153, 405, 163, 415}, {265, 405, 275, 415}, {175, 447, 185, 457},
    {319, 447, 329, 457}, {175, 466, 185, 476}, {527, 175, 537, 185}, {608, 175, 618, 185}, {527, 210, 537, 220},
    {608, 210, 618, 220}, {477, 281, 487, 291}, {612, 281, 622, 291}, {417, 420, 427, 430}, {488, 420, 498, 430},
    {556, 420, 566, 430}, {627, 420, 637, 430}, {556, 438, 566, 448}, {627, 438, 637, 448}, {442, 458, 572, 476}};
// The drawn areas (x, y, width, height) of the three buttons and of the
// voice-page button, where their hover and pressed looks go.
inline constexpr Rect32 SettingsButtonAreaTable[3] = {{666, 116, 790, 148}, {684, 408, 772, 446}, {684, 442, 772, 480}};
inline constexpr Rect32 SettingsVoiceButtonArea = {436, 451, 578, 483};
// The area a box's selection mark covers (and its erase area): 22 x 12 from
// two pixels above and left of the box.
constexpr Rect32 SettingsMarkArea(const Rect32& box) { return {box.left - 2, box.top - 2, box.left + 20, box.top + 10}; }
// Where the heading and the sub-heading rest and slide in, above the controls.
inline constexpr Rect32 SettingsHeadingArea = {26, 0, 206, 50};
inline constexpr Rect32 SettingsSubHeadingArea = {230, 34, 432, 50};

// The voice page's places. Entry 1..28 lies in column (entry - 1) % 2 and
// row (entry - 1) / 2: its slider, its sample button's hit rectangle and
// picture, and its name plate (entries 1..27); the three header buttons'
// hit rectangles (29 back keeping, 30 back restoring, 31 all to 50) and
// drawn areas.
constexpr Rect32 VoiceSliderRect(int entry) {
    const int c = (entry - 1) % 2, r = (entry - 1) / 2;
    return {237 + 398 * c, 81 + 38 * r, 384 + 398 * c, 92 + 38 * r};
}
constexpr Rect32 VoiceSampleButtonRect(int entry) {
    const int c = (entry - 1) % 2, r = (entry - 1) / 2;
    return {302 + 398 * c, 62 + 38 * r, 382 + 398 * c, 74 + 38 * r};
}
constexpr Rect32 VoiceSampleButtonArea(int entry) {
    const int c = (entry - 1) % 2, r = (entry - 1) / 2;
    return {296 + 398 * c, 58 + 38 * r, 386 + 398 * c, 78 + 38 * r};
}
constexpr Rect32 VoicePlateArea(int entry) {
    const int c = (entry - 1) % 2, r = (entry - 1) / 2;
    return {12 + 398 * c, 57 + 38 * r, 392 + 398 * c, 95 + 38 * r};
}
inline constexpr Rect32 VoiceHeaderRectTable[3] = {{476, 17, 552, 42}, {564, 17, 640, 42}, {672, 15, 782, 49}};
inline constexpr Rect32 VoiceHeaderAreaTable[3] = {{468, 10, 560, 50}, {556, 10, 648, 50}, {666, 8, 788, 40}};
inline constexpr int kVoicePlateWidth = 380;
inline constexpr int kVoicePlateHeight = 38;

class SettingsScreen {
public:
    SettingsScreen();
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;
    // The five bars and the nine selection marks of the current values.
    bool DrawValues(Image* target);

    // The settings bytes from SystemData::fullScreen to
    // SystemData::windowTransparency; the clear flag is never restored.
    static constexpr int kBackupBytes = 0x31;

    uint8_t state = 0;
    uint8_t hoverButton = 0;  // 1 defaults, 2 accept, 3 cancel; on the voice page 1..31
    uint8_t previousHoverButton = 0;
    uint8_t hoverControl = 0;  // 1..25; on the voice page the sliders 1..28
    uint8_t previousHoverControl = 0;
    uint32_t stepStartTime = 0;
    uint8_t samplePlaying = 0;  // voice page: the entry whose sample was started last
    Rect32 buttonRects[3];
    Rect32 controlRects[25];
    Rect32 voiceButtonRects[31];
    Rect32 voiceSliderRects[28];
    uint8_t backup[kBackupBytes] = {};

private:
    bool Build(platform::Window* hwnd);
    bool FadeIn();
    bool ShowHeading();
    bool HandleInput(platform::Window* hwnd);
    bool FadeOut();
    bool Leave();
    bool FlashButton();
    bool RunButton(platform::Window* hwnd);
    bool BuildVoicePage(platform::Window* hwnd);
    bool FadeInVoicePage();
    bool HandleVoiceInput();
    bool FadeBackVoicePage();
    bool CloseVoicePage();
    bool FlashVoiceButton();
    bool RunVoiceButton();

    void DrawControlHover(int control, bool lit);
    void DrawButtonHover(int button);
    void DrawVoiceEntry(Image* target, int entry, bool controls);
    bool EntryShown(int entry) const;
};
