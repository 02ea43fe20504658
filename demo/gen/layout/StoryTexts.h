#pragma once
// Texts the demo draws into pictures, as data, so that the tests can read
// them against the story's facts: the captions of the case in pictures, the
// credits of the rolls and the logbook's page. All text is UTF-8.

#include "demo/gen/layout/StoryFacts.h"

namespace demo::story {

// A framed panel of the case in pictures (panels a to h, in the order they
// are shown): the place or thing it shows, and the day of the story it names
// (the panel writes that day's date).
struct PanelCaption {
    char id;
    const char* word;
    int day;
};
inline constexpr PanelCaption kPanelCaptions[] = {
    {'a', "商店街", 1}, {'b', "駅", 1},   {'c', "夜の港", 1}, {'d', "古い港", 2},
    {'e', "病院", 2},   {'f', "倉庫", 2}, {'g', "姉", 2},     {'h', "事務所", 3},
};

// The full-screen pictures of the case in pictures and their lines, in the
// order they are shown.
struct PictureCaption {
    const char* picture;  // below bmp/, without ".bmp"
    const char* line;
};
inline constexpr PictureCaption kPictureCaptions[] = {
    {"e001a", "あの雨の夜から、すべては始まった。"},
    {"f002n", "少年の手の中で、小さな鍵が光っていた。"},
    {"f002j", "十四番のロッカーには、港の地図があった。"},
    {"f002k", "少年の姉は、いつもあの船の話をしていた。"},
    {"f002l", "木箱の底に、もう一つの鍵が隠されていた。"},
    {"f002m", "霧が晴れる前に、もう一度あの船へ。"},
};

// The credits of the staff rolls and of the epilogue's roll: each block's
// role and up to four rows of names (null ends them). The voice rows give
// each actor's part first ("part　actor"), one row for each speaker whose
// voice the story plays; no member of the staff shares a given name with a
// person of the story.
struct CreditBlock {
    const char* role;
    const char* names[4];
};

inline constexpr CreditBlock kCredits[] = {
    {"原作・シナリオ", {"汐見 律", nullptr}},
    {"キャラクターデザイン", {"白瀬 唯", nullptr}},
    {"背景美術", {"朝倉 蓮", "七瀬 灯", nullptr}},
    {"音楽", {"水無月 蒼", nullptr}},
    {"効果音", {"鳴沢 航", nullptr}},
    {"プログラム", {"久我 司", "高遠 紬", nullptr}},
    {"演出", {"霧島 透", nullptr}},
    {"声の出演", {"真柴　時任 澪", "千早　柚木 奏", "少年　小野寺 陽向", "姉　篠原 真白"}},
    {"スペシャルサンクス", {"雨の日の依頼を", "遊んでくれたあなた", nullptr}},
    {"制作", {"TIDEWATER SOFT", nullptr}},
};

// The page of the father's logbook the epilogue pans over: its heading and
// columns, right to left. The heading gives the year of his last voyage,
// years before the case, and the entries are days of that autumn; the
// second day's entry gives the key of his box to his daughter.
inline constexpr const char* kLogbookHeading = "航海日誌　二〇一二年";
inline constexpr const char* kLogbookColumns[] = {
    "九月十二日　凪。帰港。",
    "北の灯台に灯りが見える。",
    "娘と息子に、いつか",
    "この航海の話をしたい。",
    "九月十三日　薄曇り。",
    kKey.logbookLine,
    "霧が晴れたら、必ず帰る。",
};
inline constexpr const char* kLogbookSignature = "船長　記す";

// The second preview's opening: its caption and its two drifting lines. The
// next chapter follows the father's promise of the logbook's last line; the
// one who never came back is the father, not the sister the epilogue finds.
inline constexpr const char* kSecondPreviewOpening[] = {
    "十年前、港で",
    "父は、霧が晴れたら帰ると約束した。",
    "そして、二度と戻らなかった。",
};

}  // namespace demo::story
