/*
 * Holds the constant data of the map movement, the hot-spot search and the inference questions,
 * and the lookups that check a number before indexing it. The map's parallel tables are joined by
 * period and list position, and the search's tables by scene. Two flat script lists are built from
 * compact sources, one for the map and one for the search, and both the exported pointers and the
 * checked lookups read them. The inference part maps a question number to its kind and, for some
 * questions, to the person ids it accepts.
 */
#include "investigation/InvestigationTables.h"

#include <array>
#include <string>

namespace investigation {

// Indexed by the destination ids stored in MapPeriodDestinationTable, not by list position.
const Rect32 MapDestinationBoxTable[kMapDestinationIds] = {
    {182, 242, 286, 270}, {211, 284, 268, 312}, {237, 308, 318, 336}, {421, 244, 539, 272},
    {563, 261, 632, 289}, {559, 308, 616, 336}, {529, 330, 634, 358}, {735, 306, 792, 334},
    {691, 263, 784, 291}, {673, 283, 778, 311},
};

// Each count must equal the number of ids before the first -1 in the period's destination row and
// the number of its scripts, since the lookups take it as their upper bound.
const uint8_t MapPeriodCountTable[kMapPeriodCount] = {3, 3, 5, 6, 6, 5, 6, 5, 6, 6, 6,
                                                      4, 6, 7, 5, 5, 5, 4, 6, 5, 5};

// The order within a row matters: the id at index k belongs to the script at index k of the same
// period in kPeriodScripts. Reordering one without the other would send a destination to another
// one's script.
const int8_t MapPeriodDestinationTable[kMapPeriodCount][kMapPositionsPerPeriod] = {
    {1, 2, 5, -1, -1, -1, -1},  {1, 2, 5, -1, -1, -1, -1},  {0, 1, 2, 4, 5, -1, -1},
    {0, 1, 2, 4, 5, 8, -1},     {0, 1, 2, 4, 5, 8, -1},     {0, 1, 2, 4, 7, -1, -1},
    {0, 1, 2, 4, 5, 8, -1},     {0, 1, 2, 4, 8, -1, -1},    {0, 1, 2, 4, 5, 9, -1},
    {0, 1, 2, 4, 5, 9, -1},     {0, 1, 2, 4, 6, 8, -1},     {1, 2, 4, 5, -1, -1, -1},
    {0, 1, 2, 4, 5, 8, -1},     {0, 1, 2, 3, 4, 5, 8},      {1, 3, 4, 5, 8, -1, -1},
    {0, 1, 2, 3, 4, -1, -1},    {0, 1, 3, 4, 8, -1, -1},    {0, 2, 5, 9, -1, -1, -1},
    {0, 1, 2, 3, 4, 5, -1},     {0, 1, 4, 5, 7, -1, -1},    {0, 1, 4, 5, 8, -1, -1},
};

namespace {

// The scripts of each period's positions 1, 2, ...
const char* const kPeriodScripts[kMapPeriodCount][kMapPositionsPerPeriod] = {
    {"00a_0119_0120.s", "00a_0119_0130.s", "00a_0119_0110.s"},
    {"01a_0305_0420.s", "01a_0305_0430.s", "01a_0305_0450.s"},
    {"02a_0308_0410.s", "02a_0308_0420.s", "02a_0308_0430.s", "02a_0308_0460.s", "02a_0308_0450.s"},
    {"03a_0309_0410.s", "03a_0309_0420.s", "03a_0309_0430.s", "03a_0309_0460.s", "03a_0309_0450.s",
     "03a_0309_0440.s"},
    {"03a_0310_0410.s", "03a_0310_0420.s", "03a_0310_0430.s", "03a_0310_0460.s", "03a_0310_0450.s",
     "03a_0310_0440.s"},
    {"03a_0312_0610.s", "03a_0312_0620.s", "03a_0312_0630.s", "03a_0312_0660.s", "03a_0312_0640.s"},
    {"04a_0313_0810.s", "04a_0313_0820.s", "04a_0313_0830.s", "04a_0313_0860.s", "04a_0313_0850.s",
     "04a_0313_0840.s"},
    {"05a_0314_0410.s", "05a_0314_0420.s", "05a_0314_0430.s", "05a_0314_0460.s", "05a_0314_0440.s"},
    {"05a_0315_0510.s", "05a_0315_0520.s", "05a_0315_0530.s", "05a_0315_0560.s", "05a_0315_0550.s",
     "05a_0315_0540.s"},
    {"06a_0316_0910.s", "06a_0316_0920.s", "06a_0316_0930.s", "06a_0316_0960.s", "06a_0316_0950.s",
     "06a_0316_0940.s"},
    {"10a_0329_0610.s", "10a_0329_0620.s", "10a_0329_0630.s", "10a_0329_0660.s", "10a_0329_0650.s",
     "10a_0329_0640.s"},
    {"10a_0330_0620.s", "10a_0330_0630.s", "10a_0330_0660.s", "10a_0330_0650.s"},
    {"10a_0331_0410.s", "10a_0331_0420.s", "10a_0331_0440.s", "10a_0331_0470.s", "10a_0331_0460.s",
     "10a_0331_0450.s"},
    {"10a_0401_0520.s", "10a_0401_0530.s", "10a_0401_0540.s", "10a_0401_0510.s", "10a_0401_0570.s",
     "10a_0401_0560.s", "10a_0401_0550.s"},
    {"11a_0402_0720.s", "11a_0402_0770.s", "11a_0402_0760.s", "11a_0402_0750.s", "11a_0402_0740.s"},
    {"11a_0404_0410.s", "11a_0404_0420.s", "11a_0404_0430.s", "11a_0404_0470.s", "11a_0404_0460.s"},
    {"11a_0405_0310.s", "11a_0405_0320.s", "11a_0405_0370.s", "11a_0405_0360.s", "11a_0405_0340.s"},
    {"12a_0406_0210.s", "12a_0406_0220.s", "12a_0406_0230.s", "12a_0406_0240.s"},
    {"12a_0407_0510.s", "12a_0407_0520.s", "12a_0407_0530.s", "12a_0407_0570.s", "12a_0407_0560.s",
     "12a_0407_0550.s"},
    {"12a_0408_0510.s", "12a_0408_0520.s", "12a_0408_0560.s", "12a_0408_0550.s", "12a_0408_0540.s"},
    {"12a_0410_0410.s", "12a_0410_0420.s", "12a_0410_0460.s", "12a_0410_0450.s", "12a_0410_0440.s"},
};

// One list of 147 entries: position k of period p is entry 7p + k, so the
// seventh destination of period 13 is entry 98, where period 14's empty
// position 0 would lie.
std::array<const char*, kMapScriptCount> BuildMapScripts() {
    std::array<const char*, kMapScriptCount> table{};
    // Rows with fewer than seven scripts are filled up with null pointers, and the null check
    // skips them. It also keeps the index in bounds: the last period's unused seventh place would
    // be 7 * 20 + 6 + 1 = 147, one past the last entry, 146.
    for (int p = 0; p < kMapPeriodCount; ++p)
        for (int k = 0; k < kMapPositionsPerPeriod; ++k)
            if (kPeriodScripts[p][k]) table[static_cast<size_t>(7 * p + k + 1)] = kPeriodScripts[p][k];
    return table;
}
const std::array<const char*, kMapScriptCount> kMapScripts = BuildMapScripts();

}  // namespace

const char* const* const MapScriptTable = kMapScripts.data();

int MapDestinationCount(int period) {
    if (period < 0 || period >= kMapPeriodCount) return 0;
    return MapPeriodCountTable[period];
}

// The count check covers a bad period too, because its count is 0. In period 0, k = 2 gives id 5
// and k = 3 gives -1.
int MapDestinationAt(int period, int k) {
    if (k < 0 || k >= MapDestinationCount(period) || k >= kMapPositionsPerPeriod) return -1;
    const int id = MapPeriodDestinationTable[period][k];
    // A result other than -1 can therefore index MapDestinationBoxTable directly.
    return id >= 0 && id < kMapDestinationIds ? id : -1;
}

const char* MapScriptFor(int period, int position) {
    // Position 0 has to be refused here: for period 14 it would compute entry 98, which holds the
    // seventh script of period 13. A period outside the table has count 0, so no position passes.
    if (position < 1 || position > MapDestinationCount(period)) return nullptr;
    // Period 2, position 4 reads entry 18, "02a_0308_0460.s".
    return kMapScripts[static_cast<size_t>(7 * period + position)];
}

// ---- Hot spots

const SearchSceneInfo SearchSceneTable[kSearchSceneCount] = {
    {"bg55s.bmp", "bg55u.bmp", -1, 7}, {"bg56s.bmp", nullptr, -1, 2},  {"bg05s.bmp", nullptr, -1, 8},
    {"bg57s.bmp", "bg57u.bmp", 90, 6}, {"bg58s.bmp", "bg58u.bmp", 240, 8}, {"bg64s.bmp", nullptr, -1, 10},
    {"bg49s.bmp", nullptr, -1, 5},     {"bg48s.bmp", nullptr, -1, 6},  {"bg52s.bmp", "bg52u.bmp", 850, 8},
    {"bg54s.bmp", nullptr, -1, 7},
};

namespace {

// In the scene order of SearchSceneTable.
const char* const kSearchBases[kSearchSceneCount] = {
    "00a_0229_0200", "01a_0305_0200", "02a_0307_0300", "03a_0312_0300", "06a_0316_0200",
    "06a_0316_0300", "07a_0317_0700", "13a_0412_0710", "15a_0413_0710", "15a_0413_0800",
};

// Entry 10 x scene + spot: the scene's base name, the spot's letter ('a'
// for spot 1) and ".s". Scene 5's tenth spot lands on entry 60, the empty
// entry of scene 6's spot 0.
struct SearchScripts {
    // Owns the text that entries points into, so the strings must not change once built, and a
    // copy of the struct would still point at the original's strings.
    std::array<std::string, kSearchScriptCount> names;
    std::array<const char*, kSearchScriptCount> entries{};
    SearchScripts() {
        for (int n = 0; n < kSearchSceneCount; ++n)
            for (int s = 1; s <= SearchSceneTable[n].spotCount; ++s) {
                const int index = 10 * n + s;
                // Scene 3, spot 2 becomes entry 32, "03a_0312_0300b.s".
                names[static_cast<size_t>(index)] = std::string(kSearchBases[n]) + char('a' + s - 1) + ".s";
                entries[static_cast<size_t>(index)] = names[static_cast<size_t>(index)].c_str();
            }
    }
};
const SearchScripts& Scripts() {
    // Built in place on the first call and kept until the program ends, so the pointers handed out
    // stay valid.
    static const SearchScripts scripts;
    return scripts;
}

}  // namespace

const char* const* const SearchScriptTable = Scripts().entries.data();

const SearchSceneInfo* SearchScene(int scene) {
    if (scene < 0 || scene >= kSearchSceneCount) return nullptr;
    return &SearchSceneTable[scene];
}

const char* SearchScriptFor(int scene, int spot) {
    const SearchSceneInfo* info = SearchScene(scene);
    // Refusing spot 0 keeps scene 6 from returning scene 5's tenth script out of entry 60.
    if (!info || spot < 1 || spot > info->spotCount) return nullptr;
    return Scripts().entries[static_cast<size_t>(10 * scene + spot)];
}

// ---- Inference

InferenceKind InferenceKindOf(int number) {
    switch (number) {
        case 2: case 4: case 5: case 8: case 9: case 11: case 12: case 13: case 15: case 17: case 18:
        case 19: case 20: case 21: case 22:
            return InferenceKind::Person;
        case 0: case 1: case 3: case 6: case 7: case 10: case 14: case 16: case 23: case 24: case 25:
        case 26:
            return InferenceKind::Proof;
        // Takes negative numbers as well as those above 26.
        default: return InferenceKind::None;
    }
}

namespace {

// One list of person ids shared by up to two questions; a row for a single question repeats its
// number. Only the first count ids are valid: the rest of the array is zero, and searching it
// would wrongly accept person 0.
struct SelectableRow {
    int numbers[2];
    int ids[15];
    int count;
};
constexpr SelectableRow kSelectable[] = {
    {{4, 4}, {2, 5, 6, 7, 8, 9, 10, 11, 12, 18, 26, 27, 29}, 13},
    {{8, 8}, {2, 6, 7, 8, 9, 10, 11, 32, 33, 34, 35, 36}, 12},
    {{9, 20}, {1, 4, 13, 14, 15, 16, 17, 19, 20, 22, 23, 24, 31, 38, 39}, 15},
    {{17, 18}, {17, 19, 20, 21, 22}, 5},
    {{21, 22}, {17, 19, 20, 22}, 4},
};

const SelectableRow* RowOf(int number) {
    for (const SelectableRow& r : kSelectable)
        if (r.numbers[0] == number || r.numbers[1] == number) return &r;
    return nullptr;
}

}  // namespace

bool InferenceHasSelectableRow(int number) { return RowOf(number) != nullptr; }

bool InferenceSelectable(int number, int personId) {
    const SelectableRow* r = RowOf(number);
    // A question without a row accepts every person id. Callers that need to tell this apart from
    // a listed person ask InferenceHasSelectableRow.
    if (!r) return true;
    // Person 21 is accepted for question 17 but not for question 21, whose row leaves that id out.
    for (int i = 0; i < r->count; ++i)
        if (r->ids[i] == personId) return true;
    return false;
}

}  // namespace investigation
