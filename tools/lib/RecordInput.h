#pragma once
// The input file of `sorvane-tool record`: one event per line, "FRAME EVENT".
// Events:
//   key down|up NAME        a key (Return Escape Space PageUp PageDown Left Up
//                           Right Down F1 F2 F4 Ctrl Pad0..Pad9 Backspace
//                           Delete Home End Tab)
//   altkey down|up NAME     the same key with Alt held (Alt+Enter, Alt+F4)
//   move X Y                the mouse to the client point
//   button down|up left|right|middle
//   wheel N                 N steps, positive away from the user
//   close                   the window's close button
//   answer ok|cancel        how the following message boxes are answered
//   gameover                the game-over sequence runs in place of the
//                           script from this frame until it hands back
//   devscene NAME           the developer test scene NAME (bench, rain, ...,
//                           see DevSceneRun.h) runs from this frame on;
//                           Space moves on to the next scene
//   scriptlist              the developer script list opens from this frame
//   dialog comment|text     the save-comment or the text-input dialog opens
//                           (after this frame's other events); while it is
//                           open it takes the events of the following frames,
//                           and those frames run no game frame (each is still
//                           traced, hashed and dumped, the box over the
//                           game). Its result and text are printed to
//                           standard error.
//   text TEXT               text typed or committed by the input method (the
//                           rest of the line, UTF-8)
//   compose CARET TEXT      the input method's composition, the caret after
//                           CARET of its characters (an empty TEXT ends it)
// Blank lines and lines starting with '#' are ignored.

#include <string>
#include <vector>

namespace tooling {

struct RecordEvent {
    enum Kind { Key, Move, Button, Wheel, Close, Answer, GameOver, DevScene, ScriptList, Dialog, Text, Compose } kind =
        Key;
    long frame = 0;
    int key = 0;  // platform key, or the button for Button
    bool down = false;
    bool alt = false;
    int x = 0;
    int y = 0;
    int steps = 0;
    bool answerOk = true;
    int scene = -1;  // DevScene: the scene's index
    bool dialogComment = false;  // Dialog: the save comment, else the text input
    std::string text = {};       // Text, Compose: UTF-8
};

// False with a message naming the line on the first bad line.
bool ParseRecordInput(const std::string& text, std::vector<RecordEvent>& events, std::string& error);

}  // namespace tooling
