#pragma once
// The logo intro: the mode object of GameMode::TitleIntro, the first mode of
// the program. Three logos, each crossfaded in from the one before and held,
// then a fade to white and from white to the title background, and the
// hand-over to the title. Only the skip key (Ctrl) and the skip-effects
// setting shorten it; a click does not. SceneManager creates the object at
// the start of the first frame of its mode and deletes it at the end of the
// frame that switched to the title.
//
// Image slots 0 to 6: 0 the screen before the intro (a copy of the back
// surface), 1 to 3 the logos, 4 only for the unused states, 5 white, 6 the
// title background.

#include <cstdint>

namespace platform {
class Window;
}

class TitleIntroScene {
public:
    TitleIntroScene();
    ~TitleIntroScene();
    TitleIntroScene(const TitleIntroScene&) = delete;
    TitleIntroScene& operator=(const TitleIntroScene&) = delete;

    // Once per frame while the mode is current; always true.
    bool Update(platform::Window* hwnd);
    // Reads the pictures of the build (the first frame) ahead.
    static void PrefetchPictures();

    uint8_t state = 0;          // 0 build, 1 logos, 3 white to title, 4 one frame, 6 hand-over
    uint8_t logoStep = 0;       // the step of the logo sequence in state 1
    uint32_t stepStartTime = 0;

    // Each logo step (crossfade or hold) lasts this long.
    static constexpr uint32_t kLogoStepMs = 2500;
    static constexpr uint32_t kWhiteToTitleMs = 800;

private:
    bool Build(platform::Window* hwnd);
    bool RunLogos();
    bool RunWhiteToTitle();
    bool RunOneFrame();
    bool HandOver();
    // States that the sequence never enters: a logo fading off another, a
    // picture fading in at the centre, a wait, and the centre fading out.
    bool RunOverlayFadeOut();
    bool RunCentreFadeIn();
    bool RunWait();
    bool RunCentreFadeOut();
};
