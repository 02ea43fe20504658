// The words of the inference boards (a person question and a proof
// question) and of their parts: the heading above the candidate rows, the
// captions of a person's job and relation above their rows, the confirm
// button's word in its two cells; clear of the rows, the details, the
// description page and the confirm button the screen draws.

#include "demo/gen/layout/PictureLayout.h"

namespace demo {

namespace {
constexpr uint32_t kInk = 0xFF2A2A2Au;
constexpr uint32_t kSoft = 0xFF6A5E50u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGold = 0xFFE8C878u;
}  // namespace

Box InferenceBoardFace() { return {6, 56, 788, 534}; }

PictureLayout InferenceBoardLayout(bool proofs) {
    PictureLayout l;
    l.picture = proofs ? "system\\inrer_01.bmp" : "system\\infer_00.bmp";
    for (int r = 0; r < 20; ++r) l.clear.push_back({56, 106 + 21 * r, proofs ? 338 : 170, 20});
    // The details: name lines, the picture, three rows, the description.
    l.clear.push_back({615, 113, 162, 34});
    l.clear.push_back({439, 105, proofs ? 107 : 135, proofs ? 136 : 168});
    for (int y : {169, 211}) l.clear.push_back({615, y, 165, 20});
    l.clear.push_back(proofs ? Box{432, 253, 355, 272} : Box{432, 295, 355, 230});
    l.clear.push_back({558, 541, 100, 40});
    l.labels.push_back(TextAt(60, 70, proofs ? "証拠から推理する" : "人物から推理する", 26, kInk));
    if (proofs) {
        // The page buttons' arrows, as the notebook's proof and diary pages
        // mark theirs: first, previous, next, last.
        const int lefts[4] = {116, 173, 252, 310};
        for (int b = 0; b < 4; ++b) {
            const Box button{lefts[b], 535, 37, 37};
            l.faces.push_back(button);
            l.labels.push_back(TextCentredIn(button, NotebookPageButtonTable[b], 16, kInk));
        }
    }
    if (!proofs) {
        // Above their rows, where the photo's frame leaves them room.
        l.labels.push_back(TextAt(615, 150, "職業", 14, kSoft));
        l.labels.push_back(TextAt(615, 192, "関係", 14, kSoft));
    }
    l.cells.insert(l.cells.end(), l.faces.begin(), l.faces.end());
    return l;
}

PictureLayout InferencePartsLayout() {
    PictureLayout l;
    l.picture = "system\\infer_p.bmp";
    l.width = 330;
    l.height = 270;
    const Box confirm{208, 190, 100, 40}, lit{208, 230, 100, 40};
    l.cells = {confirm, lit};
    l.clear.push_back({308, 190, 20, 20});  // the check mark
    l.labels.push_back(TextCentredIn(confirm, "決定", 22, kWhite));
    l.labels.push_back(TextCentredIn(lit, "決定", 22, kGold));
    return l;
}

}  // namespace demo
