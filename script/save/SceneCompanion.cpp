// The scene companion's file format and the proof of a save (see
// SceneCompanion.h).

#include "script/save/SceneCompanion.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>

#include "frame/SceneManager.h"
#include "graphics/BlendOps.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/PicturePrefetch.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Clock.h"
#include "platform/Deflate.h"
#include "platform/Memory.h"
#include "platform/Random.h"
#include "script/SceneEngine.h"
#include "script/save/SaveRecordIo.h"

std::vector<uint8_t> gSaveCompanion;

namespace {
// What a proof's scratch world takes of the heap at most in the demo's
// scenes (16 MB at a message, more with a pan picture), with room.
constexpr size_t kProofHeapBytes = size_t{24} << 20;
}  // namespace

// The restore of a save's pictures alone, for the proof (SaveRestore.cpp):
// ResumeSavedGame without sound and without a companion.
bool RestoreSavedSceneForProof(platform::Window* hwnd);
// Appends the paths of the pictures that restore reads by the record's
// names, in their order (SaveRestore.cpp).
void RestorePicturePaths(const SaveRecord& record, std::vector<std::string>& paths);

namespace save {

std::filesystem::path CompanionPath(const std::filesystem::path& saveFile) {
    std::filesystem::path p = saveFile;
    p.replace_extension(".scn");
    return p;
}

namespace companion {

namespace {

constexpr uint8_t kMark[4] = {'S', 'C', 'N', '1'};
constexpr size_t kEntryLimit = 64;  // 12 slots, the window copy, 10 sprites twice, and room
// The pixels of all pictures together: far more than any scene holds.
constexpr uint64_t kPixelLimit = uint64_t{32} << 20;

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A reader that never reads past its end: a read beyond it fails and every
// later one too.
struct Reader {
    const uint8_t* at;
    size_t left;
    bool ok = true;
    bool Take(size_t n, const uint8_t*& p) {
        if (!ok || n > left) return ok = false;
        p = at;
        at += n;
        left -= n;
        return true;
    }
    uint32_t U(int bytes) {
        const uint8_t* p = nullptr;
        if (!Take(static_cast<size_t>(bytes), p)) return 0;
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint32_t(p[i]) << (8 * i);
        return v;
    }
};

bool Fail(std::string& error, const std::string& why) {
    error = why;
    return false;
}

}  // namespace

bool IsCompanionSlot(int slot) { return std::find(std::begin(kSlots), std::end(kSlots), slot) != std::end(kSlots); }

std::vector<uint8_t> Encode(const Companion& c) {
    std::vector<uint8_t> out(std::begin(kMark), std::end(kMark));
    Put16(out, static_cast<uint16_t>(c.pictures.size() + c.sprites.size()));
    for (const Picture& p : c.pictures) {
        out.push_back(p.kind);
        out.push_back(p.index);
        Put16(out, static_cast<uint16_t>(p.width));
        Put16(out, static_cast<uint16_t>(p.height));
        out.push_back(static_cast<uint8_t>(p.bitDepth));
        const std::vector<uint8_t> stream =
            p.pixels.empty() ? std::vector<uint8_t>{}
                             : platform::Deflate(reinterpret_cast<const uint8_t*>(p.pixels.data()), p.pixels.size() * 4);
        Put32(out, static_cast<uint32_t>(stream.size()));
        out.insert(out.end(), stream.begin(), stream.end());
    }
    for (const SpriteStand& s : c.sprites) {
        out.push_back(kSpriteStand);
        out.push_back(s.index);
        for (int16_t v : s.placement) Put16(out, static_cast<uint16_t>(v));
        out.push_back(s.kind);
        Put32(out, static_cast<uint32_t>(s.angle));
    }
    return out;
}

bool Decode(const uint8_t* bytes, size_t size, Companion& out, std::string& error) {
    out = Companion{};
    Reader r{bytes, size};
    const uint8_t* mark = nullptr;
    if (!r.Take(4, mark) || std::memcmp(mark, kMark, 4) != 0) return Fail(error, "not a scene companion");
    const uint32_t count = r.U(2);
    if (!r.ok || count > kEntryLimit) return Fail(error, "the companion's entry count is damaged");
    // Each picture and stand once.
    bool seen[5][kImageSlotCount] = {};
    uint64_t pixelsTotal = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t kind = static_cast<uint8_t>(r.U(1));
        const uint8_t index = static_cast<uint8_t>(r.U(1));
        if (!r.ok) return Fail(error, "the companion ends inside an entry");
        const bool indexOk = kind == kPicture        ? IsCompanionSlot(index)
                             : kind == kWindowCopy   ? index == 0
                             : kind == kSpritePicture || kind == kSpriteStand ? index < kSpriteSlotCount
                                                                               : false;
        if (!indexOk) return Fail(error, "companion entry " + std::to_string(n) + " is of an unknown kind or slot");
        if (seen[kind][index]) return Fail(error, "companion entry " + std::to_string(n) + " is a second one");
        seen[kind][index] = true;
        if (kind == kSpriteStand) {
            SpriteStand s;
            s.index = index;
            for (int16_t& v : s.placement) v = static_cast<int16_t>(r.U(2));
            s.kind = static_cast<uint8_t>(r.U(1));
            s.angle = static_cast<int32_t>(r.U(4));
            if (!r.ok) return Fail(error, "the companion ends inside a sprite entry");
            out.sprites.push_back(s);
            continue;
        }
        Picture p;
        p.kind = kind;
        p.index = index;
        p.width = static_cast<int>(r.U(2));
        p.height = static_cast<int>(r.U(2));
        p.bitDepth = static_cast<int>(r.U(1));
        const uint32_t length = r.U(4);
        const uint8_t* stream = nullptr;
        if (!r.ok || !r.Take(length, stream)) return Fail(error, "the companion ends inside a picture");
        if ((p.width == 0) != (p.height == 0) || p.width > kMaxSide || p.height > kMaxSide)
            return Fail(error, "a companion picture is " + std::to_string(p.width) + "x" + std::to_string(p.height));
        pixelsTotal += uint64_t(p.width) * uint64_t(p.height);
        if (pixelsTotal > kPixelLimit) return Fail(error, "the companion's pictures are too large");
        if (p.bitDepth != 0 && p.bitDepth != 8 && p.bitDepth != 24 && p.bitDepth != 32 && p.bitDepth != 4 &&
            p.bitDepth != 16 && p.bitDepth != 1)
            return Fail(error, "a companion picture has bit depth " + std::to_string(p.bitDepth));
        if (p.width == 0) {
            if (length != 0) return Fail(error, "an empty companion picture holds pixels");
        } else {
            p.pixels.resize(size_t(p.width) * size_t(p.height));
            if (!platform::Inflate(stream, length, reinterpret_cast<uint8_t*>(p.pixels.data()), p.pixels.size() * 4))
                return Fail(error, "a companion picture's pixels are damaged");
        }
        out.pictures.push_back(std::move(p));
    }
    if (r.left != 0) return Fail(error, "bytes follow the companion's last entry");
    return true;
}

uint32_t RecordCheck(const SaveRecord& record) {
    return uint32_t(GetU16At(record.bytes, kCompanionCheckLow.offset)) |
           (uint32_t(GetU16At(record.bytes, kCompanionCheckHigh.offset)) << 16);
}

void SetRecordCheck(SaveRecord& record, uint32_t check) {
    PutU16At(record.bytes, kCompanionCheckLow.offset, static_cast<uint16_t>(check));
    PutU16At(record.bytes, kCompanionCheckHigh.offset, static_cast<uint16_t>(check >> 16));
}

uint32_t CheckOf(const std::vector<uint8_t>& bytes) {
    const uint32_t crc = platform::Crc32(bytes.data(), bytes.size());
    return crc != 0 ? crc : 1;
}

}  // namespace companion
}  // namespace save

namespace {

using namespace save::companion;

// Every picture the engine and its records own, by the global that holds it.
Image** const kPictureGlobals[] = {
    &gWindowBaseImage,     &gTextLayerTemplate,   &gWindowFrameImage,    &gTextLayerImage,
    &gSpeakerNameCellsImage, &gNamePlateFrameImage, &gNamePlateBaseImage, &gNamePlateCopyImage,
    &gAreaPlateFrameImage, &gAreaPlateBaseImage,  &gDayCellsImage,       &gAreaCellsImage,
    &gAreaPlateMarkImage,  &gButtonBarImage,      &gWindowPartsImage,    &gClickWaitIconImage,
    &gClickWaitCellsImage, &gChoiceBaseImage,     &gIconImage,           &gInlineIconImage,
    &gChoicePartsImage,    &gSpriteWorkImage,     &gWindowCopyImage,     &gMotionSnapshot,
    &gOverlayImage,        &gLayerShadeImage,     &gParticleImage,       &gRuleImage,
    &gScreenSnapshot,
};
constexpr size_t kPictureGlobalCount = std::size(kPictureGlobals);

// The SceneManager's fields, each visited as one block of bytes.
template <typename F>
void EachManagerField(SceneManager& m, F f) {
    f(&m.mode, sizeof m.mode);
    f(&m.returnMode, sizeof m.returnMode);
    f(m.layerNames, sizeof m.layerNames);
    f(m.characterNames, sizeof m.characterNames);
    f(m.spriteNames, sizeof m.spriteNames);
    f(m.bgmName, sizeof m.bgmName);
    f(m.scriptName, sizeof m.scriptName);
    f(m.loopSoundName, sizeof m.loopSoundName);
    f(&m.backlogCount, sizeof m.backlogCount);
    f(m.backlogText, sizeof m.backlogText);
    f(m.backlogSpeaker, sizeof m.backlogSpeaker);
    f(m.backlogVoice, sizeof m.backlogVoice);
    f(m.characterDrawArgs, sizeof m.characterDrawArgs);
    f(m.characterCentreX, sizeof m.characterCentreX);
    f(m.characterVisible, sizeof m.characterVisible);
    f(m.spritePlacement, sizeof m.spritePlacement);
    f(m.spriteReservedA, sizeof m.spriteReservedA);
    f(m.spriteReservedB, sizeof m.spriteReservedB);
    f(&m.dirtyRect, sizeof m.dirtyRect);
}

// The running game set aside: its engine, every picture global and the
// manager's fields. While it is away a scratch engine stands in its place,
// made as a fresh process makes one, so that the restore run there builds
// what a load in a new game would.
class SetAside {
public:
    SetAside() {
        engine_ = gSceneEngine;
        blend_ = gBlendOps;
        random_ = platform::RandomState();
        tableBuilt_ = CurrentTransitionTable() != nullptr;
        for (int i = 0; i < kImageSlotCount; ++i) slots_[i] = std::exchange(gImageSlots[i], nullptr);
        for (size_t i = 0; i < kPictureGlobalCount; ++i) named_[i] = std::exchange(*kPictureGlobals[i], nullptr);
        for (int i = 0; i < kSpriteSlotTotal; ++i) sprites_[i] = std::exchange(gSpriteImages[i], nullptr);
        for (int i = 0; i < kCharacterImageCount; ++i) characters_[i] = std::exchange(gCharacterImages[i], nullptr);
        gBlendOps = nullptr;
        EachManagerField(*gSceneManager, [this](const void* p, size_t n) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            manager_.insert(manager_.end(), b, b + n);
        });
        spriteSlots_ = engine_->spriteSlots;
        if (gGlyphRenderer) {
            fontHeight_ = gGlyphRenderer->height;
            fontVertical_ = gGlyphRenderer->vertical;
        }

        CreateWindowImageSlots();
        gSceneEngine = new SceneEngine(engine_->hwnd);
        // The settings a new game has from the title, not from the record.
        gSceneEngine->textSize = engine_->textSize;
    }
    ~SetAside() {
        delete gSceneEngine;  // its pictures and the blend object with it
        DestroyWindowImageSlots();
        for (int i = 0; i < kImageSlotCount; ++i) {
            delete gImageSlots[i];
            gImageSlots[i] = slots_[i];
        }
        for (size_t i = 0; i < kPictureGlobalCount; ++i) {
            delete *kPictureGlobals[i];
            *kPictureGlobals[i] = named_[i];
        }
        for (int i = 0; i < kSpriteSlotTotal; ++i) {
            delete gSpriteImages[i];
            gSpriteImages[i] = sprites_[i];
        }
        for (int i = 0; i < kCharacterImageCount; ++i) {
            delete gCharacterImages[i];
            gCharacterImages[i] = characters_[i];
        }
        delete gBlendOps;
        gBlendOps = blend_;
        // The restore took the generator and the transitions' table of the
        // record: the running game goes on with its own.
        if (tableBuilt_) EnsureTransitionTable();
        else DropTransitionTable();
        platform::SeedRandom(random_);
        gSceneEngine = engine_;
        // The font the running game's screens drew with last: the restore's
        // text set its own.
        if (gGlyphRenderer && fontHeight_ > 0 && (gGlyphRenderer->height != fontHeight_ || gGlyphRenderer->vertical != fontVertical_))
            gGlyphRenderer->SetFont(fontHeight_, fontVertical_);
        size_t at = 0;
        EachManagerField(*gSceneManager, [this, &at](void* p, size_t n) {
            std::memcpy(p, manager_.data() + at, n);
            at += n;
        });
    }
    SetAside(const SetAside&) = delete;
    SetAside& operator=(const SetAside&) = delete;

    Image* Slot(int i) const { return slots_[i]; }
    Image* WindowCopy() const {
        for (size_t i = 0; i < kPictureGlobalCount; ++i)
            if (kPictureGlobals[i] == &gWindowCopyImage) return named_[i];
        return nullptr;
    }
    Image* Sprite(int i) const { return sprites_[i]; }
    const SpriteSlots& Sprites() const { return spriteSlots_; }

private:
    SceneEngine* engine_;
    BlendOps* blend_;
    uint32_t random_;
    bool tableBuilt_;
    Image* slots_[kImageSlotCount];
    Image* named_[kPictureGlobalCount];
    Image* sprites_[kSpriteSlotTotal];
    Image* characters_[kCharacterImageCount];
    std::vector<uint8_t> manager_;
    SpriteSlots spriteSlots_;
    int32_t fontHeight_ = 0, fontVertical_ = 0;
};

bool Readable(Image* image) { return image && image->ReadPixels() && image->Width() > 0 && image->Height() > 0; }

// The two pictures are the same, pixel for pixel, and of the same depth.
bool SamePicture(Image* a, Image* b) {
    const bool ra = Readable(a), rb = Readable(b);
    if (!ra || !rb) return ra == rb;
    if (a->Width() != b->Width() || a->Height() != b->Height() || a->SourceBitDepth() != b->SourceBitDepth())
        return false;
    const Surface& sa = *a->GetSurface();
    const Surface& sb = *b->GetSurface();
    const size_t row = size_t(a->Width()) * 4;
    for (int y = 0; y < a->Height(); ++y)
        if (std::memcmp(sa.Row(y), sb.Row(y), row) != 0) return false;
    return true;
}

Picture PictureOf(uint8_t kind, uint8_t index, Image* image) {
    Picture p;
    p.kind = kind;
    p.index = index;
    if (!Readable(image) || image->Width() > kMaxSide || image->Height() > kMaxSide) return p;
    p.width = image->Width();
    p.height = image->Height();
    p.bitDepth = image->SourceBitDepth();
    p.pixels.resize(size_t(p.width) * p.height);
    const Surface& s = *image->GetSurface();
    for (int y = 0; y < p.height; ++y)
        std::memcpy(p.pixels.data() + size_t(y) * p.width, s.Row(y), size_t(p.width) * 4);
    return p;
}

// How a sprite slot is drawn over the scene.
SpriteStand StandOf(const SpriteSlots& s, int i) {
    SpriteStand st;
    st.index = static_cast<uint8_t>(i);
    const int16_t rows[9] = {s.destX[i], s.destY[i], s.destW[i], s.destH[i], s.srcX[i],
                             s.srcY[i],  s.srcW[i],  s.srcH[i],  s.opacity[i]};
    std::copy(std::begin(rows), std::end(rows), st.placement);
    st.kind = s.moveKind[i];
    st.angle = s.angle[i];
    return st;
}

bool SameStand(const SpriteStand& a, const SpriteStand& b) {
    return std::equal(std::begin(a.placement), std::end(a.placement), std::begin(b.placement)) && a.kind == b.kind &&
           a.angle == b.angle;
}

// A slot whose motion or opacity wave still runs at the save comes back
// where they lead (the record's way); one that stands still comes back as
// it stands.
bool StandsStill(const SpriteSlots& s, int i, uint32_t now) {
    if (!s.started[i]) return false;
    const bool moving = s.moveDuration[i] != 0 && static_cast<int64_t>(now - s.moveStartTime[i]) <= s.moveDuration[i];
    const bool waving = s.waveActive[i] && static_cast<int64_t>(now - s.waveStartTime[i]) <= s.waveDuration[i];
    return !moving && !waving;
}

// The declarations, by mode byte; filled while the program starts.
ScreenOwnPictures* OwnPictures() {
    static ScreenOwnPictures table[256];
    return table;
}

}  // namespace

bool DeclareScreenOwnPictures(GameMode mode, ScreenOwnPictures pictures) {
    OwnPictures()[static_cast<uint8_t>(mode)] = pictures;
    return true;
}

ScreenOwnPictures ScreenOwnPicturesOf(GameMode mode) { return OwnPictures()[static_cast<uint8_t>(mode)]; }

size_t ProveSaveImage() {
    gSaveCompanion.clear();
    save::companion::SetRecordCheck(gSaveImage, 0);
    if (!gSceneEngine || !gSceneManager) return 0;
    Companion c;
    // What the screen the save returns to makes again once a load has
    // entered it is its own, whatever the record brings back.
    const ScreenOwnPictures own =
        ScreenOwnPicturesOf(static_cast<GameMode>(save::GetU8(gSaveImage.bytes, save::kReturnMode)));
    {
        SetAside live;
        if (!RestoreSavedSceneForProof(gSceneEngine->hwnd)) return 0;
        for (int slot : kSlots) {
            if (slot < 16 && (own.slots >> slot & 1)) continue;
            if (!SamePicture(live.Slot(slot), gImageSlots[slot]))
                c.pictures.push_back(PictureOf(kPicture, static_cast<uint8_t>(slot), live.Slot(slot)));
        }
        // The window copy shows only under the full-screen page; in any other
        // style it is a work picture the page left behind.
        if (gSceneEngine->windowStyle == 1 && !own.windowCopy && !SamePicture(live.WindowCopy(), gWindowCopyImage))
            c.pictures.push_back(PictureOf(kWindowCopy, 0, live.WindowCopy()));
        const uint32_t now = platform::TimeGetTime();
        const SpriteSlots& restored = gSceneEngine->spriteSlots;
        for (int i = 0; i < kSpriteSlotCount; ++i) {
            // A slot not yet started is not drawn: it is left as the record
            // has it, for the script to start.
            if (!live.Sprites().started[i] && live.Sprite(i)) continue;
            Image* shown = live.Sprite(i);
            const bool pictureDiffers = !SamePicture(shown, gSpriteImages[i]);
            if (pictureDiffers)
                c.pictures.push_back(PictureOf(kSpritePicture, static_cast<uint8_t>(i), shown));
            if (!Readable(shown)) continue;
            const SpriteStand stand = StandOf(live.Sprites(), i);
            if (!StandsStill(live.Sprites(), i, now)) {
                // Drawn where the record leads: only a picture of its own
                // needs the stand the restore gives it.
                if (pictureDiffers && !Readable(gSpriteImages[i])) c.sprites.push_back(stand);
                continue;
            }
            if (pictureDiffers || !Readable(gSpriteImages[i]) || !restored.started[i] ||
                !SameStand(stand, StandOf(restored, i)))
                c.sprites.push_back(stand);
        }
    }
    if (c.Empty()) return 0;
    gSaveCompanion = Encode(c);
    save::companion::SetRecordCheck(gSaveImage, CheckOf(gSaveCompanion));
    return gSaveCompanion.size();
}

void PrefetchProofPictures() {
    if (!gSceneEngine || !gSceneManager) return;
    // The record as the save will build it, made aside: what the running
    // game holds in gSaveImage and gSaveCompanion stays.
    const auto kept = std::make_unique<SaveRecord>(gSaveImage);
    std::vector<uint8_t> keptCompanion = std::move(gSaveCompanion);
    BuildSaveImage();
    // The scratch engine of the proof first (SetAside), then the restore.
    std::vector<std::string> paths;
    SceneEngine::BuiltPicturePaths(paths);
    RestorePicturePaths(gSaveImage, paths);
    gSaveImage = *kept;
    gSaveCompanion = std::move(keptCompanion);
    PrefetchPictures(paths);
    // The proof's world of its own holds a dozen screen pictures and more
    // beside the running game's: the heap grows for them now, its pages
    // faulted in off the frame that saves.
    platform::PrepareHeapAhead(kProofHeapBytes);
}
