// The inference choice: the board with the candidate list, the details of
// the candidate under the cursor, ticks and unticks up to the number of
// answers the question asks for (three persons for inference 4, else one),
// a confirm button that commits at once, the answers sorted ascending into
// SceneEngine::inferenceAnswers, a fade back to the scene and the script.
// A right click opens the system menu.
//
// Ticks are kept by list position from 0: the person list position, or
// 20 x page + row for proofs.

#include <array>
#include <cstdint>
#include <cstdio>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Trig.h"
#include "investigation/InferenceShared.h"
#include "investigation/InvestigationStillness.h"
#include "investigation/ItemPictureTable.h"
#include "investigation/notebook/NoteTextPage.h"
#include "resource/SystemData.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageInternal.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/save/SceneCompanion.h"

using namespace investigation;

namespace {

Image* Slot(int slot) { return gImageSlots[slot]; }
Image* Back() { return screen::BackSurface(); }

// Holds the scene with veil and board but without the list. Erasing anything on the choice screen
// means copying the same area back from here.
constexpr int kCleanBoardSlot = 2;
// Holds the whole screen with the button unlit, taken when the player confirms, as the base
// picture of the pulse.
constexpr int kConfirmCopySlot = 10;

// A save made at the inference choice loads by running the script to the
// choice again, whose set-up makes the scene copy, the board and the parts
// of its kind in slots 1 to 8 anew; the photo (slot 9) and a proof's item
// picture (slot 8) are loaded where the row under the cursor is drawn, a
// slot its kind has no part in is not read, and the choice frees slots 1 to
// 14 when it ends.
[[maybe_unused]] const bool kOwnPicturesDeclared = DeclareScreenOwnPictures(GameMode::InferenceChoice, {0x3FE, false});

constexpr uint32_t kPulseMs = 400;
constexpr uint32_t kFadeMs = 300;

struct Area {
    int x, y, w, h;
};
// Detail areas of a person question and of a proof question.
constexpr Area kPhoto{439, 105, 135, 168};
constexpr Area kNameLines{615, 113, 162, 34};
constexpr Area kJob{615, 169, 162, 20};
constexpr Area kRelation{615, 211, 162, 20};
constexpr Area kPersonPage{432, 295, 355, 230};
constexpr Area kItem{439, 105, 107, 136};
constexpr Area kAttrA{618, 127, 159, 20};
constexpr Area kAttrB{618, 169, 159, 20};
constexpr Area kAttrC{618, 211, 159, 20};
constexpr Area kProofPage{432, 253, 355, 272};
constexpr Area kConfirm{558, 541, 100, 40};
// The same area as kConfirm written as corners, 558 + 100 and 541 + 40. Drawing uses one and the
// cursor test the other, so they have to change together.
constexpr Rect32 kConfirmRect{558, 541, 658, 581};

// Cells of the parts picture: the confirm button, highlighted, the check mark.
constexpr Area kConfirmCell{208, 190, 100, 40};
constexpr Area kConfirmLitCell{208, 230, 100, 40};
constexpr Area kCheckCell{308, 190, 20, 20};

// The clean board is as large as the screen, so source and target share their coordinates. The
// copy is opaque and removes whatever was drawn there.
void Erase(const Area& a) { Blit(Back(), a.x, a.y, Slot(kCleanBoardSlot), a.x, a.y, a.w, a.h); }
void DrawPart(const Area& cell, int x, int y) { BlitAlpha(Back(), x, y, Slot(kInferPartsSlot), cell.x, cell.y, cell.w, cell.h); }

void ErasePersonDetails() {
    for (const Area& a : {kPhoto, kNameLines, kJob, kRelation, kPersonPage}) Erase(a);
}
void EraseProofDetails() {
    for (const Area& a : {kItem, kAttrA, kAttrB, kAttrC, kProofPage}) Erase(a);
}

// Where list position i of a person question lies.
int PersonColumn(int i) { return i / kInferRowsPerColumn; }
int PersonLine(int i) { return i % kInferRowsPerColumn; }

}  // namespace

namespace investigation {

// The screen's drawing steps, on the engine.
struct InferenceChoiceScreen {
    // The struct keeps no state of its own. Everything that lasts from frame to frame is in the
    // engine, so a new one can be made for each call.
    SceneEngine& e;

    bool PersonQuestion() const { return InferenceKindOf(e.inferenceNumber) == InferenceKind::Person; }
    // A page number outside the table reads as page 0, which keeps 20 * Page() + row within the
    // positions of the ten pages.
    int Page() const { return e.inferPage >= 0 && e.inferPage < kInferPageCount ? e.inferPage : 0; }
    int PageRows() const { return e.inferPageRows[Page()]; }

    // Draws the right-hand side for one person id, not for a list position. Each area is erased
    // before its alpha blit, since the previous person's picture would otherwise show through.
    void PersonDetail(int p) {
        if (p < 0 || p >= kPersonIdCount) return;
        const int v = e.personName[p];
        Erase(kNameLines);
        Erase(kPhoto);
        if (v == 0) {
            BlitAlpha(Back(), 630, 113, Slot(kInferDetailNameSlot), 0, 0, 132, 20);
        } else {
            // The variant picks the column and the person the row, in two pictures with different
            // cell sizes. Variant 2 of person 5 is read at 162, 65 for the upper line and at 132,
            // 100 for the name.
            BlitAlpha(Back(), 615, 113, Slot(kInferReadingSlot), 162 * (v - 1), 13 * p, 162, 13);
            BlitAlpha(Back(), 630, 127, Slot(kInferDetailNameSlot), 132 * (v - 1), 20 * p, 132, 20);
        }
        char path[48];
        // A person whose photo flag is 0 gets picture 00 in place of an own photo.
        std::snprintf(path, sizeof path, "system\\note_photo%02d.bmp", e.personPhoto[p] ? p : 0);
        screen::LoadSlot(kInferPhotoSlot, path, e.hwnd);
        Blit(Back(), kPhoto.x, kPhoto.y, Slot(kInferPhotoSlot), 0, 0, kPhoto.w, kPhoto.h);
        Erase(kJob);
        BlitAlpha(Back(), kJob.x, kJob.y, Slot(kInferAttrCSlot), 3, 20 * e.personJob[p], 162, 20);
        Erase(kRelation);
        BlitAlpha(Back(), kRelation.x, kRelation.y, Slot(kInferAttrASlot), 0, 20 * e.personRelation[p], 162, 20);
        Erase(kPersonPage);
        // Profile 0 leaves the page area empty. Person 5 with profile 2 loads c05_02.tx, and the
        // text starts at y 297, two pixels below the top of kPersonPage.
        if (e.personProfile[p]) {
            std::snprintf(path, sizeof path, "c%02d_%02d.tx", p, e.personProfile[p]);
            InferenceTextPage::Load(path);
            InferenceTextPage::Draw(Back(), 297);
        }
    }

    // A proof whose text number is 0 draws nothing at all, so callers that want the former details
    // gone must erase them first.
    void ProofDetail(int q) {
        if (q < 0 || q >= kProofIdCount || !e.proofText[q]) return;
        const std::string item = "system\\" + ItemPictureFile(q);
        // This slot holds the ticked names in a person question. Sharing it works because a
        // question has one kind and the proof drawing does not read ticked names.
        screen::LoadSlot(kInferChosenSlot, item.c_str(), e.hwnd);
        Blit(Back(), kItem.x, kItem.y, Slot(kInferChosenSlot), 0, 0, kItem.w, kItem.h);
        Erase(kAttrA);
        BlitAlpha(Back(), kAttrA.x, kAttrA.y, Slot(kInferAttrASlot), 0, 20 * e.proofAttrA[q], 159, 20);
        Erase(kAttrB);
        BlitAlpha(Back(), kAttrB.x, kAttrB.y, Slot(kInferAttrBSlot), 0, 20 * e.proofAttrB[q], 159, 20);
        Erase(kAttrC);
        BlitAlpha(Back(), kAttrC.x, kAttrC.y, Slot(kInferAttrCSlot), 0, 20 * e.proofAttrC[q], 159, 20);
        Erase(kProofPage);
        char path[32];
        std::snprintf(path, sizeof path, "i%02d_%02d.tx", q, e.proofText[q]);
        InferenceTextPage::Load(path);
        InferenceTextPage::Draw(Back(), 255);
    }

    // The name of a person row: dim, bright or ticked.
    enum class Look { Dim, Bright, Ticked };
    void PersonName(int i, Look look) {
        // Erasing comes first because the name is laid on with alpha: a dim name drawn over a
        // bright one would leave the bright one visible.
        const Rect32& r = e.inferRowRects[i];
        Blit(Back(), r.left, r.top, Slot(kCleanBoardSlot), r.left, r.top, 132, 20);
        const int v = NameVariant(e, i);
        const int id = PersonAt(e, i);
        const int sx = v ? 132 * (v - 1) : 0, sy = v ? 20 * id : 0;
        // Ticked names come from another picture at the same sx and sy, so both name pictures must
        // keep the same cell layout.
        if (look == Look::Dim) BlitAlphaFade(Back(), r.left, r.top, Slot(kInferNameSlot), sx, sy, 132, 20, 100);
        else BlitAlpha(Back(), r.left, r.top, Slot(look == Look::Ticked ? kInferChosenSlot : kInferNameSlot), sx, sy, 132, 20);
    }
    // row counts from 0 on the current page, so inferPage must already be set when a turned page
    // is drawn.
    void ProofName(int row, bool bright) {
        const Rect32& r = e.inferRowRects[row];
        Blit(Back(), r.left, r.top, Slot(kCleanBoardSlot), r.left, r.top, 300, 20);
        const int id = e.proofList[20 * Page() + row];
        if (bright) BlitAlpha(Back(), r.left, r.top, Slot(kInferNameSlot), 250 * (id / 20), 20 * (id % 20), 250, 20);
        else BlitAlphaFade(Back(), r.left, r.top, Slot(kInferNameSlot), 250 * (id / 20), 20 * (id % 20), 250, 20, 128);
    }

    // The number cell of a row, erased and drawn again (which also takes its
    // check mark away). column: the person column, or the proof page.
    void NumberCell(int x, int y, int column, int line) {
        // In the first column the cell covers x 56 to 91 and the check mark x 66 to 86, so
        // restoring the cell also removes the mark.
        Blit(Back(), x, y, Slot(kCleanBoardSlot), x, y, 35, 20);
        BlitAlpha(Back(), x, y, Slot(kInferNumberSlot), 35 * column, 20 * line, 35, 20);
    }

    // Going back to state 0 does more than hide the button: the details follow the cursor again,
    // because both choosing methods draw them on hover in state 0 alone.
    void EraseConfirm() {
        Erase(kConfirm);
        e.inferConfirmState = 0;
        e.inferConfirmHover = 0;
        e.inferPrevConfirmHover = 0;
    }

    // Confirm focus and the button's first drawing.
    void ConfirmButton() {
        // State 0 means no button, 1 that enough answers are ticked and the button is due, 2 that
        // it is drawn and can be clicked. The click that ticks the last answer returns before this
        // call, so the button appears in the following frame and that same click cannot press it.
        if (e.inferConfirmState == 1) {
            e.inferConfirmRect = kConfirmRect;
            DrawPart(kConfirmCell, kConfirm.x, kConfirm.y);
            e.inferConfirmState = 2;
        }
        if (e.inferConfirmHover != e.inferPrevConfirmHover) {
            Erase(kConfirm);
            DrawPart(e.inferConfirmHover ? kConfirmLitCell : kConfirmCell, kConfirm.x, kConfirm.y);
        }
    }

    void Confirm() {
        Erase(kConfirm);
        DrawPart(kConfirmCell, kConfirm.x, kConfirm.y);
        // The copy is taken after the unlit button is drawn. Taken earlier, it would hold the
        // highlight the cursor had just put there, and the pulse would start from a lit button.
        screen::CopyBackSurfaceToSlot(kConfirmCopySlot, e.hwnd);
        if (!gSystemData.seOff) screen::PlayInterfaceSound(screen::kSoundChoose);
        e.inferConfirmHover = 0;
        e.inferPrevConfirmHover = 0;
        gInputState->click = 0;
        e.stepStartTime = screen::Now();
        e.modeStep = 3;
    }

    // Works out what is under the cursor, redraws what changed, then handles at most one click:
    // page button, confirm button or row, in that order. Each handled click returns, so
    // ConfirmButton runs in frames without one. RunInferenceChoice has already saved the previous
    // row in inferPrevHoverRow.
    void ChooseProof() {
        InputState& in = *gInputState;
        e.inferPrevPageHover = e.inferPageHover;
        // Hover values count from 1, and 0 means nothing, hence the - 1 wherever they index a
        // table. With a single page the buttons do not react.
        e.inferPageHover = e.inferLastPage != 0 ? screen::HitItem(e.inferPageRects, 4) : 0;
        e.inferHoverRow = screen::HitItem(e.inferRowRects, PageRows());
        if (e.inferConfirmState == 2) {
            e.inferPrevConfirmHover = e.inferConfirmHover;
            e.inferConfirmHover = screen::PointInRect(e.inferConfirmRect, in.x, in.y) ? 1 : 0;
        }
        if (e.inferHoverRow != e.inferPrevHoverRow) {
            // After a turn to a shorter page the previous row may not exist: row 15 of a full page
            // has no name to dim on a page of five.
            if (e.inferPrevHoverRow && e.inferPrevHoverRow <= PageRows()) ProofName(e.inferPrevHoverRow - 1, false);
            // Once enough answers are ticked the details stay on the last ticked proof and stop
            // following the cursor.
            if (e.inferConfirmState == 0) EraseProofDetails();
            if (e.inferHoverRow) {
                ProofName(e.inferHoverRow - 1, true);
                if (e.inferConfirmState == 0) ProofDetail(e.proofList[20 * Page() + e.inferHoverRow - 1]);
            }
        }
        if (e.inferPageHover != e.inferPrevPageHover) {
            if (e.inferPrevPageHover) {
                const Rect32& r = e.inferPageRects[e.inferPrevPageHover - 1];
                // Put back opaquely: the composed screen's alpha is 0 wherever a
                // translucent veil or board was laid on it, and an alpha blit
                // of it would leave the highlight where it was.
                Blit(Back(), r.left, r.top, Slot(kInferSceneCopySlot), r.left, r.top, 37, 37);
            }
            if (e.inferPageHover) {
                const Rect32& r = e.inferPageRects[e.inferPageHover - 1];
                // The four highlights lie side by side, 37 wide, starting at x 150 for button 1
                // and ending with x 261 for button 4.
                BlitAlpha(Back(), r.left, r.top, Slot(kInferReadingSlot), 113 + 37 * e.inferPageHover, 0, 37, 37);
            }
        }

        if (e.inferPageHover && in.click) {
            int page = Page();
            // The buttons are first, previous, next and last page, and the middle two wrap round.
            // With last page 2, previous on page 0 goes to 2 and next on page 2 goes to 0.
            switch (e.inferPageHover) {
                case 1: page = 0; break;
                case 2: page = page - 1 < 0 ? e.inferLastPage : page - 1; break;
                case 3: page = page + 1 > e.inferLastPage ? 0 : page + 1; break;
                default: page = e.inferLastPage; break;
            }
            e.inferPage = static_cast<int8_t>(page < kInferPageCount ? page : 0);
            // Clears the list side alone: the details start at x 432 and stay. The ticks are drawn
            // again from inferSelected, which covers the positions of the other pages too.
            Blit(Back(), 0, 0, Slot(kCleanBoardSlot), 0, 0, 400, 600);
            for (int i = 0; i < PageRows(); ++i) {
                BlitAlpha(Back(), 56, 106 + 21 * i, Slot(kInferNumberSlot), 35 * Page(), 20 * i, 35, 20);
                ProofName(i, false);
                if (e.inferSelected[20 * Page() + i] == 1) DrawPart(kCheckCell, 66, 106 + 21 * i);
            }
            if (e.inferConfirmState == 1 || e.inferConfirmState == 2) DrawPart(kConfirmCell, kConfirm.x, kConfirm.y);
            in.click = 0;
            // The erase above also removed the button's highlight. With the hover at 0, the next
            // frame sees a change if the cursor is still there and draws it again.
            e.inferPageHover = 0;
            return;
        }
        if (e.inferConfirmHover && e.inferConfirmState == 2 && in.click) {
            Confirm();
            return;
        }
        if (e.inferHoverRow && in.click) {
            const int row = e.inferHoverRow - 1;
            const int position = 20 * Page() + row;
            if (e.inferSelected[position] == 1) {
                NumberCell(56, 106 + 21 * row, Page(), row);
                EraseConfirm();
                e.inferSelected[position] = 0;
                if (e.inferAnswerCount > 0) --e.inferAnswerCount;
                // With one answer asked for, the count drops from 1 to 0 and entry 0, the unticked
                // proof, is cleared.
                if (e.inferAnswerCount < 4) e.inferenceAnswers[e.inferAnswerCount] = 0;
                EraseProofDetails();
            } else if (e.inferAnswerCount < e.inferRequiredAnswers && e.inferAnswerCount < 4) {
                // Reached while there is still room. When the number is already met, a click on
                // another row is used up without effect, and a ticked row must be unticked first.
                e.inferenceAnswers[e.inferAnswerCount] = e.proofList[position];
                ++e.inferAnswerCount;
                if (e.inferAnswerCount <= e.inferRequiredAnswers) {
                    e.inferSelected[position] = 1;
                    DrawPart(kCheckCell, 66, 106 + 21 * row);
                }
                if (e.inferAnswerCount >= e.inferRequiredAnswers) {
                    e.inferConfirmState = 1;
                    e.inferAnswerCount = e.inferRequiredAnswers;
                }
                ProofDetail(e.proofList[position]);
            }
            in.click = 0;
            in.ctrlHeld = 0;
            return;
        }
        ConfirmButton();
    }

    // Follows the same course as ChooseProof without pages. The name under the cursor is drawn as
    // ticked or bright, and on leaving it goes back to ticked or dim.
    void ChoosePerson() {
        InputState& in = *gInputState;
        e.inferHoverRow = 0;
        const int listed = ListedPersons(e);
        for (int i = 0; i < listed; ++i) {
            if (!screen::PointInRect(e.inferRowRects[i], in.x, in.y)) continue;
            // An excluded person or an empty position gives no hover, and with it no click, so the
            // id stored as an answer further down is not negative.
            if (e.inferExcluded[i] != 1 && PersonAt(e, i) >= 0) e.inferHoverRow = static_cast<uint8_t>(i + 1);
            break;
        }
        if (e.inferConfirmState == 2) {
            e.inferPrevConfirmHover = e.inferConfirmHover;
            e.inferConfirmHover = screen::PointInRect(e.inferConfirmRect, in.x, in.y) ? 1 : 0;
        }
        if (e.inferHoverRow != e.inferPrevHoverRow) {
            if (e.inferPrevHoverRow && e.inferPrevHoverRow <= listed) {
                const int i = e.inferPrevHoverRow - 1;
                PersonName(i, e.inferSelected[i] == 1 ? Look::Ticked : Look::Dim);
            }
            if (e.inferConfirmState == 0) ErasePersonDetails();
            if (e.inferHoverRow) {
                const int i = e.inferHoverRow - 1;
                PersonName(i, e.inferSelected[i] == 1 ? Look::Ticked : Look::Bright);
                if (e.inferConfirmState == 0) PersonDetail(PersonAt(e, i));
            }
        }
        if (e.inferConfirmHover && e.inferConfirmState == 2 && in.click) {
            Confirm();
            return;
        }
        if (e.inferHoverRow && in.click) {
            const int position = e.inferHoverRow - 1;
            const int p = PersonAt(e, position);
            const int c = PersonColumn(position), r = PersonLine(position);
            // Inference 4 takes three answers, so unticking has to find the right entry instead of
            // clearing the last one.
            const bool fourth = e.inferenceNumber == 4;
            if (e.inferSelected[position] == 1) {
                NumberCell(56 + 170 * c, 106 + 21 * r, c, r);
                EraseConfirm();
                PersonName(position, Look::Bright);
                e.inferSelected[position] = 0;
                if (fourth) {
                    // Zero marks an empty entry. With answers 5, 9, 7, unticking 9 gives 5, 0, 7;
                    // the count drops to 2, kept becomes 5, 7, and the answers end as 5, 7, 0, 0.
                    // Without closing the gap, the next tick would overwrite the 7 at entry 2.
                    for (int k = 0; k < 4 && k <= e.inferAnswerCount; ++k)
                        if (e.inferenceAnswers[k] == p) e.inferenceAnswers[k] = 0;
                    if (e.inferAnswerCount > 0) --e.inferAnswerCount;
                    // The answers left move to the front in their order.
                    uint8_t kept[4] = {};
                    int n = 0;
                    for (uint8_t a : e.inferenceAnswers)
                        if (a) kept[n++] = a;
                    for (int k = 0; k < 4; ++k) e.inferenceAnswers[k] = k < e.inferAnswerCount ? kept[k] : 0;
                } else {
                    if (e.inferAnswerCount > 0) --e.inferAnswerCount;
                    if (e.inferAnswerCount < 4) e.inferenceAnswers[e.inferAnswerCount] = 0;
                    // The row under the cursor has not changed, so the details stay away until the
                    // cursor moves to another row or the person is ticked again.
                    ErasePersonDetails();
                }
            } else if (e.inferAnswerCount < e.inferRequiredAnswers && e.inferAnswerCount < 4) {
                e.inferenceAnswers[e.inferAnswerCount] = static_cast<uint8_t>(p);
                ++e.inferAnswerCount;
                if (e.inferAnswerCount <= e.inferRequiredAnswers) {
                    e.inferSelected[position] = 1;
                    DrawPart(kCheckCell, 66 + 170 * c, 106 + 21 * r);
                    PersonName(position, Look::Ticked);
                }
                if (e.inferAnswerCount >= e.inferRequiredAnswers) {
                    // For inference 4 this happens at the third tick. Until then the state stays 0
                    // and the details keep following the cursor.
                    e.inferConfirmState = 1;
                    e.inferAnswerCount = e.inferRequiredAnswers;
                }
                PersonDetail(p);
            }
            in.click = 0;
            in.ctrlHeld = 0;
            return;
        }
        ConfirmButton();
    }
};

}  // namespace investigation

namespace {

// Set by the frame: it was a frame of the choosing step that changed nothing
// the next frame draws from (a page turn takes the page button's highlight
// away and the next frame draws it again; a last answer's confirm button
// comes in the next frame).
bool gChoiceSettled = false;

// Whether the question offers anything to choose: a kind, and a candidate
// that can take the focus.
bool OffersAChoice(const SceneEngine& e) {
    switch (InferenceKindOf(e.inferenceNumber)) {
        case InferenceKind::Person: {
            // Uses the same test as the hover in ChoosePerson, so true means that at least one row
            // can really be clicked.
            const int listed = ListedPersons(e);
            for (int i = 0; i < listed; ++i)
                if (e.inferExcluded[i] != 1 && PersonAt(e, i) >= 0) return true;
            return false;
        }
        case InferenceKind::Proof: return e.proofCount > 0;
        case InferenceKind::None: return false;
    }
    return false;
}

}  // namespace

// Advances by modeStep: 0 sets up, 1 shows the board, 2 chooses, 3 pulses the button, 6 sorts, 7
// fades to the scene, 8 cleans up. Step 2 alone leaves the switch and reaches the code below it.
// gChoiceSettled is cleared first, so a frame of another step does not count as settled.
void SceneEngine::RunInferenceChoice() {
    if (!gSceneManager) return;
    // The variable has the name of the screen namespace. This compiles because a name before :: is
    // looked up among namespaces and types, not variables.
    InferenceChoiceScreen screen{*this};
    gChoiceSettled = false;
    switch (modeStep) {
        case 0: {
            inferRequiredAnswers = inferenceNumber == 4 ? 3 : 1;
            for (uint8_t& a : inferenceAnswers) a = 0;
            inferAnswerCount = 0;
            inferConfirmState = 0;
            inferConfirmHover = inferPrevConfirmHover = 0;
            inferHoverRow = inferPrevHoverRow = 0;
            inferPageHover = inferPrevPageHover = 0;
            for (uint8_t& s : inferSelected) s = 0;
            // Nothing to choose: back to the scene and the script at once,
            // with no answer.
            if (!OffersAChoice(*this)) {
                // Without this way out the player could not tick anything, so the confirm button
                // would not appear and the script would not go on.
                messageWindowShown = 0;
                screen::ShowWhole(Slot(kSceneSlot));
                screen::FreeSlots(1, 14);
                ClearMessageInput(true, true, true);
                gSceneManager->mode = GameMode::RunScript;
                return;
            }
            gSceneManager->dirtyRect = kClientRect;
            Image* composed = screen::CreateSlot(kInferSceneCopySlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            Blit(composed, 0, 0, Slot(kSceneSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::LoadSlot(kInferBoardSlot, InferenceBoardPicture(InferenceKindOf(inferenceNumber)), hwnd);
            screen::LoadSlot(kInferVeilSlot, "system\\infer_black.bmp", hwnd);
            BlitAlpha(composed, 0, 0, Slot(kInferVeilSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            BlitAlpha(composed, 0, 0, Slot(kInferBoardSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::FreeSlots(kInferVeilSlot, kInferVeilSlot);
            Image* clean = screen::CreateSlot(kCleanBoardSlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            // The clean copy must be made after veil and board are laid on and before
            // DrawInferenceList runs. Made later, it would contain the list, and erasing a name
            // would bring the dim one back.
            Blit(clean, 0, 0, composed, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            LoadInferenceParts();
            DrawInferenceList(composed, 0, 255);
            modeStep = 1;
            return;
        }
        // Puts the whole picture on the back surface once. Step 2 repaints just the areas that
        // change, so it depends on this picture staying there between frames.
        case 1:
            screen::ShowWhole(Slot(kInferSceneCopySlot));
            modeStep = 2;
            return;
        case 2: break;
        case 3: {
            // The confirm button pulses once.
            const uint32_t e = screen::Elapsed(stepStartTime);
            // Half a sine wave: the strength k rises to 196 at 150 ms, where d is 90, and is back
            // to 0 at 300 ms, before the step ends at 400.
            const int d = static_cast<int>(screen::Scaled(e, 180, 300));
            const int k = static_cast<int>(LookupSin(d) * 196);
            if (!screen::TimedStep(stepStartTime, kPulseMs).finished) {
                // The unlit button is restored before each addition. Otherwise the added light
                // would pile up from frame to frame.
                Blit(Back(), kConfirm.x, kConfirm.y, Slot(kConfirmCopySlot), kConfirm.x, kConfirm.y, kConfirm.w,
                     kConfirm.h);
                AddAlphaCell(Back(), kConfirm.x, kConfirm.y, Slot(kInferPartsSlot), kConfirmLitCell.x,
                             kConfirmLitCell.y, kConfirmLitCell.w, kConfirmLitCell.h, k);
                return;
            }
            screen::ShowWhole(Slot(kConfirmCopySlot));
            stepStartTime = screen::Now();
            modeStep = 6;
            return;
        }
        case 6: {
            // The answers ascending: a bubble sort from the back.
            const int n = inferRequiredAnswers < 4 ? inferRequiredAnswers : 4;
            // Sorting makes the result independent of the order of the ticks. From 9, 5, 7 the
            // first pass moves 5 to the front, giving 5, 9, 7, and the second gives 5, 7, 9.
            if (n > 1)
                for (int i = 0; i < n; ++i)
                    for (int j = n - 1; j > i; --j)
                        if (inferenceAnswers[j] < inferenceAnswers[j - 1]) {
                            const uint8_t t = inferenceAnswers[j];
                            inferenceAnswers[j] = inferenceAnswers[j - 1];
                            inferenceAnswers[j - 1] = t;
                        }
            // From here on the slot holds the final screen with its ticks, the picture the fade
            // starts from. The composed board it held before is no longer needed, since no page
            // button is redrawn after step 2.
            screen::CopyBackSurfaceToSlot(kInferSceneCopySlot, hwnd);
            stepStartTime = screen::Now();
            modeStep = 7;
            return;
        }
        case 7: {
            const screen::StepFrame f =
                screen::CrossfadeStep(Slot(kInferSceneCopySlot), Slot(kSceneSlot), stepStartTime, kFadeMs);
            fadeLevel = static_cast<int16_t>(f.level);
            if (!f.finished) return;
            fadeLevel = 255;
            modeStep = 8;
            messageWindowShown = 0;
            return;
        }
        default:
            // The slots are freed one step after the fade, because the fade still reads the board
            // from one of them.
            screen::FreeSlots(1, 14);
            modeStep = 0;
            ClearMessageInput(true, true, true);
            gSceneManager->mode = GameMode::RunScript;
            return;
    }

    // Step 2: choosing.
    if (!gInputState) return;
    // Made before any input is handled, so the values it is given to watch are those from the
    // start of the frame. A tick shows through inferAnswerCount. A new value that the next frame
    // draws from belongs in this list too.
    const investigation::SettledGuard settled(gChoiceSettled, [this] {
        return std::array<int, 7>{modeStep,          inferHoverRow, inferPageHover, inferConfirmHover,
                                  inferConfirmState, inferPage,     inferAnswerCount};
    });
    InputState& in = *gInputState;
    // The menu comes before choosing, so a click in the same frame has no effect on the answers.
    // modeStep stays 2 and returnMode names this screen, which lets the choice continue with its
    // ticks.
    if (in.cancel) {
        StopAndDeleteVoice(0);
        StopAndDeleteSe(1);
        TakeBackSurfaceSnapshot();
        gSceneManager->returnMode = gSceneManager->mode;
        gSceneManager->mode = GameMode::SystemMenu;
        in.cancel = 0;
        openedFromGame = 1;
        delete[] speakerName;
        speakerName = nullptr;
        return;
    }
    // Saved before the choosing methods work out the new row, since both compare the two to decide
    // what to redraw.
    inferPrevHoverRow = inferHoverRow;
    if (screen.PersonQuestion()) screen.ChoosePerson();
    else screen.ChooseProof();
}

// Only step 2 waits for input. A frame there that changed something reports busy, so that the next
// one can draw what is still due, such as the confirm button after the last tick.
ScreenWait investigation::InferenceChoiceWait(const SceneEngine& e) {
    if (e.modeStep != 2) return ScreenWait::None();
    return ScreenWait::Input(gChoiceSettled ? ScreenStillness::UntilInput() : ScreenStillness::Busy());
}
