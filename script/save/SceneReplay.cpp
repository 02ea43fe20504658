// The scene journal's side in the engine: what is journalled as the game
// runs, and the replay of a journal at a restore.

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"

void SceneEngine::JournalInstruction(const uint8_t* ip, size_t length) {
    journal::InstructionContext c;
    for (int i = 0; i < kImageSlotCount; ++i) {
        c.slotExists[i] = gImageSlots[i] != nullptr;
        c.slotCovers[i] = c.slotExists[i] && gImageSlots[i]->Width() >= kClientWidth &&
                          gImageSlots[i]->Height() >= kClientHeight;
    }
    c.windowFlag = windowDuringTransition;
    c.windowStyle = windowStyle;
    if (ip[0] == static_cast<uint8_t>(Opcode::PanPicture) && ip[2] < kImageSlotCount) {
        if (Image* pan = gImageSlots[ip[2]]) {
            c.panWidth = pan->Width();
            c.panHeight = pan->Height();
        }
    }
    journal::Entry e;
    e.kind = journal::kInstruction;
    if (!journal::CellsOf(ip, c, e)) return;
    e.payload.assign(ip, ip + length);
    sceneJournal.Append(std::move(e));
}

void SceneEngine::JournalDrawing(uint8_t kind, std::vector<uint8_t> payload) {
    if (replayingScene) return;
    journal::Entry e;
    e.kind = kind;
    e.payload = std::move(payload);
    journal::CellsOfDrawing(e);
    sceneJournal.Append(std::move(e));
}

namespace {

int16_t S16(const std::vector<uint8_t>& p, size_t at) { return static_cast<int16_t>(p[at] | (p[at + 1] << 8)); }

// A bake again: the picture from its file, drawn onto the scene as the bake
// drew it.
void ReplaySpriteBake(platform::Window* hwnd, const std::vector<uint8_t>& p) {
    Image* scene = gImageSlots[kSceneSlot];
    if (!scene || p.size() <= journal::kSpriteBakeFixed) return;
    const std::string name(p.begin() + journal::kSpriteBakeFixed, p.end());
    const ResourceKind folder = p[0] == 1 ? ResourceKind::Chara : ResourceKind::Bmp;
    Image pic;
    if (!pic.LoadFile(hwnd, (ResourceFolders::GetPath(folder) + name).c_str())) return;
    int16_t v[9];
    for (int i = 0; i < 9; ++i) v[i] = S16(p, 1 + 2 * i);
    if (v[8] <= 0) return;
    if (pic.SourceBitDepth() == 32)
        BlitAlphaFadeStretch(scene, v[0], v[1], v[2], v[3], &pic, v[4], v[5], v[6], v[7], v[8]);
    else
        BlitFade(scene, v[0], v[1], v[2], v[3], &pic, 0, v[4], v[5], v[6], v[7], v[8]);
}

}  // namespace

void SceneEngine::ReplayScene(const journal::SceneJournal& entries) {
    // The modes run here leave their steps and the window's flag behind:
    // what the game was doing stays as it was.
    const uint8_t step = modeStep, subStep = modeSubStep, windowShown = messageWindowShown;
    replayingScene = 1;
    for (const journal::Entry& e : entries.Entries()) {
        switch (e.kind) {
            case journal::kInstruction: RunInstructionCopy(e.payload.data(), e.payload.size()); break;
            case journal::kSpriteBake: ReplaySpriteBake(hwnd, e.payload); break;
            case journal::kSceneFromClean:
                if (Image* clean = gImageSlots[kCleanBackgroundSlot]) CopyScreen(gImageSlots[kSceneSlot], clean);
                break;
            case journal::kCharacterBake: {
                if (e.payload.size() != 5 || e.payload[0] >= kCharacterImageCount) break;
                Image* pic = gCharacterImages[e.payload[0]];
                Image* scene = gImageSlots[kSceneSlot];
                if (!pic || !scene || pic->Width() <= 0) break;
                const int level = std::clamp<int>(S16(e.payload, 3), 0, 255);
                BlitAlphaFade(scene, S16(e.payload, 1) - pic->Width() / 2, 0, pic, 0, 0, pic->Width(), pic->Height(),
                              level);
                break;
            }
            case journal::kFreeLayer1: DeleteImageSlot(kNextPictureSlot); break;
            case journal::kFreeLayers:
                for (int slot = kFirstPictureSlot; slot < 10; ++slot) DeleteImageSlot(slot);
                break;
            default: break;
        }
    }
    replayingScene = 0;
    modeStep = step;
    modeSubStep = subStep;
    messageWindowShown = windowShown;
}
