// The words of the save and load screens: the heading, the page tabs and
// the back button of the base picture at the screen's hit rectangles; in
// the slot frames the word of an empty slot, where a saved slot's picture
// covers it whole, clear of the date, act, day and message line a saved
// slot shows; the dialog's question and its yes and no buttons; the slot
// numbers in their cells.

#include "demo/gen/layout/PictureLayout.h"

#include "screens/SlotPageScreen.h"

#include <cstdio>

namespace demo {

namespace {

constexpr uint32_t kInk = 0xFFF0F4FF;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kDim = 0xFF8090B0;

// The places of a saved slot's preview, from the slot's left and top: its
// number cell, its picture, the date, the act and day rows, and the strip
// of the message line (drawn in black on the frame).
constexpr Box kNumberCell{7, 10, 18, 74};
constexpr Box kPicture{32, 10, 99, 74};
constexpr Box kDate{196, 10, 160, 17};
constexpr Box kAct{192, 36, 82, 15};
constexpr Box kDay{274, 36, 82, 15};
constexpr Box kMessageLine{140, 66, 230, 20};

Box At(const Box& b, int x, int y) { return {b.x + x, b.y + y, b.w, b.h}; }

}  // namespace

Box SlotMessageStrip() { return kMessageLine; }
Box SlotPictureWell() { return kPicture; }

PictureLayout SaveBaseLayout(bool load) {
    PictureLayout l;
    l.picture = load ? "system\\load_base.bmp" : "system\\save_base.bmp";
    for (int i = 0; i < slotpage::kSlotsPerPage; ++i) l.clear.push_back(BoxOf(slotpage::SlotRect(i)));
    for (const Rect32& r : slotpage::kButtonRects) l.faces.push_back(BoxOf(r));
    l.cells = l.faces;
    l.labels.push_back(TextAt(20, 22, load ? "ロード" : "セーブ", 28, kGold));
    l.labels.push_back(TextAt(160, 36, load ? "続きを読む記録を選んでください" : "記録する場所を選んでください", 14, kDim));
    for (int k = 0; k < 6; ++k) {
        const char digit[2] = {char('1' + k), 0};
        l.labels.push_back(TextCentredIn(l.faces[k], digit, 14, kInk));
    }
    // The back button is 15 rows high: its word's cell fills it, the ink's
    // top row on the button's first.
    Label back = TextCentredIn(l.faces[6], "戻る", 14, kInk);
    back.box.y = l.faces[6].y;
    l.labels.push_back(back);
    return l;
}

PictureLayout SavePartsLayout(bool load) {
    PictureLayout l;
    l.picture = load ? "system\\load_parts.bmp" : "system\\save_parts.bmp";
    l.width = 640;
    l.height = 498;
    // The two slot frames (hovered at y 0, normal at y 93): the preview's
    // places stay clear but for the picture's, where the empty slot's word
    // sits, hidden whole by a saved slot's picture.
    for (int y : {0, 93}) {
        for (const Box& b : {kNumberCell, kDate, kAct, kDay, kMessageLine}) l.clear.push_back(At(b, 0, y));
        l.cells.push_back(At(kPicture, 0, y));
        l.labels.push_back(TextCentredIn(At(kPicture, 0, y), "空き", 16, kDim));
    }
    // The dialog panel at (0, 220): its question, and the two buttons where
    // the screen's yes and no rectangles fall over the panel at rest.
    const int px = slotpage::kDialogPanelX, py = slotpage::kDialogPanelY;
    l.labels.push_back(
        TextCentredIn({0, 250, 370, 40}, load ? "この記録を読み込みますか？" : "ここに記録しますか？", 20, kInk));
    const char* const answers[2] = {"はい", "いいえ"};
    for (int b = 0; b < 2; ++b) {
        const Rect32& r = slotpage::kDialogRects[b];
        const Box face{r.left - px, r.top - py + 220, r.right - r.left, r.bottom - r.top};
        l.faces.push_back(face);
        l.cells.push_back(face);
        l.labels.push_back(TextCentredIn(face, answers[b], 16, kInk));
    }
    return l;
}

PictureLayout SlotNumbersLayout() {
    PictureLayout l;
    l.picture = "system\\FilleNo.bmp";
    l.width = 18 * 60;
    l.height = 74;
    for (int n = 0; n < 60; ++n) {
        char number[4];
        std::snprintf(number, sizeof number, "%02d", n + 1);
        const Box cell{18 * n, 0, 18, 74};
        l.cells.push_back(cell);
        l.labels.push_back(TextCentredIn({cell.x, 4, 18, 18}, number, 16, kGold));
    }
    return l;
}

}  // namespace demo
