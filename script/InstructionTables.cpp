/*
 * Holds the picture tables and answers lookups on them by file name or by position. The background
 * stems are written out, while the grid of event picture names is generated once, on the first
 * lookup, from row numbers and a short list of variant digits. Searches go through a table in
 * order and return the first match as an index, or -1. Event names must match whole; background
 * names need only share their first four characters with a stem.
 */
#include "script/InstructionTables.h"

#include <array>
#include <cctype>
#include <cstdio>

const char* const BackgroundNameTable[kBackgroundNameCount] = {
    "bg01", "bg02", "bg71", "bg03", "bg04", "bg05", "bg06", "bg07", "bg08", "bg09", "bg10", "bg11", "bg12",
    "bg13", "bg14", "bg15", "bg16", "bg17", "bg18", "bg19", "bg20", "bg21", "bg22", "bg23", "bg24", "bg25",
    "bg26", "bg27", "bg28", "bg29", "bg30", "bg31", "bg32", "bg33", "bg34", "bg36", "bg35", "bg37", "bg38",
    "bg39", "bg40", "bg41", "bg42", "bg43", "bg44", "bg45", "bg46", "bg47", "bg48", "bg65", "bg49", "bg50",
    "bg51", "bg52", "bg53", "bg54", "bg55", "bg56", "bg57", "bg58", "bg59", "bg60", "bg61", "bg62", "bg63",
    "bg64", "bg66", "bg67", "bg68", "bg69", "bg70", "bg72", "bg73", "bg74", "bg75"
};

const char* const PlaceBackgroundTable[kPlaceBackgroundRows][kPlaceBackgroundColumns] = {
    {"bg12", "bg13", "bg14", "bg15", "bg16", "bg17", "bg18", "bg19", "bg20", "bg21"},  // 0
    {"bg33", "bg34"},  // 1
    {"bg61", "bg62"},  // 2
    {"bg22", "bg23", "bg24", "bg25"},  // 3
    {"bg71"},  // 4
    {"bg63"},  // 5
    {"bg01", "bg02"},  // 6
    {"bg72"},  // 7
    {"bg06", "bg07"},  // 8
    {"bg05"},  // 9
    {"bg08", "bg09", "bg10", "bg11"},  // 10
    {"bg26", "bg27", "bg28", "bg29", "bg30"},  // 11
    {"bg31", "bg32"},  // 12
    {"bg36", "bg35"},  // 13
    {"bg44", "bg45"},  // 14
    {"bg46", "bg47", "bg48", "bg65"},  // 15
    {"bg49", "bg50"},  // 16
    {"bg53", "bg54"},  // 17
    {"bg64"},  // 18
    {"bg03", "bg04"},  // 19
};

namespace {

// Variant digits of the event pictures that have variants, by row.
struct VariantRow {
    int row;
    // Each character gives one variant picture, placed from column 1 on in string order, so the
    // column need not equal the digit.
    const char* digits;
};
// Rows count from zero but file numbers from one: {2, "12"} yields e003.bmp, e003k1.bmp and
// e003k2.bmp in columns 0 to 2. For {39, "23"} column 1 holds e040k2.bmp. A string may have at
// most nine digits, since column 0 is taken.
constexpr VariantRow kVariantRows[] = {
    {2, "12"},  {4, "1234678"}, {10, "1"}, {17, "12"}, {18, "1"}, {20, "1"},  {27, "1"}, {28, "1234"}, {31, "123"},
    {32, "1"},  {34, "1"},      {35, "12"}, {37, "1"}, {38, "123"}, {39, "23"}, {40, "1"}, {41, "1"},  {43, "1"},
    {44, "12"}, {45, "1"},      {46, "1"}, {50, "1"}, {52, "1"},  {53, "1"},  {55, "12"}, {57, "12"}, {59, "1"},
    {61, "1"},  {62, "12"},     {63, "1"}, {64, "1"}, {65, "1"},  {66, "1"},  {67, "1"}, {69, "1"},  {70, "1"},
    {71, "1"},  {72, "1"},      {73, "12"}, {75, "1"}, {76, "1"}, {77, "1"},  {79, "1"}, {81, "1234"}, {87, "1"},
    {89, "12"}, {95, "1"},
};

// The pointers in cells refer to text in the same object, so a copy would still point into its
// source. Cells that are not filled stay null.
struct EventCells {
    std::array<std::array<char[24], kEventPictureColumns>, kEventPictureRows> text{};
    std::array<std::array<const char*, kEventPictureColumns>, kEventPictureRows> cells{};

    EventCells() {
        auto put = [&](int row, int column, const char* variant) {
            if (variant)
                std::snprintf(text[row][column], sizeof text[row][column], "e%03dk%s.bmp", row + 1, variant);
            else
                std::snprintf(text[row][column], sizeof text[row][column], "e%03d.bmp", row + 1);
            cells[row][column] = text[row][column];
        };
        for (int row = 0; row < kEventPictureRows; ++row) put(row, 0, nullptr);
        for (const VariantRow& v : kVariantRows) {
            for (int i = 0; v.digits[i]; ++i) {
                const char digit[2] = {v.digits[i], 0};
                put(v.row, i + 1, digit);
            }
        }
        // Row 22 lists two variants before the main picture.
        const char* row22[] = {"2", "3", nullptr, "4", "5"};
        // This must run after the loops above, because it replaces the e023.bmp they put in column
        // 0 with e023k2.bmp and moves the main picture to column 2.
        for (int c = 0; c < 5; ++c) put(22, c, row22[c]);
    }
};

const EventCells& Cells() {
    static const EventCells cells;
    return cells;
}

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    // At least one string has ended here; they are equal only if both have, so a mere prefix does
    // not match.
    return *a == *b;
}

// True when name begins with the four characters of stem (without regard to case).
bool StemMatches(const char* name, const char* stem) {
    for (int i = 0; i < 4; ++i) {
        // Stops at the end of a short name, before reading past its terminator.
        if (name[i] == '\0') return false;
        if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(stem[i])))
            return false;
    }
    return true;
}

}  // namespace

const char* EventPictureCell(int row, int column) {
    if (row < 0 || row >= kEventPictureRows || column < 0 || column >= kEventPictureColumns) return nullptr;
    return Cells().cells[row][column];
}

int EventPictureFlagIndex(const char* name) {
    for (int r = 0; r < kEventPictureRows; ++r)
        for (int c = 0; c < kEventPictureColumns; ++c) {
            const char* cell = Cells().cells[r][c];
            // Indexes run row by row: e003k2.bmp is at row 2, column 2, hence 22. Moving a picture
            // to another cell changes which seen flag it uses.
            if (cell && EqualNoCase(cell, name)) return r * kEventPictureColumns + c;
        }
    return -1;
}

int BackgroundAreaIndex(const char* name) {
    for (int i = 0; i < kBackgroundNameCount; ++i)
        if (StemMatches(name, BackgroundNameTable[i])) return i;
    return -1;
}

// A row is read up to its first null, so its stems must stand without gaps from column 0. For
// example, a name starting with bg65 gives row 15, and bg37, which is in no row, gives -1.
int PlaceBackgroundRow(const char* name) {
    for (int r = 0; r < kPlaceBackgroundRows; ++r)
        for (int c = 0; c < kPlaceBackgroundColumns && PlaceBackgroundTable[r][c]; ++c)
            if (StemMatches(name, PlaceBackgroundTable[r][c])) return r;
    return -1;
}
