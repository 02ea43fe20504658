/*
 * Passes text input and message waiting on to the current back-end, with one flag for whether
 * input is on; only the main window can turn it on.
 */
#include "platform/TextInput.h"

#include "platform/Backend.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

namespace platform {
namespace {
bool gTextInputActive = false;
}

void StartTextInput(Window* window, const Rect32& area) {
    if (!window || window != MainWindow()) return;
    CurrentBackend().window.StartTextInput(*window, area);
    gTextInputActive = true;
}

void StopTextInput(Window* window) {
    if (!gTextInputActive) return;
    gTextInputActive = false;
    if (window && window == MainWindow()) CurrentBackend().window.StopTextInput(*window);
}

bool IsTextInputActive() { return gTextInputActive; }

// Steps over whole UTF-8 characters, then measures the converted prefix: for a three-byte kana and
// caretChars 1, end is 3 and the result 2. A count past the end stops there.
int CaretBytesInCp932(const std::string& utf8, int caretChars) {
    size_t end = 0;
    for (int n = 0; n < caretChars && end < utf8.size(); ++n) {
        ++end;
        while (end < utf8.size() && (static_cast<uint8_t>(utf8[end]) & 0xC0) == 0x80) ++end;
    }
    return static_cast<int>(Utf8ToCp932(std::string_view(utf8).substr(0, end)).size());
}

bool WaitMessage(uint32_t timeoutMs) { return CurrentBackend().window.WaitEvent(timeoutMs); }

}  // namespace platform
