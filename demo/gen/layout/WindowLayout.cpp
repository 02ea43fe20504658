// The words of the message window's pictures: the button bar of the bottom
// window, the same six items on the side menu's panel, the notebook button's
// three looks, and the button column of the full-screen page. Each word sits
// on a plate that holds the button's place; the highlight cells frame the
// same plates, so a lit button shows its word through its frame.

#include "demo/gen/layout/PictureLayout.h"

namespace demo {

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kDim = 0xFF9098B0;
constexpr int kWordSize = 14;

// The bottom window's six plates in screen places: right of the side menu's
// strip when the panel is open (x 736) and left of where its closed strip
// lies (x 785), so the strip that a choice or the map draws over the bar
// covers no word.
constexpr Box kBarPlates[6] = {
    {736, 463, 49, 19}, {736, 487, 49, 19}, {736, 510, 49, 18},
    {736, 532, 49, 19}, {736, 554, 49, 19}, {736, 576, 49, 20},
};
// The full-screen page's nine plates, each round its button's hit rectangle
// and inside its highlight's cell, in the page's button order.
constexpr Box kPagePlates[9] = {
    {742, 398, 46, 32}, {742, 435, 46, 28}, {742, 467, 46, 27}, {742, 499, 46, 28}, {742, 531, 46, 27},
    {742, 562, 46, 28}, {742, 324, 46, 21}, {742, 348, 46, 21}, {742, 372, 46, 21},
};

Box Moved(const Box& b, int dx, int dy) { return {b.x + dx, b.y + dy, b.w, b.h}; }

}  // namespace

const char* const WindowButtonWordTable[9] = {"早送り", "オート", "セーブ", "ロード", "設定", "終了", "隠す", "履歴", "音声"};

Box WindowBarPlate(int n) { return n >= 1 && n <= 6 ? kBarPlates[n - 1] : Box{}; }
Box PageButtonPlate(int n) { return n >= 1 && n <= 9 ? kPagePlates[n - 1] : Box{}; }
Box PageFrame() { return {4, 4, 728, 592}; }

PictureLayout WindowBarLayout() {
    PictureLayout l;
    l.picture = "system\\win_menu.bmp";
    l.width = 80;
    l.height = 158;
    for (int n = 1; n <= 6; ++n) {
        const Box plate = Moved(kBarPlates[n - 1], -720, -442);
        l.faces.push_back(plate);
        l.labels.push_back(TextCentredIn(plate, WindowButtonWordTable[n - 1], kWordSize, kWhite));
    }
    l.cells = l.faces;
    return l;
}

PictureLayout SideMenuLayout() {
    PictureLayout l;
    l.picture = "system\\map_win.bmp";
    l.width = 80;
    l.height = 141;
    l.clear.push_back({0, 0, 15, 141});  // the closed strip
    for (int n = 1; n <= 6; ++n) {
        const Box plate = Moved(kBarPlates[n - 1], -720, -459);
        l.faces.push_back(plate);
        l.labels.push_back(TextCentredIn(plate, WindowButtonWordTable[n - 1], kWordSize, kWhite));
    }
    l.cells = l.faces;
    return l;
}

Box NotebookButtonCell(int look) { return {408 + 64 * look, 0, 64, 62}; }
Box NotebookButtonWord(int look) {
    const Box c = NotebookButtonCell(look);
    return {c.x + 12, c.y + 42, 40, 18};
}

PictureLayout NotebookButtonLayout() {
    PictureLayout l;
    l.picture = "system\\window_p.bmp";
    l.width = 600;
    l.height = 62;
    // Looks 0 (a replayed scene), 1 (plain) and 2 (lit: its word lies
    // over the plain look's word, in gold).
    const uint32_t inks[3] = {kDim, kWhite, 0xFFE8C070u};
    for (int look = 0; look < 3; ++look) {
        const Box word = NotebookButtonWord(look);
        l.cells.push_back(word);
        l.labels.push_back(TextCentredIn(word, "手帳", kWordSize, inks[look]));
    }
    return l;
}

PictureLayout PageButtonsLayout() {
    PictureLayout l;
    l.picture = "system\\window2.bmp";
    const Box frame = PageFrame();
    for (int n = 1; n <= 9; ++n) {
        l.faces.push_back(kPagePlates[n - 1]);
        l.labels.push_back(TextCentredIn(kPagePlates[n - 1], WindowButtonWordTable[n - 1], kWordSize, kWhite));
    }
    l.cells = l.faces;
    // The columns of text lie inside the frame; no word of the buttons there.
    l.clear.push_back({frame.x, frame.y, frame.w, frame.h});
    return l;
}

}  // namespace demo
