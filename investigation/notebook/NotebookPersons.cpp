// The persons tab: the persons met, in two columns of 20, and the details
// of the person clicked (name and reading, job, relation, photo, profile).

#include <algorithm>
#include <cstdio>

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "investigation/notebook/NotebookInternal.h"
#include "investigation/notebook/NotebookScene.h"
#include "screens/ScreenConventions.h"
#include "script/SceneEngine.h"

using namespace notebook;

namespace {

// These slots must agree with the first row of kTabPictures in NotebookScene.cpp, which loads all
// of them but kPhoto; SelectPerson fills that one for the person clicked.
constexpr int kNumbers = 24;
constexpr int kListNames = 25;
constexpr int kReadings = 26;
constexpr int kLargeNames = 27;
constexpr int kPhoto = 28;
constexpr int kJobs = 29;
constexpr int kRelations = 30;
constexpr int kSelectedNames = 31;
constexpr int kDimLevel = 128;

// Rows 0 to 19 stand in the left column, 20 to 39 in the right: row 23 is at x = 94 + 170 = 264
// and y = 106 + 21 * 3 = 169. The scene's constructor builds personRowRects from the same numbers,
// so both must change together.
int RowX(int row) { return 94 + 170 * (row / 20); }
int RowY(int row) { return 106 + 21 * (row % 20); }

// The person id of a list row, or -1 for an id the person tables do not
// hold (a damaged save): such a row stays empty and does not react.
int PersonAt(int row) {
    const SceneEngine* e = gSceneEngine;
    if (!e || row < 0 || row >= kPersonIdCount) return -1;
    const int id = e->personList[row];
    return id < kPersonIdCount ? id : -1;
}

// The name cell of a person: variant v's column, or the placeholder while
// the name is not revealed.
void NameCell(int id, int& sx, int& sy) {
    const int v = gSceneEngine ? gSceneEngine->personName[id] : 0;
    // Variant 3 of id 5 is cut at (264, 100). Variant 0 takes the cell at (0, 0) whatever the id.
    sx = v ? (v - 1) * 132 : 0;
    sy = v ? 20 * id : 0;
}

void DrawNumber(Image* dst, int row) {
    Cell(dst, kNumbers, 35 * (row / 20), 20 * (row % 20), 35, 20, RowX(row) - 38, RowY(row));
}

}  // namespace

void NotebookScene::DrawPersonName(int row, int sheet, int width, int level) {
    const int id = PersonAt(row);
    if (id < 0) return;
    int sx = 0, sy = 0;
    NameCell(id, sx, sy);
    // The old name is wiped first, since Cell blends and a bright name drawn over a dim one would
    // keep traces of both.
    Restore(kEmptyPageSlot, RowX(row), RowY(row), width, 20);
    Cell(Back(), sheet, sx, sy, width, 20, RowX(row), RowY(row), level);
}

void NotebookScene::DrawPersonsPage() {
    const SceneEngine* e = gSceneEngine;
    // The cap of 40 keeps the row loops inside personRowRects.
    personCount = e ? static_cast<uint8_t>(std::min<int>(e->personCount, kNotebookPersonRows)) : 0;
    selectedPersonId = 0;
    selectedPersonRow = 0;
    personHover = previousPersonHover = 0;
    Image* page = Slot(kPageSlot);
    for (int i = 0; i < personCount; ++i) {
        const int id = PersonAt(i);
        if (id < 0) continue;
        DrawNumber(page, i);
        int sx = 0, sy = 0;
        NameCell(id, sx, sy);
        Cell(page, kListNames, sx, sy, 132, 20, RowX(i), RowY(i), kDimLevel);
        if (e->personNew[id]) Cell(page, kNumbers, 35, 400, 25, 14, RowX(i) - 57, RowY(i) + 6);
    }
}

bool NotebookScene::PersonsInput(platform::Window*) {
    InputState* in = gInputState;
    if (!in) return true;
    previousPersonHover = personHover;
    personHover = 0;
    for (int i = 0; i < personCount; ++i) {
        if (!screen::PointInRect(personRowRects[i], in->x, in->y)) continue;
        // The hover is the row plus one, with 0 for none. The selected row gives none, so it keeps
        // its own look and cannot be clicked again.
        if (i + 1 != selectedPersonRow && PersonAt(i) >= 0) personHover = static_cast<uint8_t>(i + 1);
        break;
    }
    if (personHover != previousPersonHover) {
        if (previousPersonHover) DrawPersonName(previousPersonHover - 1, kListNames, 106, kDimLevel);
        if (personHover) DrawPersonName(personHover - 1, kListNames, 106, 255);
    }
    if (personHover && in->click) SelectPerson();
    return true;
}

void NotebookScene::SelectPerson() {
    SceneEngine* e = gSceneEngine;
    if (!e) return;
    Image* back = Back();
    if (selectedPersonRow) {
        const int old = selectedPersonRow - 1;
        // The marker of the old selection covers part of its number, so the spot is wiped and the
        // number drawn again.
        Restore(kEmptyPageSlot, RowX(old) - 28, RowY(old), 20, 20);
        DrawNumber(back, old);
        DrawPersonName(old, kListNames, 106, kDimLevel);
    }
    const int row = personHover - 1;
    // The id is valid here: PersonsInput gives a hover only to rows for which PersonAt is not
    // negative.
    const int id = PersonAt(row);
    selectedPersonRow = personHover;
    selectedPersonId = static_cast<uint8_t>(id);

    Restore(kEmptyPageSlot, RowX(row) - 57, RowY(row) + 6, 25, 14);
    e->personNew[id] = 0;

    // Name plate and photo area.
    Restore(kEmptyPageSlot, 615, 113, 162, 34);
    Restore(kEmptyPageSlot, 439, 105, 135, 168);
    const int v = e->personName[id];
    if (v) {
        Cell(back, kReadings, (v - 1) * 162, 13 * id, 162, 13, 615, 113);
        Cell(back, kLargeNames, (v - 1) * 132, 20 * id, 132, 20, 630, 127);
    } else {
        Cell(back, kLargeNames, 0, 0, 132, 20, 630, 113);
    }
    Restore(kEmptyPageSlot, 615, 169, 162, 20);
    Cell(back, kJobs, 3, 20 * e->personJob[id], 162, 20, 615, 169);
    Restore(kEmptyPageSlot, 615, 211, 162, 20);
    Cell(back, kRelations, 0, 20 * e->personRelation[id], 162, 20, 615, 211);

    Restore(kEmptyPageSlot, 432, 295, 355, 230);
    if (e->personProfile[id]) {
        char name[32];
        // Id 7 with profile 2 reads c07_02.tx; profile 0 leaves the area empty.
        std::snprintf(name, sizeof name, "c%02d_%02d.tx", id, e->personProfile[id]);
        textPage.Load(name);
        textPage.Draw(back, 297);
    }

    char photo[32];
    // When personPhoto is 0 the picture numbered 00 is shown.
    std::snprintf(photo, sizeof photo, "note_photo%02d.bmp", e->personPhoto[id] ? id : 0);
    LoadSystem(kPhoto, photo);
    Blit(back, 439, 105, Slot(kPhoto), 0, 0, 135, 168);

    Cell(back, kListNames, 132, 0, 20, 20, RowX(row) - 28, RowY(row));
    DrawPersonName(row, kSelectedNames, 106, 255);
    // Without this the next PersonsInput would take the row as left by the pointer and dim the
    // name just highlighted.
    personHover = 0;
    if (gInputState) gInputState->click = 0;
}
