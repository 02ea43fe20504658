#include "app/DisplayDevice.h"

#include "platform/Window.h"

DisplayDevice* gDisplayDevice = nullptr;

void CentredWindowPosition(int& x, int& y) {
    int width = 0, height = 0, screenWidth = 0, screenHeight = 0;
    platform::AdjustWindowSize(platform::kClientWidth, platform::kClientHeight, width, height);
    platform::GetScreenSize(screenWidth, screenHeight);
    // Integer division truncates toward zero, also for a screen smaller than
    // the window (the position is then negative).
    x = (screenWidth - width) / 2;
    y = (screenHeight - height) / 2;
}

int DisplayDevice::ToggleFullScreen(platform::Window* hwnd) {
    if (!fullScreenActive) {
        desktopDepth = 32;
        platform::SetFullScreen(hwnd, true);
        fullScreenActive = 1;
    } else {
        platform::SetFullScreen(hwnd, false);
        int x = 0, y = 0;
        CentredWindowPosition(x, y);
        platform::SetWindowPosition(hwnd, x, y);
        fullScreenActive = 0;
    }
    return 1;
}
