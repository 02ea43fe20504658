// The words of the system menu's item picture (each item's name, and the
// line that slides in beside the hovered item telling what it does) and of
// the exit panels' sheet (the menu items, the questions and the answers),
// each in the cell the screens cut.

#include "demo/gen/layout/PictureLayout.h"

#include "screens/SystemMenuScreen.h"

namespace demo {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kGold = 0xFFE8C070;
}  // namespace

namespace {
// The system menu's screen places of item n (1..6): its hit rectangle, its
// mark (where the mark's cell of the item picture lands) and the mark's
// cell; the screen's own tables.
const SystemMenuScreen& MenuTables() {
    static const SystemMenuScreen tables;
    return tables;
}
}  // namespace

Box SystemMenuItemHit(int n) { return BoxOf(MenuTables().itemRects[n - 1]); }

Box SystemMenuMarkPlace(int n) {
    const SystemMenuScreen& t = MenuTables();
    return {t.markX[n - 1], t.markY[n - 1], t.markSheet[n - 1][2], t.markSheet[n - 1][3]};
}

Box SystemMenuMarkCell(int n) {
    const int16_t* m = MenuTables().markSheet[n - 1];
    return {m[0], m[1], m[2], m[3]};
}

// The mark's visible frame: the item's hit rectangle and a few pixels round
// it, where the item's name lies. The rest of the mark's cell is clear.
Box SystemMenuMarkFrame(int n) {
    const Box hit = SystemMenuItemHit(n);
    return {hit.x - 5, hit.y - 4, hit.w + 10, hit.h + 8};
}

PictureLayout SystemMenuItemsLayout() {
    static const char* const kNames[6] = {"設定", "履歴", "ロード", "セーブ", "終了", "戻る"};
    // What each item does, at the left of the hover line's cell: the exit
    // dialog's panel, opened from item 5, then hides the line's words whole.
    static const char* const kWhat[6] = {"音と文字の設定", "読んだ文を見る", "記録を読み込む",
                                         "いまを記録する", "ゲームを終える", "ゲームに戻る"};
    PictureLayout l;
    l.picture = "system\\sys_m_p02.bmp";
    l.width = 390;
    l.height = 297;
    for (int k = 0; k < 6; ++k) {
        const Box name{155, 40 * k, 87, 40}, what{0, 40 * k, 155, 40};
        l.cells.push_back(name);
        l.cells.push_back(what);
        // The name inside its hit rectangle, ending a pixel short of its
        // right: the name cell is shown at (690, 190 + 40k).
        const Box hit = SystemMenuItemHit(k + 1);
        const int dx = 690 - 155, dy = 190;
        l.labels.push_back(TextEndingAt(hit.Right() - 1 - dx, hit.y + 1 - dy, hit.h - 1, kNames[k], 14, kWhite));
        l.labels.push_back(TextStartingAt(what.x + 4, what.y, what.h, kWhat[k], 14, kGold));
    }
    return l;
}

Box SystemMenuStripBar() { return {130, 0, 4, 600}; }

PictureLayout SystemMenuStripLayout() {
    PictureLayout l;
    l.picture = "system\\sys_m_moji.bmp";
    l.width = 140;
    l.height = 600;
    // The strip's face left of its gold bar; the columns right of the bar
    // are the strip's clear edge.
    l.cells.push_back({0, 0, 130, 600});
    l.clear.push_back({130, 0, 10, 600});
    l.labels.push_back(TextCentredIn({0, 28, 130, 40}, "システム", 24, kWhite));
    return l;
}

PictureLayout ExitSheetLayout(bool replay) {
    PictureLayout l;
    l.picture = replay ? "system\\EXIT_P01.bmp" : "system\\EXIT_P.bmp";
    l.width = 784;
    l.height = 380;
    // The menu panel at (370, 0): items at (76, 23) and (76, 88), cancel at (284, 144).
    const Box items[3] = {{370 + 76, 23, 234, 46}, {370 + 76, 88, 234, 46}, {370 + 284, 144, 76, 34}};
    const char* const itemWords[3] = {replay ? "回想を終える" : "タイトルへ戻る", "ゲームを終了する", "戻る"};
    const int itemSizes[3] = {20, 20, 16};
    for (int i = 0; i < 3; ++i) {
        l.faces.push_back(items[i]);
        l.labels.push_back(TextCentredIn(items[i], itemWords[i], itemSizes[i], kWhite));
    }
    // The confirmation panels at (0, 0) and (0, 190): the question, yes at
    // (82, 106) and no at (212, 106).
    const char* const questions[2] = {replay ? "回想を終えますか？" : "タイトルへ戻りますか？", "ゲームを終了しますか？"};
    for (int k = 0; k < 2; ++k) {
        const int y = 190 * k;
        const Box question{0, y + 30, 370, 40}, yes{82, y + 106, 104, 44}, no{212, y + 106, 104, 44};
        l.cells.push_back(question);
        l.faces.push_back(yes);
        l.faces.push_back(no);
        l.labels.push_back(TextCentredIn(question, questions[k], 20, kWhite));
        l.labels.push_back(TextCentredIn(yes, "はい", 18, kWhite));
        l.labels.push_back(TextCentredIn(no, "いいえ", 18, kWhite));
    }
    for (const Box& f : l.faces) l.cells.push_back(f);
    return l;
}

}  // namespace demo
