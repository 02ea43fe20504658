// The map tab (areas and pins in two layers, with an animated pop-up for
// the item under the pointer) and the correlation chart tab (faces, labels
// and the links the script has set, drawn once with the page).

#include <cstdio>

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/Trig.h"
#include "investigation/notebook/NotebookInternal.h"
#include "investigation/notebook/NotebookScene.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"

using namespace notebook;

namespace {

// Map pictures
constexpr int kMapParts = 24;   // "note_p03.bmp"
// One 17-pixel line per area name, plus the two pin cells: normal at x 180 and highlighted at x
// 196.
constexpr int kMapCells = 25;   // "note_map_p.bmp"
// Both layers share the two pop-up slots, which works because only one layer is shown at a time.
constexpr int kPopupPicture = 26;
constexpr int kPopupCaption = 27;
constexpr uint32_t kAreaPopupMs = 300;
constexpr uint32_t kPinPopupMs = 250;
// Half of the caption's 48 rows, and also the number of steps in the opening.
constexpr int kBandRows = 24;
// The pop-up's places on the page.
constexpr int kPictureX = 41, kPictureY = 442, kPictureW = 300, kPictureH = 151;
// The caption's halves overlap by one row on the page, so 47 of these 48 rows are covered.
constexpr int kCaptionX = 343, kCaptionY = 518, kCaptionW = 256, kCaptionH = 48;

// Chart pictures
constexpr int kArrows = 24;
// Faces are laid out five to a line, in cells of 58 x 65.
constexpr int kFaces = 25;
constexpr int kPersonLabels = 26;
constexpr int kLinkLabels = 27;

}  // namespace

// Turns elapsed time into one step of the opening: halfway through, at 150 of 300 ms, 12 band rows
// and level 127. The bar follows a sine, so it grows fast and then slows down.
NotebookPopupFrame NotebookPopupAt(uint32_t t, uint32_t duration) {
    NotebookPopupFrame f;
    // The bar is timed by the area duration for pins as well. A pin's pop-up ends at 250 ms with
    // the angle at 75 of 90, and the steady drawing then supplies the full bar.
    const int64_t angle = screen::Scaled(t, 90, kAreaPopupMs);
    f.barWidth = static_cast<int>(LookupSin(static_cast<int>(angle)) * 255);
    f.bandRows = static_cast<int>(screen::Scaled(t, kBandRows, duration));
    f.level = static_cast<int>(screen::Scaled(t, 254, duration));
    // Decided by the band rows, not the level, which is only 254 at the end; the fully opaque look
    // comes from the steady drawing.
    f.finished = f.bandRows >= kBandRows;
    return f;
}

// ---- Map

void NotebookScene::DrawMapLayer() {
    Image* page = Slot(kPageSlot);
    if (areasLayerOn) {
        Cell(page, kMapParts, 138, 0, 69, 24, 226, 83);
        for (int i = 0; i < kNotebookAreaCount; ++i) {
            // Zero hides the area; other values choose a variant of its name.
            const int v = placeSeen[i];
            if (!v) continue;
            const int w = areaNameCells[i].right;
            // Each variant has a normal and a highlighted cell side by side, each as wide as that
            // area's name: value 1 uses columns 0 and 1, value 2 columns 2 and 3. The normal one
            // is drawn here.
            Cell(page, kMapCells, 2 * w * (v - 1), 17 * i, w, 17, areaNameX[i], areaNameY[i]);
        }
    } else {
        Cell(page, kMapParts, 69, 0, 69, 24, 154, 83);
        // A pin is shown or not: its value only has to be nonzero.
        for (int i = 0; i < kNotebookPinCount; ++i)
            if (mapPins[i]) Cell(page, kMapCells, 180, 0, 16, 15, pinRects[i].left, pinRects[i].top);
    }
}

// index counts from 0 but file numbers from 1: pin index 0 loads "note_pin01.bmp" and
// "note_pin_m01.bmp". Called only when the hovered item changes, since it reads files.
void NotebookScene::LoadPopup(bool pin, int index) {
    char picture[32];
    char caption[32];
    if (pin) {
        std::snprintf(picture, sizeof picture, "note_pin%02d.bmp", index + 1);
        std::snprintf(caption, sizeof caption, "note_pin_m%02d.bmp", index + 1);
    } else {
        std::snprintf(picture, sizeof picture, "note_area%02d.bmp", index + 1);
        std::snprintf(caption, sizeof caption, "note_map_m%02d.bmp", index + 1);
    }
    LoadSystem(kPopupPicture, picture);
    LoadSystem(kPopupCaption, caption);
}

// animState is 0 for no pop-up, 1 while it opens and 2 once it is open. It is passed by reference
// because the end of the opening is noticed here.
void NotebookScene::DrawPopup(bool pin, uint8_t& animState) {
    const int item = pin ? pinHover : areaHover;
    if (!animState || !item) return;
    // Hovering requires a nonzero placeSeen, so v is at least 1. Variants are stacked downwards in
    // the picture and sideways in the caption: v = 2 starts at y 151 and x 256.
    const int v = pin ? 1 : placeSeen[item - 1];
    const int pictureTop = pin ? 0 : kPictureH * (v - 1);
    const int captionLeft = pin ? 0 : kCaptionW * (v - 1);
    Image* back = Back();
    Image* picture = Slot(kPopupPicture);
    Image* caption = Slot(kPopupCaption);
    if (animState == 1) {
        const NotebookPopupFrame f = NotebookPopupAt(screen::Elapsed(stepStartTime), pin ? kPinPopupMs : kAreaPopupMs);
        // Nothing is drawn on this pass; the last opening step stays visible until the next call
        // draws the finished pop-up.
        if (f.finished) {
            animState = 2;
            return;
        }
        const int rows = f.bandRows;
        // The background is put back before each step, because the blended caption would otherwise
        // grow denser from frame to frame.
        Restore(kPageSlot, kCaptionX, kCaptionY, kCaptionW, kCaptionH);
        // The extra pixel makes the bar run from 1 to 256 pixels, the full caption width.
        Cell(back, kMapParts, 0, 24, f.barWidth + 1, 22, kCaptionX, kCaptionY);
        // The band opens from its middle line.
        BlitAlphaFade(back, kCaptionX, kCaptionY + kBandRows - rows, caption, captionLeft, 0, kCaptionW, rows, f.level);
        // The lower half shows the end of the caption, so the text slides out of the middle. With
        // 10 rows the upper part covers y 532 to 541 from source row 0, and the lower part y 541
        // to 550 from source row 38.
        BlitAlphaFade(back, kCaptionX, kCaptionY + kBandRows - 1, caption, captionLeft, 2 * kBandRows - rows,
                      kCaptionW, rows, f.level);
        Restore(kPageSlot, kPictureX, kPictureY, kPictureW, kPictureH);
        // The picture zooms out from a 252 x 103 window to the whole cell.
        BlitFade(back, kPictureX, kPictureY, kPictureW, kPictureH, picture, 0, kBandRows - rows,
                 pictureTop + kBandRows - rows, 252 + 2 * rows, 103 + 2 * rows, f.level);
        return;
    }
    Restore(kPageSlot, kCaptionX, kCaptionY, kCaptionW, kCaptionH);
    // Drawn afresh on every pass while the item is hovered, which also covers whatever the last
    // opening step left.
    Cell(back, kMapParts, 0, 24, kCaptionW, 22, kCaptionX, kCaptionY);
    BlitAlpha(back, kCaptionX, kCaptionY, caption, captionLeft, 0, kCaptionW, kBandRows);
    // Keeps the one-row overlap of the opening, so the lower half does not jump when the animation
    // ends.
    BlitAlpha(back, kCaptionX, kCaptionY + kBandRows - 1, caption, captionLeft, kBandRows, kCaptionW, kBandRows);
    Restore(kPageSlot, kPictureX, kPictureY, kPictureW, kPictureH);
    Blit(back, kPictureX, kPictureY, picture, 0, pictureTop, kPictureW, kPictureH);
}

// Runs in a fixed order: find what is under the pointer, switch layers on a click, repaint what
// changed, then advance the pop-up. Items count from 1, with 0 for none.
bool NotebookScene::MapInput(platform::Window*) {
    InputState* in = gInputState;
    if (!in) return true;
    Image* back = Back();
    previousLayerButtonHover = layerButtonHover;
    previousAreaHover = areaHover;
    previousPinHover = pinHover;

    layerButtonHover = screen::HitItem(layerButtonRects, 2);
    // The button of the layer already shown does not react, so a click always changes the layer.
    if ((layerButtonHover == 1 && pinsLayerOn) || (layerButtonHover == 2 && areasLayerOn)) layerButtonHover = 0;
    areaHover = 0;
    pinHover = 0;
    if (areasLayerOn) {
        for (int i = 0; i < kNotebookAreaCount; ++i)
            if (placeSeen[i] && screen::PointInRect(areaRects[i], in->x, in->y)) {
                areaHover = static_cast<uint8_t>(i + 1);
                break;
            }
    }
    if (pinsLayerOn) {
        for (int i = 0; i < kNotebookPinCount; ++i)
            if (mapPins[i] && screen::PointInRect(pinRects[i], in->x, in->y)) {
                pinHover = static_cast<uint8_t>(i + 1);
                break;
            }
    }

    if (layerButtonHover != previousLayerButtonHover) {
        if (previousLayerButtonHover) {
            const Rect32& r = layerButtonRects[previousLayerButtonHover - 1];
            Restore(kPageSlot, r.left, r.top, 69, 24);
        }
        if (layerButtonHover) {
            const Rect32& r = layerButtonRects[layerButtonHover - 1];
            Cell(back, kMapParts, 0, 0, 69, 24, r.left, r.top);
        }
    }
    if (layerButtonHover && in->click) {
        // Both flags are set from the same button, so exactly one layer is on afterwards.
        pinsLayerOn = layerButtonHover == 1;
        areasLayerOn = layerButtonHover == 2;
        // The stored page is rebuilt from the empty one, or the old layer's names or pins would
        // remain under the new ones.
        Blit(Slot(kPageSlot), 0, 0, Slot(kEmptyPageSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
        DrawMapLayer();
        screen::ShowWhole(Slot(kPageSlot));
        const Rect32& r = layerButtonRects[layerButtonHover - 1];
        // Showing the whole page has just wiped the highlight, so it is drawn again. On the next
        // pass this button no longer reacts, and its active look is copied back from the stored
        // page.
        Cell(back, kMapParts, 0, 0, 69, 24, r.left, r.top);
        in->click = 0;
    }

    if (areaHover != previousAreaHover) {
        if (previousAreaHover) {
            const int i = previousAreaHover - 1;
            // Copies the normal name from the stored page over the highlighted one.
            Restore(kPageSlot, areaNameX[i], areaNameY[i], areaNameCells[i].right, 17);
        }
        if (areaHover) {
            const int i = areaHover - 1;
            const int w = areaNameCells[i].right;
            // The highlighted cell follows the normal one of the same variant: x is w for value 1
            // and 3 * w for value 2.
            Cell(back, kMapCells, w * (2 * placeSeen[i] - 1), 17 * i, w, 17, areaNameX[i], areaNameY[i]);
            LoadPopup(false, i);
            areaAnimState = 1;
            // One start time serves both kinds of pop-up. Setting it on every change makes the
            // opening start over when the pointer goes straight from one area to another.
            stepStartTime = screen::Now();
        } else {
            // Only needed when no area is hovered; a new pop-up puts back the same background
            // itself.
            Restore(kPageSlot, kPictureX, kPictureY, kPictureW, kPictureH);
            Restore(kPageSlot, kCaptionX, kCaptionY, kCaptionW, kCaptionH);
            areaAnimState = 0;
        }
    }
    if (pinHover != previousPinHover) {
        if (previousPinHover) {
            const Rect32& r = pinRects[previousPinHover - 1];
            Restore(kPageSlot, r.left, r.top, 16, 15);
        }
        if (pinHover) {
            const Rect32& r = pinRects[pinHover - 1];
            // The highlighted pin sits just right of the normal one and has the same size, so it
            // covers it exactly.
            Cell(back, kMapCells, 196, 0, 16, 15, r.left, r.top);
            LoadPopup(true, pinHover - 1);
            pinAnimState = 1;
            stepStartTime = screen::Now();
        } else {
            Restore(kPageSlot, kPictureX, kPictureY, kPictureW, kPictureH);
            Restore(kPageSlot, kCaptionX, kCaptionY, kCaptionW, kCaptionH);
            pinAnimState = 0;
        }
    }
    // Called on every pass, not only on changes, because the opening advances with time. The call
    // for the layer without a hovered item returns at once.
    DrawPopup(false, areaAnimState);
    DrawPopup(true, pinAnimState);
    return true;
}

// ---- Correlation chart

namespace {

// A straight stroke as a filled rectangle: w is 1 for an upright stroke, h is 1 for a level one.
struct Line {
    int16_t x, y, w, h;
};
// Everything needed to draw one connection: its strokes, an optional arrowhead and a label cell.
// Places are on the page, cells are in the chart's pictures.
struct Link {
    Line lines[6];
    // Must match the strokes listed, as the unused ones are all zero. Six is the limit, reached by
    // links 18 and 45.
    int8_t lineCount;
    int16_t arrowX, arrowY;  // -1: no arrowhead
    // The line of the arrow sheet gives the direction: y 0 up, 8 down, 16 left, 24 right. Column 0
    // goes with black links and column 8 with red ones.
    int8_t arrowCellX, arrowCellY;
    int16_t labelX, labelY;
    int16_t labelCellX, labelCellY;
    // Most labels are 78 wide; several red links take only the first 26 pixels of their shared
    // label cell.
    int8_t labelW;
};

// Indexed directly by the script's link number, so the empty entry 0 and the order must stay. In
// link 6 a level stroke runs from (446, 225) to x 453 and meets the upright one at x 454, whose
// top carries an 8-pixel arrowhead centred on it.
constexpr Link kLinks[kNotebookChartLinks + 1] = {
    {},
    /*1*/ {{{78, 183, 1, 64}}, 1, 75, 241, 0, 8, 78, 206, 0, 0, 78},
    /*2*/ {{{224, 150, 59, 1}}, 1, -1, 0, 0, 0, 230, 136, 0, 28, 78},
    /*3*/ {{{311, 183, 1, 64}}, 1, -1, 0, 0, 0, 312, 202, 0, 42, 78},
    /*4*/ {{{397, 182, 1, 35}}, 1, 394, 182, 0, 0, 398, 188, 0, 56, 78},
    /*5*/ {{{416, 150, 32, 1}}, 1, -1, 0, 0, 0, 420, 136, 0, 70, 78},
    /*6*/ {{{446, 225, 8, 1}, {454, 182, 1, 44}}, 2, 451, 182, 0, 0, 454, 188, 0, 84, 78},
    /*7*/ {{{506, 150, 36, 1}}, 1, -1, 0, 0, 0, 512, 136, 0, 98, 78},
    /*8*/ {{{106, 279, 60, 1}}, 1, -1, 0, 0, 0, 118, 280, 0, 112, 78},
    /*9*/ {{{62, 312, 1, 44}}, 1, -1, 0, 0, 0, 60, 342, 0, 126, 78},
    /*10*/ {{{95, 312, 1, 39}, {96, 350, 14, 1}, {109, 350, 1, 87}, {109, 437, 43, 1}}, 4, 147, 434, 0, 24, 110, 378, 0, 140, 78},
    /*11*/ {{{173, 312, 1, 107}}, 1, 170, 413, 0, 8, 174, 362, 0, 154, 78},
    /*12*/ {{{106, 306, 45, 1}, {150, 307, 1, 44}, {151, 350, 82, 1}, {233, 350, 1, 6}}, 4, -1, 0, 0, 0, 128, 306, 0, 168, 78},
    /*13*/ {{{202, 312, 1, 86}, {203, 397, 22, 1}}, 2, -1, 0, 0, 0, 202, 312, 0, 182, 78},
    /*14*/ {{{283, 397, 16, 1}, {299, 312, 1, 86}}, 2, -1, 0, 0, 0, 256, 342, 0, 196, 78},
    /*15*/ {{{311, 312, 1, 126}, {208, 437, 103, 1}}, 2, 208, 434, 0, 16, 236, 438, 0, 210, 78},
    /*16*/ {{{672, 183, 1, 54}}, 1, 669, 231, 0, 8, 672, 214, 0, 224, 78},
    /*17*/ {{{784, 183, 1, 327}}, 1, -1, 0, 0, 0, 720, 496, 0, 238, 78},
    /*18*/ {{{446, 237, 30, 1}, {476, 208, 1, 30}, {477, 208, 293, 1}, {769, 209, 1, 280}, {748, 488, 21, 1}, {748, 489, 1, 22}}, 6, 745, 505, 0, 8, 720, 496, 0, 252, 78},
    /*19*/ {{{341, 290, 229, 1}}, 1, 341, 287, 0, 16, 340, 292, 0, 266, 78},
    /*20*/ {{{446, 262, 35, 1}}, 1, -1, 0, 0, 0, 452, 248, 0, 280, 78},
    /*21*/ {{{608, 483, 28, 1}, {608, 484, 1, 21}, {535, 504, 73, 1}, {535, 505, 1, 45}, {313, 550, 223, 1}}, 5, -1, 0, 0, 0, 612, 470, 0, 294, 78},
    /*22*/ {{{306, 489, 1, 21}, {307, 489, 198, 1}, {505, 476, 1, 14}}, 3, 502, 475, 0, 0, 324, 490, 0, 308, 78},
    /*23*/ {{{484, 282, 1, 232}, {313, 513, 171, 1}}, 2, -1, 0, 0, 0, 324, 514, 0, 322, 78},
    /*24*/ {{{532, 282, 1, 124}}, 1, 529, 406, 0, 8, 533, 364, 0, 336, 78},
    /*25*/ {{{461, 322, 1, 35}, {462, 322, 254, 1}, {715, 301, 1, 21}}, 3, -1, 0, 0, 0, 692, 302, 0, 350, 78},
    /*26*/ {{{715, 330, 1, 7}, {472, 330, 243, 1}, {472, 330, 1, 27}}, 3, 469, 351, 0, 8, 650, 330, 0, 364, 78},
    /*27*/ {{{393, 339, 177, 1}}, 1, -1, 0, 0, 0, 428, 326, 0, 378, 78},
    /*28*/ {{{784, 110, 1, 8}, {41, 110, 743, 1}, {41, 110, 1, 454}, {41, 564, 7, 1}}, 4, -1, 0, 0, 0, 42, 487, 0, 392, 78},
    /*29*/ {{{694, 564, 37, 1}}, 1, 693, 561, 0, 16, 700, 564, 0, 406, 78},
    /*30*/ {{{480, 404, 156, 1}}, 1, -1, 0, 0, 0, 614, 404, 0, 420, 78},
    /*31*/ {{{327, 312, 1, 125}, {327, 437, 9, 1}}, 2, 330, 434, 0, 24, 328, 406, 0, 434, 78},
    /*32*/ {{{106, 564, 45, 1}}, 1, -1, 0, 0, 0, 116, 564, 0, 448, 78},
    /*33*/ {{{209, 564, 46, 1}}, 1, 208, 561, 0, 16, 212, 564, 0, 462, 78},
    /*34*/ {{{319, 312, 1, 252}, {319, 564, 222, 1}}, 2, -1, 0, 0, 0, 386, 550, 0, 476, 78},
    /*35*/ {{{393, 459, 40, 1}, {432, 422, 1, 37}}, 2, 429, 421, 0, 0, 432, 438, 0, 490, 78},
    /*36*/ {{{670, 491, 1, 19}}, 1, -1, 0, 0, 0, 670, 496, 0, 504, 78},
    /*37*/ {{{557, 462, 11, 1}, {567, 463, 1, 30}, {567, 493, 86, 1}, {653, 493, 1, 17}}, 4, 650, 505, 0, 8, 624, 496, 0, 518, 78},
    /*38*/ {{{297, 575, 1, 5}, {670, 575, 1, 5}, {297, 580, 374, 1}}, 3, -1, 0, 0, 0, 474, 566, 0, 532, 78},
    /*39*/ {{{74, 574, 1, 19}, {568, 574, 1, 19}, {74, 593, 495, 1}}, 3, -1, 0, 0, 0, 50, 574, 0, 546, 78},
    /*40*/ {{{198, 575, 1, 14}, {559, 575, 1, 14}, {198, 589, 362, 1}}, 3, -1, 0, 0, 0, 174, 574, 0, 560, 78},
    /*41*/ {{{197, 505, 1, 5}, {198, 505, 220, 1}, {417, 282, 1, 223}}, 3, 414, 281, 0, 0, 220, 492, 0, 574, 78},
    /*42*/ {{{313, 545, 218, 1}, {530, 500, 1, 45}, {530, 499, 74, 1}, {603, 467, 1, 32}, {604, 467, 32, 1}}, 5, 631, 463, 8, 24, 611, 449, 0, 588, 26},
    /*43*/ {{{313, 539, 212, 1}, {524, 488, 1, 51}, {525, 488, 51, 1}, {575, 398, 1, 90}}, 4, 572, 398, 8, 0, 575, 429, 0, 588, 26},
    /*44*/ {{{313, 527, 180, 1}, {492, 282, 1, 245}}, 2, 489, 282, 8, 0, 492, 290, 0, 588, 26},
    /*45*/ {{{313, 532, 205, 1}, {517, 484, 1, 49}, {518, 484, 44, 1}, {561, 319, 1, 165}, {562, 319, 91, 1}, {652, 301, 1, 18}}, 6, 649, 301, 8, 0, 624, 302, 0, 588, 26},
    /*46*/ {{{694, 527, 37, 1}}, 1, 726, 523, 8, 24, 700, 527, 0, 588, 78},
    /*47*/ {{{732, 301, 1, 36}}, 1, 729, 331, 8, 8, 732, 302, 0, 588, 26},
    /*48*/ {{{311, 100, 1, 18}, {760, 100, 1, 18}, {311, 99, 450, 1}}, 3, 308, 112, 8, 8, 512, 85, 0, 588, 26},
};

// Changes only the stroke colour. The arrow column is stored in each table entry, so a link moved
// across this limit needs its arrowCellX changed too.
constexpr int kFirstRedLink = 42;

}  // namespace

// Works in two passes so that no face can cover a label drawn earlier. A label takes the bottom 14
// rows of its 65-row face, hence the offset of 51.
void NotebookScene::DrawChartPersons() {
    const SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* page = Slot(kPageSlot);
    // Slots 45 to 49 of the story's tables have no place on the chart.
    for (int i = 0; i < kNotebookChartSlots; ++i) {
        if (!e->chartPresent[i]) continue;
        const int f = e->chartFace[i];
        Cell(page, kFaces, 58 * (f % 5), 65 * (f / 5), 58, 65, chartX[i], chartY[i]);
    }
    for (int i = 0; i < kNotebookChartSlots; ++i)
        if (e->chartPresent[i]) Cell(page, kPersonLabels, 0, 14 * e->chartLabel[i], 58, 14, chartX[i], chartY[i] + 51);
}

void NotebookScene::DrawChartLinks() {
    const SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* page = Slot(kPageSlot);
    // FillRect is called on the picture itself, so an empty slot has to be stopped here.
    if (!page) return;
    for (int k = 1; k <= kNotebookChartLinks; ++k) {
        // Starting at 1 matches the table, and any nonzero value shows the link.
        if (!e->chartLink[k]) continue;
        const Link& link = kLinks[k];
        const int colour = k >= kFirstRedLink ? 0xD40000 : 0x000000;
        for (int i = 0; i < link.lineCount; ++i)
            page->FillRect(link.lines[i].x, link.lines[i].y, link.lines[i].w, link.lines[i].h, colour);
        if (link.arrowX >= 0) Cell(page, kArrows, link.arrowCellX, link.arrowCellY, 8, 8, link.arrowX, link.arrowY);
        int labelCellX = link.labelCellX;
        if (k == 4 || k == 31) {
            // These two carry one of two labels, chosen by the link's label value.
            const int choice = e->chartLinkLabel[k];
            // A value other than 1 or 2 leaves the link without a label; its strokes and arrowhead
            // are already drawn, as the label comes last.
            if (choice != 1 && choice != 2) continue;
            labelCellX = choice == 1 ? 0 : 78;
        }
        Cell(page, kLinkLabels, labelCellX, link.labelCellY, link.labelW, 14, link.labelX, link.labelY);
    }
}
