#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/message/TypingLayout.h"
// Steps shared by the message handlers.

class SceneEngine;
class Image;
namespace platform {
class Window;
}

// Replaces the speaker name with the bytes of a speaker line after its mark.
void SetSpeakerFromLine(SceneEngine& e, const char* text);

// Redraws the window area (x, y, w, h) of the back surface without
// highlights: the scene, the window base at the window opacity and the empty
// text layer.
void RedrawWindowArea(int x, int y, int w, int h);

// Hides the message window: the screen as it is goes into gScreenSnapshot
// and the scene without the window onto the back surface (the full-screen
// style puts its layer copy there and repaints); the space key is cleared.
// With redrawHideButton the hide button's highlight is taken off first.
void HideWindowNow(SceneEngine& e, bool redrawHideButton);
// The waiting step while the window is hidden: a cancel, a click or the
// space key (all three cleared) shows it again, the kept screen going back
// onto the back surface (in the full-screen style onto the scene too, and
// the window repaints).
void ShowHiddenWindowOnKey(SceneEngine& e);

// In a scene replayed from the gallery: asks whether to end the replay, and
// on OK stops the voice and the sounds and goes back to the replay gallery.
// True when the replay ends.
bool AskToEndReplay(SceneEngine& e);

// Replaces gScreenSnapshot with a new black screen picture.
Image* NewScreenSnapshot();

// The pictures and the font of a window style, as the window style
// instruction loads them (styles 0 and 10 also get a fresh text layer).
void LoadWindowStylePictures(platform::Window* hwnd, int style);
// Appends the paths LoadWindowStylePictures reads for the style, in its order.
void WindowStylePicturePaths(int style, std::vector<std::string>& paths);
// gTextLayerImage made anew at the window base's size, a copy of the
// bottom window's text layer template.
void ResetBottomTextLayer(platform::Window* hwnd);

// The bottom window as the window pass composes it at a click wait, in two
// parts around the icon slots: the window picture, its frame, the text
// layer and the notebook button; then the area and day plates, the name
// plate and the button bar.
// Whether DrawWindowButtonHover(newHover, oldHover) draws anything now.
bool WindowButtonHoverDraws(const SceneEngine& e, uint8_t newHover, uint8_t oldHover);

void DrawBottomWindowUnderIcons(const SceneEngine& e, Image* target);
void DrawBottomWindowOverIcons(const SceneEngine& e, Image* target);

// A cancel or a click stops the skip mode or, when that is off, the auto
// mode: both inputs and the button press are cleared and redraw(e, skip)
// rebuilds the area of the mode that stopped.
void StopSkipOrAutoOnInput(SceneEngine& e, void (*redraw)(SceneEngine& e, bool skip));

// The typing position of the current message kept in the engine's fields,
// as the layout engine's cursor (the index bounded by the text's length) and
// back.
TypingCursor LoadCursor(const SceneEngine& e, int len);
void StoreCursor(SceneEngine& e, const TypingCursor& c);

// Clears the click, the cancel and Ctrl as asked.
void ClearMessageInput(bool click, bool cancel, bool ctrl);
// The common end of a message: step 0, the speaker freed, the read flag set,
// back to the script.
void EndMessage(SceneEngine& e);
// The first step of a message in the bottom window and on the full-screen
// pages: the skip mode stops at a message not read yet (unless the settings
// skip unread text too), and a speaker line becomes the speaker name and
// hands back to the script. True when it was a speaker line.
bool StartMessage(SceneEngine& e, const char* text, int len);
// After a character typed at a text speed of 0 to 99: typing pauses from
// now (step 4).
void PauseAfterCharacter(SceneEngine& e, uint32_t now);
// The pause between characters (step 4): typing goes on (step 2) once more
// than 100 - text speed ms have passed, or at once on a click or Ctrl.
void ResumeTypingWhenDue(SceneEngine& e, uint32_t now);
// The auto mode's advance in the waiting step: when voice player 0 exists,
// once it has stopped (it is then stopped and deleted); without a voice,
// once more than 3000 - 30 x autoSpeed ms have passed since the text was
// complete.
bool AutoAdvanceDue(SceneEngine& e, uint32_t now);
// The waiting step's advance, shared by every message style: a click (not on
// a window button) or skipping ends the message, stopping effect player 1 and
// the voice (always with stopVoice, else as the settings say); the auto mode
// ends it once AutoAdvanceDue says so. Returns whether the message ended.
bool AdvanceWaitingMessage(SceneEngine& e, uint32_t now, bool stopVoice);
// The waiting step's way into the backlog, on the key the style reads (*key):
// the voice and effect player 1 are stopped and deleted, the back surface is
// kept for the backlog to return to, the backlog comes back to the message
// mode, and the key is cleared.
void OpenBacklogFromMessage(uint8_t* key);

// The typing sink the message styles share: inline commands run through the
// engine, and ruby is drawn into *target (read at each drawing, so a slot that
// is replaced meanwhile is still the one drawn into). Each style draws its own
// characters and icons.
class MessageSink : public TypingSink {
public:
    MessageSink(SceneEngine& e, const char* text, int len, Image** target)
        : e_(e), text_(text), len_(len), target_(target) {}
    int RunCommand(int index, bool* paused) override;
    int DrawRuby(const TypingCursor& c, int index) override;

protected:
    SceneEngine& e_;
    const char* text_;
    int len_;
    Image** target_;
};
