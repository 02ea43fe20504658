// The words of the title screen: the five items in their rows of the three
// button pictures, and the accent pictures' phrases, placed (in screen
// places) inside their accent boxes where neither the panel nor a menu
// item, highlighted or swelling, ever lies over them. The accents whose
// boxes the panel or the items fill carry no phrase.

#include "demo/gen/layout/PictureLayout.h"

#include "screens/TitleScreen.h"

namespace demo {

namespace {

Box BoxOf(const TitleScreen::Box& b) { return {b.x, b.y, b.w, b.h}; }

constexpr uint32_t kPale = 0xFFF0F4FF;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr uint32_t kAccentInk = 0xFFE0E8FF;

}  // namespace

const char* const TitleItemNameTable[5] = {"はじめから", "つづきから", "設定", "ギャラリー", "終了"};

PictureLayout TitleButtonsLayout(int which) {
    static const char* const kPictures[3] = {"system\\title_p.bmp", "system\\title_p01.bmp", "system\\title_p00.bmp"};
    static constexpr int kWidths[3] = {72, 124, 226}, kSizes[3] = {14, 18, 30};
    static constexpr uint32_t kInks[3] = {kPale, 0xFFFFFFFF, kGold};
    PictureLayout l;
    l.picture = kPictures[which];
    l.width = kWidths[which];
    l.height = 44 * TitleScreen::kItemCount;
    for (int i = 0; i < TitleScreen::kItemCount; ++i) {
        const Box row{0, 44 * i, kWidths[which], 44};
        l.cells.push_back(row);
        // The plain and lit buttons keep their underline at y 40 of the row.
        const Box face = which == 2 ? row : Box{0, 44 * i + 2, kWidths[which], 36};
        l.labels.push_back(TextCentredIn(face, TitleItemNameTable[i], kSizes[which], kInks[which]));
    }
    return l;
}

PictureLayout TitleAccentLayout() {
    PictureLayout l;
    l.picture = "system\\title_p02.bmp (phrases where the title shows them)";
    l.clear.push_back(BoxOf(TitleScreen::kPanelArea));
    for (int i = 0; i < TitleScreen::kItemCount; ++i) {
        const Rect32& r = TitleScreen::kButtonRectTable[i];
        l.clear.push_back({r.left, r.top, 124, 44});  // the highlighted button
        l.clear.push_back(BoxOf(TitleScreen::kLabelBoxTable[i]));
    }
    for (const TitleScreen::Box& b : TitleScreen::kAccentBoxTable) l.cells.push_back(BoxOf(b));
    const auto cell = [](int k) { return BoxOf(TitleScreen::kAccentBoxTable[k]); };
    Label rain = TextAt(320, 378, "雨の夜に", 28, kAccentInk, 0);
    Label key = TextCentredIn(cell(1), "消えた姉", 24, kAccentInk, 1);
    Label door = TextCentredIn({cell(2).x, 561, cell(2).w, 30}, "十四番の扉", 26, kAccentInk, 2);
    Label glove = TextCentredIn(cell(4), "残された手袋", 26, kAccentInk, 4);
    Label truth = TextAt(310, 208, "ひとつの真実", 24, kAccentInk, 5);
    l.labels = {rain, key, door, glove, truth};
    return l;
}

}  // namespace demo
