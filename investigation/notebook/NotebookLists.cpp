// The paged tabs: the proofs (item picture, three attributes and the
// description page of the proof clicked) and the diary (a two-month
// calendar and the page of the entry clicked), 20 rows to a page.

#include <algorithm>
#include <cstdio>

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "investigation/ItemPictureTable.h"
#include "investigation/notebook/NotebookInternal.h"
#include "investigation/notebook/NotebookScene.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"

using namespace notebook;

namespace {

// Besides the row numbers, this sheet holds the selection mark at (0, 400) and the "new" mark at
// (35, 400). Slots 25 to 27 stand for different pictures in the two tabs.
constexpr int kNumbers = 24;
// Proofs
constexpr int kProofNames = 25;
// Needs the same cell layout as kProofNames, because DrawProofName works out one source place for
// either sheet.
constexpr int kSelectedProofNames = 26;
constexpr int kAttrA = 27;
constexpr int kItemPicture = 28;
constexpr int kAttrB = 29;
constexpr int kAttrC = 30;
// Diary
constexpr int kCalendar = 25;
constexpr int kDiaryCells = 26;
constexpr int kSelectedDiaryCells = 27;
// Rows at rest are blended at this level; the row under the pointer and the selected row use 255.
constexpr int kDimLevel = 128;
constexpr int kFirstMonthEnd = 35;  // days 8 to 34 are on the first month's picture

// Rows start 21 pixels apart but cells are 20 high, so redrawing one row never touches the next:
// row 0 is at y 106, row 19 at y 505.
int RowY(int row) { return 106 + 21 * row; }

// position counts from 0 over all pages and is not checked here, so callers must keep it inside
// the list.
uint8_t ProofAt(int position) { return gSceneEngine ? gSceneEngine->proofList[position] : 0; }

// The sheet has one column per page and one line per row: page 2, row 3 is the cell at (70, 60).
void DrawNumber(Image* dst, int page, int row) { Cell(dst, kNumbers, 35 * page, 20 * row, 35, 20, 56, RowY(row)); }

void DrawProofName(Image* dst, int row, uint8_t id, int sheet, int level) {
    Cell(dst, sheet, 250 * (id / 20), 20 * (id % 20), 250, 20, 94, RowY(row), level);
}

// The sheet has one line per day, with the day cell in the first 70 pixels and then one 200-pixel
// title per version: version 1 starts at x 70, version 2 at x 270.
void DrawDiaryCells(Image* dst, int row, int entry, int sheet, int level) {
    const SceneEngine* e = gSceneEngine;
    if (!e || entry < 0 || entry >= kDiaryLimit) return;
    const int d = e->diaryDay[entry];
    const int v = e->diaryVersion[entry];
    Cell(dst, sheet, 0, 20 * d, 70, 20, 94, RowY(row), level);
    // Version 0 has no title (and no page).
    if (v) Cell(dst, sheet, 200 * v - 130, 20 * d, 200, 20, 164, RowY(row), level);
}

void DrawSelectionMark(int row) { Cell(Back(), kNumbers, 0, 400, 20, 20, 66, RowY(row)); }

}  // namespace

// With toBack false the rows go into the stored page picture, all dim and with no selection. With
// toBack true they go on the back surface and the tab's selection is worked out again for the page
// now shown.
void NotebookScene::DrawListRows(int tabNumber, bool toBack) {
    const SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* dst = toBack ? Back() : Slot(kPageSlot);
    const int page = tabNumber == 1 ? proofPage : diaryPage;
    if (page < 0 || page >= kNotebookPageLimit) return;
    for (int r = 0; r < pageRows[page]; ++r) {
        const int position = 20 * page + r;
        DrawNumber(dst, page, r);
        if (tabNumber == 1) {
            const uint8_t id = ProofAt(position);
            DrawProofName(dst, r, id, kProofNames, kDimLevel);
            if (e->proofNew[id]) Cell(dst, kNumbers, 35, 400, 25, 14, 37, RowY(r) + 6);
        } else {
            DrawDiaryCells(dst, r, position, kDiaryCells, kDimLevel);
        }
    }
    // The stored page must stay free of any selection, so the marking below is for the back
    // surface only.
    if (!toBack) return;
    // After a page move: the selection made earlier is marked again when it
    // lies on this page.
    const int n = tabNumber == 1 ? selectedProofPosition : selectedDiaryPosition;
    // Row 0 means that the selection is not on this page; the input methods then let every filled
    // row be hovered, and selecting has no old row to undo.
    uint8_t& selectedRow = tabNumber == 1 ? selectedProofRow : selectedDiaryRow;
    selectedRow = 0;
    // Positions count from 1, with 0 for no selection. Position 25 is index 24, which lies on page
    // 1 (20 to 39) and gives l = 4 and selectedRow 5.
    if (n == 0 || n - 1 < 20 * page || n - 1 >= 20 * page + 20) return;
    const int l = (n - 1) % 20;
    selectedRow = static_cast<uint8_t>(l + 1);
    if (tabNumber == 1) {
        selectedProofId = ProofAt(n - 1);
        DrawSelectionMark(l);
        // The dim name drawn by the loop has to be wiped first, since cells are blended and would
        // otherwise show through.
        Restore(kEmptyPageSlot, 94, RowY(l), 250, 20);
        DrawProofName(Back(), l, selectedProofId, kSelectedProofNames, 255);
    } else {
        Restore(kEmptyPageSlot, 66, RowY(l), 20, 20);
        Restore(kEmptyPageSlot, 94, RowY(l), 270, 20);
        DrawSelectionMark(l);
        DrawNumber(Back(), page, l);
        DrawDiaryCells(Back(), l, n - 1, kSelectedDiaryCells, 255);
    }
}

// ---- Proofs

void NotebookScene::DrawProofRow(int row, int sheet, int level) {
    // Starts from the empty page so that repeated redraws at different levels do not build up on
    // each other. The row is taken on the current proofPage.
    Restore(kEmptyPageSlot, 94, RowY(row), 250, 20);
    DrawProofName(Back(), row, ProofAt(20 * proofPage + row), sheet, level);
}

bool NotebookScene::ProofsInput(platform::Window*) {
    InputState* in = gInputState;
    if (!in) return true;
    previousPageButtonHover = pageButtonHover;
    previousRowHover = rowHover;
    pageButtonHover = lastPage != 0 ? screen::HitItem(pageButtonRects, 4) : 0;
    rowHover = 0;
    const int rows = pageRows[proofPage];
    if (rows) {
        // Only the rows filled on this page are tested. The result counts from 1, with 0 for none.
        const uint8_t hit = screen::HitItem(proofRowRects, rows);
        // The selected row is never taken as hovered, so it keeps its selected look and cannot be
        // selected again.
        if (hit != selectedProofRow) rowHover = hit;
    }
    RedrawPageButtons();
    if (rowHover != previousRowHover) {
        if (previousRowHover) DrawProofRow(previousRowHover - 1, kProofNames, kDimLevel);
        if (rowHover) DrawProofRow(rowHover - 1, kProofNames, 255);
    }
    // A click on a row goes to the selection alone; the page buttons are handled only when no row
    // takes it.
    if (rowHover && in->click)
        SelectProof();
    else
        ListPageButtons(1);
    return true;
}

// Needs a nonzero rowHover. The old row is put back first, while selectedProofRow still names it.
void NotebookScene::SelectProof() {
    SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* back = Back();
    if (selectedProofRow) {
        const int old = selectedProofRow - 1;
        // The selection mark covers part of the number cell (x 56 to 90), so wiping it also cuts
        // the number, which is then drawn again.
        Restore(kEmptyPageSlot, 66, RowY(old), 20, 20);
        DrawNumber(back, proofPage, old);
        DrawProofRow(old, kProofNames, kDimLevel);
    }
    const int row = rowHover - 1;
    DrawSelectionMark(row);
    selectedProofRow = rowHover;
    selectedProofId = ProofAt(20 * proofPage + row);
    selectedProofPosition = static_cast<uint8_t>(20 * proofPage + rowHover);
    const uint8_t id = selectedProofId;

    Restore(kEmptyPageSlot, 37, RowY(row) + 6, 25, 14);
    // Clearing the flag keeps the "new" mark from coming back when the rows are next drawn.
    e->proofNew[id] = 0;
    DrawProofRow(row, kSelectedProofNames, 255);

    // A proof without a description keeps the previous proof's details.
    if (e->proofText[id]) {
        // The area is cleared first, so that a missing picture leaves no
        // earlier proof's picture behind.
        Restore(kEmptyPageSlot, 439, 105, 107, 136);
        LoadSystem(kItemPicture, ItemPictureFile(id));
        Blit(back, 439, 105, Slot(kItemPicture), 0, 0, 107, 136);
        Restore(kEmptyPageSlot, 618, 127, 159, 20);
        Cell(back, kAttrA, 0, 20 * e->proofAttrA[id], 159, 20, 618, 127);
        Restore(kEmptyPageSlot, 618, 169, 159, 20);
        Cell(back, kAttrB, 0, 20 * e->proofAttrB[id], 159, 20, 618, 169);
        Restore(kEmptyPageSlot, 618, 211, 159, 20);
        Cell(back, kAttrC, 0, 20 * e->proofAttrC[id], 159, 20, 618, 211);
        // The cleared area ends at y 525, the page text's own limit. From y 255, thirteen lines of
        // 21 pixels fit, the last at y 507.
        Restore(kEmptyPageSlot, 432, 253, 355, 272);
        char name[32];
        std::snprintf(name, sizeof name, "i%02d_%02d.tx", id, e->proofText[id]);
        textPage.Load(name);
        textPage.Draw(back, 255);
    }
    // Without this the next pass would see the row as just left by the pointer and redraw it dim,
    // over its selected look.
    rowHover = 0;
    if (gInputState) gInputState->click = 0;
}

// ---- Diary

void NotebookScene::DrawDiaryRow(int row, int sheet, int level) {
    Restore(kEmptyPageSlot, 94, RowY(row), 270, 20);
    DrawDiaryCells(Back(), row, 20 * diaryPage + row, sheet, level);
}

// Draw order matters: today's mark goes under the month picture and the selected day's mark over
// it. Today is marked only when it falls in the month shown; day 40, for example, belongs to the
// second month, whose cell starts at x 432. A selectedDay of 0 draws no mark.
void NotebookScene::DrawCalendar(Image* dst, int monthOfDay, int selectedDay) {
    const int today = gSceneEngine ? gSceneEngine->day : 0;
    const bool second = monthOfDay >= kFirstMonthEnd;
    int x = 0, y = 0;
    if (NotebookCalendarPlace(today, x, y) && (today >= kFirstMonthEnd) == second)
        Cell(dst, kCalendar, 0, 140, 30, 19, x, y);
    Cell(dst, kCalendar, second ? 432 : 216, 0, 216, 140, 500, 110);
    if (selectedDay && NotebookCalendarPlace(selectedDay, x, y)) Cell(dst, kCalendar, 30, 140, 32, 20, x, y);
}

bool NotebookScene::DiaryInput(platform::Window*) {
    InputState* in = gInputState;
    if (!in) return true;
    previousPageButtonHover = pageButtonHover;
    previousRowHover = rowHover;
    pageButtonHover = screen::HitItem(pageButtonRects, 4);
    rowHover = 0;
    const int rows = pageRows[diaryPage];
    if (rows) {
        const uint8_t hit = screen::HitItem(diaryRowRects, rows);
        // As with the proofs, the selected entry is left out of hovering.
        if (hit != selectedDiaryRow) rowHover = hit;
    }
    if (rowHover != previousRowHover) {
        if (previousRowHover) DrawDiaryRow(previousRowHover - 1, kDiaryCells, kDimLevel);
        if (rowHover) DrawDiaryRow(rowHover - 1, kDiaryCells, 255);
    }
    RedrawPageButtons();
    if (rowHover && in->click)
        SelectDiary();
    else
        ListPageButtons(2);
    return true;
}

void NotebookScene::SelectDiary() {
    SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* back = Back();
    if (selectedDiaryRow) {
        const int old = selectedDiaryRow - 1;
        Restore(kEmptyPageSlot, 66, RowY(old), 20, 20);
        DrawNumber(back, diaryPage, old);
        DrawDiaryRow(old, kDiaryCells, kDimLevel);
    }
    selectedDiaryRow = rowHover;
    // k counts from 0 over all pages while the stored position counts from 1: page 1 with rowHover
    // 3 gives k = 22 and position 23.
    const int k = 20 * diaryPage + rowHover - 1;
    selectedDiaryDay = e->diaryDay[k];
    selectedDiaryPosition = static_cast<uint8_t>(k + 1);
    DrawSelectionMark(rowHover - 1);
    DrawDiaryRow(rowHover - 1, kSelectedDiaryCells, 255);

    Restore(kEmptyPageSlot, 500, 110, 216, 140);
    DrawCalendar(back, selectedDiaryDay, selectedDiaryDay);

    // Cleared before the version is tested, so an entry of version 0 leaves the text area empty.
    Restore(kEmptyPageSlot, 432, 295, 355, 230);
    if (e->diaryVersion[k]) {
        char name[32];
        std::snprintf(name, sizeof name, "d%02d_%02d.tx", selectedDiaryDay, e->diaryVersion[k]);
        textPage.Load(name);
        textPage.Draw(back, 297);
    }
    // The click is used up here, and rowHover is zeroed so that the next pass does not dim the row
    // just selected.
    if (gInputState) gInputState->click = 0;
    rowHover = 0;
}
