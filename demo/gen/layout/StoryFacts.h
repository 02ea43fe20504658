#pragma once
// The facts of the demo's story in one place: the office, the persons and
// when the player learns their names, the story's days, the places of the
// town and what became of the key. The generators write these facts where
// they draw or record them (the notebook's names and days, the captions of
// the case in pictures, the logbook's page); the tests read the scripts,
// the notebook's pages and the epilogue's lines against them.
// All text is UTF-8.

namespace demo::story {

// The detective's office, as every title, card and page names it.
inline constexpr const char* kOffice = "真柴探偵事務所";

// A person of the notebook. A card shows a name variant the scripts set
// (SetPersonName id, v); a variant that holds one of the person's name words
// may be set only once the line of `namedBy` has said the name. The name
// words are the parts of the name the story keeps back until then.
struct Person {
    int id;
    const char* cardNames[2];  // variants 1 and 2; null: none
    const char* readings[2];
    const char* nameWords[2];  // null: none kept back
    int namedBy;               // the message id of the line that first says the name; 0: known from the start,
                               // -1: not said in this chapter
    const char* asSibling;     // how the lines call the person beside the boy ("姉"), or null
    const char* asChild;       // how the father's logbook calls the person ("娘"), or null
};
inline constexpr Person kPersons[] = {
    {2, {"真柴 圭一", nullptr}, {"ましば けいいち", nullptr}, {nullptr, nullptr}, 0, nullptr, nullptr},
    {6, {"水野 千早", nullptr}, {"みずの ちはや", nullptr}, {nullptr, nullptr}, 0, nullptr, nullptr},
    {10, {"少年", "佐伯 湊"}, {"しょうねん", "さえき みなと"}, {"湊", "佐伯"}, 6, "弟", "息子"},
    {11, {"佐伯 遥", nullptr}, {"さえき はるか", nullptr}, {"遥", nullptr}, -1, "姉", "娘"},
};
inline constexpr int kBoy = 10;
inline constexpr int kSister = 11;
// The one who disappears: the boy's sister (a key is found, none is lost).
inline constexpr int kMissing = kSister;

// The name plates of the lines that someone speaks: the detective, his
// assistant, the boy and the florist of the shopping street. Nobody else
// speaks (nobody works at the station to ask).
inline constexpr const char* kSpeakers[] = {"真柴", "千早", "少年", "店主"};

// The story's days: day n of the day card is the diary's entry `diaryDay`
// (0: none yet), on the date and weekday of the notebook's calendar.
struct Day {
    int n;
    const char* date;     // "十月一日"
    const char* weekday;  // "土曜日"
    int diaryDay;
    const char* diaryTitle;
};
// The year of the case (its 十月一日 is a Saturday) and the year of the
// father's last voyage, which his logbook's heading gives: its entries are
// days of that year, not of the case, ten years before it (the second
// preview's promise of ten years ago).
inline constexpr const char* kStoryYear = "二〇二二年";
inline constexpr const char* kLogbookYear = "二〇一二年";

inline constexpr Day kDays[] = {
    {1, "十月一日", "土曜日", 8, "雨の日の依頼"},
    {2, "十月二日", "日曜日", 9, "古い港"},
    {3, "十月三日", "月曜日", 10, "ふたたび港へ"},
};

// The places the story goes to. The town map of the evening names each
// destination by `townMap`; the notebook's map names the places it records
// by `notebook` (null: not on it), in the area whose backgrounds the story
// loads there (the area is the place row of the background's name). The station is a small unmanned one:
// nobody works there to speak to.
struct Place {
    const char* townMap;
    const char* notebook;
    int notebookArea;  // the notebook map's area (0-18), or -1
};
inline constexpr Place kPlaces[] = {
    {"商店街", "商店街", 0},
    {"駅前", "駅前", 2},
    {"病院", "病院", 5},
    {"古い港", "古い港", 9},
};
inline constexpr const char* kStationKind = "無人駅";

// What became of the key. The boy brought the locker's key; the locker held
// the map of the old harbour; in the harbour's shed a second key lay in the
// crate, hidden there on purpose by the sister, for her brother to find by
// following the map. It opens the old box in the ship's cabin, which holds
// the father's logbook; the father had given the box's key to his daughter.
struct KeyAccount {
    int hiddenBy;           // the person the inference answers
    const char* hiddenIn;   // where the player finds it
    const char* opens;      // what it opens
    const char* boxHolds;   // what that held
    const char* logbookLine;  // the father's entry on the key
};
inline constexpr KeyAccount kKey = {kSister, "木箱", "船室の古い箱", "航海日誌", "箱の鍵は、娘に預ける。"};

}  // namespace demo::story
