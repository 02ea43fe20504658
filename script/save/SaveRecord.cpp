// Building the save image from the running game, and the save file's bytes
// on disk.

#include "script/save/SaveRecord.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/HostFile.h"
#include "platform/Random.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"
#include "script/SlotMath.h"
#include "script/save/SaveRecordIo.h"
#include "script/save/SceneCompanion.h"

SaveRecord gSaveImage;

namespace {

// The picture the thumbnail is sampled from, or null.
Image* ThumbnailSource(const SceneEngine& e, GameMode returnMode) {
    if (e.windowStyle == 1) return gImageSlots[kLayerCopySlot];
    if (returnMode == GameMode::InferenceChoice || returnMode == GameMode::Search ||
        returnMode == GameMode::Choice)
        return gScreenSnapshot;
    for (uint8_t active : e.characterMotions.active)
        if (active) return gMotionSnapshot;
    return gImageSlots[kSceneSlot];
}

void WriteThumbnail(uint8_t* out, Image* source) {
    if (!source || !source->ReadPixels()) return;
    const Surface& s = *source->GetSurface();
    const int w = source->Width(), h = source->Height();
    // A smaller source leaves the columns and rows it does not reach black.
    const int columns = std::min(save::kThumbnailWidth, (w + save::kThumbnailStep - 1) / save::kThumbnailStep);
    const int rows = std::min(save::kThumbnailHeight, (h + save::kThumbnailStep - 1) / save::kThumbnailStep);
    for (int j = 0; j < rows; ++j) {
        const uint32_t* row = s.Row(j * save::kThumbnailStep);
        uint8_t* to = out + size_t(j) * save::kThumbnailWidth * 4;
#pragma GCC unroll 10
        for (int i = 0; i < columns; ++i) std::memcpy(to + size_t(i) * 4, row + size_t(i) * save::kThumbnailStep, 4);
    }
}

void PutComplemented(uint8_t* out, const char (*rows)[kBacklogRowBytes]) {
    // The rows lie back to back.
    static_assert(size_t(kBacklogRows) * kBacklogRowBytes % 4096 == 0);
    save::CopyComplemented(out, reinterpret_cast<const uint8_t*>(rows), size_t(kBacklogRows) * kBacklogRowBytes);
}

uint8_t Opacity8(int16_t v) { return static_cast<uint8_t>(std::clamp<int>(v, 0, 255)); }

// Where a live sprite's motion and wave lead: the geometry and the opacity a
// restore draws it with, row by row at at(row).
template <typename At>
void PutLiveSprite(uint8_t* b, const SpriteSlots& slots, int i, At at) {
    using namespace save;
    // Where the motion and the wave leave the slot: an ease or a wave that
    // ends short of its target leaves it short.
    const SpriteSlots s = SpriteSlotsAtRest(slots, i, platform::TimeGetTime());
    int16_t level = s.opacity[i];
    if (s.waveActive[i])
        level = static_cast<int16_t>(
            slotmath::Trunc(slotmath::Sine(int64_t(s.waveFromAngle[i]) + s.waveToAngle[i]) * s.toOpacity[i]));
    const int16_t rows[kSpritePlacementRows] = {
        s.destX[i], s.destY[i], s.destW[i], s.destH[i], s.srcX[i], s.srcY[i], s.srcW[i], s.srcH[i], level};
    for (int row = 0; row < kSpritePlacementRows; ++row) PutS16At(b, at(row), rows[row]);
}

// A live slot showing a character picture it has not baked.
bool LiveCharacter(const SpriteSlots& s, int i) {
    return gSpriteImages[i] && !s.baked[i] && s.pictureFolder[i] == 1 && s.pictureName[i][0] != 0;
}

// The slot's picture file as its record's name.
void RecordPictureFile(char* recorded, const SpriteSlots& s, int i) {
    const std::string file = PathFileName(std::string(s.pictureName[i], strnlen(s.pictureName[i], kNameBytes - 1)));
    std::memset(recorded, 0, kNameBytes);
    std::memcpy(recorded, file.data(), std::min<size_t>(file.size(), kNameBytes - 1));
}

// How a live slot is drawn beyond its placement (see SaveRecord.h): its
// angle as the next frame turns it and its picture's folder, after its name
// when the name leaves room; kSpriteLiveDrawn then, else 0.
uint8_t PutLiveDrawing(uint8_t* b, const SpriteSlots& slots, int i, const char* recorded, uint32_t now) {
    using namespace save;
    const bool rotated = slots.fromAngle[i] != 0;
    const bool character = LiveCharacter(slots, i);
    if ((!rotated && !character) || strnlen(recorded, kNameBytes) >= kLiveDrawAt) return 0;
    SpriteSlots s = slots;
    StepSpriteSlot(s, i, now);
    const uint32_t row = kSpriteNames.offset + i * kNameBytes + kLiveDrawAt;
    b[row] = static_cast<uint8_t>((rotated ? kLiveRotated : 0) | (character ? kLiveCharacter : 0));
    PutS32At(b, row + 1, s.angle[i]);
    return kSpriteLiveDrawn;
}

static_assert(save::kLivePlacementAt + 2 * kSpritePlacementRows < kNameBytes,
              "a live placement kept after a sprite's name leaves the name's last byte free");

// The scene block (see SaveRecord.h): what the scene shows, how each sprite
// record is drawn, the quake and the character motions, for a restore to
// bring them back as the player saw them. Live sprites are written into the
// record's placement where their motions lead.
void PutSceneBlock(uint8_t* b, const SceneEngine& e, const SceneManager& m) {
    using namespace save;
    uint8_t* x = b + kSceneBlock.offset;
    std::memset(x, 0, kSceneBlock.size);
    const uint32_t at = kSceneBlock.offset;
    PutU16At(b, at + kSceneMarkAt, kSceneBlockMark);
    // The scene pictures come back from the journal.
    x[kSceneLayerAt] = kSceneFromJournal;
    e.JournalForSave().Store(b + kThumbnail.offset);

    const uint32_t now = platform::TimeGetTime();
    PutU32At(b, at + kSaveClockAt, now);
    // The shakes and the rotation; not a quake of a mode that has no shake
    // (the paint shows nothing new while it runs).
    if (e.quakeActive && (e.quakeMode <= 7 || e.quakeMode == kRotationQuake)) {
        x[kQuakeFlagsAt] = static_cast<uint8_t>(1 | (e.quakeRepeat ? 2 : 0));
        x[kQuakeModeAt] = e.quakeMode;
        PutS16At(b, at + kQuakeAmplitudeAt, e.quakeAmplitude);
        PutS32At(b, at + kQuakePeriodAt, e.quakePeriod);
        // The rotation moves no phase (one left by another mode stays unused).
        PutS32At(b, at + kQuakePhaseAt, e.quakeMode == kRotationQuake ? 0 : e.quakePhase);
        PutU32At(b, at + kQuakeElapsedAt, now - e.quakeStartTime);
    }

    const SpriteSlots& s = e.spriteSlots;
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        char* recorded = reinterpret_cast<char*>(b + kSpriteNames.offset + i * kNameBytes);
        // A picture load clears the records but leaves an event picture's
        // sprites drawn: such a slot is recorded by its picture's file.
        // A character picture never names its record (the record may still
        // hold an earlier picture's name): a live one not baked is recorded
        // by its file in the character folder.
        if ((recorded[0] == 0 && gSpriteImages[i] && s.pictureFolder[i] == 0 && s.pictureName[i][0] != 0) ||
            LiveCharacter(s, i))
            RecordPictureFile(recorded, s, i);
        if (recorded[0] == 0) continue;
        // A named slot without a picture was cleared after its bake (a slot
        // cleared unbaked loses its record).
        const bool live = gSpriteImages[i] != nullptr;
        const bool stamped = !live || s.baked[i];
        uint8_t draw = static_cast<uint8_t>((stamped ? kSpriteStamped : 0) | (live ? kSpriteLive : 0));
        x[kSpriteKindAt + i] = live ? s.moveKind[i] : 0;
        if (live && !stamped) {
            PutLiveSprite(b, s, i, [i](int row) { return kSpritePlacement.offset + (row * kSpriteSlotCount + i) * 2; });
        } else if (live && strnlen(recorded, kNameBytes) < kLivePlacementAt) {
            // Baked, then drawn on: the record keeps the bake's placement
            // and the live one goes after the name.
            draw |= kSpriteLiveAfterName;
            const uint32_t name = kSpriteNames.offset + i * kNameBytes + kLivePlacementAt;
            PutLiveSprite(b, s, i, [name](int row) { return name + row * 2; });
        }
        if (live) draw |= PutLiveDrawing(b, s, i, recorded, now);
        x[kSpriteDrawAt + i] = draw;
    }
    if (e.spriteMask != 0 && RuleMaskFileForSprite(e.spriteMask)) b[kSpriteRuleMask.offset] = e.spriteMask;
    const uint32_t random = platform::RandomState();
    for (int k = 0; k < 4; ++k) b[kRandomStateBytes[k].offset] = static_cast<uint8_t>(random >> (8 * k));
    b[kEngineFlags.offset] = static_cast<uint8_t>((e.windowDuringTransition == 1 ? kWindowDuringTransition : 0) |
                                                  (CurrentTransitionTable() ? kTransitionTableBuilt : 0));

    // The record stores every shown icon as having appeared (phase 1); an
    // icon still appearing goes on appearing in a restored game, its start
    // time counted from the save's clock.
    for (int i = 0; i < kIconSlotCount; ++i)
        if (e.iconSlots.state[i] != 0 && e.iconSlots.phase[i] == 0) x[kIconsAppearingAt] |= static_cast<uint8_t>(1 << i);

    if (e.notebookFlashActive)
        PutU16At(b, kNotebookPulse.offset, static_cast<uint16_t>(std::min<uint32_t>(now - e.notebookFlashStart, 0xFFFE) + 1));

    const CharacterMotion& c = e.characterMotions;
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        if (!c.active[i]) continue;
        uint8_t* mo = x + kMotionsAt + i * kMotionBytes;
        mo[0] = static_cast<uint8_t>((c.state[i] & 3) | 4 | (std::min<uint8_t>(c.kind[i], 31) << 3));
        PutS16At(mo, 1, c.fromX[i]);
        PutS16At(mo, 3, c.toX[i]);
        mo[5] = Opacity8(c.fromAlpha[i]);
        mo[6] = Opacity8(c.toAlpha[i]);
        PutU24At(mo, 7, static_cast<uint32_t>(std::max<int32_t>(c.duration[i], 0)));
        PutU24At(mo, 10, now - c.startTime[i]);
    }
}

}  // namespace

void BuildSaveImage() {
    using namespace save;
    SaveRecord& rec = gSaveImage;
    std::memset(rec.bytes, 0, sizeof rec.bytes);
    gSaveCompanion.clear();
    SceneEngine* ep = gSceneEngine;
    SceneManager* mp = gSceneManager;
    if (!ep || !mp) return;
    const SceneEngine& e = *ep;
    const SceneManager& m = *mp;
    uint8_t* b = rec.bytes;

    WriteThumbnail(b + kThumbnail.offset, ThumbnailSource(e, m.returnMode));

    PutS32(b, kResumeOffset, e.scriptBase && e.resumePoint ? e.ScriptOffset(e.resumePoint) : 0);
    PutU8(b, kReturnMode, ModeByte(m.returnMode));
    PutS32(b, kTextIndex, static_cast<int32_t>(e.textIndex) - 2);
    PutU8(b, kLineBytes, e.lineBytes);

    PutBytes(b, kLayerNames, m.layerNames);
    PutBytes(b, kSpriteNames, m.spriteNames);
    for (int row = 0; row < kSpritePlacementRows; ++row)
        for (int i = 0; i < kSpriteSlotCount; ++i)
            PutS16At(b, kSpritePlacement.offset + (row * kSpriteSlotCount + i) * 2, m.spritePlacement[row][i]);
    for (int i = 0; i < kSpriteSlotCount; ++i) {
        PutS32At(b, kSpriteReservedA.offset + i * 4, m.spriteReservedA[i]);
        PutS32At(b, kSpriteReservedB.offset + i * 4, m.spriteReservedB[i]);
    }

    const IconSlot& icons = e.iconSlots;
    for (int i = 0; i < kIconSlotCount; ++i) {
        b[kIconState.offset + i] = icons.state[i];
        b[kIconEffect.offset + i] = icons.effect[i];
        PutS16At(b, kIconX.offset + i * 2, icons.x[i]);
        PutS16At(b, kIconY.offset + i * 2, icons.y[i]);
        PutS16At(b, kIconWidth.offset + i * 2, icons.width[i]);
        PutS16At(b, kIconHeight.offset + i * 2, icons.height[i]);
        PutU32At(b, kIconStartTime.offset + i * 4, icons.startTime[i]);
        PutU32At(b, kIconElapsed.offset + i * 4, icons.elapsed[i]);
        // A restored icon is shown at once instead of appearing again.
        b[kIconPhase.offset + i] = icons.state[i] != 0 ? 1 : icons.phase[i];
        PutS16At(b, kIconAlpha.offset + i * 2, icons.alpha[i]);
        PutU32At(b, kIconDuration.offset + i * 4, icons.duration[i]);
    }

    PutSceneBlock(b, e, m);

    PutBytes(b, kCharacterNames, m.characterNames);
    PutBytes(b, kCharacterDrawArgs, m.characterDrawArgs);
    for (int i = 0; i < kCharacterSlotCount; ++i) {
        PutS16At(b, kCharacterCentreX.offset + i * 2, m.characterCentreX[i]);
        PutU16At(b, kCharacterVisible.offset + i * 2, m.characterVisible[i]);
    }

    PutBytes(b, kBgmName, m.bgmName);
    PutBytes(b, kScriptName, m.scriptName);
    PutBytes(b, kLoopSoundName, m.loopSoundName);

    for (int i = 0; i < kScriptVariableCount; ++i) PutS32At(b, kVariables.offset + i * 4, e.variables[i]);
    PutU8(b, kPlatesVisible, e.platesVisible);
    PutBytes(b, kPreviewLine, e.previewLine);
    PutBytes(b, kLastMessageText, e.lastMessageText);

    PutU8(b, kWindowStyle, e.windowStyle);
    PutU8(b, kNotebookTab, e.notebookTab);
    PutU8(b, kSpeakerIndex, e.speakerIndex);
    PutU8(b, kMapPeriod, e.mapPeriod);
    PutU8(b, kMapKeepVisited, e.mapKeepVisited);
    PutBytes(b, kMapVisited, e.mapVisited);
    PutU8(b, kSearchScene, e.searchScene);
    PutU8(b, kSearchCloseUp, e.searchCloseUp);
    PutBytes(b, kSearchVisits, e.searchVisits);

    PutPeopleBlock(b + kNotebookPeople.offset, e);
    PutProofBlock(b + kNotebookProofs.offset, e);
    b[kNotebookDiary.offset] = e.diaryCount;
    std::memcpy(b + kNotebookDiary.offset + 1, e.diaryDay, kDiaryLimit);
    std::memcpy(b + kNotebookDiary.offset + 1 + kDiaryLimit, e.diaryVersion, kDiaryLimit);
    PutBytes(b, kMapPins, e.mapPins);
    PutBytes(b, kPlaceSeen, e.placeSeen);
    uint8_t* chart = b + kCorrelationChart.offset;
    std::memcpy(chart, e.chartPresent, kChartSlotCount);
    std::memcpy(chart + 50, e.chartFace, kChartSlotCount);
    std::memcpy(chart + 100, e.chartLabel, kChartSlotCount);
    std::memcpy(chart + 150, e.chartLink, kChartSlotCount);
    std::memcpy(chart + 200, e.chartLinkLabel, kChartSlotCount);
    PutBytes(b, kCharacterMet, e.characterMet);
    PutU8(b, kInferenceNumber, e.inferenceNumber);

    PutS16At(b, kPenX.offset, e.penX);
    PutS16At(b, kPenY.offset, e.penY);
    PutS32At(b, kSceneRect.offset, e.sceneRect.left);
    PutS32At(b, kSceneRect.offset + 4, e.sceneRect.top);
    PutS32At(b, kSceneRect.offset + 8, e.sceneRect.right);
    PutS32At(b, kSceneRect.offset + 12, e.sceneRect.bottom);
    if (e.speakerName)
        std::memcpy(b + kSpeakerName.offset, e.speakerName, strnlen(e.speakerName, kSpeakerName.size));
    PutU8(b, kLineCount, e.lineCount);
    PutU8(b, kScriptMark, e.scriptMark);
    PutU8(b, kParticleKind, e.particleKind);

    PutComplemented(b + kBacklogText.offset, m.backlogText);
    PutComplemented(b + kBacklogSpeaker.offset, m.backlogSpeaker);
    PutComplemented(b + kBacklogVoice.offset, m.backlogVoice);
    PutU8(b, kBackgroundShown, e.backgroundShown);
    PutS32(b, kAreaIndex, e.areaIndex);
    PutU32(b, kBacklogCount, static_cast<uint32_t>(m.backlogCount));

    PutU32(b, kLayerFillColour, e.layerFillColour);
    PutU32(b, kLayerTintColour, e.layerTintColour);
    PutU32(b, kLayerGradient, e.layerGradient);
    PutU8(b, kParticleLevel, e.particleLevel);
    PutU8(b, kDay, e.day);
    PutU8(b, kActNumber, e.actNumber);
    PutU8(b, kSpareFlag, e.spareByte);
    PutU8(b, kLayerFilter, e.layerFilter);
    for (int i = 0; i < 5; ++i) PutU16At(b, kSaveTime.offset + i * 2, e.saveTime[i]);
}

void StampSaveTime() {
    if (!gSceneEngine) return;
    const std::tm local = platform::LocalDateTime();
    uint16_t* t = gSceneEngine->saveTime;
    t[0] = static_cast<uint16_t>(local.tm_year + 1900);
    t[1] = static_cast<uint16_t>(local.tm_mon + 1);
    t[2] = static_cast<uint16_t>(local.tm_mday);
    t[3] = static_cast<uint16_t>(local.tm_hour);
    t[4] = static_cast<uint16_t>(local.tm_min);
}

bool WriteSaveFile(const std::filesystem::path& path) {
    // The companion goes first: a record that names it is written only once
    // it is on the disk, and a save that needs none removes the one an
    // earlier save of the slot left (which its record no longer names).
    const std::filesystem::path companion = save::CompanionPath(path);
    if (!gSaveCompanion.empty() && save::companion::RecordCheck(gSaveImage) != 0) {
        if (!platform::WriteFileAtomically(companion, gSaveCompanion.data(), gSaveCompanion.size())) return false;
    } else {
        std::error_code ec;
        std::filesystem::remove(companion, ec);
    }
    return platform::WriteFileAtomically(path, gSaveImage.bytes, sizeof gSaveImage.bytes);
}

bool ReadSaveFile(const std::filesystem::path& path, std::string& error) {
    platform::HostFile file;
    if (!file.Open(path)) {
        error = "cannot open the save file";
        return false;
    }
    // A file shorter than a record is refused; of a longer one the record
    // is its first bytes.
    if (file.Size() < save::kRecordSize) {
        error = "the save file holds " + std::to_string(file.Size()) + " bytes, fewer than " +
                std::to_string(save::kRecordSize);
        return false;
    }
    std::vector<uint8_t> incoming(save::kRecordSize);
    if (file.ReadAt(0, incoming.data(), incoming.size()) != static_cast<int64_t>(incoming.size())) {
        error = "cannot read the save file";
        return false;
    }
    std::memcpy(gSaveImage.bytes, incoming.data(), incoming.size());
    ReadSaveCompanion(path);
    return true;
}

void ReadSaveCompanion(const std::filesystem::path& path) {
    // The companion beside the save, when the record names one; the restore
    // checks it against the record's checksum and whole before it uses it.
    gSaveCompanion.clear();
    if (save::companion::RecordCheck(gSaveImage) == 0) return;
    platform::HostFile file;
    if (!file.Open(save::CompanionPath(path))) return;
    const uint64_t size = file.Size();
    if (size == 0 || size > save::companion::kFileLimit) return;
    std::vector<uint8_t> bytes(size);
    if (file.ReadAt(0, bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size())) return;
    gSaveCompanion = std::move(bytes);
}
