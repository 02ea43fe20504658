#pragma once
// The exit panels over the darkened game: a menu panel with three items
// (back to the title, quit, cancel) and, for the first two, a confirmation
// panel with yes and no. The exit menu runs it as its whole screen; the
// system menu opens the same flow from its exit item. Each screen numbers
// the flow's states its own way and owns the state byte, the step clock and
// the cursor warp; this piece draws and decides one frame of a flow state.
//
// Slots: 30 the backdrop (the back surface as the flow opened), 31 the
// panel sheet, 32 the backdrop darkened to half.

#include <cstdint>

#include "platform/Rect.h"
#include "screens/ScreenConventions.h"

namespace platform {
class Window;
}

namespace screen {

// The screen's state number of each step of the flow.
struct ExitFlowStates {
    uint8_t build;          // pictures into slots 30 to 32
    uint8_t darken;         // 300 ms fade to the darkened backdrop
    uint8_t menuEnters;     // 300 ms slide of the menu panel
    uint8_t menu;           // hover and choice of an item
    uint8_t menuLeaves;     // 500 ms fade of the menu with the chosen item's flash
    uint8_t confirm;        // 300 ms slide of a confirmation, or the fade back (cancel)
    uint8_t answer;         // hover and choice of yes or no
    uint8_t confirmLeaves;  // 500 ms fade of the confirmation with the answer's flash
    uint8_t result;         // what the answer does
    uint8_t warp;           // the screen's cursor warp state
};

// Whether the flow's frame in `state` reads input: its menu and its question.
constexpr bool ExitFlowTakesInput(const ExitFlowStates& s, uint8_t state) {
    return state == s.menu || state == s.answer;
}

// What a frame of the flow ended with, for the screen to act on.
enum class ExitFlowEnd : uint8_t {
    None,         // the flow goes on (the state may have moved)
    Cancelled,    // the cancel item's fade back to the backdrop has ended
    BackToStart,  // yes on item 1: slots 30 to 46 and the script's effect channel 0 are freed
    Quit,         // yes on item 2: the main window is being destroyed; touch nothing more
};

inline constexpr int kExitBackdropSlot = 30;
inline constexpr int kExitSheetSlot = 31;
inline constexpr int kExitDarkSlot = 32;

class ExitDialog {
public:
    ExitDialog();

    // One frame of the flow state `state` (one of the states of `states`
    // other than warp). The step clock, the warp and the state byte are the
    // screen's own.
    ExitFlowEnd Step(platform::Window* hwnd, const ExitFlowStates& states, uint8_t& state, uint32_t& stepStartTime,
                     uint8_t& nextState, CursorWarp& warp, const char* sheetPath);

    uint8_t hoverItem = 0;          // 1 back to the title, 2 quit, 3 cancel; after the choice, the item chosen
    uint8_t previousHoverItem = 0;
    uint8_t hoverAnswer = 0;        // 1 yes, 2 no; after the answer, the answer given
    uint8_t previousHoverAnswer = 0;
    Rect32 itemRects[3];
    Rect32 answerRects[2];
};

}  // namespace screen
