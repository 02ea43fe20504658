// The window style instructions: the picture set and font of each look of
// the message window, the full-screen window over the next picture, the page
// clear, the hide and the plates.

#include <string>
#include <vector>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageRules.h"
#include "script/SceneEngine.h"

namespace {

// Runs the script instructions that set up, refresh, redraw and hide the message window. A style
// number picks one of three picture sets; SetWindowStyle stores it and has LoadWindowStylePictures
// fill the global window images and choose the font. RefreshWindow and RedrawWindow then compose
// those images into the next picture or the scene, so a style must have been loaded for them to
// show anything. Showing and hiding over time is left to the mode set in gSceneManager.
struct StylePictures {
    const char* base;
    const char* textTemplate;  // null: an empty picture object
    const char* parts;
    const char* clickWait;
    int fontHeight;
    int vertical;
};

constexpr StylePictures kFullScreenSet = {"window2.bmp", "window2_w.bmp", "window2_p.bmp", "click_wait03.bmp", 22, 1};
constexpr StylePictures kLetterboxSet = {"window3.bmp", nullptr, "window_p3.bmp", "click_wait03.bmp", 22, 0};
constexpr StylePictures kBottomSet = {"window.bmp", "window_w.bmp", "window_p.bmp", "click_wait01.bmp", 24, 0};

// Any style other than 1 and 2, such as 0 or 10, gets the bottom set, so every operand byte yields
// a valid set.
const StylePictures& PicturesOf(int style) {
    if (style == 1) return kFullScreenSet;
    if (style == 2) return kLetterboxSet;
    return kBottomSet;
}

// The pointer comes by reference so that the global itself is renewed. Deleting null is harmless,
// which covers the first load, but a copy of the old pointer kept elsewhere dangles afterwards.
void ReplaceEmpty(Image*& image) {
    delete image;
    image = new Image();
}

std::string SystemPicturePath(const char* file) { return ResourceFolders::GetPath(ResourceKind::System) + file; }

void LoadSystemPicture(platform::Window* hwnd, Image* image, const char* file) {
    // A null name, as in the letterbox set's text template, leaves the image as the empty object
    // it was.
    if (file) image->LoadFile(hwnd, SystemPicturePath(file).c_str());
}

int Opacity() { return WindowOpacity(gSystemData.windowTransparency); }

void ResetTextLayer() {
    if (gTextLayerTemplate && gTextLayerImage)
        gTextLayerTemplate->CopyTo(gTextLayerImage, 0, 0, 0, 0, gTextLayerTemplate->Width(),
                                   gTextLayerTemplate->Height());
}

}  // namespace

void LoadWindowStylePictures(platform::Window* hwnd, int style) {
    // Renewing all five images first keeps a picture of the previous style from surviving where
    // the new set has no file.
    ReplaceEmpty(gWindowBaseImage);
    ReplaceEmpty(gTextLayerTemplate);
    ReplaceEmpty(gTextLayerImage);
    ReplaceEmpty(gWindowPartsImage);
    ReplaceEmpty(gClickWaitCellsImage);
    const StylePictures& set = PicturesOf(style);
    LoadSystemPicture(hwnd, gWindowBaseImage, set.base);
    LoadSystemPicture(hwnd, gTextLayerTemplate, set.textTemplate);
    LoadSystemPicture(hwnd, gWindowPartsImage, set.parts);
    LoadSystemPicture(hwnd, gClickWaitCellsImage, set.clickWait);

    const int tw = gTextLayerTemplate->Width();
    const int th = gTextLayerTemplate->Height();
    if (style == 1) {
        // The layer takes the base picture's size, while clearing and blending cover only the
        // template's area.
        gTextLayerImage->Create(hwnd, gWindowBaseImage->Width(), gWindowBaseImage->Height(), 32);
        gTextLayerImage->FillRect(0, 0, tw, th, 0);
        AlphaOverCell(gTextLayerImage, 0, 0, gTextLayerTemplate, 0, 0, tw, th);
    }
    SetMessageFont(set.fontHeight, set.vertical);
    // Styles 0 and 10 build their text layer here; style 2 keeps the empty one from above.
    if (style == 0 || style == 10) ResetBottomTextLayer(hwnd);
}

void WindowStylePicturePaths(int style, std::vector<std::string>& paths) {
    const StylePictures& set = PicturesOf(style);
    // Style 2 adds three paths and the others four; paths already in the vector stay.
    for (const char* file : {set.base, set.textTemplate, set.parts, set.clickWait})
        if (file) paths.push_back(SystemPicturePath(file));
}

void ResetBottomTextLayer(platform::Window* hwnd) {
    delete gTextLayerImage;
    gTextLayerImage = new Image();
    if (gWindowBaseImage) gTextLayerImage->Create(hwnd, gWindowBaseImage->Width(), gWindowBaseImage->Height(), 32);
    ResetTextLayer();
}

uint8_t* SceneEngine::SetWindowStyle(uint8_t* ip) {
    const int style = ScriptInstruction{ip}.U8(2);
    windowStyle = static_cast<uint8_t>(style);
    if (style == 1) {
        // The screen as shown, before the full-screen pictures arrive.
        ReplaceWithScreenCopy(kLayerCopySlot, gImageSlots[kBackSurfaceSlot]);
    }
    LoadWindowStylePictures(hwnd, style);
    if (style == 1) {
        penX = 680;
        lineCount = 0;
    }
    if (gSceneManager) {
        // Only the full-screen style goes through the showing mode, with the whole client area
        // marked for redraw; the others carry on with the script at once.
        if (style == 1) {
            gSceneManager->dirtyRect = kClientRect;
            gSceneManager->mode = GameMode::ShowMessageWindow;
        } else {
            gSceneManager->mode = GameMode::RunScript;
        }
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::RefreshWindow(uint8_t* ip) {
    // Both copies must be taken before the window is blended in below, so that they hold the bare
    // picture. RedrawWindow rebuilds the scene from gWindowCopyImage.
    ReplaceWithScreenCopy(kLayerCopySlot, gImageSlots[kNextPictureSlot]);
    RemakeScreenCopy(gWindowCopyImage, gImageSlots[kNextPictureSlot]);
    // The full-screen pictures cover the screen from its top; the bottom
    // window's pictures belong where the window pass draws them.
    const int y = windowStyle == 1 ? 0 : 480;
    if (gWindowBaseImage && Opacity() > 0)
        BlitAlphaFade(gImageSlots[kNextPictureSlot], 0, y, gWindowBaseImage, 0, 0, gWindowBaseImage->Width(),
                      gWindowBaseImage->Height(), Opacity());
    // The text layer goes into the scene as well, whereas the base picture goes only into the next
    // picture.
    if (gTextLayerImage) {
        const int w = gTextLayerImage->Width(), h = gTextLayerImage->Height();
        BlitAlpha(gImageSlots[kNextPictureSlot], 0, y, gTextLayerImage, 0, 0, w, h);
        BlitAlpha(gImageSlots[kSceneSlot], 0, y, gTextLayerImage, 0, 0, w, h);
    }
    windowRedrawPending = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::RedrawWindow(uint8_t* ip) {
    // Other styles skip the scene rebuild and only get their text layer reset.
    if (windowStyle == 1) {
        penX = 680;
        lineCount = 0;
        // Before any full-screen copy exists the scene stays as it is.
        if (gWindowCopyImage) CopyScreen(gImageSlots[kSceneSlot], gWindowCopyImage);
        if (gWindowBaseImage && Opacity() > 0)
            BlitAlphaFade(gImageSlots[kSceneSlot], 0, 0, gWindowBaseImage, 0, 0, gWindowBaseImage->Width(),
                          gWindowBaseImage->Height(), Opacity());
    }
    ResetTextLayer();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::HideWindow(uint8_t* ip) {
    effectDuration = ScriptInstruction{ip}.S32(4);
    penX = 680;
    lineCount = 0;
    ResetTextLayer();
    // The step is cleared with the mode change so that hiding does not start from a step left by
    // another mode.
    modeStep = 0;
    if (gSceneManager) gSceneManager->mode = GameMode::HideMessageWindow;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetPlatesVisible(uint8_t* ip) {
    platesVisible = ScriptInstruction{ip}.U8(2);
    return NextInstruction(ip);
}
