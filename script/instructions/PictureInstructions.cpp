// The picture instructions: event pictures and backgrounds into the layer
// slots, the clean background copies in slots 65 and 66, restore, fill,
// tint, rebuild, copy, create, the crossfade picture and the window strip.
//
// Slot numbers come from the script. Each instruction touches only the slots
// it may: the named loads and the fill take slots 0 to 9 (the slots with a
// layer name), create and rebuild the script's slots 0 to 63, the copy draws
// into slots 0 to 63 from any slot; the back surface (64) and the engine's
// work images (65, 66) are never replaced or freed by an operand. An
// instruction whose slot is outside its range does nothing but continue.
// A created picture has at most 4096 x 4096 pixels.

#include <cstring>
#include <string>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/InstructionTables.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/Stage.h"

namespace {

constexpr int kScriptSlotLimit = kBackSurfaceSlot;  // slots 0-63 belong to the script
constexpr uint64_t kCreatePixelLimit = 4096 * 4096;

Image* NewPicture(platform::Window* hwnd, int w, int h) {
    Image* image = new Image();
    image->Create(hwnd, w, h, 32);
    return image;
}

// Copies the file part of a name into a layer-name field, cut at a character
// boundary so that a double-byte character is never split.
void SetLayerName(int slot, std::string_view name) {
    if (!gSceneManager || slot < 0 || slot >= kLayerCount) return;
    const std::string file = PathFileName(name);
    sjis::CopyBounded(gSceneManager->layerNames[slot], kNameBytes, file.c_str(), 0, static_cast<int>(file.size()));
}

enum class PictureKind { Event, Background, FixedArea };

uint8_t* LoadPicture(SceneEngine& e, uint8_t* ip, PictureKind kind) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (slot < 0 || slot >= kLayerCount) return e.NextInstruction(ip);
    const std::string name(in.String());

    // An event picture keeps the sprite pictures; every load clears their placement.
    ClearStage(kCharacterSlotCount, kClearSpriteRecords | (kind != PictureKind::Event ? kClearSpritePictures : 0));
    e.layerFilter = 0;
    e.windowDuringTransition = 0;
    e.areaIndex = 0;
    e.backgroundShown = kind == PictureKind::Event ? 0 : 1;
    SetLayerName(slot, name);

    if (kind == PictureKind::Event && !e.replayingScene) {
        // A restore's replay draws the picture again without showing it to
        // the player anew: the gallery's mark is the play's alone.
        // The flag index always lies inside the seen flags: the table has
        // 101 x 10 cells and the flags 1100 bytes.
        const int flag = EventPictureFlagIndex(name.c_str());
        if (flag >= 0 && flag < static_cast<int>(sizeof gSystemData.cgSeenFlags)) gSystemData.cgSeenFlags[flag] = 1;
    }

    Image* picture = new Image();
    picture->LoadFile(e.hwnd, (ResourceFolders::GetPath(ResourceKind::Bmp) + name).c_str());
    ReplaceImageSlot(slot, picture);

    if (slot == kNextPictureSlot) {
        ReplaceWithScreenCopy(kCleanBackgroundSlot, gImageSlots[kNextPictureSlot]);
        ReplaceWithScreenCopy(kLayerCopySlot, gImageSlots[kNextPictureSlot]);
    }

    if (kind == PictureKind::Background && gSceneManager) {
        const char* stem = gSceneManager->layerNames[slot];
        const int area = BackgroundAreaIndex(stem);
        if (area >= 0) e.areaIndex = area;
        const int row = PlaceBackgroundRow(stem);
        if (row == 19)
            e.placeSeen[4] = 2;
        else if (row >= 0 && row < kPlaceCount)
            e.placeSeen[row] = 1;
    } else if (kind == PictureKind::FixedArea) {
        e.areaIndex = 77;
    }
    e.layerTintColour = 0;
    e.layerGradient = 0;
    return e.NextInstruction(ip);
}

}  // namespace

uint8_t* SceneEngine::LoadEventPicture(uint8_t* ip) { return LoadPicture(*this, ip, PictureKind::Event); }
uint8_t* SceneEngine::LoadBackground(uint8_t* ip) { return LoadPicture(*this, ip, PictureKind::Background); }
uint8_t* SceneEngine::LoadBackgroundFixedArea(uint8_t* ip) { return LoadPicture(*this, ip, PictureKind::FixedArea); }

uint8_t* SceneEngine::RestoreLayers(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (gImageSlots[kCleanBackgroundSlot]) {
        if (in.U16(6) == 1) {
            Image* picture = new Image();
            const std::string file =
                gSceneManager ? PathFileName(gSceneManager->layerNames[kNextPictureSlot]) : std::string();
            picture->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::Bmp) + file).c_str());
            ReplaceImageSlot(kCleanBackgroundSlot, picture);
            CopyScreen(gImageSlots[kSceneSlot], picture);
            CopyScreen(gImageSlots[kBackSurfaceSlot], picture);
            SceneShowsLayer1();
        } else {
            ReplaceWithScreenCopy(kNextPictureSlot, gImageSlots[kCleanBackgroundSlot]);
        }
    }
    // A restore takes character slots 0 to 9 off the stage, not 10 to 14.
    ClearStage(10, kClearSpritePictures);
    layerFilter = 0;
    windowDuringTransition = 1;
    layerGradient = 0;
    layerTintColour = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::FillLayer(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (slot >= kLayerCount) return NextInstruction(ip);
    const uint32_t colour = static_cast<uint32_t>(in.S32(4));
    Image* picture = NewScreenPicture();
    layerFillColour = colour;
    picture->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(colour));
    ReplaceImageSlot(slot, picture);
    if (slot == kNextPictureSlot) ReplaceWithScreenCopy(kCleanBackgroundSlot, picture);
    ClearStage(kCharacterSlotCount, kClearSpriteRecords);
    layerFilter = 0;
    backgroundShown = 0;
    windowDuringTransition = 0;
    areaIndex = 0;
    if (gSceneManager) {
        std::memset(gSceneManager->layerNames[slot], 0, kNameBytes);
        gSceneManager->layerNames[slot][0] = 0x01;
    }
    layerGradient = 0;
    layerTintColour = 0;
    sceneRect = kClientRect;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::TintLayer(uint8_t* ip) {
    if (!gImageSlots[kNextPictureSlot]) return NextInstruction(ip);
    ScriptInstruction in{ip};
    const uint32_t a = in.U8(4), r = in.U8(5), g = in.U8(6), b = in.U8(7);
    layerTintColour = (a << 24) | (r << 16) | (g << 8) | b;
    Image* colour = NewScreenPicture();
    colour->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>((r << 16) | (g << 8) | b));
    if (a != 0)
        BlitFade(gImageSlots[kNextPictureSlot], 0, 0, kClientWidth, kClientHeight, colour, 0, 0, 0, kClientWidth,
                 kClientHeight, static_cast<int>(a));
    layerGradient = 0;
    windowDuringTransition = 0;
    delete colour;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::RebuildLayer(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.U8(2);
    if (slot >= kScriptSlotLimit) return NextInstruction(ip);
    ReplaceWithScreenCopy(slot, gImageSlots[kCleanBackgroundSlot]);
    windowDuringTransition = 0;
    if (gLayerShadeImage) BlitAlpha(gImageSlots[slot], 0, 0, gLayerShadeImage, 0, 0, kClientWidth, kClientHeight);
    layerGradient = 1;
    layerTintColour = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::CopyImageRect(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int dst = in.U8(2);
    const int src = in.U8(8);
    if (dst >= kScriptSlotLimit || src >= kImageSlotCount) return NextInstruction(ip);
    // Blit draws nothing for an empty slot on either side.
    Blit(gImageSlots[dst], in.S16(4), in.S16(6), gImageSlots[src], in.S16(12), in.S16(14), in.S16(16), in.S16(18));
    return NextInstruction(ip);
}

uint8_t* SceneEngine::CreateImage(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    // A size from the script is bounded before anything is allocated: 16M
    // pixels (64 MB) is far beyond any picture of the game.
    const uint64_t pixels = uint64_t(in.U16(4)) * in.U16(6);
    if (slot >= kScriptSlotLimit || pixels > kCreatePixelLimit) return NextInstruction(ip);
    ReplaceImageSlot(slot, NewPicture(hwnd, in.U16(4), in.U16(6)));
    return NextInstruction(ip);
}

uint8_t* SceneEngine::CrossfadeImage(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    // The slot doubles as a character slot index.
    if (slot >= kCharacterSlotCount) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    effectType = in.U8(3);
    effectDuration = in.S32(4);
    Image* picture = gImageSlots[slot];
    if (!picture) {
        // A replayed scene does not tell the player again.
        if (!replayingScene) platform::ShowMessageBox("Not Frame", "Error:SetScrCharSet", platform::kMbOk);
    } else {
        const ScriptInstruction draw{OperandCopy(Opcode::DrawCharacter)};
        const int x = draw.S16(4);
        const int y = draw.S16(6);
        if (gSceneManager) {
            gSceneManager->characterCentreX[slot] = static_cast<int16_t>(x);
            gSceneManager->characterVisible[slot] = 1;
            gSceneManager->characterDrawArgs[slot] = in.U8(3);
        }
        BlitAlpha(gImageSlots[kNextPictureSlot], x - picture->Width() / 2, y, picture, 0, 0, picture->Width(),
                  picture->Height());
    }
    if (gSceneManager) gSceneManager->mode = GameMode::CrossfadeUnderWindow;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::RestoreWindowStrip(uint8_t* ip) {
    messageWindowShown = 0;
    const int w = gTextLayerImage ? gTextLayerImage->Width() : 0;
    const int h = gTextLayerImage ? gTextLayerImage->Height() : 0;
    Blit(gImageSlots[kBackSurfaceSlot], 0, 480, gImageSlots[kSceneSlot], 0, 480, w, h);
    if (gSceneManager) {
        gSceneManager->dirtyRect = {0, 480, w, 480 + h};
        if (hwnd) {
            Rect32 r{0, 480, w, 480 + h};
            platform::InvalidateRect(hwnd, &r);
        }
    }
    return NextInstruction(ip);
}
