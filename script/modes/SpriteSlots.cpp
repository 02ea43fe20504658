// The ten sprite slots: the instructions that load, place, clear and bake
// them, and the per-frame compositor that puts the scene and the slots into
// the back surface with the rule reveal and the rotation quake.
//
// Slot operands come from the script: an instruction whose slot is outside
// 0 to 9 does nothing but continue.

#include <algorithm>
#include <cstring>
#include <string>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/SlotMath.h"

namespace {

constexpr int kRuleWipeTransition = 40;

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
Image* Scene() { return gImageSlots[kSceneSlot]; }
Image* Layer() { return gImageSlots[kNextPictureSlot]; }

bool Drawable(const Image* img) { return img != nullptr && img->Width() > 0 && img->Height() > 0; }

bool ValidSlot(int slot) { return slot >= 0 && slot < kSpriteSlotTotal; }

// Every per-slot field of one slot becomes 0; the wait's time-out and
// reference time are shared by all slots and stay.
void ClearSlotFields(SpriteSlots& s, int i) {
    int16_t* shorts[] = {s.fromDestX, s.fromDestY, s.fromDestW, s.fromDestH, s.fromSrcX, s.fromSrcY, s.fromSrcW,
                         s.fromSrcH,  s.fromOpacity, s.destX,   s.destY,     s.destW,    s.destH,    s.srcX,
                         s.srcY,      s.srcW,      s.srcH,      s.opacity,   s.toDestX,  s.toDestY,  s.toDestW,
                         s.toDestH,   s.toSrcX,    s.toSrcY,    s.toSrcW,    s.toSrcH,   s.toOpacity};
    for (int16_t* a : shorts) a[i] = 0;
    int32_t* ints[] = {s.fixedAngle, s.fromAngle,    s.angle,      s.easeSpan,      s.toAngle,
                       s.waveDuration, s.moveDuration, s.startDelay, s.waveFromAngle, s.waveToAngle};
    for (int32_t* a : ints) a[i] = 0;
    s.delayStartTime[i] = s.moveStartTime[i] = s.waveStartTime[i] = 0;
    // baked stays: it says what the slot's record is (a copy in the scene),
    // which outlives the slot's picture.
    s.started[i] = s.waveActive[i] = s.moveKind[i] = 0;
}

// The slot's name and placement in SceneManager, the record a save keeps of
// the sprites baked into the scene.
void ClearSpriteRecord(int i) {
    SceneManager* m = gSceneManager;
    if (!m || i < 0 || i >= kSpriteSlotCount) return;
    std::memset(m->spriteNames[i], 0, kNameBytes);
    for (auto& row : m->spritePlacement) row[i] = 0;
}

// Before a slot's record is replaced (a new picture in the slot, another
// bake), the copy of an earlier bake that it records moves to a record no
// slot uses, so that a restored game still draws it where it lies in the
// scene. With every record in use it is lost.
void KeepBakedRecord(SpriteSlots& s, int i) {
    SceneManager* m = gSceneManager;
    if (!m || i < 0 || i >= kSpriteSlotCount || !s.baked[i] || m->spriteNames[i][0] == 0) return;
    for (int r = 0; r < kSpriteSlotCount; ++r) {
        if (r == i || m->spriteNames[r][0] != 0 || gSpriteImages[r]) continue;
        std::memcpy(m->spriteNames[r], m->spriteNames[i], kNameBytes);
        for (auto& row : m->spritePlacement) row[r] = row[i];
        s.baked[r] = 1;
        return;
    }
}

void NameSpritePicture(SpriteSlots& s, int i, const std::string& name, uint8_t folder) {
    std::memset(s.pictureName[i], 0, sizeof s.pictureName[i]);
    std::memcpy(s.pictureName[i], name.data(), std::min(name.size(), sizeof s.pictureName[i] - 1));
    s.pictureFolder[i] = folder;
}

void DeleteSpritePicture(int i) {
    delete gSpriteImages[i];
    gSpriteImages[i] = nullptr;
}

// The slot's current destination rectangle as left, top, right, bottom.
Rect32 DestRect(const SpriteSlots& s, int i) {
    return {s.destX[i], s.destY[i], s.destX[i] + s.destW[i], s.destY[i] + s.destH[i]};
}

// The rotated quad of a slot: its source corners turned by the current
// angle about the source centre, scaled to the destination size, placed
// with the destination x and y as the centre. False when a source side is 0.
bool RotatedQuad(const SpriteSlots& s, int i, ImagePoint src[4], ImagePoint dst[4]) {
    const int64_t sx = s.srcX[i], sy = s.srcY[i], sw = s.srcW[i], sh = s.srcH[i];
    if (sw == 0 || sh == 0) return false;
    const int64_t xs[4] = {sx, sx + sw, sx, sx + sw};
    const int64_t ys[4] = {sy, sy, sy + sh, sy + sh};
    const int64_t cx = (sx + sx + sw) / 2, cy = (sy + sy + sh) / 2;
    const double c = slotmath::Cosine(s.angle[i]), sn = slotmath::Sine(s.angle[i]);
    for (int k = 0; k < 4; ++k) {
        const int64_t u = (xs[k] - cx) * s.destW[i] / sw;
        const int64_t v = (ys[k] - cy) * s.destH[i] / sh;
        src[k] = {static_cast<int32_t>(xs[k]), static_cast<int32_t>(ys[k])};
        dst[k] = {static_cast<int32_t>(s.destX[i] + slotmath::Trunc(u * c - v * sn)),
                  static_cast<int32_t>(s.destY[i] + slotmath::Trunc(u * sn + v * c))};
    }
    return true;
}

void AddAlphaStretched(Image* t, const SpriteSlots& s, int i, Image* pic, int level) {
    if (gBlendOps && Drawable(t) && Drawable(pic))
        gBlendOps->AddAlphaStretched(t, s.destX[i], s.destY[i], s.destW[i], s.destH[i], pic, s.srcX[i], s.srcY[i],
                                     s.srcW[i], s.srcH[i], level);
}
void AddStretched(Image* t, const SpriteSlots& s, int i, Image* pic, int level) {
    if (gBlendOps && Drawable(t) && Drawable(pic))
        gBlendOps->AddStretched(t, s.destX[i], s.destY[i], s.destW[i], s.destH[i], pic, s.srcX[i], s.srcY[i],
                                s.srcW[i], s.srcH[i], level);
}
void AlphaFadeStretch(Image* t, const SpriteSlots& s, int i, Image* pic, int level) {
    BlitAlphaFadeStretch(t, s.destX[i], s.destY[i], s.destW[i], s.destH[i], pic, s.srcX[i], s.srcY[i], s.srcW[i],
                         s.srcH[i], level);
}
void Fade(Image* t, const SpriteSlots& s, int i, Image* pic, int level) {
    BlitFade(t, s.destX[i], s.destY[i], s.destW[i], s.destH[i], pic, 0, s.srcX[i], s.srcY[i], s.srcW[i], s.srcH[i],
             level);
}

// The rotation quake: layer 1, 1.2 times the screen, turned about (350, 350)
// into the back surface; then layer 1 is cleared for the next frame.
void DrawRotatedLayer(uint32_t degrees) {
    Image* layer = Layer();
    if (!Drawable(layer) || !Drawable(Back())) return;
    const double c = slotmath::Cosine(degrees), s = slotmath::Sine(degrees);
    const ImagePoint src[4] = {{0, 0}, {kClientWidth, 0}, {0, kClientHeight}, {kClientWidth, kClientHeight}};
    ImagePoint dst[4];
    for (int k = 0; k < 4; ++k) {
        const int64_t dx = (src[k].x - kClientWidth / 2) * 960 / kClientWidth;
        const int64_t dy = (src[k].y - kClientHeight / 2) * 720 / kClientHeight;
        dst[k] = {static_cast<int32_t>(350 + slotmath::Trunc(dx * c - dy * s)),
                  static_cast<int32_t>(350 + slotmath::Trunc(dx * s + dy * c))};
    }
    Back()->MapQuadWeighted(layer, src, dst, slotmath::Weights(0), slotmath::Weights(255), nullptr, 0);
    layer->Fill(-1, nullptr);
}

}  // namespace

uint8_t* SceneEngine::LoadSprite(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    const std::string name(in.String());
    KeepBakedRecord(spriteSlots, slot);
    if (gSceneManager) {
        // The recorded name is cut at a character boundary to fit its row.
        const std::string file = PathFileName(name);
        sjis::CopyBounded(gSceneManager->spriteNames[slot], kNameBytes, file.c_str(), 0,
                          static_cast<int>(file.size()));
    }
    DeleteSpritePicture(slot);
    spriteSlots.baked[slot] = 0;
    NameSpritePicture(spriteSlots, slot, name, 0);
    gSpriteImages[slot] = new Image();
    gSpriteImages[slot]->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::Bmp) + name).c_str());
    return NextInstruction(ip);
}

uint8_t* SceneEngine::LoadSpriteCharacter(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    const std::string name(in.String());
    KeepBakedRecord(spriteSlots, slot);
    DeleteSpritePicture(slot);
    spriteSlots.baked[slot] = 0;
    NameSpritePicture(spriteSlots, slot, name, 1);
    gSpriteImages[slot] = new Image();
    gSpriteImages[slot]->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::Chara) + name).c_str());
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetSpriteStart(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    spriteMask = in.U8(3);
    SpriteSlots& s = spriteSlots;
    s.fromDestX[slot] = s.destX[slot] = in.S16(4);
    s.fromDestY[slot] = s.destY[slot] = in.S16(6);
    s.fromDestW[slot] = s.destW[slot] = in.S16(8);
    s.fromDestH[slot] = s.destH[slot] = in.S16(10);
    s.fromSrcX[slot] = s.srcX[slot] = in.S16(12);
    s.fromSrcY[slot] = s.srcY[slot] = in.S16(14);
    s.fromSrcW[slot] = s.srcW[slot] = in.S16(16);
    s.fromSrcH[slot] = s.srcH[slot] = in.S16(18);
    s.fixedAngle[slot] = in.S32(20);
    s.fromAngle[slot] = s.angle[slot] = in.S32(24);
    s.startDelay[slot] = in.S32(28);
    if (spriteMask != 0) {
        ReplaceImageSlot(kNextPictureSlot, NewScreenPicture());
        delete gRuleImage;
        gRuleImage = new Image();
        if (const char* mask = RuleMaskFileForSprite(spriteMask)) gRuleImage->LoadFile(hwnd, mask);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::ClearSprite(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.S8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    // A sprite cleared without having been baked leaves nothing in the
    // scene, so a restored game must not draw it either.
    if (!spriteSlots.baked[slot]) ClearSpriteRecord(slot);
    ClearSlotFields(spriteSlots, slot);
    DeleteSpritePicture(slot);
    return NextInstruction(ip);
}

Rect32 StartedSpritesBox(const SpriteSlots& s, Rect32 box) {
    for (int i = 0; i < kSpriteSlotTotal; ++i) {
        if (!gSpriteImages[i] || !s.started[i]) continue;
        const Rect32 r = DestRect(s, i);
        box.left = std::min(box.left, r.left);
        box.top = std::min(box.top, r.top);
        box.right = std::max(box.right, r.right);
        box.bottom = std::max(box.bottom, r.bottom);
    }
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, kClientWidth);
    box.bottom = std::min(box.bottom, kClientHeight);
    return box;
}

uint8_t* SceneEngine::ResetSprites(uint8_t* ip) {
    spriteMask = 0;
    for (int i = 0; i < kSpriteSlotTotal; ++i) {
        // As with a cleared slot: what was never baked leaves the scene with
        // its slot, and a restored game must not draw it.
        if (!spriteSlots.baked[i]) ClearSpriteRecord(i);
        ClearSlotFields(spriteSlots, i);
        DeleteSpritePicture(i);
    }
    messageWindowShown = 0;
    if (gSceneManager) gSceneManager->dirtyRect = kClientRect;
    ReplaceWithScreenCopy(kLayerCopySlot, Scene());
    return NextInstruction(ip);
}

uint8_t* SceneEngine::BakeSprites(uint8_t* ip) {
    const int last = ScriptInstruction{ip}.S8(2);
    SpriteSlots& s = spriteSlots;
    for (int i = 0; i <= last && i < kSpriteSlotTotal; ++i) {
        Image* pic = gSpriteImages[i];
        if (!pic) continue;
        const int64_t level = slotmath::Trunc(slotmath::Sine(int64_t(s.waveFromAngle[i]) + s.waveToAngle[i]) *
                                              s.toOpacity[i]);
        // A wave that ends below 0 has hidden its slot: nothing is baked (the
        // level's low 16 bits would otherwise draw it at full strength).
        if (level <= 0) continue;
        const int l = static_cast<int>(level);
        KeepBakedRecord(s, i);
        s.baked[i] = 1;
        // The record a save keeps of the slot is what this bake drew: its
        // place now (a slot may be baked while it still moves) and the
        // level of its wave's end, not the motion's target and peak.
        if (SceneManager* m = gSceneManager) {
            const int16_t drawn[kSpritePlacementRows] = {s.destX[i], s.destY[i], s.destW[i], s.destH[i], s.srcX[i],
                                                         s.srcY[i],  s.srcW[i],  s.srcH[i],  static_cast<int16_t>(l)};
            for (int row = 0; row < kSpritePlacementRows; ++row) m->spritePlacement[row][i] = drawn[row];
        }
        if (!replayingScene) {
            // What this bake drew, for a save: the picture by its file, the
            // place and the level.
            std::vector<uint8_t> payload{s.pictureFolder[i]};
            const int16_t drawn[kSpritePlacementRows] = {s.destX[i], s.destY[i], s.destW[i], s.destH[i], s.srcX[i],
                                                         s.srcY[i],  s.srcW[i],  s.srcH[i],  static_cast<int16_t>(l)};
            for (int16_t v : drawn) {
                payload.push_back(static_cast<uint8_t>(v));
                payload.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
            }
            const size_t length = strnlen(s.pictureName[i], sizeof s.pictureName[i] - 1);
            payload.insert(payload.end(), s.pictureName[i], s.pictureName[i] + length);
            if (length > 0) JournalDrawing(journal::kSpriteBake, std::move(payload));
        }
        if (pic->SourceBitDepth() == 32) {
            AlphaFadeStretch(Scene(), s, i, pic, l);
            AlphaFadeStretch(Back(), s, i, pic, l);
        } else {
            Fade(Scene(), s, i, pic, l);
            Fade(Back(), s, i, pic, l);
        }
    }
    return NextInstruction(ip);
}

bool SceneEngine::DrawsOverScene() const {
    if (spriteMask != 0 || quakeActive) return true;
    for (int i = 0; i < kSpriteSlotTotal; ++i)
        if (gSpriteImages[i]) return true;
    return false;
}

bool SceneEngine::ComposeScene() {
    if (!gSceneManager) return true;
    SceneManager& m = *gSceneManager;
    const SpriteSlots& s = spriteSlots;
    sceneComposed = 0;
    if (m.mode == GameMode::Message) {
        // The window pass of this frame copies the scene over the back
        // surface; the scene is put there now instead, so the sprites drawn
        // below survive that pass (the letterbox keeps its back surface).
        // When nothing is drawn over it here, the pass's own copy gives the
        // same pixels, and the pass may then take its picture whole from
        // what it composed before.
        if (WindowPassCopiesScene() && DrawsOverScene()) {
            CopyScreen(Back(), Scene());
            sceneComposed = 1;
        }
    } else if (m.mode == GameMode::WaitForSprites) {
        const Rect32 box = StartedSpritesBox(s, DestRect(s, 0));
        sceneRect = DestRect(s, 0);
        int64_t angles = 0;
        for (int i = 0; i < kSpriteSlotTotal; ++i) angles += s.fromAngle[i];
        if (angles != 0) {
            CopyScreen(Back(), Scene());
        } else if (quakeMode != 10 && spriteMask == 0) {
            Blit(Back(), box.left, box.top, Scene(), box.left, box.top, box.right - box.left, box.bottom - box.top);
        }
        m.dirtyRect = kClientRect;
    } else {
        m.dirtyRect = kClientRect;
        sceneRect = DestRect(s, 0);
        CopyScreen(Back(), Scene());
        sceneComposed = m.mode == GameMode::PageWait && WindowPassCopiesScene();
    }
    for (int i = 0; i < kSpriteSlotTotal; ++i) DrawSpriteSlot(i);
    if (spriteMask != 0)
        RunTransition(kRuleWipeTransition, Back(), Layer(), Scene(), 0, 0, 0, 0, kClientWidth, kClientHeight,
                      s.opacity[0], 0);
    if (quakeActive) {
        m.dirtyRect = kClientRect;
        if (quakeMode == 10) DrawRotatedLayer(static_cast<uint32_t>(quakePeriod));
    }
    return true;
}

bool SceneEngine::DrawSpriteSlot(int i) {
    if (!ValidSlot(i)) return true;
    Image* pic = gSpriteImages[i];
    if (!pic) return true;
    StepSpriteMotion(i);
    SpriteSlots& s = spriteSlots;
    if (!s.started[i] || s.opacity[i] <= 0) return true;
    const bool intoLayer = quakeMode == 10 || spriteMask != 0;
    Image* t = intoLayer ? Layer() : Back();
    const int o = s.opacity[i];
    const bool rotated = s.fromAngle[i] != 0;
    if (pic->SourceBitDepth() == 32) {
        if (s.moveKind[i] == 20) {
            AddAlphaStretched(t, s, i, pic, o);
        } else if (rotated) {
            ImagePoint src[4], dst[4];
            Image* work = gSpriteWorkImage;
            if (!Drawable(t) || !Drawable(work) || !RotatedQuad(s, i, src, dst)) return true;
            work->Fill(-1, nullptr);
            work->MapQuadOpaque(pic, src, dst, nullptr, 0);
            t->BlitAlphaWeighted(work, 0, 0, slotmath::Weights(256 - o), slotmath::Weights(o), nullptr, nullptr,
                                 nullptr);
        } else {
            switch (quakeMode) {
            case 10: AlphaFadeStretch(Layer(), s, i, pic, o - 1); break;
            case 11: AddAlphaStretched(Layer(), s, i, pic, o); break;
            case 12: AddAlphaStretched(Back(), s, i, pic, o); break;
            default: AlphaFadeStretch(t, s, i, pic, o - 1); break;
            }
        }
        return true;
    }
    if (s.moveKind[i] == 20) {
        AddStretched(t, s, i, pic, o);
    } else if (s.moveKind[i] == 21) {
        if (quakeMode == 10) {
            AddStretched(Layer(), s, i, pic, o);
        } else if (gBlendOps && Drawable(t) && Drawable(pic)) {
            gBlendOps->Multiply(t, s.destX[i], s.destY[i], pic, s.srcX[i], s.srcY[i], s.srcW[i], s.srcH[i], o);
        }
    } else if (rotated) {
        ImagePoint src[4], dst[4];
        if (!Drawable(t) || !RotatedQuad(s, i, src, dst)) return true;
        t->MapQuadWeighted(pic, src, dst, slotmath::Weights(256 - o), slotmath::Weights(o), nullptr, 0);
    } else {
        Fade(t, s, i, pic, o);
    }
    return true;
}
