// The bottom-window typer: the handler of the message mode in every window
// style but the full-screen pages and the letterbox.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/message/SpeakerNameTable.h"
#include "script/message/TypingLayout.h"
#include "sound/SoundPlayers.h"

#include <algorithm>

namespace {

// Draws into the text layer and runs the inline commands through the engine.
class LayerSink : public MessageSink {
public:
    LayerSink(SceneEngine& e, const char* text, int len) : MessageSink(e, text, len, &gTextLayerImage) {}
    int DrawChar(int x, int y, const char* ch) override {
        return DrawMessageGlyph(gTextLayerImage, x, y, ch, 0xFFFFFF);
    }
    void DrawIcon(int cell, int x, int y) override {
        AlphaOverCell(gTextLayerImage, x, y, gInlineIconImage, cell * kIconCell, 0, kIconCell, kIconCell);
    }
};

}  // namespace

bool SceneEngine::TypeMessageWindowed(const char* text) {
    if (!gSceneManager || !gInputState) return true;
    if (!text) text = "";
    const int len = sjis::BoundedLength(text, 255);
    const uint32_t now = platform::TimeGetTime();

    OnMessageRightClick();
    windowButtonPrevHover = windowButtonHover;
    windowButtonHover = HitTestWindowButton();
    if (windowButtonHover != windowButtonPrevHover) {
        DrawWindowButtonHover(windowButtonHover, windowButtonPrevHover);
        return true;
    }
    // While a button that opens a screen plays its press, the message takes
    // no input: a click made now is dropped (a double click on the button
    // opens the screen alone); a press still held is held back and clicks at
    // its release, on the screen by then.
    if (buttonIndex >= 3 && buttonPhase != 0) {
        gInputState->HoldBackPress();
        ClearMessageInput(true, true, true);
        return true;
    }

    switch (modeStep) {
    case 0: {
        if (StartMessage(*this, text, len)) return true;
        if (gTextLayerTemplate && gTextLayerImage)
            gTextLayerTemplate->CopyTo(gTextLayerImage, 0, 0, 0, 0, gTextLayerTemplate->Width(),
                                       gTextLayerTemplate->Height());
        speakerIndex = FindSpeakerIndex(speakerName);
        messageWindowShown = 1;
        modeStep = 1;
        break;
    }
    case 1:
        textPos = 0;
        textIndex = 0;
        lineBytes = 0;
        lineCount = 0;
        penX = kPenStartX;
        penY = kPenStartY;
        inRuby = 0;
        if (gSceneManager->backlogCount < kBacklogLimit) gSceneManager->backlogCount += 1;
        modeStep = 2;
        break;
    case 2: {
        LayerSink sink(*this, text, len);
        TypingCursor cursor = LoadCursor(*this, len);
        bool skipping = IsSkippingMessage();
        if (skipping || (gInputState->click && !buttonPressed) || gSystemData.textSpeed == 100) {
            bool finished = TypeRest(text, len, cursor, sink, true);
            StoreCursor(*this, cursor);
            if (!finished) {
                inlineVoiceWait = 0;
                return true;
            }
            if (!skipping) textShownTime = now;
            ClearMessageInput(true, false, false);
            modeStep = 3;
            RestartClickWaitIcon();
            break;
        }
        bool typed = TypeOne(text, len, cursor, sink);
        StoreCursor(*this, cursor);
        if (!typed) {
            inlineVoiceWait = 0;
            return true;
        }
        if (cursor.index < len) {
            PauseAfterCharacter(*this, now);
        } else {
            modeStep = 3;
            textShownTime = now;
            RestartClickWaitIcon();
        }
        break;
    }
    case 4: ResumeTypingWhenDue(*this, now); break;
    case 3: {
        KeyState* keys = gKeyState;
        if (windowHidden) {
            ShowHiddenWindowOnKey(*this);
            return true;
        }
        if (keys && keys->space) {
            HideWindowNow(*this, true);
            windowButtonHover = 0;
            windowButtonPrevHover = 0;
            return true;
        }
        if (keys && keys->pageUp) {
            OpenBacklogFromMessage(&keys->pageUp);
            return true;
        }
        AdvanceWaitingMessage(*this, now, false);
        break;
    }
    default:
        break;
    }
    return true;
}
