#pragma once
// Message boxes. Texts are code page 932, as the game writes them.
//
// Real back-end: a modal box drawn by the runtime inside the main window with
// the game's glyph source (MessageBoxDialog.h); SDL's own box, with the text
// also on standard error, only while no window exists. Headless back-end:
// the box is recorded and answered by the rule the test set (OK by default).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum MessageBoxFlags : uint32_t {
    kMbOk = 0x0,
    kMbOkCancel = 0x1,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};

enum MessageBoxResult : int {
    kIdOk = 1,
    kIdCancel = 2,
};

int ShowMessageBox(const std::string& textCp932, const std::string& captionCp932, uint32_t flags);

struct RecordedMessageBox {
    std::string text;     // code page 932, as given
    std::string caption;  // code page 932, as given
    uint32_t flags;
};

// Headless back-end: the boxes shown so far, and the rule that answers them.
std::vector<RecordedMessageBox> RecordedMessageBoxes();
void ClearRecordedMessageBoxes();
void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> rule);

// Real back-end: the window SDL's own box is shown over (an SDL_Window*), set
// by the window layer.
void SetMessageBoxParent(void* sdlWindow);

}  // namespace platform
