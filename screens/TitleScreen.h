#pragma once
// The title screen: the mode object of GameMode::Title. Its build resets the
// game to a new game's state and writes "Config.dat"; then the panel is put
// together from its pieces, the five menu buttons cascade in, and the menu
// runs with one accent picture at a time rising and sinking over the
// background. A choice swells the chosen label, fades to black and starts a
// new game, opens the load, settings or gallery screen, or quits.
//
// Image slots 0 to 10: 0 the screen the title fades from (black for the
// fade-out), 1 the background, 2 the labels, 3 the highlighted buttons, 4
// the plain buttons, 5 the accent pictures, 6 the pieces of the opening
// animation, 7 the panel with its shadow.

#include "frame/ScreenStillness.h"
#include <cstdint>

#include "graphics/DrawnPictures.h"
#include "platform/Rect.h"

namespace platform {
class Window;
}

class TitleScreen {
public:
    TitleScreen();
    ~TitleScreen();
    TitleScreen(const TitleScreen&) = delete;
    TitleScreen& operator=(const TitleScreen&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Whether its frame reads input in its present state, and what it shows
    // until input after such a frame.
    ScreenWait Wait() const;
    // Reads the pictures of the build (the first frame) ahead.
    static void PrefetchPictures();

    static constexpr int kItemCount = 5;
    static constexpr int kAccentCount = 8;
    enum Item : uint8_t { kNewGame = 1, kLoad = 2, kSettings = 3, kGallery = 4, kQuit = 5 };
    // A picture box: x, y, width, height.
    struct Box {
        int32_t x, y, w, h;
    };
    // The menu items' hit rectangles and label boxes, the accent pictures'
    // boxes and their rows in "system\\title_p02.bmp"; the panel's place
    // at rest (its shadow 3 right and 7 down), 289 x 600.
    static constexpr Rect32 kButtonRectTable[kItemCount] = {
        {80, 282, 152, 326}, {104, 338, 176, 382}, {128, 398, 200, 442}, {148, 458, 220, 502}, {168, 516, 240, 560},
    };
    static constexpr Box kLabelBoxTable[kItemCount] = {
        {30, 282, 226, 44}, {55, 338, 226, 44}, {70, 398, 226, 44}, {95, 458, 226, 44}, {118, 516, 226, 44},
    };
    static constexpr Box kAccentBoxTable[kAccentCount] = {
        {250, 360, 420, 65}, {65, 28, 340, 30},   {10, 550, 385, 45}, {550, 70, 250, 75},
        {15, 85, 280, 70},   {305, 160, 489, 120}, {510, 450, 290, 70}, {15, 280, 315, 80},
    };
    static constexpr int32_t kAccentSourceYTable[kAccentCount] = {0, 65, 95, 140, 215, 285, 405, 475};
    static constexpr Box kPanelArea = {460, 0, 292, 607};

    uint8_t endingSum = 0;  // byte sum of the first eight ending flags; 0: the gallery is locked
    uint8_t state = 0;      // 0 build, 1 opening, 2 menu, 6 zoom, 4 fade to black, 5 perform, 3 fade-in variant
    uint8_t introStep = 0;  // step of the opening animation, 0..4
    uint32_t stepStartTime = 0;
    uint16_t level = 0;  // progress; in the zoom the label's opacity
    uint8_t hoverItem = 0;
    uint8_t previousHoverItem = 0;
    int32_t buttonOffset[kItemCount] = {};
    uint8_t buttonStarted[kItemCount] = {};
    uint16_t buttonAlpha[kItemCount] = {};
    uint32_t buttonStartTime[kItemCount] = {};
    Rect32 buttonRects[kItemCount] = {};
    Box labelBoxes[kItemCount] = {};
    int32_t accentSourceY[kAccentCount] = {};
    Box accentBoxes[kAccentCount] = {};
    uint16_t accentAlpha = 0;
    uint8_t accentIndex = 0;
    uint8_t previousAccentIndex = 0;
    int32_t accentAngle = 0;

private:
    bool Build(platform::Window* hwnd);
    void ResetNewGame();
    void RefreshWindowPictures(platform::Window* hwnd);
    void LoadPictures(platform::Window* hwnd);
    bool RunOpening();
    bool RunMenu(platform::Window* hwnd);
    bool RunZoom();
    bool RunFadeToBlack();
    bool RunFadeIn();
    bool Perform(platform::Window* hwnd);

    // Drawing pieces shared by the states; a clip keeps them to one area of
    // their picture (null: all of it).
    void RestoreRightHalf();
    void DrawPanel(class Image* dst, const Rect32* clip = nullptr);
    void DrawAccent(class Image* dst, const Rect32* clip = nullptr);
    void DrawButton(int item, int x, int opacity, const Rect32* clip = nullptr);
    void DrawButtonsAtRest(int except, const Rect32* clip = nullptr);
    void DrawMenu(const Rect32* clip);
    void DrawCascade();
    void StartCascade();
    uint8_t ButtonOpacity(int item, int opacity) const;
    void PickFirstAccent();
    void PickNextAccent();

    // What the menu's last frame drew into the back surface, so that a frame
    // in which only the accent's opacity moved redraws the accent's box
    // alone: the pictures it drew from and into, the hovered item and the
    // accent, and the accent's opacity.
    DrawnPictures menuDrawn_;
    uint16_t menuAccentAlpha_ = 0;
};
