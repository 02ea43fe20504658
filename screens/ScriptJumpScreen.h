#pragma once
// The developer script list: 508 story scripts on two pages of 254 names;
// a left click on a name starts that script as a replayed scene, a left
// click beside the names turns the page, a right click on a name marks it
// and a middle click unmarks it (each after a question), and a right click
// beside the names goes to the title. The marks are kept in
// SystemData::scriptListMarks. No game mode makes this screen: a developer
// tool attaches it to a mode of its own and calls Update once per frame.

#include <cstdint>

#include "platform/Rect.h"

namespace platform {
class Window;
}

// The names of the listed script members, in ascending order.
inline constexpr int kScriptJumpEntryCount = 508;
extern const char* const ScriptJumpTable[kScriptJumpEntryCount];

class ScriptJumpScreen {
public:
    static constexpr int kCellCount = 254;        // cells of one page
    static constexpr int kMarkedEntryCount = 500;  // entries with a byte in SystemData::scriptListMarks
    static constexpr int32_t kLeaveToTitle = 300;  // hoverEntry after a right click beside the names

    ScriptJumpScreen();
    ~ScriptJumpScreen();
    ScriptJumpScreen(const ScriptJumpScreen&) = delete;
    ScriptJumpScreen& operator=(const ScriptJumpScreen&) = delete;

    // Once per frame; always true.
    bool Update(platform::Window* hwnd);

    bool Build(platform::Window* hwnd);
    bool FadeIn(platform::Window* hwnd);
    bool HandleInput(platform::Window* hwnd);
    bool FadeOut(platform::Window* hwnd);
    bool StartScript(platform::Window* hwnd);
    // The names of the shown page into slot 2, yellow when marked, else white.
    void DrawList();

    // The list entry of a cell (1-based) on the shown page, and its mark;
    // entries past the marks' 500 bytes are never marked.
    static int EntryOfCell(int cell);
    static bool IsMarked(int entry);

    uint8_t state = 0;           // 0 build, 1 fade in, 2 input, 3 fade out, 4 start
    int32_t hoverEntry = 0;      // cell under the pointer, 1..254; 0 none; 300 leave to the title
    int32_t previousHoverEntry = 0;
    uint32_t stepStartTime = 0;
    uint32_t fadeElapsed = 0;    // written by the fade out, read by nothing
    Rect32 entryRects[kCellCount] = {};
};
