#pragma once
// Where the demo's system pictures put their words: each picture's labels
// as data (the text, its font height and the box its pen covers), beside
// the places of the screen that no word may touch (boxes and their marks,
// sliders, plates, headings) and the cells a word may sit in only whole
// (buttons). The generator draws the labels from this data, and the tests
// read the same data to prove that nothing overlaps.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"

namespace demo {

// x, y, width, height.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
};

inline Box BoxOf(const Rect32& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

// The part two boxes share (empty when they do not meet).
inline Box Common(const Box& a, const Box& b) {
    const int x = a.x > b.x ? a.x : b.x, y = a.y > b.y ? a.y : b.y;
    const int r = a.Right() < b.Right() ? a.Right() : b.Right(), bottom = a.Bottom() < b.Bottom() ? a.Bottom() : b.Bottom();
    return {x, y, r > x ? r - x : 0, bottom > y ? bottom - y : 0};
}

inline bool Overlap(const Box& a, const Box& b) {
    return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}
inline bool Inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.Right() <= outer.Right() && inner.Bottom() <= outer.Bottom();
}

// A word drawn into a picture: its pen starts at the box's left and its
// cell top one row below the box's top; the box is the text's advance wide
// and its font height plus that row high (the ink reaches one row above
// the cell).
struct Label {
    Box box;
    std::string text;  // UTF-8
    int size = 14;
    uint32_t colour = 0xFFFFFFFF;
    // For a label that names an option box or a slider end: the control it
    // names (1-based, the screen's own numbering), else 0.
    int names = 0;
    // For a label that names a field: the field's first control, else 0.
    int field = 0;
};

struct PictureLayout {
    std::string picture;  // below the game folder, as the screen loads it ("system\\config_base.bmp")
    int width = 800, height = 600;
    std::vector<Label> labels;
    std::vector<Box> clear;  // no label may touch these
    std::vector<Box> cells;  // a label that touches one of these lies wholly inside it
    // The faces of the picture's buttons, where both the hit rectangle and
    // the drawn area of a button lie: framed by the picture, and cells too.
    std::vector<Box> faces;
    // Boxes the screen draws into the picture that may not meet each other
    // (a map's name boxes of one period); no label touches them either.
    std::vector<Box> apart;
    // What the screen shows under the picture's clear pixels (the page a
    // notebook part is laid on, the dark of a card), 0xFFRRGGBB; 0 when the
    // words lie on the picture's own opaque pixels.
    uint32_t ground = 0;
};

// Labels placed by their text's measured width (the runtime's font).
Label TextAt(int x, int y, const char* utf8, int size, uint32_t colour, int names = 0);
// The text ending (its advance) at right, its cell centred on the row of a
// box of the given top and height.
Label TextEndingAt(int right, int rowTop, int rowHeight, const char* utf8, int size, uint32_t colour, int names = 0);
// The text starting at left, centred on the row.
Label TextStartingAt(int left, int rowTop, int rowHeight, const char* utf8, int size, uint32_t colour, int names = 0);
// The text centred in the cell.
Label TextCentredIn(const Box& cell, const char* utf8, int size, uint32_t colour, int names = 0);

// The settings page's base picture and the voice page's base, plates and
// parts; the settings page's panel, which holds its controls and buttons.
Box SettingsPanel();
PictureLayout SettingsBaseLayout();
PictureLayout SettingsPartsLayout();
PictureLayout VoiceBaseLayout();
PictureLayout VoicePlatesLayout();
PictureLayout VoicePartsLayout();

// The save or load screen's base and parts, the slot numbers; where a slot
// frame keeps the strip of the saved message line (drawn in black) and the
// well of the slot's picture, from the slot's corner.
PictureLayout SaveBaseLayout(bool load);
PictureLayout SavePartsLayout(bool load);
PictureLayout SlotNumbersLayout();
Box SlotMessageStrip();
Box SlotPictureWell();

// The title's button pictures (0 plain, 1 highlighted, 2 the swelling
// labels) and the accent pictures' phrases, in screen places; a phrase's
// names holds its accent's index.
extern const char* const TitleItemNameTable[5];
PictureLayout TitleButtonsLayout(int which);
PictureLayout TitleAccentLayout();

// The system menu's item picture and the exit panels' sheet (the replay
// variant or not).
PictureLayout SystemMenuItemsLayout();
// The system menu's item n (1..6) in screen places: its hit rectangle, the
// place its hover mark is drawn at and the mark's visible frame (inside
// that place, round the item's name); and the mark's cell in the item
// picture.
Box SystemMenuItemHit(int n);
Box SystemMenuMarkPlace(int n);
Box SystemMenuMarkFrame(int n);
Box SystemMenuMarkCell(int n);
PictureLayout ExitSheetLayout(bool replay);
// The system menu's text strip (140 x 600) and its gold bar.
PictureLayout SystemMenuStripLayout();
Box SystemMenuStripBar();

// The galleries' pages (0 event pictures, 1 scene replay, 2 music room),
// the parts of the first two and of the music room; the music room's
// player buttons' words (previous, stop, next, play).
PictureLayout GalleryPageLayout(int gallery);
PictureLayout GalleryPartsLayout(bool replay);
PictureLayout MusicPartsLayout();
extern const char* const MusicButtonWordTable[4];
// The music room's titles in their selected look, and the titles' words.
PictureLayout MusicTitlesLayout();
extern const char* const MusicTrackTitleTable[26];

// The notebook's page picture of each tab (0 persons .. 4 chart).
extern const char* const NotebookTabNameTable[5];
// The page buttons' arrows: first, previous, next, last page.
extern const char* const NotebookPageButtonTable[4];
PictureLayout NotebookBaseLayout(int tab);

// The notebook's map tab repeats the town map: the box it is drawn in, and
// the shift of the town map's pixels into it (the notebook's area names
// stand that far right of and below the town map's names of the same
// places).
inline constexpr int kNotebookMapShiftX = 7, kNotebookMapShiftY = 5;
Box NotebookMapBox();

// The inference boards (persons or proofs) and their parts.
PictureLayout InferenceBoardLayout(bool proofs);
PictureLayout InferencePartsLayout();
// The board's face, framed: the rows, the details and the description page
// the screen writes lie inside it.
Box InferenceBoardFace();

// The town map and the period of it the demo's inquiry opens; each of that
// period's destinations: its id, the box the map screen draws its name in,
// and where the map draws the place itself.
inline constexpr int kTownMapPeriod = 17;
struct TownMapPlace {
    int id;
    Box name;
    Box drawing;
};
PictureLayout TownMapLayout();
std::vector<TownMapPlace> TownMapPlaces();
// Where the map draws the destination of the id (empty outside the ids).
Box TownMapDrawing(int id);
// The town blocks the map draws, clear of its words.
std::vector<Box> TownMapBlocks();
// The destinations' names by id, and the caption picture: the bar (with its
// word) and each id's band of 48 rows, whose lower half holds the name.
extern const char* const TownMapPlaceNameTable[10];
Box MapCaptionBar();
PictureLayout MapCaptionsLayout();

// The voice page's name plate texts of entries 1..27: the name shown for a
// met value of 1 and of 2.
struct VoicePlateNames {
    const char* first;
    const char* second;
};
extern const VoicePlateNames VoicePlateNameTable[27];

// The message window's buttons: the words of buttons 1..9 (skip, auto,
// save, load, settings, exit menu, hide, backlog, voice replay); the
// plates of the bottom window's buttons 1..6 and of the full-screen page's
// buttons 1..9, in screen places; the full-screen page's frame, inside
// which its columns of text run. The bar, the side menu's panel, the
// notebook button's sheet (looks 0 replay, 1 plain, 2 lit, each cell 64 x
// 62 with its word's box) and the page, with their words.
extern const char* const WindowButtonWordTable[9];
Box WindowBarPlate(int n);
Box PageButtonPlate(int n);
Box PageFrame();
Box NotebookButtonCell(int look);
Box NotebookButtonWord(int look);
PictureLayout WindowBarLayout();
PictureLayout SideMenuLayout();
PictureLayout NotebookButtonLayout();
PictureLayout PageButtonsLayout();

struct Canvas;
// Draws the layout's labels into the canvas of its picture; false when no
// font can be made.
bool DrawLabels(Canvas& canvas, const PictureLayout& layout);

// Every picture whose words the tests check.
std::vector<PictureLayout> SystemPictureLayouts();

// The words the notebook's parts and the cards' pictures carry, each picture
// with the ground it is shown on: the lists' names, jobs, relations, proof
// attributes and diary days, the map's pop-up captions, the correlation
// chart's faces, labels and link labels; the day card's label and days, the
// eyecatch titles and the announcement card's pictures.
std::vector<PictureLayout> NotebookWordLayouts();
std::vector<PictureLayout> CardWordLayouts();
// The layout of one of those pictures (empty when it has none).
// What the way to the cinema by the station gives the notebook, only on
// that way: the things a line of that way names as the player passes them
// (the station's, the lobby's and the hall's), and last the glove left at
// the counter and the ticket stub in it, which land on the second page of
// the inference board's proofs. None has a picture of its own (the item
// picture table gives each the unknown item's); each has a page of one
// line, `note`.
struct CinemaProof {
    int id;
    const char* name;
    const char* note;
};
inline constexpr CinemaProof kCinemaProofs[] = {
    {30, "濡れた傘", "映画館の傘立てに一本だけ残っていた。"},
    {31, "時刻表", "駅の壁に貼られていた列車の時刻表。"},
    {32, "切符の半券", "駅の改札に落ちていた切符の半券。"},
    {33, "花屋の包み紙", "駅前の花屋の包み紙。"},
    {36, "マッチ箱", "映画館の売店のマッチ箱。"},
    {37, "船の絵葉書", "売店に並んでいた古い船の絵葉書。"},
    {39, "古い新聞", "ロビーの長椅子に置かれていた古い新聞。"},
    {42, "赤いボタン", "座席の下に落ちていた赤いボタン。"},
    {44, "港の写真", "ロビーに飾られた港の写真。"},
    {45, "灯台の絵", "ロビーの壁に掛けられた灯台の絵。"},
    {46, "赤いリボン", "出口の脇に落ちていた赤いリボン。"},
    {47, "ちらしの束", "受付に積まれた上映のちらし。"},
    {48, "懐中電灯", "案内係の懐中電灯。"},
    {49, "古いロープ", "非常口の脇に巻いてあった古いロープ。"},
    {50, "映画の看板", "入口の手描きの看板。『霧笛の港』。"},
    {51, "売店の袋", "売店の紙袋。"},
    {52, "上映の予定表", "今週の上映の予定表。"},
    {53, "座席の番号札", "座席に付いた番号札。"},
    {57, "忘れ物の手袋", "受付に預けられていた片方だけの手袋。"},
    {43, "映画の半券", "手袋に挟まっていた『霧笛の港』の半券。"},
};

PictureLayout WordLayoutOf(const char* picture);

}  // namespace demo
