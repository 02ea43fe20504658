// The scene journal's side in the engine: what is journalled as the game
// runs, and the replay of a journal at a restore.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Surface.h"
#include "script/message/MessageInternal.h"
#include "frame/SceneManager.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"

namespace {

// The pictures the engine holds, as a start entry tells them: absent, of
// one colour (every pixel's four bytes alike), or not known.
journal::Entry StartOfJournal() {
    journal::Start start;
    if (gSceneManager)
        start.layer1Name.assign(gSceneManager->layerNames[kNextPictureSlot],
                                strnlen(gSceneManager->layerNames[kNextPictureSlot], journal::kStartNameBytes));
    for (size_t k = 0; k < std::size(journal::kStartSlots); ++k) {
        const Image* image = gImageSlots[journal::kStartSlots[k]];
        journal::StartPicture& p = start.pictures[k];
        if (!image) {
            p.state = journal::kStartAbsent;
            continue;
        }
        const uint8_t* pixels = image->ReadPixels();
        const Surface* surface = image->GetSurface();
        const int w = image->Width(), h = image->Height();
        if (w == 0 && h == 0) {
            p.state = journal::kStartEmpty;
            continue;
        }
        if (!pixels || !surface || w <= 0 || h <= 0 || w > 4096 || h > 4096) continue;
        const uint32_t first = surface->Row(0)[0];
        bool solid = true;
        for (int y = 0; y < h && solid; ++y) {
            const uint32_t* row = surface->Row(y);
            for (int x = 0; x < w; ++x)
                if (row[x] != first) {
                    solid = false;
                    break;
                }
        }
        if (!solid) continue;
        p.state = journal::kStartSolid;
        p.width = static_cast<uint16_t>(w);
        p.height = static_cast<uint16_t>(h);
        p.colour = first;
    }
    return journal::StartEntry(start);
}

journal::Context ContextNow(const SceneEngine& e) {
    journal::Context c;
    c.windowStyle = e.windowStyle;
    c.windowFlag = e.windowDuringTransition ? 1 : 0;
    for (size_t k = 0; k < std::size(journal::kStartSlots); ++k)
        if (gImageSlots[journal::kStartSlots[k]]) c.present = static_cast<uint16_t>(c.present | 1u << k);
    return c;
}

}  // namespace

void SceneEngine::JournalStart() {
    if (sceneJournal.NeedsStart()) sceneJournal.Append(StartOfJournal());
}

journal::SceneJournal SceneEngine::JournalForSave() const {
    // A journal begun again after its last entry (what a frame drew is no
    // picture a replay has) starts from the pictures as they are now.
    journal::SceneJournal kept = sceneJournal;
    if (kept.NeedsStart()) kept.Append(StartOfJournal());
    return kept;
}

void SceneEngine::JournalInstruction(const uint8_t* ip, size_t length) {
    JournalStart();
    journal::InstructionContext c;
    for (int i = 0; i < kImageSlotCount; ++i) {
        c.slotExists[i] = gImageSlots[i] != nullptr;
        c.slotCovers[i] = c.slotExists[i] && gImageSlots[i]->Width() >= kClientWidth &&
                          gImageSlots[i]->Height() >= kClientHeight;
    }
    c.windowFlag = windowDuringTransition;
    c.windowStyle = windowStyle;
    c.windowCopyExists = gWindowCopyImage != nullptr;
    if (const Image* scene = gImageSlots[kSceneSlot])
        c.sceneFits = scene->Width() <= kClientWidth && scene->Height() <= kClientHeight;
    if (ip[0] == static_cast<uint8_t>(Opcode::PanPicture) && ip[2] < kImageSlotCount) {
        if (Image* pan = gImageSlots[ip[2]]) {
            c.panWidth = pan->Width();
            c.panHeight = pan->Height();
        }
    }
    journal::Entry e;
    e.kind = journal::kInstruction;
    if (!journal::CellsOf(ip, c, e)) return;
    if (e.reads & journal::Bit(journal::kCellBack)) {
        // What the last frame drew is no picture a replay has: the journal
        // starts again after it, from what the instruction leaves.
        sceneJournal.Clear();
        return;
    }
    e.payload.assign(ip, ip + length);
    e.hasContext = true;
    e.context = ContextNow(*this);
    sceneJournal.Append(std::move(e));
}

void SceneEngine::JournalDrawing(uint8_t kind, std::vector<uint8_t> payload) {
    if (replayingScene) return;
    JournalStart();
    journal::Entry e;
    e.kind = kind;
    e.payload = std::move(payload);
    journal::CellsOfDrawing(e);
    sceneJournal.Append(std::move(e));
}

namespace {

// The state an instruction ran under: its window style (with the style's
// pictures, which its window drawing uses), its transition flag, and no
// picture that the play did not have.
void ApplyContext(platform::Window* hwnd, SceneEngine& e, const journal::Context& c, int& loadedStyle) {
    e.windowStyle = c.windowStyle;
    e.windowDuringTransition = c.windowFlag;
    if (loadedStyle != c.windowStyle) {
        LoadWindowStylePictures(hwnd, c.windowStyle);
        loadedStyle = c.windowStyle;
    }
    for (size_t k = 1; k < std::size(journal::kStartSlots); ++k)
        if (!(c.present & (1u << k))) DeleteImageSlot(journal::kStartSlots[k]);
}

void ReplayStart(const std::vector<uint8_t>& payload) {
    journal::Start start;
    if (!journal::ParseStart(payload, start)) return;
    if (gSceneManager) {
        // Layer 1's name as it was, for a restore of the layers by it.
        char* name = gSceneManager->layerNames[kNextPictureSlot];
        std::memset(name, 0, kNameBytes);
        std::memcpy(name, start.layer1Name.data(), std::min<size_t>(start.layer1Name.size(), kNameBytes - 1));
    }
    for (size_t k = 0; k < std::size(journal::kStartSlots); ++k) {
        const journal::StartPicture& p = start.pictures[k];
        const int slot = journal::kStartSlots[k];
        if (p.state == journal::kStartAbsent) DeleteImageSlot(slot);
        if (p.state == journal::kStartEmpty) ReplaceImageSlot(slot, new Image());
        if (p.state != journal::kStartSolid) continue;
        Image* image = new Image();
        image->Create(nullptr, p.width, p.height, 32);
        if (image->Width() == p.width && image->Height() == p.height) {
            const Surface* surface = image->GetSurface();
            image->Pixels();  // every pixel written
            for (int y = 0; y < p.height; ++y) std::fill_n(surface->Row(y), p.width, p.colour);
        }
        ReplaceImageSlot(slot, image);
    }
}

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
    // The transition's window flag is left as the last instruction replayed
    // set it; the restore then takes the record's.
    const uint8_t style = windowStyle;
    int loadedStyle = windowStyle;  // the restore loads the saved style's pictures first
    bool windowCopyMade = false;    // the window's copy of layer 1 made by a replayed refresh
    replayingScene = 1;
    for (const journal::Entry& e : entries.Entries()) {
        switch (e.kind) {
            case journal::kInstruction: {
                const auto op = static_cast<Opcode>(e.payload[0]);
                if (op == Opcode::RedrawWindow && !windowCopyMade) break;  // see its cells
                if (e.hasContext) ApplyContext(hwnd, *this, e.context, loadedStyle);
                RunInstructionCopy(e.payload.data(), e.payload.size());
                if (op == Opcode::RefreshWindow) windowCopyMade = true;
                break;
            }
            case journal::kSceneStart: ReplayStart(e.payload); break;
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
    windowStyle = style;
    if (loadedStyle != style) LoadWindowStylePictures(hwnd, style);
    modeStep = step;
    modeSubStep = subStep;
    messageWindowShown = windowShown;
}
