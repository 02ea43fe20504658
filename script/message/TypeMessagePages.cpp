// The message mode's other two looks: the full-screen pages of vertical text
// (window style 1) with the pause at a page mark, and the letterbox's
// centred lines (window style 2). Both run on the layout engine of the
// bottom window and share its skip rule, advance and auto rule.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/message/TypingLayout.h"

#include <string>

namespace {

// The cells of the click-wait mark while a full page waits to be turned.
constexpr const char* kPageWaitCells = "click_wait02.bmp";
// The cells of the full-screen style (the style instruction loads them too).
constexpr const char* kFullScreenWaitCells = "click_wait03.bmp";

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
Image* Scene() { return gImageSlots[kSceneSlot]; }

// Vertical text into the page's text layer.
class PageSink : public MessageSink {
public:
    PageSink(SceneEngine& e, const char* text, int len) : MessageSink(e, text, len, &gTextLayerImage) {}
    int DrawChar(int x, int y, const char* ch) override {
        int advance = DrawMessageGlyphNoClear(gTextLayerImage, x, y, ch, 0xFFFFFF);
        DrawMessageGlyphNoClear(gTextLayerImage, x, y, ch, 0xFFFFFF);
        return advance;
    }
    void DrawIcon(int cell, int x, int y) override {
        AlphaOverCell(gTextLayerImage, x, y, gInlineIconImage, cell * kIconCell, 0, kIconCell, kIconCell);
    }
};

// Horizontal lines straight onto the back surface.
class LetterboxSink : public MessageSink {
public:
    LetterboxSink(SceneEngine& e, const char* text, int len) : MessageSink(e, text, len, &gImageSlots[kBackSurfaceSlot]) {}
    int DrawChar(int x, int y, const char* ch) override { return DrawMessageGlyphOnce(Back(), x, y, ch, 0xFFFFFF); }
    void DrawIcon(int cell, int x, int y) override {
        if (gInlineIconImage && Back()) gInlineIconImage->CopyTo(Back(), x, y, cell * kIconCell, 0, kIconCell, kIconCell);
    }
};

void ReloadClickWaitCells(platform::Window* hwnd, const char* file) {
    delete gClickWaitCellsImage;
    gClickWaitCellsImage = new Image();
    gClickWaitCellsImage->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::System) + file).c_str());
}

}  // namespace

bool SceneEngine::TypeMessageFullScreen(const char* text) {
    if (!gSceneManager || !gInputState) return true;
    if (!text) text = "";
    const int len = sjis::BoundedLength(text, 255);
    const uint32_t now = platform::TimeGetTime();

    OnMessageRightClick();
    // The window pass draws the highlight of the hovered button.
    windowButtonPrevHover = windowButtonHover;
    windowButtonHover = HitTestWindowButton();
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
    case 0:
        if (StartMessage(*this, text, len)) return true;
        modeStep = 1;
        break;
    case 1:
        // The page shows no name plate. The pen x stays: the message goes on
        // in the next column of the page. The plate of a bottom-window
        // speaker from before the page is forgotten with the name, so that
        // it does not come back with the bottom window over someone else's
        // silence.
        delete[] speakerName;
        speakerName = nullptr;
        speakerIndex = 0;
        penY = kColumnStartY;
        textPos = 0;
        textIndex = 0;
        lineBytes = 0;
        inRuby = 0;
        windowButtonHover = 0;
        windowButtonPrevHover = 0;
        if (gSceneManager->backlogCount < kBacklogLimit) gSceneManager->backlogCount += 1;
        pageColumnX = penX;
        if (lineCount < 255) lineCount += 1;
        messageWindowShown = 1;
        modeStep = 2;
        break;
    case 2: {
        PageSink sink(*this, text, len);
        TypingCursor cursor = LoadCursor(*this, len);
        const bool skipping = IsSkippingMessage();
        TypeStop stop;
        if (skipping || (gInputState->click && !buttonPressed) || gSystemData.textSpeed == 100) {
            stop = TypeRestStyled(text, len, cursor, sink, TypingStyle::FullScreenColumns);
        } else {
            stop = TypeOneStyled(text, len, cursor, sink, TypingStyle::FullScreenColumns);
            if (stop == TypeStop::End && cursor.index < len) {
                StoreCursor(*this, cursor);
                PauseAfterCharacter(*this, now);
                return true;
            }
        }
        StoreCursor(*this, cursor);
        switch (stop) {
        case TypeStop::VoicePause: inlineVoiceWait = 0; return true;
        case TypeStop::FrameEnd: return true;
        case TypeStop::PageMark:
            clickIconTime = now;
            clickIconFrame = 0;
            modeStep = 3;
            ReloadClickWaitCells(hwnd, kPageWaitCells);
            gSceneManager->mode = GameMode::PageWait;
            ClearMessageInput(true, false, skipping);
            return true;
        case TypeStop::End: break;
        }
        // The text is complete: the next message starts in a new column.
        penX = static_cast<int16_t>(penX - kColumnStep);
        clickIconFrame = 0;
        clickIconTime = now;
        gSceneManager->dirtyRect = Rect32{0, 0, 800, 600};
        modeStep = 3;
        if (!skipping) {
            textShownTime = now;
            ClearMessageInput(true, false, false);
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
            HideWindowNow(*this, false);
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

bool SceneEngine::RunPageWait() {
    if (!gSceneManager || !gInputState) return true;
    OnMessageRightClick();
    windowButtonPrevHover = windowButtonHover;
    windowButtonHover = HitTestWindowButton();
    if (modeStep != 3 || windowButtonHover != 0) return true;
    if (!gInputState->click && !gInputState->ctrlHeld && !skipMode && !autoMode) return true;
    // The page-wait mark is drawn at (pen x - 6, pen y + 26); the area
    // rebuilt covers it.
    Blit(Back(), penX - 6, penY + 20, Scene(), penX - 6, penY + 20, 29, 28);
    ClearMessageInput(true, false, true);
    modeStep = 2;
    gSceneManager->mode = GameMode::Message;
    ReloadClickWaitCells(hwnd, kFullScreenWaitCells);
    return true;
}

bool SceneEngine::TypeMessageLetterbox(const char* text) {
    if (!gSceneManager || !gInputState) return true;
    if (!text) text = "";
    const int len = sjis::BoundedLength(text, 255);
    const uint32_t now = platform::TimeGetTime();

    switch (modeStep) {
    case 0:
        // The letterbox has no name plate: as on a page, the speaker of an
        // earlier bottom-window message is forgotten.
        delete[] speakerName;
        speakerName = nullptr;
        speakerIndex = 0;
        messageWindowShown = 1;
        modeStep = 1;
        break;
    case 1:
        if (Back()) Back()->FillRect(0, 490, 800, 110, 0);
        StoreCursor(*this, LetterboxCursor(text, len));
        modeStep = 2;
        break;
    case 2: {
        // The whole text in one frame, at any text speed.
        LetterboxSink sink(*this, text, len);
        TypingCursor cursor = LoadCursor(*this, len);
        TypeStop stop = TypeRestStyled(text, len, cursor, sink, TypingStyle::Letterbox);
        StoreCursor(*this, cursor);
        if (stop == TypeStop::VoicePause) {
            inlineVoiceWait = 0;
            return true;
        }
        ClearMessageInput(true, false, false);
        modeStep = 3;
        clickIconFrame = 0;
        clickIconTime = now;
        textShownTime = now;
        gSceneManager->dirtyRect = Rect32{0, 0, 800, 600};
        break;
    }
    case 3: {
        KeyState* keys = gKeyState;
        if (windowHidden) {
            ShowHiddenWindowOnKey(*this);
            return true;
        }
        if (keys && keys->space) {
            HideWindowNow(*this, false);
            windowButtonHover = 0;
            windowButtonPrevHover = 0;
            return true;
        }
        if (keys && keys->left) {
            OpenBacklogFromMessage(&keys->left);
            return true;
        }
        AdvanceWaitingMessage(*this, now, true);
        break;
    }
    default:
        break;
    }
    return true;
}
