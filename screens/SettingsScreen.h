#pragma once
// The settings screen: the mode object of GameMode::Settings, opened from the
// title and from the game. Five sliders and nineteen option boxes edit the
// settings bytes of SystemData, most of them with effect at once; three
// buttons restore the defaults, accept, or cancel back to the values of the
// opening; a fourth opens the page of voice volumes per character (states 10
// to 16). SceneManager creates it at the start of the first frame of its mode
// and deletes it at the end of the first frame that ends in another mode.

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

class SettingsScreen {
public:
    SettingsScreen();
    ~SettingsScreen();
    SettingsScreen(const SettingsScreen&) = delete;
    SettingsScreen& operator=(const SettingsScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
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
