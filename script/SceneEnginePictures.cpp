// SceneEngine's pictures: the message-window pictures loaded at
// construction, the work pictures, and their deletion.

#include <string>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/Trig.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"

namespace {

// Takes the pointer by reference so the caller's global is null afterwards. Deleting null does
// nothing, so a second call on the same global has no effect.
void DeletePicture(Image*& image) {
    delete image;
    image = nullptr;
}

// The message-window pictures in their loading order; two of them are
// 32-bit copies of a picture loaded before them.
struct PictureLoad {
    // Address of the global pointer, not its value, so the constant table can be used to fill,
    // replace and clear it.
    Image** global;
    const char* file;       // in the system folder
    // Used only when file is null. It holds the address of the source global, so the source
    // picture is looked up when the row is reached.
    Image** copyOf = nullptr;
};

// Building, path listing and deletion all walk this table. A copy row must stand below the row
// that fills its source; placed above it, the copy would be taken from whatever the source global
// held before.
const PictureLoad kPictureLoads[] = {
    {&gWindowBaseImage, "window.bmp"},
    {&gTextLayerTemplate, "window_w.bmp"},
    {&gWindowFrameImage, "window_l.bmp"},
    {&gTextLayerImage, nullptr, &gTextLayerTemplate},
    {&gSpeakerNameCellsImage, "w_name.bmp"},
    {&gNamePlateFrameImage, "win_name_w.bmp"},
    {&gNamePlateBaseImage, "win_name.bmp"},
    {&gNamePlateCopyImage, nullptr, &gNamePlateBaseImage},
    {&gAreaPlateFrameImage, "win_area_w.bmp"},
    {&gAreaPlateBaseImage, "win_area.bmp"},
    {&gDayCellsImage, "w_day.bmp"},
    {&gAreaCellsImage, "w_area.bmp"},
    {&gAreaPlateMarkImage, "win_area_l.bmp"},
    {&gButtonBarImage, "win_menu.bmp"},
    {&gWindowPartsImage, "window_p.bmp"},
    {&gClickWaitIconImage, "c_wait.bmp"},
    {&gClickWaitCellsImage, "click_wait01.bmp"},
    {&gChoiceBaseImage, "select_base.bmp"},
    {&gIconImage, "t_icon.bmp"},
    {&gInlineIconImage, "gaiji.bmp"},
    {&gChoicePartsImage, "select_p.bmp"},
};

// The caller owns the result. A null source still gives an Image object, created 0 x 0, and
// nothing is copied into it.
Image* CopyOf(platform::Window* hwnd, Image* source) {
    Image* copy = new Image();
    int w = source ? source->Width() : 0;
    int h = source ? source->Height() : 0;
    copy->Create(hwnd, w, h, 32);
    if (source && w > 0 && h > 0) source->CopyTo(copy, 0, 0, 0, 0, w, h);
    return copy;
}

}  // namespace

void SceneEngine::BuildPictures() {
    const std::string folder = ResourceFolders::GetPath(ResourceKind::System);
    for (const PictureLoad& load : kPictureLoads) {
        // Frees the picture of an earlier build before the global is overwritten.
        DeletePicture(*load.global);
        if (load.file) {
            // A missing picture stays empty; the constructor goes on.
            Image* image = new Image();
            image->LoadFile(hwnd, (folder + load.file).c_str());
            *load.global = image;
        } else {
            *load.global = CopyOf(hwnd, *load.copyOf);
        }
    }
    for (Image*& sprite : gSpriteImages) sprite = nullptr;
    DeletePicture(gSpriteWorkImage);
    gSpriteWorkImage = NewScreenPicture();
    gSpriteWorkImage->FillRect(0, 0, kClientWidth, kClientHeight, 0);
    for (Image*& character : gCharacterImages) character = nullptr;
}

// Appends to the vector without clearing it. The two copy rows have no file, so 19 of the 21 rows
// give a path; whether the files exist is not checked.
void SceneEngine::BuiltPicturePaths(std::vector<std::string>& paths) {
    const std::string folder = ResourceFolders::GetPath(ResourceKind::System);
    for (const PictureLoad& load : kPictureLoads)
        if (load.file) paths.push_back(folder + load.file);
}

void SceneEngine::DeletePictures() {
    DeletePicture(gScreenSnapshot);
    // The copies are Image objects of their own, so they are deleted like the loaded pictures and
    // the row order does not matter here.
    for (const PictureLoad& load : kPictureLoads) DeletePicture(*load.global);
    DeletePicture(gWindowCopyImage);
    DeletePicture(gMotionSnapshot);
    DeleteImageSlot(kCleanBackgroundSlot);
    DeleteImageSlot(kLayerCopySlot);
    DeletePicture(gRuleImage);
    for (Image*& sprite : gSpriteImages) DeletePicture(sprite);
    DeletePicture(gSpriteWorkImage);
    for (Image*& character : gCharacterImages) DeletePicture(character);
    DeletePicture(gOverlayImage);
    DeletePicture(gLayerShadeImage);
    DeletePicture(gParticleImage);
}

void SceneEngine::BuildTrigonometry() { BuildTrigTables(); }
// A repeated call replaces the object, so a pointer to the earlier BlendOps must not be kept
// across it.
void SceneEngine::CreateBlendOps() {
    delete gBlendOps;
    gBlendOps = new BlendOps;
}

void SceneEngine::ClearLayerSlots() {
    // Only the picture slots that have a layer name (2 to 9): the scene and
    // layer 1 stay, and so do the screens' pictures in 10 to 17.
    for (int slot = kFirstPictureSlot; slot < kLayerCount; ++slot) DeleteImageSlot(slot);
}
