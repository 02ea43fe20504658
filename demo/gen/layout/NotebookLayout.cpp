// The words of the notebook's page pictures, one per tab: the heading and
// the tab's name, the tab strip's names (one character under the other),
// the close button, and per tab the captions of the persons' details, the
// page buttons of the proofs and the diary, the map's layer buttons; clear
// of the places the notebook draws its rows and details.

#include "demo/gen/layout/NotebookPalette.h"
#include "demo/gen/layout/PictureLayout.h"

#include <string>

namespace demo {

namespace {
using demo::palette::kInk;
using demo::palette::kSoftInk;
// The words on the darker paper of the tabs behind and of the buttons.
constexpr uint32_t kTabInk = 0xFF4A4034u;
}  // namespace

Box NotebookMapBox() { return {60, 112, 720, 320}; }

const char* const NotebookTabNameTable[5] = {"人物", "証拠", "日誌", "地図", "相関図"};
const char* const NotebookPageButtonTable[4] = {"|<", "<", ">", ">|"};

PictureLayout NotebookBaseLayout(int tab) {
    static const char* const kPictures[5] = {"system\\note_base00.bmp", "system\\note_base01.bmp",
                                             "system\\note_base02.bmp", "system\\note_base03.bmp",
                                             "system\\note_base04.bmp"};
    PictureLayout l;
    l.picture = kPictures[tab];
    l.labels.push_back(TextAt(60, 30, "捜査手帳", 20, kSoftInk));
    l.labels.push_back(TextAt(170, 34, NotebookTabNameTable[tab], 16, kSoftInk));
    for (int i = 0; i < 5; ++i) {
        const Box strip{5, 62 + 100 * i, 30, 85};
        l.cells.push_back(strip);
        const std::string name = NotebookTabNameTable[i];
        // One character (three UTF-8 bytes) under the other.
        for (size_t k = 0, row = 0; k + 3 <= name.size(); k += 3, ++row)
            l.labels.push_back(TextAt(11, strip.y + 8 + 20 * int(row), name.substr(k, 3).c_str(), 18,
                                      i == tab ? kInk : kTabInk));
    }
    const Box close{724, 26, 72, 28};
    l.faces.push_back(close);
    l.labels.push_back(TextCentredIn(close, "閉じる", 16, kInk));
    if (tab <= 2) {
        // The list rows: number, name (two columns of persons) and new mark.
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < (tab == 0 ? 2 : 1); ++c) {
                l.clear.push_back({56 + 170 * c, 106 + 21 * r, 35, 20});
                l.clear.push_back({94 + 170 * c, 106 + 21 * r, tab == 0 ? 132 : 250, 20});
            }
    }
    if (tab == 1 || tab == 2) {
        const int lefts[4] = {116, 173, 252, 310};
        for (int b = 0; b < 4; ++b) {
            const Box button{lefts[b], 535, 37, 37};
            l.faces.push_back(button);
            l.labels.push_back(TextCentredIn(button, NotebookPageButtonTable[b], 16, kInk));
        }
    }
    if (tab == 0) {
        // The person's details: name plate, photo, job and relation rows,
        // the description below the rule.
        for (const Box& b : {Box{615, 113, 162, 34}, Box{439, 105, 135, 168}, Box{615, 169, 162, 20},
                             Box{615, 211, 162, 20}, Box{432, 295, 355, 230}})
            l.clear.push_back(b);
        l.labels.push_back(TextEndingAt(609, 169, 20, "職業", 14, kSoftInk));
        l.labels.push_back(TextEndingAt(609, 211, 20, "関係", 14, kSoftInk));
    }
    if (tab == 3) {
        const Box pins{154, 83, 69, 24}, places{226, 83, 69, 24};
        l.faces.push_back(pins);
        l.faces.push_back(places);
        l.labels.push_back(TextCentredIn(pins, "ピン", 14, kTabInk));
        l.labels.push_back(TextCentredIn(places, "場所", 14, kTabInk));
        // The sea's name on the sea, as the town map writes it (white),
        // below the lighthouse and clear of the names and pins.
        l.labels.push_back(TextAt(744, 396, "海", 22, 0xFFF4F8FFu));
        // Where the pop-up picture opens, a word on what to point at while
        // nothing is pointed at (the pop-up covers it).
        l.labels.push_back(TextCentredIn({41, 442, 300, 151}, "地名やピンを指すと、ここに写真が出ます", 14, kSoftInk));
    }
    l.cells.insert(l.cells.end(), l.faces.begin(), l.faces.end());
    return l;
}

}  // namespace demo
