#pragma once
// The main window: its title, its procedure (which builds and tears down
// every long-lived object) and the paint composition of the screen quake.

#include "app/LifecycleSteps.h"

#include <cstdint>
#include <functional>

#include "platform/Rect.h"

namespace platform {
class Window;
}

inline constexpr const char* kWindowTitle = "Sorvane Ver.1.01";
inline constexpr const char* kWindowClassName = "SorvaneWindow";
inline constexpr const char* kSaveFolderName = "save";

extern void* gAppInstance;
extern uint32_t gWheelMessage;  // always 0 here: only the standard wheel message exists

intptr_t MainWindowProc(platform::Window* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

// The quake fields the paint reads, and the offset of a screen row.
struct QuakeView {
    bool active = false;
    uint8_t mode = 0;
    const int32_t* phase = nullptr;  // read after the offset of line 0
    std::function<int16_t(int line)> offset;
};

// Copies the back surface into the window over the update rectangle, shifted
// as the quake mode says. Must run between BeginPaint and EndPaint; pixels
// that no copy reaches keep the window's previous contents.
void ComposePaint(platform::Window* hwnd, const Rect32& update, const BackSurfaceView& back,
                  const QuakeView& quake);
