// The message-window pass: composes the window onto the back surface once
// per frame, and the two window crossfades of the full-screen style.

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "resource/SystemData.h"
#include "script/message/ClickWaitIcon.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageRules.h"
#include "script/SceneEngine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

int16_t gClickIconLevels[kClickIconParts] = {};
uint8_t gClickIconFading = 0;

namespace {

constexpr CellRect kNotebookPlainCell{472, 0, 64, 62};
constexpr CellRect kNotebookLitCell{536, 0, 64, 62};

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
Image* Scene() { return gImageSlots[kSceneSlot]; }
int Opacity() { return WindowOpacity(gSystemData.windowTransparency); }

void Whole(Image* dst, int x, int y, Image* src) {
    if (src) BlitAlpha(dst, x, y, src, 0, 0, src->Width(), src->Height());
}
void WholeFaded(Image* dst, int x, int y, Image* src, int level) {
    if (src) BlitAlphaFade(dst, x, y, src, 0, 0, src->Width(), src->Height(), level);
}

ClickIconState IconState(SceneEngine& e) {
    return {&e.clickIconTime, &e.clickIconFrame, gClickIconLevels, &gClickIconFading};
}

// For each of the icon's 60 x 60 cells, the smallest box (cell coordinates)
// holding its pixels of nonzero alpha inside the picture, worked out again
// whenever the picture is another or was written since. The additive blend
// leaves a pixel under a source pixel of alpha 0 as it is, so blending the
// box alone gives the cell's pixels.
//
// With them, each cell's values (c x alpha) >> 8 of its colour channels where
// alpha is not 0: the blend adds ((c x alpha) >> 8) x level >> 8 to a
// channel, so two levels that give the same for every such value add the
// same to every pixel.
struct IconPartBoxes {
    const Image* picture = nullptr;
    uint64_t at = 0;  // the write clock when the boxes were worked out
    Rect32 boxes[kClickIconParts] = {};
    std::vector<uint8_t> values[kClickIconParts];
};
IconPartBoxes gIconPartBoxes;

const Rect32& IconPartBox(int part) {
    IconPartBoxes& b = gIconPartBoxes;
    const Image* picture = gClickWaitIconImage;
    if (b.picture != picture || picture->GetSurface()->LastWrite() > b.at) {
        b.picture = picture;
        b.at = Surface::WriteClock();
        const Surface* s = picture->GetSurface();
        for (int p = 0; p < kClickIconParts; ++p) {
            Rect32 box{60, 60, 0, 0};
            bool seen[256] = {};
            const int x0 = p * 60;
            const int rows = std::min(60, s->pixels ? s->Height() : 0);
            const int columns = std::min(60, std::max(0, (s->pixels ? s->Width() : 0) - x0));
            for (int y = 0; y < rows; ++y) {
                const uint32_t* row = s->Row(y) + x0;
                for (int x = 0; x < columns; ++x) {
                    const uint32_t a = row[x] >> 24;
                    if (a == 0) continue;
                    for (int shift = 0; shift < 24; shift += 8) seen[(((row[x] >> shift) & 0xFF) * a) >> 8] = true;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            }
            b.boxes[p] = box;
            b.values[p].clear();
            for (int v = 0; v < 256; ++v)
                if (seen[v]) b.values[p].push_back(uint8_t(v));
        }
    }
    return b.boxes[part];
}

// True when adding the part at either level gives the same pixels.
bool SameIconPartLevels(int part, int a, int b) {
    if (a == b) return true;
    const uint32_t la = static_cast<uint16_t>(a), lb = static_cast<uint16_t>(b);
    // A level of 0 adds nothing and leaves the alpha bytes too.
    if (la == 0 || lb == 0 || !gClickWaitIconImage || part < 0 || part >= kClickIconParts) return false;
    IconPartBox(part);
    for (uint8_t v : gIconPartBoxes.values[part])
        if (((v * la) >> 8) != ((v * lb) >> 8)) return false;
    return true;
}

void AddIconPart(int part, int level, bool stretched) {
    if (stretched) {
        AddAlphaStretchedCell(Back(), 658, 540, 60, 60, gClickWaitIconImage, part * 60, 0, 60, 60, level);
    } else if (gClickWaitIconImage && part >= 0 && part < kClickIconParts) {
        const Rect32& box = IconPartBox(part);
        if (box.right > box.left)
            AddAlphaCell(Back(), 658 + box.left, 540 + box.top, gClickWaitIconImage, part * 60 + box.left, box.top,
                         box.right - box.left, box.bottom - box.top, level);
    } else {
        AddAlphaCell(Back(), 658, 540, gClickWaitIconImage, part * 60, 0, 60, 60, level);
    }
}

// The parts one step of the bottom window's icon added, in order: the same
// calls over the same picture give the same pixels.
struct IconCalls {
    struct Call {
        int part = 0, level = 0;
        bool stretched = false;
        bool operator==(const Call&) const = default;
    };
    Call calls[kClickIconParts] = {};
    int count = 0;
    bool full = false;  // more calls than recorded: never the same as another
    // The same parts in the same order, each at a level that adds the same.
    bool SamePixels(const IconCalls& o) const {
        if (full || o.full || count != o.count) return false;
        for (int i = 0; i < count; ++i) {
            const Call &a = calls[i], &b = o.calls[i];
            if (a.part != b.part || a.stretched != b.stretched || !SameIconPartLevels(a.part, a.level, b.level))
                return false;
        }
        return true;
    }
    // Every part added at the level it settles at, with a plain blend.
    bool AllAtRest() const {
        if (full) return false;
        for (int i = 0; i < count; ++i)
            if (calls[i].level != kClickIconRestLevel || calls[i].stretched) return false;
        return true;
    }
    void Draw() const {
        for (int i = 0; i < count; ++i) AddIconPart(calls[i].part, calls[i].level, calls[i].stretched);
    }
};

// Adds the parts onto the back surface as the step asks (unless told only
// to record them) and records them.
class BackSurfaceIconDrawer : public ClickIconDrawer {
public:
    explicit BackSurfaceIconDrawer(bool draw) : draw_(draw) {}
    void AddPart(int part, int level, bool stretched) override {
        if (recorded.count < kClickIconParts) recorded.calls[recorded.count++] = {part, level, stretched};
        else recorded.full = true;
        if (draw_) AddIconPart(part, level, stretched);
    }
    IconCalls recorded;

private:
    bool draw_;
};

// The icon's calls of the last step drawn through DrawClickWaitIcon's
// bottom-window branch, and whether that step ran in the current pass.
IconCalls gLastIconCalls;
bool gIconStepped = false;

void DrawNotebookPulse(SceneEngine& e) {
    if (!e.notebookFlashActive) return;
    int level = NotebookPulseLevel(platform::TimeGetTime() - e.notebookFlashStart);
    if (level < 0) {
        e.notebookFlashActive = 0;
        return;
    }
    const CellRect& c = kNotebookLitCell;
    AddAlphaCell(Back(), 728, 400, gWindowPartsImage, c.x, c.y, c.width, c.height, level);
    AddAlphaCell(Back(), 728, 400, gWindowPartsImage, c.x, c.y, c.width, c.height, level);
}

// The scene over the whole back surface, unless the compositor has put it
// there this frame with the sprites over it.
void CopyScene(const SceneEngine& e) {
    if (!e.sceneComposed) CopyScreen(Back(), Scene());
}

void DrawBottomWindowBodyAfresh(SceneEngine& e);

// Everything the bottom window's body reads when no character moves and no
// icon slot draws: the scene, the window pictures and the engine's fields.
struct BodyInputs {
    static constexpr int kImages = 14;
    Image* images[kImages] = {};
    int opacity = 0, windowStyle = 0, backgroundShown = 0, platesVisible = 0, day = 0, areaIndex = 0,
        speakerIndex = 0;
    bool operator==(const BodyInputs&) const = default;
};

BodyInputs InputsOf(const SceneEngine& e) {
    BodyInputs in;
    Image* const images[BodyInputs::kImages] = {
        Scene(),           gWindowBaseImage,     gWindowFrameImage,    gTextLayerImage,     gWindowPartsImage,
        gAreaPlateBaseImage, gAreaPlateFrameImage, gAreaPlateMarkImage, gAreaCellsImage,     gDayCellsImage,
        gNamePlateBaseImage, gNamePlateFrameImage, gSpeakerNameCellsImage, gButtonBarImage};
    std::copy(std::begin(images), std::end(images), in.images);
    in.opacity = Opacity();
    in.windowStyle = e.windowStyle;
    in.backgroundShown = e.backgroundShown;
    in.platesVisible = e.platesVisible;
    in.day = e.day;
    in.areaIndex = e.areaIndex;
    in.speakerIndex = e.speakerIndex;
    return in;
}

// The body's picture as the pass last composed it, and from what. At a click
// wait the body is the same frame after frame (only the click-wait icon,
// drawn after it, moves), so the pass copies it from here instead of
// composing it again: exactly when the inputs are the same pictures, none of
// them written since (the surfaces' write record says so), and the same
// fields.
// The body is kept only when a compose finds the same inputs as the one
// before it, unwritten since: while the text is being typed the inputs change
// every frame, and a copy of the whole body then would never be used.
struct BodyCache {
    std::unique_ptr<Image> picture;
    BodyInputs inputs;
    uint64_t composedAt = 0;
    bool valid = false;  // picture holds the body of inputs
};
BodyCache gBodyCache;

// True when the body's pixels depend on nothing but its inputs: the pass
// copies the scene over the whole back surface itself, no character moves
// and no icon slot is at work (both would draw, and step their state).
bool BodyFromInputsOnly(const SceneEngine& e) {
    if (e.sceneComposed) return false;
    for (int i = 0; i < kCharacterMotionCount; ++i)
        if (e.characterMotions.active[i] == 1) return false;
    for (int i = 0; i < kIconSlotCount; ++i)
        if (e.iconSlots.state[i] == 1 || e.iconSlots.state[i] == 2) return false;
    const Image* back = Back();
    const Image* scene = Scene();
    return back && scene && back->Width() == kClientWidth && back->Height() == kClientHeight &&
           scene->Width() >= kClientWidth && scene->Height() >= kClientHeight;
}

// True when in are the inputs of the last compose and none of their pictures
// was written since.
bool SameInputsAsLastCompose(const BodyInputs& in) {
    const BodyCache& c = gBodyCache;
    if (c.composedAt == 0 || !(c.inputs == in)) return false;
    for (const Image* image : in.images)
        if (image && image->GetSurface()->LastWrite() > c.composedAt) return false;
    return true;
}

// Notes the inputs of a compose without keeping its picture.
void NoteInputs(const BodyInputs& in) {
    BodyCache& c = gBodyCache;
    c.valid = false;
    c.inputs = in;
    c.composedAt = Surface::WriteClock();
}

void KeepBody(const BodyInputs& in) {
    BodyCache& c = gBodyCache;
    c.valid = false;
    if (!c.picture) {
        c.picture = std::make_unique<Image>();
        c.picture->Create(nullptr, kClientWidth, kClientHeight, 32);
        if (c.picture->Width() != kClientWidth || c.picture->Height() != kClientHeight) {
            c.picture.reset();
            return;
        }
    }
    CopyScreen(c.picture.get(), Back());
    c.inputs = in;
    c.composedAt = Surface::WriteClock();
    c.valid = true;
    // The back surface now equals the kept picture in every row as well, so
    // the next frame's copy from it need only redo the rows drawn after it.
    Surface* back = Back()->GetSurface();
    back->copiedFrom = c.picture->GetSurface();
    back->copiedAt = c.composedAt;
}

// Steps 1 to 7 of the bottom window: scene and moving characters, window,
// notebook button, icons, plates, name plate and button bar.
void DrawBottomWindowBody(SceneEngine& e) {
    const bool fromInputs = BodyFromInputsOnly(e);
    BodyInputs inputs;
    if (fromInputs) {
        inputs = InputsOf(e);
        if (gBodyCache.valid && SameInputsAsLastCompose(inputs)) {
            CopyScreen(Back(), gBodyCache.picture.get());
            return;
        }
    }
    const bool settled = fromInputs && SameInputsAsLastCompose(inputs);
    gBodyCache.valid = false;
    gBodyCache.composedAt = 0;
    DrawBottomWindowBodyAfresh(e);
    if (!fromInputs) return;
    if (settled) KeepBody(inputs);
    else NoteInputs(inputs);
}

void DrawBottomWindowBodyAfresh(SceneEngine& e) {
    CopyScene(e);
    e.StepCharacterMotion();
    DrawBottomWindowUnderIcons(e, Back());
    e.StepIconSlots();
    DrawBottomWindowOverIcons(e, Back());
}

// A pass of the bottom window at a click wait whose only drawing over the
// body is the icon: the body comes from the kept picture, no button is
// hovered or pressed, the notebook button does not pulse. The back surface
// after such a pass is the kept body with the icon's parts added, so when
// the next such pass finds the back surface, the body and the icon's picture
// unwritten since and its icon step adds the same parts, the back surface
// already holds that pass's picture and nothing is drawn. When the parts
// differ, only the body's pixels under the icon are put back (the copy does
// only what was written since) and the parts are added.
struct IconOnlyPass {
    bool valid = false;
    const Image* back = nullptr;
    const Image* body = nullptr;
    const Image* icon = nullptr;
    uint64_t end = 0;  // the write clock after the pass
    IconCalls calls;
};
IconOnlyPass gIconOnlyPass;

bool WrittenAfter(const Image* image, uint64_t clock) {
    return image && image->GetSurface()->LastWrite() > clock;
}

bool IconIsTheOnlyDrawingOverTheKeptBody(const SceneEngine& e, GameMode mode) {
    if (mode == GameMode::TimedWait || e.modeStep != 3 || e.autoMode != 0 || e.windowHidden) return false;
    if (e.buttonPressed || e.notebookFlashActive || WindowButtonHoverDraws(e, e.windowButtonHover, 0)) return false;
    return BodyFromInputsOnly(e) && gBodyCache.valid && SameInputsAsLastCompose(InputsOf(e));
}

// The icon's fade adds all eight parts at one level, a new level nearly every
// frame, and the same levels come back every cycle. Over the same body and
// the same icon picture a level always gives the same pixels, so the area the
// parts cover is kept per level after it was drawn once, and put back from
// here the next time that level comes. The kept areas are dropped as soon as
// the body or the icon picture was written.
struct FadeAreas {
    const Image* body = nullptr;
    const Image* icon = nullptr;
    uint64_t since = 0;  // the write clock when the first area was kept
    Rect32 area{};       // on the back surface: the union of the parts' boxes
    std::vector<uint32_t> pixels[256];
    int kept = 0;
};
FadeAreas gFadeAreas;

// The level of a step that adds the eight parts in order at one level, each
// over its box; -1 for any other step.
int FadeLevel(const IconCalls& calls) {
    if (calls.full || calls.count != kClickIconParts) return -1;
    const int level = calls.calls[0].level;
    if (level <= 0 || level > 255) return -1;
    for (int i = 0; i < calls.count; ++i)
        if (calls.calls[i].part != i || calls.calls[i].stretched || calls.calls[i].level != level) return -1;
    return level;
}

// The kept areas of the current body and icon picture, made anew when either
// is another or was written since; false when no area can be kept.
FadeAreas* CurrentFadeAreas() {
    FadeAreas& f = gFadeAreas;
    const Image* body = gBodyCache.picture.get();
    const Image* icon = gClickWaitIconImage;
    if (!body || !icon) return nullptr;
    if (f.body != body || f.icon != icon || f.kept == 0 || WrittenAfter(body, f.since) || WrittenAfter(icon, f.since)) {
        for (std::vector<uint32_t>& p : f.pixels) std::vector<uint32_t>().swap(p);
        f.kept = 0;
        f.body = body;
        f.icon = icon;
        Rect32 u{};
        for (int part = 0; part < kClickIconParts; ++part) {
            const Rect32& b = IconPartBox(part);
            u.Include(Rect32{658 + b.left, 540 + b.top, 658 + b.right, 540 + b.bottom});
        }
        f.area = u;
        f.since = Surface::WriteClock();
    }
    const Image* back = Back();
    if (f.area.right <= f.area.left || f.area.bottom <= f.area.top || f.area.left < 0 || f.area.top < 0 ||
        f.area.right > back->Width() || f.area.bottom > back->Height())
        return nullptr;
    return &f;
}

// Puts the kept area of the level onto the back surface; false when it is
// not kept.
bool PutFadeArea(FadeAreas& f, int level) {
    const std::vector<uint32_t>& kept = f.pixels[level];
    if (kept.empty()) return false;
    Surface* back = Back()->GetSurface();
    const int w = f.area.right - f.area.left;
    for (int y = f.area.top; y < f.area.bottom; ++y)
        std::memcpy(back->Row(y) + f.area.left, kept.data() + size_t(y - f.area.top) * size_t(w), size_t(w) * 4);
    back->MarkWrittenArea(f.area.left, f.area.top, f.area.right, f.area.bottom);
    return true;
}

void KeepFadeArea(FadeAreas& f, int level) {
    std::vector<uint32_t>& kept = f.pixels[level];
    const Surface* back = Back()->GetSurface();
    const int w = f.area.right - f.area.left;
    kept.resize(size_t(w) * size_t(f.area.bottom - f.area.top));
    for (int y = f.area.top; y < f.area.bottom; ++y)
        std::memcpy(kept.data() + size_t(y - f.area.top) * size_t(w), back->Row(y) + f.area.left, size_t(w) * 4);
    ++f.kept;
}

// What IdleMsAfterWindowPass answers: set by the pass of this frame.
uint32_t gIdleMs = 0;

// True when it did the pass.
bool DrawIconOnlyPass(SceneEngine& e, bool eligible) {
    IconOnlyPass& m = gIconOnlyPass;
    if (!eligible || !m.valid || m.back != Back() || m.body != gBodyCache.picture.get() ||
        m.icon != gClickWaitIconImage || WrittenAfter(m.back, m.end) || WrittenAfter(m.body, m.end) ||
        WrittenAfter(m.icon, m.end))
        return false;
    BackSurfaceIconDrawer drawer(false);
    const uint32_t now = platform::TimeGetTime();
    StepClickWaitIcon(IconState(e), now, drawer);
    const bool drawn = !drawer.recorded.SamePixels(m.calls);
    if (drawn) {
        const int level = FadeLevel(drawer.recorded);
        FadeAreas* areas = level > 0 ? CurrentFadeAreas() : nullptr;
        // After a fade step the back surface differs from the body only
        // inside the parts' boxes, all within the kept area, which a kept
        // level covers whole: the body need not be put back first.
        const bool covered = areas && !areas->pixels[level].empty() && FadeLevel(m.calls) > 0;
        if (!covered) CopyScreen(Back(), gBodyCache.picture.get());
        if (!areas || !PutFadeArea(*areas, level)) {
            drawer.recorded.Draw();
            if (areas) KeepFadeArea(*areas, level);
        }
        m.calls = drawer.recorded;
    }
    m.end = Surface::WriteClock();
    // In the fade the icon's level is a function of the clock alone: a frame
    // sooner than the display's next picture would show nothing more of it.
    // When the back surface already held this step and it added every part
    // at its resting level, the next steps add the same until the next part
    // is due.
    if (*IconState(e).fading) gIdleMs = platform::DisplayRefreshMs();
    else if (!drawn && drawer.recorded.AllAtRest()) gIdleMs = ClickIconQuietMs(IconState(e), now);
    return true;
}

void NoteIconOnlyPass(bool eligible) {
    IconOnlyPass& m = gIconOnlyPass;
    m.valid = eligible && gIconStepped;
    if (!m.valid) return;
    m.back = Back();
    m.body = gBodyCache.picture.get();
    m.icon = gClickWaitIconImage;
    m.calls = gLastIconCalls;
    m.end = Surface::WriteClock();
}

// The full-screen page's last whole pass, for the passes after it that only
// step the click-wait mark: what it read and where it put the mark.
struct PageMarkPass {
    bool valid = false;
    const Image* back = nullptr;
    const Image* scene = nullptr;
    const Image* text = nullptr;
    const Image* cells = nullptr;
    GameMode mode = GameMode::Message;
    int x = 0;
    int y = 0;
    uint64_t end = 0;  // the write clock after the pass
};
PageMarkPass gPageMarkPass;

constexpr uint32_t kPageMarkFrameMs = 80;
constexpr int kPageMarkWidth = 28;
constexpr int kPageMarkHeight = 18;

// The page's mark at (x, y): where the window pass puts it in this mode.
bool PageMarkPlace(const SceneEngine& e, GameMode mode, int& x, int& y) {
    if (mode == GameMode::Message) x = e.penX + 20;
    else if (mode == GameMode::PageWait) x = e.penX - 22;
    else return false;
    y = e.penY + 8;
    return true;
}

// Whether the whole pass would draw what the back surface holds but the
// mark: the page waits with nothing else drawn over it, and nothing it reads
// was written since the last pass.
bool PageMarkAloneChanges(const SceneEngine& e, GameMode mode) {
    const PageMarkPass& m = gPageMarkPass;
    int x = 0, y = 0;
    if (!m.valid || !PageMarkPlace(e, mode, x, y) || mode != m.mode || x != m.x || y != m.y) return false;
    if (e.modeStep != 3 || e.autoMode != 0 || e.buttonPressed || e.windowButtonHover != 0 || e.sceneComposed)
        return false;
    if (m.back != Back() || m.scene != Scene() || m.text != gTextLayerImage || m.cells != gClickWaitCellsImage)
        return false;
    return !WrittenAfter(m.back, m.end) && !WrittenAfter(m.scene, m.end) && !WrittenAfter(m.text, m.end) &&
           !WrittenAfter(m.cells, m.end);
}

// Steps the mark alone: its place is rebuilt from the scene and the text
// layer and its next cell drawn, when its frame is due; the pass after it
// need not come before the next one is.
void DrawPageMarkAlone(SceneEngine& e) {
    PageMarkPass& m = gPageMarkPass;
    const uint32_t now = platform::TimeGetTime();
    if (now - e.clickIconTime > kPageMarkFrameMs) {
        const int x = m.x + 16, y = m.y + 18;
        Blit(Back(), x, y, Scene(), x, y, kPageMarkWidth, kPageMarkHeight);
        BlitAlpha(Back(), x, y, gTextLayerImage, x, y, kPageMarkWidth, kPageMarkHeight);
        e.DrawClickWaitIcon(m.x, m.y);
    }
    m.end = Surface::WriteClock();
    gIdleMs = kPageMarkFrameMs + 1 - std::min(now - e.clickIconTime, kPageMarkFrameMs);
}

void NotePageMarkPass(const SceneEngine& e, GameMode mode) {
    PageMarkPass& m = gPageMarkPass;
    m.valid = PageMarkPlace(e, mode, m.x, m.y) && e.modeStep == 3 && e.autoMode == 0 && !e.buttonPressed &&
              e.windowButtonHover == 0;
    m.mode = mode;
    m.back = Back();
    m.scene = Scene();
    m.text = gTextLayerImage;
    m.cells = gClickWaitCellsImage;
    m.end = Surface::WriteClock();
}

bool AnyCharacterMotion(const SceneEngine& e) {
    for (int i = 0; i < kCharacterMotionCount; ++i)
        if (e.characterMotions.active[i]) return true;
    return false;
}

}  // namespace

void DrawBottomWindowUnderIcons(const SceneEngine& e, Image* target) {
    WholeFaded(target, 0, 480, gWindowBaseImage, Opacity());
    Whole(target, 0, 480, gWindowFrameImage);
    Whole(target, 0, 480, gTextLayerImage);
    CellRect book = kNotebookPlainCell;
    if (e.windowStyle == 10) book.x = 408;
    BlitAlpha(target, 728, 400, gWindowPartsImage, book.x, book.y, book.width, book.height);
}

void DrawBottomWindowOverIcons(const SceneEngine& e, Image* target) {
    if (e.backgroundShown > 0 && e.platesVisible > 0 && e.windowStyle != 5 && e.day != 0) {
        WholeFaded(target, 0, 0, gAreaPlateBaseImage, Opacity());
        Whole(target, 0, 0, gAreaPlateFrameImage);
        Whole(target, 10, 42, gAreaPlateMarkImage);
        CellOrigin area = AreaCell(e.areaIndex);
        BlitAlpha(target, 10, 44, gAreaCellsImage, area.x, area.y, 190, 16);
        if (e.day > 0) {
            CellOrigin day = DayCell(e.day);
            BlitAlpha(target, 36, 10, gDayCellsImage, day.x, day.y, 144, 28);
        }
    }
    if (e.speakerIndex != 0) {
        WholeFaded(target, 3, 442, gNamePlateBaseImage, Opacity());
        Whole(target, 3, 442, gNamePlateFrameImage);
        CellOrigin name = NamePlateCell(e.speakerIndex);
        BlitAlpha(target, 20, 448, gSpeakerNameCellsImage, name.x, name.y, 128, 26);
    }
    Whole(target, 720, 442, gButtonBarImage);
}

void SceneEngine::RestartClickWaitIcon() { RestartClickIcon(IconState(*this), platform::TimeGetTime()); }

void SceneEngine::DrawClickWaitIcon(int x, int y) {
    if (modeStep != 3 || autoMode != 0 || !gSceneManager) return;
    uint32_t now = platform::TimeGetTime();
    // The full-screen pages (at the end of a message and at a page mark) and
    // the letterbox show the small cells, opaque by their alpha, inside the
    // area the window pass rebuilds every frame; the additive eight-part icon
    // belongs to the bottom window, whose window pass redraws its place.
    if (windowStyle == 1 || windowStyle == 2) {
        if (now - clickIconTime > 80) {
            clickIconFrame = (clickIconFrame + 1) % 5;
            clickIconTime = now;
        }
        BlitAlpha(Back(), x + 16, y + 18, gClickWaitCellsImage, static_cast<int>(clickIconFrame % 5) * 28, 0, 28, 18);
        return;
    }
    if (windowHidden) return;
    BackSurfaceIconDrawer drawer(true);
    StepClickWaitIcon(IconState(*this), now, drawer);
    gLastIconCalls = drawer.recorded;
    gIconStepped = true;
}

bool SceneEngine::WindowPassCopiesScene() const {
    if (!gSceneManager) return false;
    const GameMode mode = gSceneManager->mode;
    if (mode != GameMode::Message && mode != GameMode::PageWait && mode != GameMode::TimedWait) return false;
    if (messageWindowShown) {
        if (windowStyle == 2) return false;
        if (windowStyle == 1) return !windowHidden;
        return true;
    }
    if (mode == GameMode::TimedWait) return AnyCharacterMotion(*this);
    return mode == GameMode::Message && windowStyle == 0 && windowHidden;
}

uint32_t SceneEngine::IdleMsAfterWindowPass() const { return gIdleMs; }

bool SceneEngine::DrawMessageWindow() {
    gIdleMs = 0;
    if (!gSceneManager) return true;
    // The compositor's scene counts for this one pass only.
    struct ComposedForThisPass {
        uint8_t& flag;
        ~ComposedForThisPass() { flag = 0; }
    } composed{sceneComposed};
    const GameMode mode = gSceneManager->mode;
    if (mode == GameMode::Transition || mode == GameMode::CrossfadeUnderWindow || mode == GameMode::Hold) {
        if (windowStyle == 0) DrawNotebookPulse(*this);
        return true;
    }
    const bool messageModes = mode == GameMode::Message || mode == GameMode::PageWait || mode == GameMode::TimedWait;
    if (!messageModes) return true;

    if (messageWindowShown) {
        if (windowStyle == 2) {
            if (Back()) Back()->FillRect(740, 544, 60, 56, 0);
            DrawClickWaitIcon(740, 552);
            return true;
        }
        if (windowStyle == 1) {
            if (windowHidden) return true;
            if (PageMarkAloneChanges(*this, mode)) {
                DrawPageMarkAlone(*this);
                return true;
            }
            CopyScene(*this);
            Whole(Back(), 0, 0, gTextLayerImage);
            DrawWindowButtonHover(windowButtonHover, 0);
            if (mode == GameMode::Message) DrawClickWaitIcon(penX + 20, penY + 8);
            if (mode == GameMode::PageWait) DrawClickWaitIcon(penX - 22, penY + 8);
            if (buttonPressed) RunWindowButton(windowButtonHover);
            NotePageMarkPass(*this, mode);
            return true;
        }
        const bool iconOnly = IconIsTheOnlyDrawingOverTheKeptBody(*this, mode);
        if (DrawIconOnlyPass(*this, iconOnly)) return true;
        gIconStepped = false;
        DrawBottomWindowBody(*this);
        DrawWindowButtonHover(windowButtonHover, 0);
        if (buttonPressed) RunWindowButton(windowButtonHover);
        if (mode != GameMode::TimedWait) DrawClickWaitIcon(667, 560);
        DrawNotebookPulse(*this);
        NoteIconOnlyPass(iconOnly);
        return true;
    }
    if (mode == GameMode::TimedWait && AnyCharacterMotion(*this)) {
        DrawBottomWindowBody(*this);
        return true;
    }
    if (mode == GameMode::Message && windowStyle == 0 && windowHidden) {
        CopyScene(*this);
        StepIconSlots();
    }
    return true;
}

bool SceneEngine::ShowMessageWindow() {
    if (!gSceneManager) return true;
    const uint32_t now = platform::TimeGetTime();
    switch (modeStep) {
    case 0:
        gSceneManager->dirtyRect = kClientRect;
        delete gWindowCopyImage;
        gWindowCopyImage = NewScreenCopy(Back());
        ReplaceImageSlot(kNextPictureSlot, NewScreenCopy(Back()));
        WholeFaded(gImageSlots[kNextPictureSlot], 0, 0, gWindowBaseImage, Opacity());
        Whole(gImageSlots[kNextPictureSlot], 0, 0, gTextLayerImage);
        particleKind = 0;
        effectStartTime = now;
        modeStep = 1;
        break;
    case 1: {
        int level = ProgressLevel(now - effectStartTime, 400);
        fadeLevel = static_cast<int16_t>(level);
        bool skip = (gInputState && gInputState->ctrlHeld) || skipEffects;
        if (level < 255 && !skip) {
            RunTransition(0, Back(), gImageSlots[kNextPictureSlot], gWindowCopyImage, 0, 0, 0, 0, kClientWidth,
                          kClientHeight, level, 0);
        } else {
            fadeLevel = 255;
            CopyScreen(Scene(), gWindowCopyImage);
            CopyScreen(Back(), Scene());
            WholeFaded(Back(), 0, 0, gWindowBaseImage, Opacity());
            Whole(Back(), 0, 0, gTextLayerImage);
            modeStep = 2;
        }
        break;
    }
    default:
        WholeFaded(Scene(), 0, 0, gWindowBaseImage, Opacity());
        CopyScreen(Back(), gImageSlots[kNextPictureSlot]);
        DeleteImageSlot(kNextPictureSlot);
        messageWindowShown = 1;
        modeStep = 0;
        gSceneManager->mode = GameMode::RunScript;
        break;
    }
    return true;
}

bool SceneEngine::HideMessageWindow() {
    if (!gSceneManager) return true;
    const uint32_t now = platform::TimeGetTime();
    switch (modeStep) {
    case 0:
        messageWindowShown = 0;
        CopyScreen(Scene(), gWindowCopyImage);
        ReplaceImageSlot(kNextPictureSlot, NewScreenCopy(gWindowCopyImage));
        WholeFaded(gImageSlots[kNextPictureSlot], 0, 0, gWindowBaseImage, Opacity());
        Whole(gImageSlots[kNextPictureSlot], 0, 0, gTextLayerTemplate);
        effectStartTime = now;
        gSceneManager->dirtyRect = kClientRect;
        modeStep = 1;
        break;
    case 1: {
        // A duration of 0 finishes at once.
        int level = ProgressLevel(now - effectStartTime, static_cast<uint32_t>(std::max(effectDuration, 0)));
        bool skip = (gInputState && gInputState->ctrlHeld) || skipEffects || skipMode;
        if (level < 255 && !skip) {
            RunTransition(0, Back(), Scene(), gImageSlots[kNextPictureSlot], 0, 0, 0, 0, kClientWidth, kClientHeight,
                          level, 0);
        } else {
            CopyScreen(Back(), Scene());
            fadeLevel = 255;
            modeStep = 2;
        }
        break;
    }
    default:
        DeleteImageSlot(kNextPictureSlot);
        modeStep = 0;
        gSceneManager->mode = GameMode::RunScript;
        break;
    }
    return true;
}
