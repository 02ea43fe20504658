/*
 * Plays the trailer as a fixed table of six phases, each a list of steps that load, dissolve and
 * caption pictures held in numbered image slots. Update hands the table and this object's clock
 * members to trailer::RunFrame each frame. What the table cannot express goes through Custom,
 * whose ids either prepare the elements or run one of four animations that report true when done.
 * The animations share the element arrays, so these must be cleared and element 0 started
 * beforehand; the later elements are started by the animation itself.
 */
#include "sequences/SecondTrailerScene.h"

#include "graphics/Blit.h"
#include "graphics/ImageSlots.h"
#include "screens/ScreenConventions.h"
#include "sequences/TrailerTimeline.h"

namespace {

using namespace trailer;
using namespace trailer::words;

constexpr const char* kMusic = "bgm16.ogg";
constexpr const char* kVoice1 = "msb9002a.ogg";
constexpr const char* kVoice2 = "msb9003.ogg";
constexpr const char* kVoice3 = "msb9001.ogg";  // the first trailer's voice line

// The trailer's own operations (Custom).
enum Own : int {
    kClearElements,
    kStartElement0,
    kOpenLines,  // the two lines' resting boxes, then element 0 starts
    // The ids from here on animate over many frames: each restores its own area from slot 0,
    // draws, and yields true once its last element is through.
    kDriftLines,
    kSequenceA,
    kSequenceB,
    kCaptionRows,
    kClosingRows,
};

// Phase 1: yokoku02_p01 in slot 2.
constexpr Box kFirstCaption{0, 0, 284, 64};
constexpr Box kFirstRect{258, 260, 284, 64};
// Spans both drifting lines, at rows 264 to 289 and 298 to 323, and the full width because they
// move sideways.
constexpr Box kLineStrip{0, 264, 800, 60};
// Phase 2.
constexpr Box kWideCaption{0, 0, 700, 66};  // yokoku02_p02 in slot 2
constexpr Box kWideFrom{0, 248, 800, 86};
constexpr Box kWideStrip{0, 258, 800, 66};
constexpr Box kRowsCaption{0, 0, 570, 88};  // yokoku02_p03 in slot 1
constexpr Box kRowsRect{116, 258, 570, 88};
constexpr Box kShortCaption{0, 0, 524, 42};  // yokoku02_p04 in slot 1
constexpr Box kShortRect{140, 282, 524, 42};
constexpr Box kTallCaption{0, 0, 200, 520};  // yokoku_p06 in slot 1
constexpr Box kTallRect{300, 40, 200, 520};
constexpr Box kClosingTop{0, 0, 148, 94};  // yokoku02_p05 in slot 1
constexpr Box kClosingBottom{148, 0, 148, 28};
// Holds both parts: 94 rows from 212, a gap of 8, then 28 rows from 314, 130 in all.
constexpr Box kClosingRect{326, 212, 148, 130};

// Slots are reused, so the order matters: new pictures are loaded only once the steps using the
// old ones are over. Where the elements are cleared and element 0 started in one list, the
// clearing comes first, or it would undo the start. The closing caption is baked into slot 0
// because phase 3 redraws it from there and then turns slot 1, which held its picture, black for
// the last dissolve.
std::vector<Phase> BuildPhases() {
    // Entries are assigned by index, so another phase needs a larger count here.
    std::vector<Phase> p(6);

    // 0: build. Slot 0 is the screen the trailer starts from until phase 1
    // makes it black; the bars keep showing it until the first dissolve.
    p[0] = {Instant({RepaintAll(), Snapshot(0), Black(1), Load(2, "system\\yokoku02_p01.bmp"), Custom(kClearElements)})};

    // 1: the first caption, the music, the two drifting lines and V1.
    p[1] = {
        Timed(1000, {Show(0)}),
        Timed(2000, {RestoreFrom(0, kFirstRect), Caption(2, kFirstCaption, 258, 260, kFadeIn)}),
        Timed(3000, {RestoreFrom(0, kFirstRect), Caption(2, kFirstCaption, 258, 260, kHold)}),
        Timed(2000, {RestoreFrom(0, kFirstRect), Caption(2, kFirstCaption, 258, 260, kFadeOut)},
              {RestoreFrom(0, kFirstRect)}),
        Instant({MusicStart(kMusic), RestoreFrom(0, kFirstRect)}),
        Timed(500, {RestoreFrom(0, kFirstRect)}, {Final(), Custom(kOpenLines)}),
        OwnEnd(kDriftLines, {Voice(kVoice1)}),
        Instant({Black(0), Load(1, "system\\yokoku02_b01.bmp"), Load(2, "system\\yokoku02_p02.bmp"),
                 RestoreFrom(0, kLineStrip)}),
        Until(15500, {RestoreFrom(0, kLineStrip)}, {Final(), Custom(kClearElements)}),
    };

    // 2: the main part.
    p[2] = {
        Timed(5000, {BandCrossfade(0, 1, Lin(0, 200), Lin(300, 100), Arch())}, {BandOf(0)}),
        Timed(2000, {RestoreFrom(0, kWideFrom), Caption(2, kWideCaption, 50, 258, kFadeIn)},
              {RestoreFrom(0, kWideStrip), Caption(2, kWideCaption, 50, 258, kHold)}),
        Timed(2500, {RestoreFrom(0, kWideStrip), Caption(2, kWideCaption, 50, 258, kHold)}),
        Timed(2000, {RestoreFrom(0, kWideStrip), Caption(2, kWideCaption, 50, 258, kFadeOut)},
              {RestoreFrom(0, kWideStrip)}),
        Instant({Black(0), Load(1, "system\\yokoku02_p03.bmp"), Load(2, "system\\yokoku02_b02.bmp"),
                 Load(3, "system\\yokoku02_b03.bmp"), Load(4, "system\\yokoku02_b10.bmp"), RestoreFrom(0, kWideStrip)}),
        Until(27500, {RestoreFrom(0, kLineStrip)}, {Final(), Custom(kClearElements), Custom(kStartElement0)}),
        OwnEnd(kSequenceA, {BandOf(0)}),
        Timed(500, {BandOf(0)}, {Final(), Custom(kClearElements), Custom(kStartElement0)}),
        OwnEnd(kCaptionRows, {RestoreFrom(0, kRowsRect), Caption(1, kRowsCaption, 116, 258, kHold)}),
        Timed(2500, {RestoreFrom(0, kRowsRect), Caption(1, kRowsCaption, 116, 258, kHold)}),
        Timed(2000, {RestoreFrom(0, kRowsRect), Caption(1, kRowsCaption, 116, 258, kFadeOut)},
              {RestoreFrom(0, kRowsRect)}),
        Instant({Black(0), Load(1, "system\\yokoku02_p04.bmp"), Load(2, "system\\yokoku02_b04.bmp"),
                 Load(3, "system\\yokoku02_b05.bmp"), Load(4, "system\\yokoku02_b11.bmp"), RestoreFrom(0, kRowsRect)}),
        Until(45500, {RestoreFrom(0, kRowsRect)}, {Final(), Custom(kClearElements), Custom(kStartElement0)}),
        OwnEnd(kSequenceB, {BandOf(0)}),
        Timed(500, {BandOf(0)}),
        Timed(2000, {RestoreFrom(0, kShortRect), Caption(1, kShortCaption, 140, 282, kFadeIn)}),
        Timed(2500, {RestoreFrom(0, kShortRect), Caption(1, kShortCaption, 140, 282, kHold)}),
        Timed(2000, {RestoreFrom(0, kShortRect), Caption(1, kShortCaption, 140, 282, kFadeOut)},
              {RestoreFrom(0, kShortRect)}),
        Instant({Black(0), Load(1, "system\\yokoku_p06.bmp"), Load(2, "system\\yokoku02_b06.bmp"),
                 Load(3, "system\\base09_1.bmp"), RestoreFrom(0, kShortRect)}),
        Until(62000, {RestoreFrom(0, kShortRect)}),
        // The tall picture's view moves from its lower part to its upper part.
        Timed(12500, {BandCrossfade(0, 2, At(0), Lin(550, 150), Arch(12500))},
              {BandOf(0), MusicStop(), Voice(kVoice2)}),
        Timed(5000, {BandOf(0)}),
        Timed(3000, {RestoreFrom(0, kTallRect), Caption(1, kTallCaption, 300, 40, kFadeIn)}, {Final(), Voice(kVoice3)}),
        Timed(3100, {RestoreFrom(0, kTallRect), Caption(1, kTallCaption, 300, 40, kHold)}),
        Timed(3000, {RestoreFrom(0, kTallRect), Caption(1, kTallCaption, 300, 40, kFadeOut)},
              {RestoreFrom(0, kTallRect)}),
        Timed(1000, {RestoreFrom(0, kTallRect)}),
        Timed(2000, {Dissolve(0, 3)}, {Show(3)}),
        Timed(4000, {Show(3)}),
        Timed(2000, {Dissolve(3, 0)}, {Show(0)}),
        Instant({Black(0), Load(1, "system\\yokoku02_p05.bmp"), Show(0)}),
        Until(90000, {Show(0)}, {Show(0), Custom(kClearElements), Custom(kStartElement0)}),
        OwnEnd(kClosingRows, {Bake(0, 1, kClosingTop, 326, 212), Bake(0, 1, kClosingBottom, 326, 314),
                              RestoreFrom(0, kClosingRect)}),
    };

    // 3: the closing caption holds for 5000 ms or until a click.
    p[3] = {HoldOrClick(5000, {RestoreFrom(0, kClosingRect)}, {Final(), Black(1), ClearClick()})};
    // 4: the dissolve to black.
    p[4] = {Timed(2000, {Dissolve(0, 1)}, {Show(1)})};
    // 5: the finish; slot 0 keeps a copy of the last frame.
    p[5] = {Instant({Finish(true, 4)})};
    return p;
}

// Looked up at each use because the table puts new pictures into the same slots between
// animations.
Image* SlotImage(int slot) { return gImageSlots[slot]; }

}  // namespace

SecondTrailerScene::SecondTrailerScene() {}

SecondTrailerScene::~SecondTrailerScene() {}

// Built on the first call and kept for the whole run, so the pointer Update passes on stays valid.
const std::vector<trailer::Phase>& SecondTrailerScene::Phases() {
    static const std::vector<trailer::Phase> phases = BuildPhases();
    return phases;
}

bool SecondTrailerScene::Update(platform::Window* hwnd) {
    const trailer::Timeline timeline{&Phases(), &SecondTrailerScene::Custom, this};
    trailer::RunFrame(timeline, trailer::Clock{phase, step, stepStartTime, musicStartTime}, hwnd);
    return true;
}

// Static so it can serve as the timeline's callback; owner must be the scene itself, since the
// cast is unchecked. The elapsed time and final flag are ignored because the animations time each
// element from its own start.
bool SecondTrailerScene::Custom(void* owner, int id, uint32_t, bool) {
    auto* self = static_cast<SecondTrailerScene*>(owner);
    switch (id) {
        case kClearElements: self->ClearElements(); return false;
        case kStartElement0: self->StartElement(0); return false;
        case kOpenLines:
            // The third value is a width, 544 pixels, although it lands in right. ClearElements
            // leaves these boxes alone.
            self->lineRects[0] = Rect32{116, 264, 544, 26};
            self->lineRects[1] = Rect32{90, 298, 620, 26};
            self->StartElement(0);
            return false;
        case kDriftLines: return self->DriftLines();
        case kSequenceA: return self->PictureSequence(false);
        case kSequenceB: return self->PictureSequence(true);
        case kCaptionRows: return self->CaptionRows();
        case kClosingRows: return self->ClosingRows();
        default: return false;
    }
}

// The animations decide from stored pan and opacity when to start the next element, so old values
// would misfire. After DriftLines, for example, elementPanX[1] has reached 128; uncleared,
// PictureSequence would take that as past 100 and start its third picture at once.
void SecondTrailerScene::ClearElements() {
    for (int k = 0; k < kElements; ++k) {
        elementActive[k] = 0;
        elementStartTime[k] = 0;
        elementAngle[k] = 0;
        elementAlpha[k] = 0;
        elementPanX[k] = 0;
        elementPanY[k] = 0;
    }
}

// Pan and opacity are left as they are, hence the clearing beforehand. A second call would restart
// the element's time, which is why the animations test elementActive first.
void SecondTrailerScene::StartElement(int k) {
    elementActive[k] = 1;
    elementStartTime[k] = screen::Now();
}

// Unsigned subtraction stays right across one wrap of the clock. Before an element has started,
// its start time is 0 and the result means nothing.
uint32_t SecondTrailerScene::ElementElapsed(int k) const { return screen::Now() - elementStartTime[k]; }

// The two opening lines drift apart over 8500 ms each while their opacity
// follows the arch; the second starts once the first has moved 52 pixels.
bool SecondTrailerScene::DriftLines() {
    constexpr uint32_t kDriftMs = 8500;
    constexpr int kTravel = 128;
    Image* back = screen::BackSurface();
    screen::RestoreArea(SlotImage(0), kLineStrip.x, kLineStrip.y, kLineStrip.w, kLineStrip.h);
    for (int k = 0; k < 2; ++k) {
        if (elementActive[k]) {
            const uint32_t e = ElementElapsed(k);
            elementAngle[k] = static_cast<int32_t>(screen::Scaled(e, 180, kDriftMs));
            elementAlpha[k] = static_cast<uint16_t>(ArchLevel(e, kDriftMs));
            elementPanX[k] = static_cast<int32_t>(screen::Scaled(e, kTravel, kDriftMs));
        }
        if (elementPanX[0] >= 52 && !elementActive[1]) StartElement(1);
        // Comes about 3454 + 8500 = 11954 ms after the start; the second line is not drawn in that
        // last frame.
        if (elementPanX[1] >= kTravel) return true;
        const Rect32& r = lineRects[k];
        const int x = k == 0 ? r.left - elementPanX[0] + 64 : r.left + elementPanX[1] - 64;
        // The lines lie under the first caption in the same picture, at rows 64 to 89 and 90 to
        // 115.
        BlitAlphaFade(back, x, r.top, SlotImage(2), 0, 64 + 26 * k, r.right, 26, elementAlpha[k]);
    }
    return false;
}

// Three pictures, each swelling in and out over 5000 ms while it pans 200
// pixels; the next starts halfway through the one before.
bool SecondTrailerScene::PictureSequence(bool second) {
    constexpr uint32_t kPictureMs = 5000;
    constexpr int kPan = 200;
    Image* back = screen::BackSurface();
    screen::RestoreArea(SlotImage(0), kBandX, kBandY, kBandW, kBandH);
    for (int k = 0; k < 3; ++k) {
        if (elementActive[k]) {
            const uint32_t e = ElementElapsed(k);
            elementAngle[k] = static_cast<int32_t>(screen::Scaled(e, 180, kPictureMs));
            elementAlpha[k] = static_cast<uint16_t>(ArchLevel(e, kPictureMs));
            elementPanX[k] = elementPanY[k] = static_cast<int32_t>(screen::Scaled(e, kPan, kPictureMs));
        }
        // Pan 100 is reached after 2500 ms, so the pictures start at about 0, 2500 and 5000 ms and
        // the sequence lasts about 10000 ms. Later pictures are drawn over earlier ones.
        if (elementPanX[0] >= 100 && !elementActive[1]) StartElement(1);
        if (elementPanX[1] >= 100 && !elementActive[2]) StartElement(2);
        // Has to come before the opacity test below, which could otherwise skip a last picture
        // that has faded to 0 and with it the end of the sequence.
        if (elementPanX[2] >= kPan) return true;
        if (elementAlpha[k] == 0) continue;
        const int px = elementPanX[k], py = elementPanY[k];
        // Unless changed below, the view moves from (0, 0) to (200, 200) in the picture.
        // Subtracting the pan reverses an axis: 300 - py runs from 300 down to 100.
        int slot = 2 + k, ox = px, oy = py;
        if (!second) {
            // yokoku02_b02, b03, b10 in slots 2, 3, 4.
            if (k == 1) oy = 300 - py;
            if (k == 2) ox = 200 - px, oy = 200 - py;
        } else {
            // yokoku02_b04 (slot 2), b11 (slot 4), b05 (slot 3).
            if (k == 0) oy = 200 - py;
            if (k == 1) slot = 4, ox = 200 - px, oy = 200 - py;
            if (k == 2) slot = 3, oy = 250 - py;
        }
        BlitFade(back, kBandX, kBandY, kBandW, kBandH, SlotImage(slot), 0, ox, oy, kBandW, kBandH, elementAlpha[k]);
    }
    return false;
}

// The two rows of yokoku02_p03 fade in over 2000 ms each; the second starts
// when the first has reached 198.
bool SecondTrailerScene::CaptionRows() {
    constexpr uint32_t kRowMs = 2000;
    Image* back = screen::BackSurface();
    screen::RestoreArea(SlotImage(0), kRowsRect.x, kRowsRect.y, kRowsRect.w, kRowsRect.h);
    for (int k = 0; k < 2; ++k) {
        if (elementActive[k]) elementAlpha[k] = static_cast<uint16_t>(screen::Scaled(ElementElapsed(k), 255, kRowMs));
        // 198 comes after 1553 ms (1553 x 255 / 2000), so both rows are in after about 3553 ms.
        if (elementAlpha[0] >= 198 && !elementActive[1]) StartElement(1);
        // Returns before the second row is drawn; the table's OwnEnd entry has the whole caption
        // at its hold level to follow.
        if (elementAlpha[1] >= 255) return true;
        BlitAlphaFade(back, kRowsRect.x, kRowsRect.y + 44 * k, SlotImage(1), 0, 44 * k, kRowsRect.w, 44, elementAlpha[k]);
    }
    return false;
}

// The closing caption's two parts fade in over 2500 ms each; the second
// starts when the first has reached 164.
bool SecondTrailerScene::ClosingRows() {
    constexpr uint32_t kRowMs = 2500;
    Image* back = screen::BackSurface();
    screen::RestoreArea(SlotImage(0), kClosingRect.x, kClosingRect.y, kClosingRect.w, kClosingRect.h);
    for (int k = 0; k < 2; ++k) {
        if (elementActive[k]) elementAlpha[k] = static_cast<uint16_t>(screen::Scaled(ElementElapsed(k), 255, kRowMs));
        // 164 comes after 1608 ms, so the caption is complete after about 4108 ms.
        if (elementAlpha[0] >= 164 && !elementActive[1]) StartElement(1);
        if (elementAlpha[1] >= 255) return true;
        const Box& row = k == 0 ? kClosingTop : kClosingBottom;
        // The lower part sits to the right of the upper one in the picture, at x 148, but is drawn
        // under it.
        BlitAlphaFade(back, 326, k == 0 ? 212 : 314, SlotImage(1), row.x, row.y, row.w, row.h, elementAlpha[k]);
    }
    return false;
}
