#pragma once
// DisplayDevice: switches the main window between the 800x600 window and
// full screen. Full screen is the desktop's own mode with the 800x600 frame
// scaled to fit (aspect kept), so the desktop's display mode never changes.

#include <cstdint>

namespace platform {
class Window;
}

class DisplayDevice {
public:
    DisplayDevice() = default;
    ~DisplayDevice() = default;

    // Switches to the other state; always 1. The caller keeps the full-screen
    // setting in step.
    int ToggleFullScreen(platform::Window* hwnd);

    uint8_t fullScreenActive = 0;
    uint32_t savedStyle = 0;
    uint32_t savedExStyle = 0;
    uint32_t desktopDepth = 0;
};

extern DisplayDevice* gDisplayDevice;

// The window's outer position for the centred 800x600 client area.
void CentredWindowPosition(int& x, int& y);
