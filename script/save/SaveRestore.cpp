// Restoring a saved game from gSaveImage.
//
// The record comes from a file and is checked whole before anything of the
// running game changes: its names and texts are cut at their last byte, its
// counts are clamped, its indexes (speaker, area, icon states, person list)
// must lie in their tables, every value an instruction can store is taken
// as it is, and the script it names must exist with the resume point
// inside it. A record that fails is refused and the game goes on as it was.
// Names from the record are reduced to their file names before they are
// opened, so a record never reaches outside the resource folders.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"
#include "script/save/SaveRecord.h"
#include "script/save/SaveRecordIo.h"
#include "script/save/SceneCompanion.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/SlotMath.h"
#include "script/instructions/SoundInstructions.h"
#include "script/message/SpeakerNameTable.h"
#include "script/message/TypingLayout.h"
#include "sound/SoundPlayers.h"

using namespace save;

namespace {

constexpr int kLoopSoundPlayer = 2;     // script sound channel 1
constexpr int kMessageSoundPlayer = 1;  // script sound channel 0
constexpr uint8_t kColourLayerMark = 0x01;
constexpr int kLetterboxBar = 110;  // the black bars above and below the letterbox
constexpr const char* kPageWaitCells = "click_wait02.bmp";
constexpr int kMaxAreaIndex = 99;       // ten columns of ten cells in the area sheet
constexpr int kMaxDay = 127;            // the day instruction stores 0 to 127
constexpr int kMaxIconState = 2;

// The buffer of the last working copy, kept for the next one: a record is
// large, and a block of its size is asked for and given back to the system
// each time otherwise.
std::vector<uint8_t> gSpareWorkingBytes;

// A working copy of the record with every name and text terminated.
struct Working {
    Working() { bytes.swap(gSpareWorkingBytes); }
    ~Working() {
        if (gSpareWorkingBytes.capacity() < bytes.capacity()) bytes.swap(gSpareWorkingBytes);
    }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> script;  // the stored bytes of the script it names
    std::string scriptName;       // reduced to its file name
    int32_t backlogCount = 0;
    bool journalled = false;      // the scene pictures come back from the journal
    bool journalLeftOut = false;  // the record's journal is damaged: the scene comes from the names
    journal::SceneJournal journal;
    bool proof = false;           // the proof of a save: pictures only, no sound, no companion
    bool withCompanion = false;   // the companion matched the record and checked out
    save::companion::Companion companion;
};

// The record into the working copy, as one block copy.
void CopyRecord(Working& w, const SaveRecord& record) {
    w.bytes.assign(record.bytes, record.bytes + kRecordSize);
}

void Terminate(uint8_t* b, Field f, uint32_t rowBytes) {
    for (uint32_t at = f.offset + rowBytes - 1; at < f.offset + f.size; at += rowBytes) b[at] = 0;
}

std::string NameAt(const uint8_t* b, uint32_t at, uint32_t cap) {
    const char* p = reinterpret_cast<const char*>(b + at);
    return std::string(p, strnlen(p, cap));
}

bool Refuse(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// The scene block holds only what a save of this program writes there (see
// SaveRecord.h and BuildSaveImage); anything else is a damaged record. The
// pan's view is checked against its picture later (CheckShownView).
bool CheckSceneBlock(Working& w, std::string* error) {
    const uint8_t* b = w.bytes.data();
    const uint8_t* x = b + kSceneBlock.offset;
    if (GetU16At(x, kSceneMarkAt) != kSceneBlockMark) return true;
    auto zero = [x](uint32_t from, uint32_t to) {
        for (uint32_t at = from; at < to; ++at)
            if (x[at] != 0) return false;
        return true;
    };
    const int layer = x[kSceneLayerAt];
    w.journalled = layer == kSceneFromJournal;
    if (w.journalled) {
        // A save with the journal keeps no view and no fade in the block.
        if (!zero(kSceneFadeCountAt, kSaveClockAt)) return Refuse(error, "the scene's colour fades are damaged");
        // A journal that does not decode is left out: the scene comes from
        // the companion or the layer names, and the story state loads.
        std::string why;
        if (!w.journal.Load(b + kThumbnail.offset, why)) {
            w.journal = journal::SceneJournal{};
            w.journalled = false;
            w.journalLeftOut = true;
        }
    } else if (layer >= kLayerCount && layer != SceneEngine::ShownScene::kUnknownLayer) {
        return Refuse(error, "the scene shows layer " + std::to_string(layer));
    }
    const int fades = x[kSceneFadeCountAt];
    if (fades > SceneEngine::ShownScene::kFadeLimit || !zero(kSceneFadesAt + 4 * fades, kSaveClockAt))
        return Refuse(error, "the scene's colour fades are damaged");

    // The quake: the flags a quake instruction leaves (active, repeat) and a
    // mode it has; the phase as the quake modes move it (a diagonal, or a
    // wave's degrees).
    const uint8_t flags = x[kQuakeFlagsAt];
    if (flags & ~3u) return Refuse(error, "the quake's flags are damaged");
    if (!(flags & 1)) {
        if (!zero(kQuakeFlagsAt, kSpriteDrawAt)) return Refuse(error, "a stopped quake holds values");
    } else {
        const int mode = x[kQuakeModeAt];
        if (mode > 7 && mode != kRotationQuake) return Refuse(error, "quake mode " + std::to_string(mode) + " cannot be restored");
        const int32_t phase = GetS32At(x, kQuakePhaseAt);
        if (phase < 0 || phase >= 360) return Refuse(error, "the quake's phase " + std::to_string(phase) + " is damaged");
    }

    // The sprites: a slot without a name has no drawing, one with a name is
    // stamped, live or both, and only a live one has a blend kind.
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        uint8_t draw = x[kSpriteDrawAt + i];
        const char* name = reinterpret_cast<const char*>(b + kSpriteNames.offset + i * kNameBytes);
        // How a live slot is drawn beyond its placement is checked where it
        // is read: a bad one leaves the slot upright.
        if (draw & kSpriteLive) draw &= static_cast<uint8_t>(~kSpriteLiveDrawn);
        bool known = draw == kSpriteStamped || draw == kSpriteLive || draw == (kSpriteStamped | kSpriteLive) ||
                     (draw == (kSpriteStamped | kSpriteLive | kSpriteLiveAfterName) &&
                      strnlen(name, kLivePlacementAt) < kLivePlacementAt);
        if (name[0] == 0) known = draw == 0;
        if (!known || (!(draw & kSpriteLive) && x[kSpriteKindAt + i] != 0))
            return Refuse(error, "sprite slot " + std::to_string(i) + " is drawn in an unknown way");
    }

    // A character motion that is not running holds nothing.
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        const uint32_t at = kMotionsAt + i * kMotionBytes;
        if (!(x[at] & 4) && !zero(at, at + kMotionBytes))
            return Refuse(error, "character motion " + std::to_string(i) + " is damaged");
    }

    if (b[kEngineFlags.offset] & ~(kWindowDuringTransition | kTransitionTableBuilt))
        return Refuse(error, "the engine's flags are damaged");

    // Only a shown icon can still be appearing.
    const uint8_t appearing = x[kIconsAppearingAt];
    for (int i = 0; i < 8; ++i) {
        if (!(appearing & (1 << i))) continue;
        if (i >= kIconSlotCount || b[kIconState.offset + i] == 0)
            return Refuse(error, "icon slot " + std::to_string(i) + " cannot be appearing");
    }
    return true;
}

// Terminates, clamps and checks the record. The script is not read here.
bool CheckWorking(Working& w, std::string* error) {
    uint8_t* b = w.bytes.data();
    Terminate(b, kLayerNames, kNameBytes);
    Terminate(b, kCharacterNames, kNameBytes);
    Terminate(b, kSpriteNames, kNameBytes);
    Terminate(b, kBgmName, kNameBytes);
    Terminate(b, kScriptName, kNameBytes);
    Terminate(b, kLoopSoundName, kNameBytes);
    Terminate(b, kPreviewLine, kPreviewLine.size);
    Terminate(b, kLastMessageText, kLastMessageText.size);
    // The backlog rows are stored complemented: a stored 0xFF is a zero byte.
    for (Field f : {kBacklogText, kBacklogSpeaker, kBacklogVoice}) {
        for (uint32_t at = f.offset + kBacklogRowBytes - 1; at < f.offset + f.size; at += kBacklogRowBytes)
            b[at] = 0xFF;
    }

    // Only what would index a table the game reads without a bound is
    // refused here. Every value an instruction can store is accepted: the
    // window style, the map period, the investigation scene, the inference
    // question and the icon effect are any byte (their users look them up in
    // bounded tables and do nothing for an unknown one), the day is 0 to 127.
    const int speaker = GetU8(b, kSpeakerIndex);
    if (speaker > kSpeakerNameCount) return Refuse(error, "speaker " + std::to_string(speaker) + " is unknown");
    const int32_t area = GetS32(b, kAreaIndex);
    if (area < 0 || area > kMaxAreaIndex) return Refuse(error, "area " + std::to_string(area) + " is unknown");
    if (GetU8(b, kDay) > kMaxDay) return Refuse(error, "day " + std::to_string(GetU8(b, kDay)) + " is unknown");
    for (int i = 0; i < kIconSlotCount; ++i) {
        if (b[kIconState.offset + i] > kMaxIconState)
            return Refuse(error, "icon slot " + std::to_string(i) + " has an unknown state");
    }

    // Counts: the person list holds 45 ids, the proof list 255, the diary 100.
    uint8_t* people = b + kNotebookPeople.offset;
    uint8_t& personCount = people[7 * kPersonIdCount];
    personCount = std::min<uint8_t>(personCount, kPersonIdCount);
    for (int i = 0; i < personCount; ++i)
        if (people[6 * kPersonIdCount + i] >= kPersonIdCount) return Refuse(error, "a person id is out of range");
    uint8_t& proofCount = b[kNotebookProofs.offset + kProofCountAt];
    proofCount = std::min<uint8_t>(proofCount, 255);
    uint8_t& diaryCount = b[kNotebookDiary.offset];
    diaryCount = std::min<uint8_t>(diaryCount, kDiaryLimit);

    const uint32_t backlog = GetU32(b, kBacklogCount);
    w.backlogCount = static_cast<int32_t>(std::min<uint32_t>(backlog, kBacklogLimit));
    PutU32(b, kBacklogCount, static_cast<uint32_t>(w.backlogCount));
    b[kLineCount.offset] = static_cast<uint8_t>(std::min<int32_t>(b[kLineCount.offset], w.backlogCount));

    // The text index (stored minus 2) and the line bytes stay inside the
    // last entry's text.
    int lastLength = 0;
    if (w.backlogCount > 0) {
        const uint8_t* row = b + kBacklogText.offset + size_t(w.backlogCount - 1) * kBacklogRowBytes;
        while (lastLength < kBacklogRowBytes - 1 && row[lastLength] != 0xFF) ++lastLength;
    }
    // Worked out in 64 bits: the stored value may be any 32-bit number.
    const int64_t index = std::clamp<int64_t>(int64_t{GetS32(b, kTextIndex)} + 2, 0, lastLength);
    PutS32(b, kTextIndex, static_cast<int32_t>(index - 2));
    b[kLineBytes.offset] = static_cast<uint8_t>(std::min<int>(b[kLineBytes.offset], index));

    // The scene rectangle lies on the screen.
    int32_t r[4];
    for (int i = 0; i < 4; ++i) r[i] = GetS32At(b, kSceneRect.offset + 4 * i);
    r[0] = std::clamp(r[0], 0, kClientWidth);
    r[2] = std::clamp(r[2], r[0], kClientWidth);
    r[1] = std::clamp(r[1], 0, kClientHeight);
    r[3] = std::clamp(r[3], r[1], kClientHeight);
    for (int i = 0; i < 4; ++i) PutS32At(b, kSceneRect.offset + 4 * i, r[i]);

    if (!CheckSceneBlock(w, error)) return false;

    w.scriptName = PathFileName(NameAt(b, kScriptName.offset, kNameBytes));
    if (w.scriptName.empty()) return Refuse(error, "the save names no script");
    return true;
}

// Reads the script the record names and checks the resume point in it.
bool ReadWorkingScript(Working& w, std::string* error) {
    if (!gSceneEngine || !gSceneEngine->ReadScriptFile(w.scriptName.c_str(), w.script) || w.script.empty())
        return Refuse(error, "the script " + w.scriptName + " cannot be read");
    const int32_t resume = GetS32(w.bytes.data(), kResumeOffset);
    // The end of the script is a resume point too: a save at a script's
    // last message goes on from there as the played game does.
    if (resume < 0 || static_cast<size_t>(resume) > w.script.size())
        return Refuse(error, "the resume point " + std::to_string(resume) + " lies outside " + w.scriptName);
    return true;
}

Image* LoadBmp(platform::Window* hwnd, const std::string& name);

// The view a pan left lies inside the picture its layer name gives: a
// colour layer is a screen's size, a picture file is read to know its size
// (one that cannot be read leaves layer 1 as the scene, as a missing
// picture does anywhere).
bool CheckShownView(platform::Window* hwnd, const Working& w, std::string* error) {
    const uint8_t* b = w.bytes.data();
    if (GetU16At(b, kSceneBlock.offset + kSceneMarkAt) != kSceneBlockMark) return true;
    const uint8_t* x = b + kSceneBlock.offset;
    const int layer = x[kSceneLayerAt];
    if (layer <= kNextPictureSlot || layer >= kLayerCount) return true;
    const uint8_t* name = b + kLayerNames.offset + layer * kNameBytes;
    if (name[0] == 0) return true;
    const int vx = GetS16At(x, kSceneViewXAt), vy = GetS16At(x, kSceneViewYAt);
    int width = kClientWidth, height = kClientHeight;
    if (name[0] != kColourLayerMark || name[1] != 0) {
        std::unique_ptr<Image> picture(LoadBmp(hwnd, PathFileName(NameAt(b, kLayerNames.offset + layer * kNameBytes, kNameBytes))));
        if (!picture) return true;
        width = picture->Width();
        height = picture->Height();
    }
    if (!SceneEngine::ShownScene::ViewFits(width, height, vx, vy))
        return Refuse(error, "the view " + std::to_string(vx) + ", " + std::to_string(vy) +
                                 " lies outside the pan picture of layer " + std::to_string(layer));
    return true;
}

// The companion in gSaveCompanion, when the record names it and it checks
// out whole; anything else leaves it aside.
void TakeCompanion(Working& w) {
    const uint32_t named = save::companion::RecordCheck(gSaveImage);
    if (w.proof || named == 0 || gSaveCompanion.empty() || save::companion::CheckOf(gSaveCompanion) != named) return;
    std::string why;
    w.withCompanion = save::companion::Decode(gSaveCompanion.data(), gSaveCompanion.size(), w.companion, why);
}

bool PrepareWorking(platform::Window* hwnd, Working& w, std::string* error) {
    if (!gSceneEngine || !gSceneManager) return Refuse(error, "no game is running");
    CopyRecord(w, gSaveImage);
    if (!CheckWorking(w, error) || !ReadWorkingScript(w, error) || !CheckShownView(hwnd, w, error)) return false;
    TakeCompanion(w);
    return true;
}

// ---- pictures

// A screen picture of one colour; slot's picture is reused when it has the size.
Image* FilledScreen(uint32_t colour, int slot = -1) {
    Image* image = TakeScreenPictureToOverwrite(slot);
    image->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(colour));
    return image;
}

std::string PicturePath(ResourceKind folder, const std::string& name) { return ResourceFolders::GetPath(folder) + name; }

// A picture of the folder given; null when it cannot be read.
Image* LoadPicture(platform::Window* hwnd, ResourceKind folder, const std::string& name) {
    Image* image = new Image();
    if (!image->LoadFile(hwnd, PicturePath(folder, name).c_str()) || !image->ReadPixels()) {
        delete image;
        return nullptr;
    }
    return image;
}

Image* LoadBmp(platform::Window* hwnd, const std::string& name) { return LoadPicture(hwnd, ResourceKind::Bmp, name); }

// A screen picture kept from one restore to the next for the tint's colour
// and the filter's work picture, so that neither is made again each time.
Image* RestoreScratch() {
    static const std::unique_ptr<Image> scratch(NewScreenPicture());
    return scratch.get();
}

Image* Layer() { return gImageSlots[kNextPictureSlot]; }
Image* Scene() { return gImageSlots[kSceneSlot]; }
Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

void Whole(Image* dst, int x, int y, Image* src) {
    if (src) BlitAlpha(dst, x, y, src, 0, 0, src->Width(), src->Height());
}
void WholeFaded(Image* dst, int x, int y, Image* src, int level) {
    if (src) BlitAlphaFade(dst, x, y, src, 0, 0, src->Width(), src->Height(), level);
}

int Opacity() { return WindowOpacity(gSystemData.windowTransparency); }

// Layers 1 to 9 from their saved names; layer 1 always exists afterwards.
// Each layer rebuilt makes the clean background and the layer copy copies of
// a layer; only the last layer's copies are kept, and no later layer changes
// the layers they copy, so they are made once, after the loop.
// With a mask, only the layers whose bits it has are read; the others are
// left empty (layer 1 black).
void RebuildLayers(platform::Window* hwnd, const uint8_t* b, uint32_t fillColour, uint64_t mask = ~uint64_t{0}) {
    SceneManager& m = *gSceneManager;
    int cleanSource = kNextPictureSlot, copySource = kNextPictureSlot;
    for (int i = 1; i < kLayerCount; ++i) {
        const uint8_t* saved = b + kLayerNames.offset + i * kNameBytes;
        if (saved[0] == 0 || !(mask & (uint64_t{1} << i))) {
            // Nothing was shown on this layer when the game was saved.
            if (i == kNextPictureSlot) {
                ReplaceImageSlot(i, FilledScreen(0, i));
                cleanSource = copySource = kNextPictureSlot;
            } else {
                DeleteImageSlot(i);
            }
            continue;
        }
        if (saved[0] == kColourLayerMark && saved[1] == 0) {
            ReplaceImageSlot(i, FilledScreen(fillColour, i));
            cleanSource = copySource = i;
            continue;
        }
        const std::string file = PathFileName(NameAt(b, kLayerNames.offset + i * kNameBytes, kNameBytes));
        std::memset(m.layerNames[i], 0, kNameBytes);
        sjis::CopyBounded(m.layerNames[i], kNameBytes, file.c_str(), 0, static_cast<int>(file.size()));
        Image* picture = LoadBmp(hwnd, file);
        // Layer 1 never stays empty: a missing picture leaves it black.
        if (!picture && i == kNextPictureSlot) picture = FilledScreen(0, i);
        ReplaceImageSlot(i, picture);
        cleanSource = kNextPictureSlot;
        copySource = i;
    }
    ReplaceWithScreenCopy(kCleanBackgroundSlot, gImageSlots[cleanSource]);
    ReplaceWithScreenCopy(kLayerCopySlot, gImageSlots[copySource]);
}

// The tint over a layer whose screen area holds one value (a colour layer)
// gives one value too: the blend is worked out on one pixel of that value,
// by the same kernel, and filled over the screen area. False, with nothing
// drawn, when the layer is not of one value.
bool TintLayerOfOneValue(Image* colour, int level) {
    Image* layer = Layer();
    uint32_t under = 0;
    if (!layer || layer->Width() < kClientWidth || layer->Height() < kClientHeight ||
        !layer->GetSurface()->Uniform(&under))
        return false;
    Image probe;
    probe.Create(nullptr, 1, 1, 32);
    if (probe.Column() != layer->Column() || probe.Width() != 1) return false;
    probe.SetPixel(0, 0, under);
    BlitFade(&probe, 0, 0, 1, 1, colour, 0, 0, 0, 1, 1, level);
    const uint32_t blended = probe.GetPixel(0, 0);
    // A fill with all ones would take the fill colour instead.
    if (blended == 0xFFFFFFFFu) return false;
    layer->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(blended));
    return true;
}

void ApplyLayerFilters(const uint8_t* b) {
    // The shade of the rebuild instruction, blended as that instruction did.
    if (GetU32(b, kLayerGradient) != 0 && gLayerShadeImage)
        BlitAlpha(Layer(), 0, 0, gLayerShadeImage, 0, 0, kClientWidth, kClientHeight);
    // The tint: its colour blended over layer 1 at the level in its top byte,
    // as the tint instruction did.
    const uint32_t tint = GetU32(b, kLayerTintColour);
    if (tint != 0 && (tint >> 24) != 0) {
        Image* colour = RestoreScratch();
        colour->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(tint & 0xFFFFFF));
        if (!TintLayerOfOneValue(colour, static_cast<int>(tint >> 24)))
            BlitFade(Layer(), 0, 0, kClientWidth, kClientHeight, colour, 0, 0, 0, kClientWidth, kClientHeight,
                     static_cast<int>(tint >> 24));
    }
    const int filter = GetU8(b, kLayerFilter);
    if (filter == 1 || filter == 2) {
        // The filter's work picture passes through its slot, which is left
        // empty afterwards.
        DeleteImageSlot(kRestoreFilterSlot);
        Image* work = RestoreScratch();
        // What the negative does not reach lies outside layer 1 and is not
        // copied back; the stub draws nothing, so its work picture is black.
        if (filter == 1) {
            BlitNegative(work, 0, 0, Layer(), 0, 0, kClientWidth, kClientHeight);
        } else {
            work->FillRect(0, 0, kClientWidth, kClientHeight, 0);
            BlitFilterStub(work, 0, 0, Layer(), 0, 0, kClientWidth, kClientHeight);
        }
        CopyScreen(Layer(), work);
    }
}

// The scene block of a save of this program, or null for a record without
// it (see SaveRecord.h).
const uint8_t* SceneBlock(const uint8_t* b) {
    return GetU16At(b, kSceneBlock.offset + kSceneMarkAt) == kSceneBlockMark ? b + kSceneBlock.offset : nullptr;
}

void StampSprite(Image* pic, int i) {
    const auto& p = gSceneManager->spritePlacement;
    const int level = p[kSpriteOpacity][i];
    if (!pic || level <= 0) return;
    if (pic->SourceBitDepth() == 32)
        BlitAlphaFadeStretch(Layer(), p[kSpriteDestX][i], p[kSpriteDestY][i], p[kSpriteDestWidth][i],
                             p[kSpriteDestHeight][i], pic, p[kSpriteSourceX][i], p[kSpriteSourceY][i],
                             p[kSpriteSourceWidth][i], p[kSpriteSourceHeight][i], level);
    else
        BlitFade(Layer(), p[kSpriteDestX][i], p[kSpriteDestY][i], p[kSpriteDestWidth][i], p[kSpriteDestHeight][i],
                 pic, 0, p[kSpriteSourceX][i], p[kSpriteSourceY][i], p[kSpriteSourceWidth][i],
                 p[kSpriteSourceHeight][i], level);
}

// A live slot again, settled where its motion and wave led: started, on the
// placement p (geometry and opacity), not moving, no wave.
void MakeLiveSprite(SceneEngine& e, int i, uint8_t kind, const int16_t (&p)[kSpritePlacementRows]) {
    SpriteSlots& s = e.spriteSlots;
    int16_t* from[] = {s.fromDestX, s.fromDestY, s.fromDestW, s.fromDestH, s.fromSrcX, s.fromSrcY, s.fromSrcW, s.fromSrcH};
    int16_t* now[] = {s.destX, s.destY, s.destW, s.destH, s.srcX, s.srcY, s.srcW, s.srcH};
    int16_t* to[] = {s.toDestX, s.toDestY, s.toDestW, s.toDestH, s.toSrcX, s.toSrcY, s.toSrcW, s.toSrcH};
    for (int row = 0; row < 8; ++row) from[row][i] = now[row][i] = to[row][i] = p[row];
    s.opacity[i] = s.fromOpacity[i] = s.toOpacity[i] = p[kSpriteOpacity];
    s.moveKind[i] = kind;
    s.started[i] = 1;
    // A bake draws a slot at the end of its wave, the sine of its angle
    // times the wave's peak: here a peak that gives the opacity it stands at.
    s.waveFromAngle[i] = 0;
    s.waveToAngle[i] = 90;
    for (int16_t peak : {p[kSpriteOpacity], static_cast<int16_t>(p[kSpriteOpacity] + 1)}) {
        s.toOpacity[i] = peak;
        if (slotmath::Trunc(slotmath::Sine(90) * peak) == p[kSpriteOpacity]) break;
    }
    s.opacity[i] = p[kSpriteOpacity];
}

// Where a live slot is drawn: its record's placement, or for a slot baked
// and then drawn on, the placement kept after its name (which leaves the
// name's row as the name alone).
void LivePlacement(int i, uint8_t draw, int16_t (&p)[kSpritePlacementRows]) {
    SceneManager& m = *gSceneManager;
    for (int row = 0; row < kSpritePlacementRows; ++row) p[row] = m.spritePlacement[row][i];
    if (!(draw & kSpriteLiveAfterName)) return;
    const uint8_t* name = reinterpret_cast<const uint8_t*>(m.spriteNames[i]);
    for (int row = 0; row < kSpritePlacementRows; ++row) p[row] = GetS16At(name, kLivePlacementAt + 2 * row);
}

// How a live slot is drawn beyond its placement (see SaveRecord.h), when
// its record keeps that and every value is in range; upright from the
// picture folder otherwise. Only a slot not baked holds a character picture.
struct LiveDrawing {
    bool rotated = false;
    bool character = false;
    int32_t angle = 0;
};

ResourceKind SpriteFolder(const LiveDrawing& d) { return d.character ? ResourceKind::Chara : ResourceKind::Bmp; }

LiveDrawing ReadLiveDrawing(const char* name, uint8_t draw) {
    LiveDrawing d;
    if (!(draw & kSpriteLive) || !(draw & kSpriteLiveDrawn) || strnlen(name, kLiveDrawAt) >= kLiveDrawAt) return d;
    const uint8_t* at = reinterpret_cast<const uint8_t*>(name) + kLiveDrawAt;
    if (at[0] & ~(kLiveRotated | kLiveCharacter)) return d;
    // Any angle turns it: a whole number of degrees, taken modulo 360.
    const int32_t angle = GetS32At(at, 1);
    d.rotated = (at[0] & kLiveRotated) != 0;
    d.character = (at[0] & kLiveCharacter) != 0 && !(draw & kSpriteStamped);
    d.angle = angle;
    return d;
}

// The rule picture the sprites were being revealed through, and layer 1
// as the reveal's work picture, from a save of this program; none otherwise.
void RestoreSpriteReveal(platform::Window* hwnd, SceneEngine& e, const uint8_t* b, const uint8_t* block) {
    e.spriteMask = 0;
    const uint8_t mask = block ? b[kSpriteRuleMask.offset] : 0;
    const char* file = mask != 0 ? RuleMaskFileForSprite(mask) : nullptr;
    if (!file) return;
    Image* rule = new Image();
    if (!rule->LoadFile(hwnd, file)) {
        delete rule;
        return;
    }
    delete gRuleImage;
    gRuleImage = rule;
    e.spriteMask = mask;
}

// The sprites. Every slot of the game before the load is emptied first:
// nothing of it goes on drawing over the restored scene. A save of this
// program says for each recorded slot whether it was baked into the scene
// (stamped onto layer 1 at the placement and opacity the bake drew) and
// whether it was still drawn over the scene (a live slot again); a record
// without the scene block stamps every recorded slot, drawn the way the bake
// draws it: a picture with an alpha channel blended by it, any other faded
// in whole.
void RestoreSprites(platform::Window* hwnd, SceneEngine& e, const uint8_t* block, bool stamp) {
    SceneManager& m = *gSceneManager;
    SpriteSlots& s = e.spriteSlots;
    const int32_t waitTimeout = s.waitTimeout;
    const uint32_t waitStart = s.waitStart;
    s = SpriteSlots{};
    s.waitTimeout = waitTimeout;
    s.waitStart = waitStart;
    e.spriteMask = 0;
    for (int i = 0; i < kSpriteSlotTotal; ++i) {
        delete gSpriteImages[i];
        gSpriteImages[i] = nullptr;
    }
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        if (m.spriteNames[i][0] == 0) continue;
        const uint8_t draw = block ? block[kSpriteDrawAt + i] : kSpriteStamped;
        if (draw == 0) continue;
        int16_t live[kSpritePlacementRows];
        LivePlacement(i, draw, live);
        const LiveDrawing drawn = ReadLiveDrawing(m.spriteNames[i], draw);
        if (draw & (kSpriteLiveAfterName | kSpriteLiveDrawn)) {
            const size_t length = strnlen(m.spriteNames[i], kNameBytes);
            std::memset(m.spriteNames[i] + length, 0, kNameBytes - length);
        }
        const std::string file = PathFileName(std::string(m.spriteNames[i], strnlen(m.spriteNames[i], kNameBytes)));
        Image* pic = LoadPicture(hwnd, SpriteFolder(drawn), file);
        if (draw & kSpriteStamped) {
            if (stamp) StampSprite(pic, i);
            // The record stays the baked copy's, whatever the slot does next.
            s.baked[i] = 1;
        }
        if (!block) {
            // The picture stays in its slot, which draws nothing (no wave).
            gSpriteImages[i] = pic;
        } else if ((draw & kSpriteLive) && pic) {
            gSpriteImages[i] = pic;
            MakeLiveSprite(e, i, block[kSpriteKindAt + i], live);
            const size_t length = strnlen(m.spriteNames[i], kNameBytes - 1);
            std::memcpy(s.pictureName[i], m.spriteNames[i], length);
            if (drawn.rotated) {
                // Turned by its angle, which stays (no motion): the start
                // angle only says it is drawn turned, 360 standing for 0.
                s.angle[i] = s.toAngle[i] = drawn.angle;
                s.fromAngle[i] = drawn.angle == 0 ? 360 : drawn.angle;
            }
            if (drawn.character) {
                // The record does not keep a character picture's name.
                s.pictureFolder[i] = 1;
                std::memset(m.spriteNames[i], 0, kNameBytes);
            }
        } else {
            delete pic;
        }
    }
}

// The view a pan left as the scene, from the pan picture's layer name; the
// pan freed that picture, so its slot is emptied again afterwards.
void ApplyShownView(const uint8_t* block) {
    if (!block) return;
    const int layer = block[kSceneLayerAt];
    if (layer <= kNextPictureSlot || layer >= kLayerCount) return;
    Image* picture = gImageSlots[layer];
    if (picture && Layer()) {
        const int16_t vx = GetS16At(block, kSceneViewXAt), vy = GetS16At(block, kSceneViewYAt);
        Blit(Layer(), 0, 0, picture, vx, vy, kClientWidth, kClientHeight);
    }
    DeleteImageSlot(layer);
}

// The colour fades over the scene since it was shown, each blended as the
// colour fade blends it; the clean background copy takes the coloured
// picture, as the fade leaves it.
void ApplyShownFades(const uint8_t* block) {
    if (!block || !Layer()) return;
    const int count = std::min<int>(block[kSceneFadeCountAt], SceneEngine::ShownScene::kFadeLimit);
    for (int k = 0; k < count; ++k) {
        const uint32_t fade = GetU32At(block, kSceneFadesAt + 4 * k);
        Image* colour = RestoreScratch();
        colour->FillRect(0, 0, kClientWidth, kClientHeight, static_cast<int>(fade & 0xFFFFFF));
        BlitFade(Layer(), 0, 0, kClientWidth, kClientHeight, colour, 0, 0, 0, kClientWidth, kClientHeight,
                 static_cast<int>(fade >> 24));
    }
    if (count > 0) ReplaceWithScreenCopy(kCleanBackgroundSlot, Layer());
}

void RestoreShownScene(SceneEngine& e, const uint8_t* block) {
    e.SceneShowsLayer1();
    if (!block) return;
    SceneEngine::ShownScene& shown = e.shownScene;
    shown.layer = block[kSceneLayerAt] == kSceneFromJournal ? SceneEngine::ShownScene::kUnknownLayer : block[kSceneLayerAt];
    shown.viewX = GetS16At(block, kSceneViewXAt);
    shown.viewY = GetS16At(block, kSceneViewYAt);
    shown.fadeCount = static_cast<uint8_t>(std::min<int>(block[kSceneFadeCountAt], SceneEngine::ShownScene::kFadeLimit));
    for (int k = 0; k < shown.fadeCount; ++k) shown.fades[k] = GetU32At(block, kSceneFadesAt + 4 * k);
}

// The quake as it ran at the save, at the time and phase the saved picture
// showed; none when the record holds none. The quake of the game before the
// load stops either way.
void RestoreQuake(SceneEngine& e, const uint8_t* block) {
    e.quakeActive = 0;
    e.quakeMode = 0;
    e.quakeRepeat = 0;
    e.quakePhase = 0;
    if (!block || !(block[kQuakeFlagsAt] & 1)) return;
    e.quakeActive = 1;
    e.quakeRepeat = (block[kQuakeFlagsAt] & 2) ? 1 : 0;
    e.quakeMode = block[kQuakeModeAt];
    e.quakeAmplitude = GetS16At(block, kQuakeAmplitudeAt);
    e.quakePeriod = GetS32At(block, kQuakePeriodAt);
    e.quakePhase = GetS32At(block, kQuakePhaseAt);
    // The raster waves move their phase on before each paint: the next
    // paint shows the saved phase again.
    if (e.quakeMode == 6 || e.quakeMode == 7) e.quakePhase = (e.quakePhase + 356) % 360;
    e.quakeStartTime = platform::TimeGetTime() - GetU32At(block, kQuakeElapsedAt);
}

// The character motions as they ran at the save; the motions of the game
// before the load stop.
void RestoreMotions(SceneEngine& e, const uint8_t* block) {
    CharacterMotion& c = e.characterMotions;
    c = CharacterMotion{};
    if (!block) return;
    const uint32_t now = platform::TimeGetTime();
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        const uint8_t* mo = block + kMotionsAt + i * kMotionBytes;
        if (!(mo[0] & 4)) continue;
        c.active[i] = 1;
        c.state[i] = mo[0] & 3;
        c.kind[i] = mo[0] >> 3;
        c.fromX[i] = GetS16At(mo, 1);
        c.toX[i] = GetS16At(mo, 3);
        c.fromAlpha[i] = mo[5];
        c.toAlpha[i] = mo[6];
        c.duration[i] = static_cast<int32_t>(GetU24At(mo, 7));
        c.startTime[i] = now - GetU24At(mo, 10);
    }
}

// A character whose motion draws it every frame (running or bobbing) is not
// part of the scene picture.
bool MovesOverScene(const SceneEngine& e, int slot) {
    const CharacterMotion& c = e.characterMotions;
    return slot < kCharacterMotionCount && c.active[slot] && (c.state[slot] == 1 || c.state[slot] == 3);
}

void RebuildCharacters(SceneEngine& e, Image* dst) {
    SceneManager& m = *gSceneManager;
    uint8_t visible[kCharacterMotionCount];
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        visible[i] = m.characterVisible[i];
        if (MovesOverScene(e, i)) m.characterVisible[i] = 0;
    }
    e.SetScrCharSet(dst);
    for (int i = 0; i < kCharacterMotionCount; ++i) m.characterVisible[i] = visible[i];
}

// The picture the save takes its thumbnail from while a motion runs: the
// scene with each moving character at its end place and opacity.
void RemakeMotionSnapshot(const SceneEngine& e) {
    bool any = false;
    for (int i = 0; i < kCharacterMotionCount; ++i) any |= e.characterMotions.active[i] != 0;
    if (!any || !Scene()) return;
    delete gMotionSnapshot;
    gMotionSnapshot = NewScreenCopy(Scene());
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        Image* pic = gCharacterImages[i];
        if (!e.characterMotions.active[i] || !pic) continue;
        BlitAlphaFade(gMotionSnapshot, e.characterMotions.toX[i] - pic->Width() / 2, 0, pic, 0, 0, pic->Width(),
                      pic->Height(), e.characterMotions.toAlpha[i]);
    }
}

// The arguments an effect or a pan leaves for its mode: a mode of the game
// before the load never runs again, and the next instruction that starts
// one sets them.
void ClearEffectArguments(SceneEngine& e) {
    e.effectType = 0;
    e.effectDuration = 0;
    e.effectKind = 0;
    e.effectLength = 0;
    e.fadeLevel = 0;
    e.waveAmplitude = e.waveAmplitude2 = 0;
    e.fadeColour = 0;
    e.panFadeMode = 0;
}

// ---- sound

void RestoreMusic(SceneEngine& e, const uint8_t* b) {
    SceneManager& m = *gSceneManager;
    const std::string saved = NameAt(b, kBgmName.offset, kNameBytes);
    StopAndDeleteBgm();
    if (saved.empty()) {
        e.ClearBgmName();
        return;
    }
    const std::string file = SoundFileName(saved, kNameBytes - 1);
    if (!gSystemData.bgmOff) {
        gBgmPlayer = new BgmPlayer();
        gBgmPlayer->Open(file);
        gBgmPlayer->SetVolume(gSystemData.bgmVolume);
        gBgmPlayer->Play(true);
    }
    std::memcpy(m.bgmName, b + kBgmName.offset, kNameBytes);
    e.SetBgmName(saved);
}

void RestoreLoopSound(const uint8_t* b) {
    SceneManager& m = *gSceneManager;
    const std::string saved = NameAt(b, kLoopSoundName.offset, kNameBytes);
    if (saved.empty()) {
        StopAndDeleteSe(kMessageSoundPlayer);
        return;
    }
    StopAndDeleteSe(kLoopSoundPlayer);
    if (!gSystemData.seOff) {
        const std::string file = SoundFileName(saved, kNameBytes - 1);
        gSePlayers[kLoopSoundPlayer] = new SePlayer();
        gSePlayers[kLoopSoundPlayer]->Open(file);
        gSePlayers[kLoopSoundPlayer]->SetVolume(gSystemData.seVolume);
        gSePlayers[kLoopSoundPlayer]->Play(true);
    }
    std::memcpy(m.loopSoundName, b + kLoopSoundName.offset, kNameBytes);
}

// ---- the message window

// Lays a bottom-window text into the text layer; inline commands run again.
class RestoreSink : public MessageSink {
public:
    RestoreSink(SceneEngine& e, const char* text, int len) : MessageSink(e, text, len, &gTextLayerImage) {}
    int DrawChar(int x, int y, const char* ch) override { return DrawMessageGlyph(gTextLayerImage, x, y, ch, 0xFFFFFF); }
    void DrawIcon(int cell, int x, int y) override {
        if (gInlineIconImage && gTextLayerImage)
            gInlineIconImage->CopyTo(gTextLayerImage, x, y, cell * kIconCell, 0, kIconCell, kIconCell);
    }
};

void LayOutBottomText(SceneEngine& e, const char* text) {
    const int len = sjis::BoundedLength(text, 255);
    TypingCursor cursor;
    RestoreSink sink(e, text, len);
    const uint8_t wait = e.inlineVoiceWait;
    TypeRest(text, len, cursor, sink, false);
    e.inlineVoiceWait = wait;  // a replayed inline voice does not pause the restored window
}

// The bottom window as the message mode's window pass draws it (window,
// frame, text, notebook button, plates, name plate, button bar), so that
// the load screen's fade to this picture ends on what the next frames show.
void RedrawBottomWindow(SceneEngine& e) {
    LayOutBottomText(e, e.lastMessageText);
    DrawBottomWindowUnderIcons(e, Layer());
    DrawBottomWindowOverIcons(e, Layer());
    e.messageWindowShown = 1;
    e.modeStep = 3;
}

// Vertical text into the page's text layer, laid out by the page typer's own
// engine (columns, forced breaks, hung line-start characters, icons, ruby),
// so that the restored page is the page as it was typed.
class RestorePageSink : public MessageSink {
public:
    RestorePageSink(SceneEngine& e, const char* text, int len) : MessageSink(e, text, len, &gTextLayerImage) {}
    int DrawChar(int x, int y, const char* ch) override {
        const int advance = DrawMessageGlyphNoClear(gTextLayerImage, x, y, ch, 0xFFFFFF);
        DrawMessageGlyphNoClear(gTextLayerImage, x, y, ch, 0xFFFFFF);
        return advance;
    }
    void DrawIcon(int cell, int x, int y) override {
        AlphaOverCell(gTextLayerImage, x, y, gInlineIconImage, cell * kIconCell, 0, kIconCell, kIconCell);
    }
};

// Types text into the page from the cursor: to its end, or, when limit is
// not negative, up to byte limit (where a page waiting for its click stood).
// Inline commands run again; an inline voice does not pause the restored
// page.
void TypePageEntry(SceneEngine& e, const char* text, int len, TypingCursor& cursor, int limit) {
    RestorePageSink sink(e, text, len);
    const uint8_t wait = e.inlineVoiceWait;
    // Every step but the last passes at least one byte.
    for (int guard = 0; guard <= len && cursor.index < len; ++guard) {
        if (limit >= 0) {
            if (cursor.index >= limit) break;
            TypeOneStyled(text, len, cursor, sink, TypingStyle::FullScreenColumns);
        } else if (TypeRestStyled(text, len, cursor, sink, TypingStyle::FullScreenColumns) == TypeStop::End) {
            break;
        }
    }
    e.inlineVoiceWait = wait;
}

const char* BacklogRow(int row) { return gSceneManager->backlogText[row]; }

// The page's messages again: the last lineCount backlog entries, each typed
// from the column where the one before it ended, as the typer did.
void RedrawPage(SceneEngine& e, const uint8_t* b, bool pageWait) {
    const int16_t savedPenX = e.penX, savedPenY = e.penY;
    ReplaceWithScreenCopy(kSceneSlot, Layer());
    RemakeScreenCopy(gWindowCopyImage, Layer());
    // The page is laid over the scene at the window opacity, as the style
    // instruction and the page typer show it, whether or not it waits at a
    // page mark.
    WholeFaded(Scene(), 0, 0, gWindowBaseImage, Opacity());
    if (pageWait) e.clickIconFrame = 0;
    const int count = gSceneManager->backlogCount;
    const int first = std::max(0, count - e.lineCount);
    int16_t column = kPageFirstColumnX;
    TypingCursor cursor;
    bool typed = false;
    for (int row = first; row < count; ++row) {
        const char* text = BacklogRow(row);
        const int len = sjis::BoundedLength(text, kBacklogRowBytes - 1);
        if (len == 0) continue;
        const bool waiting = pageWait && row == count - 1;
        if (waiting) e.SetCurrentMessage(text);
        cursor = TypingCursor{};
        cursor.penX = column;
        cursor.penY = kColumnStartY;
        TypePageEntry(e, text, len, cursor, waiting ? e.textIndex : -1);
        // A complete message moves the next one to a new column.
        column = static_cast<int16_t>(cursor.penX - kColumnStep);
        typed = true;
    }
    if (pageWait || !typed) {
        // The typer goes on from the saved pen.
        e.penX = savedPenX;
        e.penY = savedPenY;
    } else {
        e.penX = column;
        e.penY = cursor.penY;
    }
    ReplaceWithScreenCopy(kNextPictureSlot, Scene());
    Whole(Layer(), 0, 0, gTextLayerImage);
    e.messageWindowShown = 1;
    e.modeStep = 3;
}

// The window under a choice menu: the bottom window with the last message
// as the window pass showed it when the menu opened over it (the menu takes
// the screen as its backdrop).
void RedrawChoiceWindow(SceneEngine& e) {
    LayOutBottomText(e, e.lastMessageText);
    DrawBottomWindowUnderIcons(e, Layer());
    DrawBottomWindowOverIcons(e, Layer());
    e.modeStep = 0;
}

void RedrawWindow(SceneEngine& e, const uint8_t* b, GameMode returnMode) {
    switch (returnMode) {
    case GameMode::Message:
        if (e.windowStyle == 1) {
            RedrawPage(e, b, false);
        } else if (e.windowStyle == 2) {
            // The letterbox types its whole text in one frame: it types the
            // saved message again.
            e.SetCurrentMessage(e.lastMessageText);
            e.messageWindowShown = 1;
            e.modeStep = 0;
        } else {
            RedrawBottomWindow(e);
        }
        break;
    case GameMode::PageWait: RedrawPage(e, b, true); break;
    case GameMode::Choice: RedrawChoiceWindow(e); break;
    case GameMode::MapMove:
    case GameMode::Search:
    case GameMode::InferenceChoice: e.modeStep = 0; break;
    default: break;
    }
}

// A companion's picture as an image; null for an entry of no picture.
Image* CompanionImage(const save::companion::Picture& p) {
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() != size_t(p.width) * size_t(p.height)) return nullptr;
    Image* image = new Image();
    image->Create(nullptr, p.width, p.height, 32);
    if (image->Width() != p.width || image->Height() != p.height) {
        delete image;
        return nullptr;
    }
    for (int y = 0; y < p.height; ++y)
        std::memcpy(image->PixelAddress(0, y), p.pixels.data() + size_t(y) * p.width, size_t(p.width) * 4);
    image->sourceBitDepth = p.bitDepth;
    return image;
}

// The companion's pictures over what the record built: each slot, the
// window copy and each sprite it holds, exactly as the saving game had them.
// The picture the load screen fades to is made again when the scene changed.
void ApplyCompanion(SceneEngine& e, const save::companion::Companion& c, GameMode returnMode) {
    using namespace save::companion;
    bool sceneChanged = false;
    for (const Picture& p : c.pictures) {
        Image* image = CompanionImage(p);
        switch (p.kind) {
        case kPicture:
            ReplaceImageSlot(p.index, image);
            sceneChanged |= p.index == kSceneSlot || p.index == kNextPictureSlot;
            break;
        case kWindowCopy:
            delete gWindowCopyImage;
            gWindowCopyImage = image;
            break;
        case kSpritePicture:
            delete gSpriteImages[p.index];
            gSpriteImages[p.index] = image;
            if (!image) e.spriteSlots.started[p.index] = 0;
            break;
        default: delete image; break;
        }
    }
    for (const SpriteStand& st : c.sprites) {
        if (!gSpriteImages[st.index]) continue;
        MakeLiveSprite(e, st.index, st.kind, st.placement);
        e.spriteSlots.angle[st.index] = st.angle;
    }
    if (!sceneChanged) return;
    if (e.windowStyle == 1) {
        CopyScreen(Back(), Layer());
        return;
    }
    CopyScreen(Back(), Scene());
    const bool bottomWindow = e.windowStyle != 2 && (returnMode == GameMode::Message || returnMode == GameMode::Choice);
    if (bottomWindow && Back()) {
        DrawBottomWindowUnderIcons(e, Back());
        DrawBottomWindowOverIcons(e, Back());
    }
}

void CopyFields(SceneEngine& e, SceneManager& m, const uint8_t* b) {
    GetBytes(b, kLayerNames, m.layerNames);
    GetBytes(b, kSpriteNames, m.spriteNames);
    for (int row = 0; row < kSpritePlacementRows; ++row)
        for (int i = 0; i < kSpriteSlotCount; ++i)
            m.spritePlacement[row][i] = GetS16At(b, kSpritePlacement.offset + (row * kSpriteSlotCount + i) * 2);
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        m.spriteReservedA[i] = GetS32At(b, kSpriteReservedA.offset + i * 4);
        m.spriteReservedB[i] = GetS32At(b, kSpriteReservedB.offset + i * 4);
    }
    IconSlot& icons = e.iconSlots;
    for (int i = 0; i < kIconSlotCount; ++i) {
        icons.state[i] = b[kIconState.offset + i];
        icons.effect[i] = b[kIconEffect.offset + i];
        icons.x[i] = GetS16At(b, kIconX.offset + i * 2);
        icons.y[i] = GetS16At(b, kIconY.offset + i * 2);
        icons.width[i] = GetS16At(b, kIconWidth.offset + i * 2);
        icons.height[i] = GetS16At(b, kIconHeight.offset + i * 2);
        icons.startTime[i] = GetU32At(b, kIconStartTime.offset + i * 4);
        icons.elapsed[i] = GetU32At(b, kIconElapsed.offset + i * 4);
        icons.phase[i] = b[kIconPhase.offset + i];
        icons.alpha[i] = GetS16At(b, kIconAlpha.offset + i * 2);
        icons.duration[i] = GetU32At(b, kIconDuration.offset + i * 4);
    }
    GetBytes(b, kCharacterNames, m.characterNames);
    GetBytes(b, kCharacterDrawArgs, m.characterDrawArgs);
    for (int i = 0; i < kCharacterSlotCount; ++i) {
        m.characterCentreX[i] = GetS16At(b, kCharacterCentreX.offset + i * 2);
        m.characterVisible[i] = static_cast<uint8_t>(GetU16At(b, kCharacterVisible.offset + i * 2));
    }
    GetBytes(b, kBgmName, m.bgmName);
    GetBytes(b, kScriptName, m.scriptName);
    GetBytes(b, kLoopSoundName, m.loopSoundName);
    for (int i = 0; i < kScriptVariableCount; ++i) e.variables[i] = GetS32At(b, kVariables.offset + i * 4);

    e.platesVisible = GetU8(b, kPlatesVisible);
    e.scriptMark = GetU8(b, kScriptMark);
    e.particleKind = GetU8(b, kParticleKind);
    e.particleLevel = GetU8(b, kParticleLevel);
    e.day = GetU8(b, kDay);
    e.actNumber = GetU8(b, kActNumber);
    e.backgroundShown = GetU8(b, kBackgroundShown);
    e.areaIndex = GetS32(b, kAreaIndex);
    e.windowStyle = GetU8(b, kWindowStyle);
    e.lineCount = GetU8(b, kLineCount);
    e.notebookTab = GetU8(b, kNotebookTab);
    e.speakerIndex = GetU8(b, kSpeakerIndex);
    e.mapPeriod = GetU8(b, kMapPeriod);
    e.mapKeepVisited = GetU8(b, kMapKeepVisited);
    GetBytes(b, kMapVisited, e.mapVisited);
    e.searchScene = GetU8(b, kSearchScene);
    e.searchCloseUp = GetU8(b, kSearchCloseUp);
    GetBytes(b, kSearchVisits, e.searchVisits);
    GetPeopleBlock(b + kNotebookPeople.offset, e);
    GetProofBlock(b + kNotebookProofs.offset, e);
    e.diaryCount = b[kNotebookDiary.offset];
    std::memcpy(e.diaryDay, b + kNotebookDiary.offset + 1, kDiaryLimit);
    std::memcpy(e.diaryVersion, b + kNotebookDiary.offset + 1 + kDiaryLimit, kDiaryLimit);
    GetBytes(b, kMapPins, e.mapPins);
    GetBytes(b, kPlaceSeen, e.placeSeen);
    const uint8_t* chart = b + kCorrelationChart.offset;
    std::memcpy(e.chartPresent, chart, kChartSlotCount);
    std::memcpy(e.chartFace, chart + 50, kChartSlotCount);
    std::memcpy(e.chartLabel, chart + 100, kChartSlotCount);
    std::memcpy(e.chartLink, chart + 150, kChartSlotCount);
    std::memcpy(e.chartLinkLabel, chart + 200, kChartSlotCount);
    GetBytes(b, kCharacterMet, e.characterMet);
    e.inferenceNumber = GetU8(b, kInferenceNumber);
    e.penX = GetS16At(b, kPenX.offset);
    e.penY = GetS16At(b, kPenY.offset);
    // How layer 1 was filled, tinted, shaded and filtered, so that a save
    // made after this restore records them again.
    e.layerFillColour = GetU32(b, kLayerFillColour);
    e.layerTintColour = GetU32(b, kLayerTintColour);
    e.layerGradient = GetU32(b, kLayerGradient);
    e.layerFilter = GetU8(b, kLayerFilter);
}

void RestoreBacklog(SceneManager& m, const uint8_t* b, int32_t count) {
    m.backlogCount = count;
    const Field fields[] = {kBacklogText, kBacklogSpeaker, kBacklogVoice};
    char (*arrays[])[kBacklogRowBytes] = {m.backlogText, m.backlogSpeaker, m.backlogVoice};
    static_assert(sizeof m.backlogText == kBacklogText.size && kBacklogText.size % 4096 == 0);
    for (int a = 0; a < 3; ++a)
        CopyComplemented(reinterpret_cast<uint8_t*>(arrays[a]), b + fields[a].offset, fields[a].size);
}

// The scene pictures from the journal: what its entries read from before the
// first of them is rebuilt from the record's layer names (as a save without
// the journal does), then every entry is done again. The record's fields
// are its own afterwards: the replayed instructions set some of them on
// the way.
void RebuildFromJournal(platform::Window* hwnd, SceneEngine& e, SceneManager& m, const uint8_t* b, Working& w) {
    // A scene the entries read from before them is layer 1's picture, as a
    // save without the journal shows it.
    const uint64_t before = w.journal.ReadsBefore();
    const uint64_t layer1 = journal::Bit(journal::kCellSlot0 + 1);
    for (int slot = kFirstPictureSlot; slot < kLayerCount; ++slot) DeleteImageSlot(slot);
    RebuildLayers(hwnd, b, e.layerFillColour, before & journal::Bit(journal::kCellSlot0) ? before | layer1 : before);
    ReplaceWithScreenCopy(kSceneSlot, Layer());
    // A layer 1 the entries replace before they read it is theirs to make.
    if (!(before & layer1)) DeleteImageSlot(kNextPictureSlot);
    // The character pictures the entries draw without loading them, by the
    // record's names.
    constexpr uint64_t kCharacterCells = uint64_t{0x7FFF} << journal::kCellCharacter0;
    if (before & kCharacterCells) e.SetScrCharSet(nullptr);
    e.ReplayScene(w.journal);
    CopyFields(e, m, b);
    std::memset(m.scriptName, 0, kNameBytes);
    std::memcpy(m.scriptName, w.scriptName.data(), std::min<size_t>(w.scriptName.size(), kNameBytes - 1));
    for (int i = 1; i < kLayerCount; ++i) {
        const uint8_t* saved = b + kLayerNames.offset + i * kNameBytes;
        if (saved[0] == 0 || (saved[0] == kColourLayerMark && saved[1] == 0)) continue;
        const std::string file = PathFileName(NameAt(b, kLayerNames.offset + i * kNameBytes, kNameBytes));
        std::memset(m.layerNames[i], 0, kNameBytes);
        sjis::CopyBounded(m.layerNames[i], kNameBytes, file.c_str(), 0, static_cast<int>(file.size()));
    }
    e.SetScrCharSet(nullptr);
    if (!Scene()) ReplaceImageSlot(kSceneSlot, FilledScreen(0));
    e.sceneJournal = w.journal;
}

void ApplyWorking(platform::Window* hwnd, Working& w) {
    SceneEngine& e = *gSceneEngine;
    SceneManager& m = *gSceneManager;
    const uint8_t* b = w.bytes.data();
    const GameMode returnMode = static_cast<GameMode>(GetU8(b, kReturnMode));

    CopyFields(e, m, b);  // steps 1 to 7

    // The script, at the resume point.
    e.InstallScript(w.scriptName.c_str(), w.script.data(), w.script.size());
    std::memset(m.scriptName, 0, kNameBytes);
    std::memcpy(m.scriptName, w.scriptName.data(), std::min<size_t>(w.scriptName.size(), kNameBytes - 1));
    e.scriptIp = e.resumePoint = e.scriptBase + GetS32(b, kResumeOffset);
    // Loading resets the scene rectangle; the saved one is brought back.
    e.sceneRect = {GetS32At(b, kSceneRect.offset), GetS32At(b, kSceneRect.offset + 4),
                   GetS32At(b, kSceneRect.offset + 8), GetS32At(b, kSceneRect.offset + 12)};

    GetBytes(b, kLastMessageText, e.lastMessageText);
    GetBytes(b, kPreviewLine, e.previewLine);

    // The scene comes back as the player saw it, whatever changed it
    // without loading layer 1. How each instruction's result returns:
    //   transition (20), crossfade picture (74), restore layers (17, variant
    //     1), screen effects 11 and 13 (the filter): the scene is layer 1,
    //     rebuilt from its name, fill, tint, shade and filter (the record's
    //     own fields); the picture the crossfade draws from an image slot is
    //     in no record and does not come back;
    //   transition type 3, screen effects 0 to 10, 12, 14 and above, the
    //     timed wait: the scene picture is left as it was, so the record
    //     describes it as before (while layer 1 still names the picture
    //     shown: a picture loaded into layer 1 and not yet shown comes back
    //     as the scene);
    //   picture pan (24): the view of the pan picture at its end position,
    //     from the pan slot's layer name (scene block), fade mode 2 leaves
    //     the scene as it was;
    //   colour fade (68): its colour blended over the scene, and the clean
    //     background copy taking it, each fade in turn (scene block; two
    //     fades since the scene was last shown are kept, a third is not);
    //   sprite bake (72): stamped at the place and opacity the bake drew
    //     (the placement the bake records);
    //   sprite clear (86) and reset (70): a slot never baked loses its
    //     record and is not drawn; a baked one stays in the scene; a slot
    //     still drawn over the scene comes back as a live slot where its
    //     motion leads (scene block);
    //   characters (18, 19, 110, 111): rebuilt from their records; one
    //     whose motion still runs is drawn by that motion, brought back at
    //     the time it had reached (scene block);
    //   fill (22), tint (23), rebuild with the shade (54): the layer fields;
    //   quake (80, 81): brought back at the time and phase it had reached
    //     (scene block), the rotation at its angle.
    const bool journalled = w.journalled;
    if (!journalled) e.sceneJournal.Clear();
    if (journalled) {
        // The window's pictures as the replayed transitions draw them.
        LoadWindowStylePictures(hwnd, e.windowStyle);
        RebuildFromJournal(hwnd, e, m, b, w);
    }
    e.sceneRect = {GetS32At(b, kSceneRect.offset), GetS32At(b, kSceneRect.offset + 4),
                   GetS32At(b, kSceneRect.offset + 8), GetS32At(b, kSceneRect.offset + 12)};
    const uint8_t* block = SceneBlock(b);
    if (block) {
        // The icons' start times are clock values of the run that saved: they
        // go on from the time they had reached at the save.
        const uint32_t now = platform::TimeGetTime(), saved = GetU32At(block, kSaveClockAt);
        for (int i = 0; i < kIconSlotCount; ++i) {
            e.iconSlots.startTime[i] = now - (saved - e.iconSlots.startTime[i]);
            if (block[kIconsAppearingAt] & (1 << i)) e.iconSlots.phase[i] = 0;
        }
    }
    // The notebook button's pulse goes on from where it was; the pulse of the
    // game before the load stops.
    e.notebookFlashActive = 0;
    if (block && GetU16At(b, kNotebookPulse.offset) != 0) {
        e.notebookFlashActive = 1;
        e.notebookFlashStart = platform::TimeGetTime() - (GetU16At(b, kNotebookPulse.offset) - 1u);
    }
    RestoreQuake(e, block);
    RestoreMotions(e, block);
    RestoreShownScene(e, journalled || w.journalLeftOut ? nullptr : block);
    ClearEffectArguments(e);
    if (block) {
        // The block stands where the sprite slots' two reserved words lie,
        // which are always 0.
        std::memset(m.spriteReservedA, 0, sizeof m.spriteReservedA);
        std::memset(m.spriteReservedB, 0, sizeof m.spriteReservedB);
    }

    // Layer 1 as the journal left it, kept aside while the window is drawn
    // over a copy of the scene in its place.
    Image* keptLayer = nullptr;
    if (!journalled) {
        RebuildLayers(hwnd, b, e.layerFillColour);
        ApplyLayerFilters(b);
        ApplyShownView(block);
        RebuildCharacters(e, Layer());
        if (e.windowStyle == 1) RebuildCharacters(e, gImageSlots[kLayerCopySlot]);
    }
    RestoreSprites(hwnd, e, block, !journalled);
    RestoreSpriteReveal(hwnd, e, b, block);
    if (!w.proof) {
        RestoreMusic(e, b);
        RestoreLoopSound(b);
    }
    if (!journalled && e.windowStyle == 2 && Layer()) {
        // The letterbox's bars, as its transitions leave them on layer 1.
        Layer()->FillRect(0, 0, kClientWidth, kLetterboxBar, 0);
        Layer()->FillRect(0, kClientHeight - kLetterboxBar, kClientWidth, kLetterboxBar, 0);
    }
    if (!journalled) ApplyShownFades(block);
    if (returnMode == GameMode::MapMove) ReplaceImageSlot(kNextPictureSlot, FilledScreen(0, kNextPictureSlot));
    if (!journalled || returnMode == GameMode::MapMove) {
        ReplaceWithScreenCopy(kSceneSlot, Layer());
    } else {
        keptLayer = gImageSlots[kNextPictureSlot];
        gImageSlots[kNextPictureSlot] = nullptr;
        ReplaceWithScreenCopy(kNextPictureSlot, Scene());
    }
    RemakeMotionSnapshot(e);
    RestoreBacklog(m, b, w.backlogCount);

    LoadWindowStylePictures(hwnd, e.windowStyle);
    if (e.windowStyle == 5) {
        // The investigation window types into the bottom window's text layer.
        ResetBottomTextLayer(hwnd);
    }

    if (returnMode == GameMode::PageWait) {
        // A page waiting at its page mark shows the page-wait cells, as the
        // typer loads them there.
        delete gClickWaitCellsImage;
        gClickWaitCellsImage = new Image();
        gClickWaitCellsImage->LoadFile(hwnd, PicturePath(ResourceKind::System, kPageWaitCells).c_str());
        // Checked above: -2 to 253 in the record.
        e.textIndex = static_cast<uint8_t>(int64_t{GetS32(b, kTextIndex)} + 2);
        e.textPos = e.textIndex;
        e.lineBytes = GetU8(b, kLineBytes);
    }
    RedrawWindow(e, b, returnMode);
    // The scene with its window as the last frame drawn (what a choice menu
    // opens over); the frame of a message mode is drawn over it once the
    // mode is set (DrawResumedFrame). The script's pictures are left as
    // the journal rebuilt them.
    CopyScreen(Back(), Layer());
    if (journalled && returnMode != GameMode::MapMove) {
        DeleteImageSlot(kNextPictureSlot);
        gImageSlots[kNextPictureSlot] = keptLayer;
    } else {
        delete keptLayer;
    }
    // The rotation and the reveal draw the sprites into layer 1, as a work
    // picture the compositor clears (the rotation) or draws over (the
    // reveal); the scene they draw over is in its own slot.
    if (returnMode != GameMode::MapMove && (e.spriteMask != 0 || (e.quakeActive && e.quakeMode == kRotationQuake))) {
        Image* work = NewScreenPicture();
        if (e.spriteMask == 0) work->Fill(-1, nullptr);
        ReplaceImageSlot(kNextPictureSlot, work);
    }
    if (w.withCompanion) ApplyCompanion(e, w.companion, returnMode);
    // Whether the transitions draw the window, as the played game had it
    // (the replay leaves the flag of its last instruction); the random
    // generator as it stood at the save, after the replay drew from it; and
    // the transitions' table built or not as it was then, since the first use
    // of a table not yet built starts the generator again.
    if (block) {
        e.windowDuringTransition = (b[kEngineFlags.offset] & kWindowDuringTransition) ? 1 : 0;
        if (b[kEngineFlags.offset] & kTransitionTableBuilt) EnsureTransitionTable();
        else DropTransitionTable();
        uint32_t random = 0;
        for (int k = 0; k < 4; ++k) random |= uint32_t(b[kRandomStateBytes[k].offset]) << (8 * k);
        platform::SeedRandom(random);
    }
    m.dirtyRect = kClientRect;
}

}  // namespace

bool CheckSaveRecord(const SaveRecord& record, std::string& error) {
    Working w;
    CopyRecord(w, record);
    return CheckWorking(w, &error);
}

bool RestoreFromSave(platform::Window* hwnd, std::string* error) {
    Working w;
    if (!PrepareWorking(hwnd, w, error)) return false;
    ApplyWorking(hwnd, w);
    return true;
}

bool RestoreSavedSceneForProof(platform::Window* hwnd) {
    Working w;
    w.proof = true;
    if (!PrepareWorking(hwnd, w, nullptr)) return false;
    ApplyWorking(hwnd, w);
    return true;
}

namespace {

// The frame the saved game showed, drawn into the back surface as the
// frame of the resumed mode draws it: the scene, the live sprites over it
// (with the reveal and the rotation) and the window. Whatever the game next
// takes from the last frame drawn (a transition of type 2 or 34, the
// full-screen style's transition, a pan of fade mode 3) is then the played
// frame, whether or not a frame has run since the load; the load screen
// fades to it.
void DrawResumedFrame(SceneEngine& e) {
    if (!Back() || !Scene()) return;
    PaceInputs in;
    in.mode = gSceneManager->mode;
    in.windowDuringTransition = e.windowDuringTransition == 1;
    const PacePlan plan = PlanPace(in);
    if (plan.composeScene) e.ComposeScene();
    if (plan.drawMessageWindow) e.DrawMessageWindow();
}

}  // namespace

// The pictures ApplyWorking reads by the record's names for a proof, in its
// order, for reading them ahead; what a journal's entries read themselves is
// guessed from the names the record keeps. A name missed or listed for
// nothing costs only time: the loads read what they do not find read.
void RestorePicturePaths(const SaveRecord& record, std::vector<std::string>& paths) {
    Working w;
    CopyRecord(w, record);
    if (!CheckWorking(w, nullptr)) return;
    const uint8_t* b = w.bytes.data();
    const uint8_t* block = SceneBlock(b);
    const int style = GetU8(b, kWindowStyle);
    auto layer = [&](int i) {
        const uint8_t* saved = b + kLayerNames.offset + i * kNameBytes;
        if (saved[0] != 0 && (saved[0] != kColourLayerMark || saved[1] != 0))
            paths.push_back(PicturePath(ResourceKind::Bmp, PathFileName(NameAt(b, kLayerNames.offset + i * kNameBytes, kNameBytes))));
    };
    // As SetScrCharSet reads them.
    auto characters = [&] {
        for (int slot = 0; slot < kCharacterImageCount; ++slot) {
            const char* name = reinterpret_cast<const char*>(b + kCharacterNames.offset + slot * kNameBytes);
            const int len = sjis::BoundedLength(name, kNameBytes - 1);
            if (len > 0) paths.push_back(PicturePath(ResourceKind::Chara, PathFileName(std::string_view(name, len))));
        }
    };
    // The pan's picture, whose size CheckShownView reads.
    if (block && block[kSceneLayerAt] > kNextPictureSlot && block[kSceneLayerAt] < kLayerCount) layer(block[kSceneLayerAt]);
    if (w.journalled) {
        // What RebuildFromJournal reads before the entries are done again,
        // then the layers the entries' own loads most likely end at: the
        // names the record keeps for the others.
        WindowStylePicturePaths(style, paths);
        uint64_t before = w.journal.ReadsBefore();
        if (before & journal::Bit(journal::kCellSlot0)) before |= journal::Bit(journal::kCellSlot0 + 1);
        for (int i = 1; i < kLayerCount; ++i)
            if (before & journal::Bit(journal::kCellSlot0 + i)) layer(i);
        if (before & (uint64_t{0x7FFF} << journal::kCellCharacter0)) characters();
        for (int i = 1; i < kLayerCount; ++i)
            if (!(before & journal::Bit(journal::kCellSlot0 + i))) layer(i);
        characters();
    } else {
        for (int i = 1; i < kLayerCount; ++i) layer(i);
        characters();
        if (style == 1) characters();
    }
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        const char* name = reinterpret_cast<const char*>(b + kSpriteNames.offset + i * kNameBytes);
        const uint8_t draw = block ? block[kSpriteDrawAt + i] : kSpriteStamped;
        if (name[0] == 0 || draw == 0) continue;
        paths.push_back(PicturePath(SpriteFolder(ReadLiveDrawing(name, draw)), PathFileName(std::string(name, strnlen(name, kNameBytes)))));
    }
    if (const char* rule = block && b[kSpriteRuleMask.offset] ? RuleMaskFileForSprite(b[kSpriteRuleMask.offset]) : nullptr)
        paths.emplace_back(rule);
    WindowStylePicturePaths(style, paths);
    if (static_cast<GameMode>(GetU8(b, kReturnMode)) == GameMode::PageWait)
        paths.push_back(PicturePath(ResourceKind::System, kPageWaitCells));
}

bool ResumeSavedGame(platform::Window* hwnd, std::string* error) {
    Working w;
    if (!PrepareWorking(hwnd, w, error)) return false;
    SceneEngine& e = *gSceneEngine;
    delete[] e.speakerName;
    e.speakerName = nullptr;
    StopAndDeleteSe(kLoopSoundPlayer);
    std::memset(gSceneManager->loopSoundName, 0, kNameBytes);
    ApplyWorking(hwnd, w);
    const GameMode saved = static_cast<GameMode>(GetU8(w.bytes.data(), kReturnMode));
    gSceneManager->mode =
        saved == GameMode::Message || saved == GameMode::PageWait ? saved : GameMode::RunScript;
    DrawResumedFrame(e);
    return true;
}
