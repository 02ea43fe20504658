#pragma once
// SceneEngine: the story state, one instance reached through gSceneEngine,
// created in the window's create message after SceneManager and deleted by
// SceneManager's destructor. The script instructions and most game-mode
// handlers are its members; they keep their step in modeStep.

#include <cstdint>

namespace platform {
class Window;
}

class SceneEngine {
public:
    explicit SceneEngine(platform::Window* hwnd);
    ~SceneEngine();
    SceneEngine(const SceneEngine&) = delete;
    SceneEngine& operator=(const SceneEngine&) = delete;

    // Script loading: reads the named script and resets the interpreter to
    // its start; returns the start of the loaded script (null on failure).
    uint8_t* LoadScript(const char* name);

    // Mode handlers called by SceneManager::Frame.
    bool StepScript();
    bool TypeMessageWindowed(const char* text);
    bool TypeMessageFullScreen(const char* text);
    bool TypeMessageLetterbox(const char* text);
    bool RunTransitionMode(uint8_t type, uint32_t duration);
    bool RunScreenEffect(uint8_t kind, uint32_t duration);
    bool RunChoiceMenu();
    bool RunTimedWait();
    bool RunAutoAdvance();
    bool RunPicturePan();
    bool RunColourFade();
    bool LogMessageOnly(const char* text);
    bool ShowMessageWindow();
    bool WaitForSprites();
    bool RunCrossfadeUnderWindow();
    bool RunHold();
    bool HideMessageWindow();
    bool WaitForClick();
    bool WaitForVoice();
    bool StopVoice();
    bool RunPageWait();
    // Handlers of the presentation sequences and investigation screens.
    void RunEyecatch();
    void RunPictureSequence();
    void RunDayCard();
    void RunActCard();
    void RunAnnouncementCard();
    void RunMapMove();
    void RunSearch();
    void RunInferenceChoice();
    void RunInferenceBoard();

    // Drawing passes of the frame pacing.
    bool OnWindowButtonClick(uint8_t hover, int unused);
    bool ComposeScene();
    bool DrawMessageWindow();
    bool RunWindowButton(uint8_t hover);

    // The screen quake's offset in pixels for a screen row (0-599).
    int16_t QuakeOffset(int line);

    // Mode flags.
    uint8_t skipAll = 0;
    uint8_t skipMode = 0;
    uint8_t autoMode = 0;
    uint8_t skipEffects = 0;
    uint8_t platesVisible = 1;
    uint8_t particleLevel = 1;

    // Quake.
    uint8_t quakeActive = 0;
    uint8_t quakeRepeat = 0;
    uint32_t quakeStartTime = 0;
    int32_t quakePeriod = 0;
    int16_t quakeAmplitude = 0;
    uint8_t quakeMode = 0;
    int32_t quakePhase = 0;

    uint8_t windowDuringTransition = 0;
    int32_t messageId = 0;  // read-flag index of the current message
    uint8_t openedFromGame = 0;
    uint8_t windowStyle = 0;

    // Window-button hover and hiding.
    uint8_t windowButtonHover = 0;
    uint8_t windowButtonPrevHover = 0;
    uint8_t windowHidden = 0;

    uint8_t modeStep = 0;
    uint8_t modeSubStep = 0;
    char* currentMessage = nullptr;  // owned

    // Effect arguments.
    int32_t effectDuration = 0;
    uint8_t effectType = 0;

    platform::Window* hwnd = nullptr;
};

extern SceneEngine* gSceneEngine;
