#pragma once
// Text input with the input method (the Japanese text entry), for the
// text-input dialogs. It is off except while one of them runs. While it is
// on, keys that make characters and the input method's results arrive as
// kMsgTextInput, and the input method's composition, as it is being typed,
// as kMsgTextEditing (an empty text ends it); both texts in code page 932.
//
// Real back-end: SDL text input, with the input method's candidate list
// placed at the edit field. Headless back-end: the texts are injected by
// the caller, and a modal loop that finds no message asks an idle hook for
// more input (the recorder feeds its next events there).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Rect.h"

namespace platform {

class Window;

// area: the edit field in client coordinates.
void StartTextInput(Window* window, const Rect32& area);
void StopTextInput(Window* window);
bool IsTextInputActive();

// Waits up to timeoutMs for a message. False when none can come: the
// headless back-end has nothing queued and its idle hook queued nothing.
bool WaitMessage(uint32_t timeoutMs);

// Headless back-end: queues committed text, or a composition with the caret
// after caretChars of its characters (both UTF-8 here).
void InjectTextInput(const std::string& utf8);
void InjectTextEditing(const std::string& utf8, int caretChars);
// Called when a modal loop waits with nothing queued; returns true when it
// queued more input. Null: nothing more ever comes.
void SetHeadlessIdleHook(std::function<bool()> hook);

}  // namespace platform
