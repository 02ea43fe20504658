#pragma once
// The text-input dialog: a modal box over the main window with a one-line
// edit field and the OK and CANCEL buttons, typed into with the keyboard and
// the input method. Two procedures serve it and differ only in their buffer
// and limit: SaveCommentDialog edits a comment of up to 28 bytes in
// gSaveCommentText (the save screen's build clears it), TextInputDialogProc a
// text of up to 50 bytes in gTextInputText. Limits count bytes of code page
// 932, so a double-byte character counts two. Nothing in the game opens the
// dialog; a screen that wants a line of text calls
// RunTextInputDialog(hwnd, SaveCommentDialog) and reads the buffer when the
// result is kIdOk.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Rect.h"

namespace platform {
class Window;
struct Message;
}  // namespace platform

inline constexpr int kSaveCommentLimit = 28;
inline constexpr int kTextInputLimit = 50;
extern char gSaveCommentText[256];
extern char gTextInputText[kTextInputLimit + 1];

// The edit field's text and caret. The text never holds more bytes than the
// limit nor a split double-byte character; the caret stands between two
// characters. The composition is the input method's text not yet committed,
// shown at the caret.
class LineEdit {
public:
    void SetLimit(int bytes);
    int Limit() const { return limit_; }
    // Replaces the text (cut to the limit at a character boundary); the caret
    // goes to its end.
    void SetText(const std::string& cp932);
    const std::string& Text() const { return text_; }
    int Caret() const { return caret_; }
    // Inserts the characters at the caret while they fit in the limit; the
    // first one that does not fit and everything after it are dropped, as
    // are control characters. True when anything was inserted.
    bool Insert(const std::string& cp932);
    void Backspace();
    void Delete();
    void Left();
    void Right();
    void Home();
    void End();
    // The caret to the character boundary nearest to a byte index.
    void SetCaret(int byte);

    std::string composition;  // code page 932
    int compositionCaret = 0;  // byte in composition

private:
    int CharStart(int byte) const;  // start of the character that holds the byte
    std::string text_;
    int caret_ = 0;
    int limit_ = 0;
};

// The dialog box: its place on the window, the edit field (control 1002),
// the buttons (1 OK, 2 CANCEL) and the procedure's result.
class TextInputDialog;
using TextInputDialogProcedure = intptr_t (*)(TextInputDialog& dialog, uint32_t message, uintptr_t wParam,
                                              intptr_t lParam);

inline constexpr uint32_t kDialogInit = 0x0110;     // lParam unused
inline constexpr uint32_t kDialogCommand = 0x0111;  // wParam's low word: the control id
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 2;
inline constexpr int kEditFieldId = 1002;

class TextInputDialog {
public:
    TextInputDialog(platform::Window* owner, TextInputDialogProcedure procedure);

    // The dialog's rectangle and its parts, in client coordinates of the
    // main window.
    Rect32 box;
    Rect32 EditRect() const;
    Rect32 ButtonRect(int id) const;
    Rect32 CloseBoxRect() const;

    // What the procedures use.
    platform::Window* Owner() const { return owner_; }
    // Moves the box, keeping its size, centred over the parent rectangle.
    void CentreOver(const Rect32& parent);
    LineEdit edit;
    void OpenInputMethod();
    void CloseInputMethod();
    void EndDialog(intptr_t result);

    // One message of the modal loop: the dialog's own input, or a command for
    // its procedure. True once the dialog has ended.
    bool Handle(const platform::Message& message);
    // Sends the procedure a command, as a button does.
    void Command(int id);
    bool Ended() const { return ended_; }
    intptr_t Result() const { return result_; }
    int pressedButton = 0;  // the button held down by the mouse, 0 none
    // The control with the keyboard focus: the edit field (kEditFieldId),
    // OK or CANCEL, in that tab order; the field has it first. Tab and
    // Shift+Tab move it, Return presses the focused button (OK while the
    // field has the focus), Space presses a focused button, and a click on a
    // control gives it the focus. Typing reaches the field only while it has
    // the focus.
    int focus = kEditFieldId;
    // The focus to the next (1) or the previous (-1) control, round.
    void MoveFocus(int step);

    // Draws the box into the window's contents and shows it.
    void Paint();

private:
    platform::Window* owner_;
    TextInputDialogProcedure procedure_;
    bool ended_ = false;
    intptr_t result_ = 0;
    bool inputMethodOpen_ = false;
    int scrollX_ = 0;  // pixels of the text scrolled out to the left
    int pointerX_ = -1;  // the pointer in client coordinates, from the moves the box saw
    int pointerY_ = -1;
};

// Runs the dialog modally over the owner until the procedure ends it, and
// returns the result it ended with (kDialogOk or kDialogCancel). Closing it
// with its close box, Escape, the window's close button, or input that can
// never come (the headless back-end with nothing more queued) is CANCEL.
intptr_t RunTextInputDialog(platform::Window* owner, TextInputDialogProcedure procedure);

// The two procedures.
intptr_t SaveCommentDialog(TextInputDialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t TextInputDialogProc(TextInputDialog& dialog, uint32_t message, uintptr_t wParam, intptr_t lParam);
