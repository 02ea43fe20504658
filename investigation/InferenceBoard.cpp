// The inference board: the question's board slides in from the right over
// the veiled scene with the list of candidates, marks the persons who cannot
// be the answer, and hands back to the script at once, leaving the board on
// the screen. It also holds what the inference choice uses of it: the list
// pictures and the list drawer.

#include <cmath>
#include <cstdint>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/Trig.h"
#include "investigation/InferenceShared.h"
#include "investigation/ItemPictureTable.h"
#include "screens/ScreenConventions.h"
#include "script/message/MessageInternal.h"
#include "script/SceneEngine.h"

using namespace investigation;

namespace {

Image* Slot(int slot) { return gImageSlots[slot]; }

constexpr uint32_t kFadeMs = 750;
constexpr uint32_t kSlideMs = 1000;

constexpr Rect32 kPageButtonRects[4] = {
    {116, 535, 153, 572}, {173, 535, 210, 572}, {252, 535, 289, 572}, {310, 535, 347, 572}};

}  // namespace

// The same slot holds different pictures by kind. kInferReadingSlot serves the name lines of a
// person but the page button highlights of a proof question. For proofs kInferChosenSlot is not
// loaded here, because ProofDetail loads the item picture into it. Drawing code must therefore
// know the kind before it reads a slot.
bool SceneEngine::LoadInferenceParts() {
    switch (InferenceKindOf(inferenceNumber)) {
        case InferenceKind::Person:
            screen::LoadSlot(kInferNumberSlot, "system\\note_no.bmp", hwnd);
            screen::LoadSlot(kInferNameSlot, "system\\note_name01.bmp", hwnd);
            screen::LoadSlot(kInferReadingSlot, "system\\note_name02.bmp", hwnd);
            screen::LoadSlot(kInferDetailNameSlot, "system\\note_name03.bmp", hwnd);
            screen::LoadSlot(kInferPartsSlot, "system\\infer_p.bmp", hwnd);
            screen::LoadSlot(kInferChosenSlot, "system\\note_name04.bmp", hwnd);
            screen::LoadSlot(kInferAttrCSlot, "system\\job.bmp", hwnd);
            screen::LoadSlot(kInferAttrASlot, "system\\relation.bmp", hwnd);
            break;
        case InferenceKind::Proof:
            screen::LoadSlot(kInferNumberSlot, "system\\note_no.bmp", hwnd);
            screen::LoadSlot(kInferNameSlot, "system\\proof_name01.bmp", hwnd);
            screen::LoadSlot(kInferReadingSlot, "system\\note_p.bmp", hwnd);
            screen::LoadSlot(kInferPartsSlot, "system\\infer_p.bmp", hwnd);
            screen::LoadSlot(kInferAttrBSlot, "system\\proof_name04.bmp", hwnd);
            screen::LoadSlot(kInferAttrCSlot, "system\\proof_name05.bmp", hwnd);
            screen::LoadSlot(kInferAttrASlot, "system\\proof_name03.bmp", hwnd);
            break;
        case InferenceKind::None: break;
    }
    return true;
}

// Sets the list up as well as drawing it: it rewrites the row rectangles and, for proofs, the page
// table, the button rectangles and inferPage, so a call returns the list to its first page. x
// shifts the drawing alone. The rectangles hold the resting position, so they match the picture
// when x is 0.
bool SceneEngine::DrawInferenceList(Image* target, int16_t x, uint16_t level) {
    const InferenceKind kind = InferenceKindOf(inferenceNumber);
    if (kind == InferenceKind::Person) {
        for (int i = 0; i < kInferenceRowCount; ++i) {
            const int c = i / kInferRowsPerColumn, r = i % kInferRowsPerColumn;
            // Positions run down a column before moving right. With twenty rows to a column,
            // position 25 is column 1, row 5, and gets the rectangle 264, 211, 396, 231.
            inferRowRects[i] = Rect32{94 + 170 * c, 106 + 21 * r, 226 + 170 * c, 126 + 21 * r};
        }
        const int listed = ListedPersons(*this);
        for (int i = 0; i < listed; ++i) {
            const int c = i / kInferRowsPerColumn, r = i % kInferRowsPerColumn;
            const int y = 106 + 21 * r;
            BlitAlpha(target, x + 56 + 170 * c, y, Slot(kInferNumberSlot), 35 * c, 20 * r, 35, 20);
            const int id = PersonAt(*this, i);
            const int v = NameVariant(*this, i);
            // Variant 0 uses the top left cell whoever the person is; variant v uses column v - 1
            // and the row of the person's id. A level of 255 gives a fade of 99, close to the 100
            // the choice uses for a dim name.
            BlitAlphaFade(target, x + 94 + 170 * c, y, Slot(kInferNameSlot), v ? 132 * (v - 1) : 0, v ? 20 * id : 0,
                          132, 20, level * 100 / 256);
        }
        // A second pass puts the mark on top of names already drawn. It takes no level, so the
        // mark does not fade in with them.
        for (int i = 0; i < listed; ++i)
            if (inferExcluded[i] == 1)
                BlitAlpha(target, x + inferRowRects[i].left, inferRowRects[i].top, Slot(kInferNameSlot), 132, 20, 132,
                          20);
        return true;
    }
    if (kind != InferenceKind::Proof) return true;

    for (int i = 0; i < kInferRowsPerColumn; ++i) inferRowRects[i] = Rect32{94, 106 + 21 * i, 394, 126 + 21 * i};
    // The page table: full pages of twenty and the rest, at most ten pages;
    // no proofs at all give one empty page.
    inferPage = 0;
    for (uint8_t& rows : inferPageRows) rows = 0;
    // For example, 45 proofs give pages of 20, 20 and 5 with last page 2. With 40 the rest is 0,
    // so the last page is 1 and not the empty page 2.
    const int n = ListedProofs(*this);
    const int full = n / kInferRowsPerColumn, rest = n % kInferRowsPerColumn;
    for (int p = 0; p < full; ++p) inferPageRows[p] = kInferRowsPerColumn;
    // With ten full pages there is no entry left for a rest, and the test keeps the write inside
    // the table.
    if (full < kInferPageCount) inferPageRows[full] = static_cast<uint8_t>(rest);
    inferLastPage = static_cast<uint8_t>(rest == 0 && full > 0 ? full - 1 : full);
    for (int i = 0; i < inferPageRows[0]; ++i) {
        BlitAlpha(target, x + 56, 106 + 21 * i, Slot(kInferNumberSlot), 0, 20 * i, 35, 20);
        const int id = proofList[i];
        // The name picture holds twenty names to a column, each 250 wide: id 47 is at x 500, y
        // 140.
        BlitAlphaFade(target, x + 94, 106 + 21 * i, Slot(kInferNameSlot), 250 * (id / 20), 20 * (id % 20), 250, 20,
                      level / 2);
    }
    for (int k = 0; k < 4; ++k) inferPageRects[k] = kPageButtonRects[k];
    BuildItemPictureTable();
    return true;
}

// Runs one step per call, chosen by modeStep: step 0 prepares, step 1 draws the slide until its
// time is up, and the next step draws the resting board and returns to the script.
void SceneEngine::RunInferenceBoard() {
    if (!gSceneManager) return;
    const InferenceKind kind = InferenceKindOf(inferenceNumber);
    Image* back = screen::BackSurface();
    switch (modeStep) {
        case 0: {
            // A number without a kind has no board: nothing to show.
            if (kind == InferenceKind::None) {
                gSceneManager->mode = GameMode::RunScript;
                return;
            }
            // The choice reads these flags without working them out again, so they have to be
            // right when this screen ends.
            for (uint8_t& e : inferExcluded) e = 0;
            gSceneManager->dirtyRect = kClientRect;
            Image* copy = screen::CreateSlot(kInferSceneCopySlot, screen::kScreenWidth, screen::kScreenHeight, hwnd);
            Blit(copy, 0, 0, Slot(kSceneSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            screen::LoadSlot(kInferBoardSlot, InferenceBoardPicture(kind), hwnd);
            screen::LoadSlot(kInferVeilSlot, "system\\infer_black.bmp", hwnd);
            // When the question has no selectable row the flags stay 0, so nobody is marked
            // instead of everybody.
            if (kind == InferenceKind::Person && InferenceHasSelectableRow(inferenceNumber)) {
                const int listed = ListedPersons(*this);
                for (int i = 0; i < listed; ++i)
                    inferExcluded[i] = InferenceSelectable(inferenceNumber, PersonAt(*this, i)) ? 0 : 1;
            }
            LoadInferenceParts();
            // The clock starts after the pictures are loaded, so loading time does not eat into
            // the slide.
            stepStartTime = screen::Now();
            modeStep = 1;
            return;
        }
        case 1: {
            const uint32_t e = screen::Elapsed(stepStartTime);
            fadeLevel = static_cast<int16_t>(screen::Scaled(e, 255, kFadeMs));
            const int d = static_cast<int>(screen::Scaled(e, 90, kSlideMs));
            // The logarithm makes the board start fast and settle slowly. At d 30 the sine is 0.5
            // and log10(5.5) * 200 gives 148; at d 90, log10(10) * 200 gives the full 200.
            int g = static_cast<int>(std::log10(9 * LookupSin(d) + 1) * 200);
            if (g > 200) g = 200;
            // The end is tested before drawing, so the last call of this step draws nothing and
            // leaves the resting picture to step 2.
            if (screen::TimedStep(stepStartTime, kSlideMs).finished) {
                ClearMessageInput(false, false, true);
                fadeLevel = 255;
                modeStep = 2;
                return;
            }
            Blit(back, 0, 0, Slot(kSceneSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            BlitAlphaFade(back, 0, 0, Slot(kInferVeilSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight,
                          fadeLevel);
            // The left edge moves while the right edge stays at 800: with g 148 the board starts
            // at 52 and is 748 wide. The list below gets the same offset and so travels with it.
            BlitAlphaFade(back, 200 - g, 0, Slot(kInferBoardSlot), 0, 0, 600 + g, 600, fadeLevel);
            DrawInferenceList(back, static_cast<int16_t>(200 - g), static_cast<uint16_t>(fadeLevel));
            return;
        }
        default: {
            Blit(back, 0, 0, Slot(kSceneSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            BlitAlpha(back, 0, 0, Slot(kInferVeilSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            BlitAlpha(back, 0, 0, Slot(kInferBoardSlot), 0, 0, screen::kScreenWidth, screen::kScreenHeight);
            DrawInferenceList(back, 0, 255);
            // The step goes back to 0 because the next screen, such as the choice, starts its own
            // set-up from step 0.
            modeStep = 0;
            ClearMessageInput(true, false, true);
            gSceneManager->mode = GameMode::RunScript;
            return;
        }
    }
}
