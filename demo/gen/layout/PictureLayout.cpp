/*
 * Turns a text, a font height and a place into a label whose box is measured from the text, and
 * later draws such labels into a canvas. The four placing functions differ only in how they find
 * the left edge and cell top; Make then builds the box, and DrawLabels undoes its one-row offset.
 */
#include "demo/gen/layout/PictureLayout.h"

#include "demo/gen/DemoText.h"

namespace demo {

namespace {
int Width(const char* utf8, int size) { return TextWidth(Sj(utf8), size); }
// An odd spare row goes below the text: height 16 in a 37-row button at 535 gives cell top 545.
int RowCentred(int rowTop, int rowHeight, int size) { return rowTop + (rowHeight - size) / 2; }
// A text's ink reaches one row above its cell (the font's accents and tall
// strokes); the box takes that row in.
Label Make(int x, int cellTop, int w, const char* utf8, int size, uint32_t colour, int names) {
    // Cell top 30 at size 20 gives a box from row 29, 21 high. The field member stays 0 for the
    // caller to set.
    return Label{{x, cellTop - 1, w, size + 1}, utf8, size, colour, names};
}
}  // namespace

Label TextAt(int x, int y, const char* utf8, int size, uint32_t colour, int names) {
    return Make(x, y, Width(utf8, size), utf8, size, colour, names);
}

Label TextEndingAt(int right, int rowTop, int rowHeight, const char* utf8, int size, uint32_t colour, int names) {
    const int w = Width(utf8, size);
    return Make(right - w, RowCentred(rowTop, rowHeight, size), w, utf8, size, colour, names);
}

Label TextStartingAt(int left, int rowTop, int rowHeight, const char* utf8, int size, uint32_t colour, int names) {
    return Make(left, RowCentred(rowTop, rowHeight, size), Width(utf8, size), utf8, size, colour, names);
}

// Nothing clips or shrinks: a text wider than the cell sticks out on both sides.
Label TextCentredIn(const Box& cell, const char* utf8, int size, uint32_t colour, int names) {
    const int w = Width(utf8, size);
    return Make(cell.x + (cell.w - w) / 2, RowCentred(cell.y, cell.h, size), w, utf8, size, colour, names);
}

bool DrawLabels(Canvas& canvas, const PictureLayout& layout) {
    bool ok = true;
    // A failed label clears the result, but the remaining ones are still drawn.
    for (const Label& label : layout.labels)
        ok &= DrawText(canvas, label.box.x, label.box.y + 1, Sj(label.text.c_str()), label.size, label.colour);
    return ok;
}

std::vector<PictureLayout> SystemPictureLayouts() {
    // The list is kept by hand: a new picture or variant is returned only once its call is added
    // here.
    return {SettingsBaseLayout(), SettingsPartsLayout(), VoiceBaseLayout(),   VoicePlatesLayout(),
            VoicePartsLayout(),   SaveBaseLayout(false),  SaveBaseLayout(true), SavePartsLayout(false),
            SavePartsLayout(true), SlotNumbersLayout(),   TitleButtonsLayout(0), TitleButtonsLayout(1),
            TitleButtonsLayout(2), TitleAccentLayout(),   SystemMenuItemsLayout(), ExitSheetLayout(false),
            ExitSheetLayout(true),  GalleryPageLayout(0),  GalleryPageLayout(1),  GalleryPageLayout(2),
            GalleryPartsLayout(false), GalleryPartsLayout(true), MusicPartsLayout(),  MusicTitlesLayout(),
            NotebookBaseLayout(0), NotebookBaseLayout(1), NotebookBaseLayout(2), NotebookBaseLayout(3),
            NotebookBaseLayout(4), InferenceBoardLayout(false), InferenceBoardLayout(true), InferencePartsLayout(), TownMapLayout(),
            WindowBarLayout(), SideMenuLayout(), NotebookButtonLayout(), PageButtonsLayout(),
            SystemMenuStripLayout(), MapCaptionsLayout()};
}

}  // namespace demo
