/*
 * Turns a proof id into its picture number and file name. BuildItemPictureTable writes the fixed
 * pairs, then the version-dependent ones; the lookups only read the table, so they give picture 0
 * until it has run.
 */
#include "investigation/ItemPictureTable.h"

#include <cstdio>
#include <cstring>

#include "script/SceneEngine.h"

uint8_t ItemPictureTable[kItemPictureTableSize] = {};

namespace {

struct FixedPicture {
    uint8_t proofId;
    uint8_t picture;
};

constexpr FixedPicture kFixedPictures[] = {
    {11, 3},  {21, 4},  {23, 5},  {29, 7},  {34, 9},  {35, 10}, {38, 11}, {40, 13}, {41, 39}, {54, 14},
    {55, 42}, {56, 37}, {66, 15}, {68, 21}, {71, 17}, {74, 18}, {75, 19}, {76, 20}, {81, 22}, {83, 40},
    {87, 23}, {88, 25}, {89, 26}, {92, 27}, {94, 28}, {96, 31}, {97, 32},
};

// A proof whose picture changes from a text version on.
struct VersionedPicture {
    uint8_t proofId;
    uint8_t fromVersion;
    uint8_t picture;
    uint8_t before;
};

constexpr VersionedPicture kVersionedPictures[] = {
    {12, 4, 6, 0},
    {28, 4, 30, 0},
    {67, 2, 29, 16},
    {85, 2, 24, 0},
};

}  // namespace

void BuildItemPictureTable() {
    // Clearing first leaves 0, the default picture, for ids in neither list.
    std::memset(ItemPictureTable, 0, sizeof ItemPictureTable);
    for (const FixedPicture& f : kFixedPictures) ItemPictureTable[f.proofId] = f.picture;
    for (const VersionedPicture& v : kVersionedPictures) {
        const uint8_t version = gSceneEngine ? gSceneEngine->proofText[v.proofId] : 0;
        // Proof 67 gets picture 16 at version 1 and 29 from version 2 on.
        ItemPictureTable[v.proofId] = version >= v.fromVersion ? v.picture : v.before;
    }
}

int ItemPictureNumber(int proofId) {
    if (proofId < 0 || proofId >= kItemPictureTableSize) return 0;
    return ItemPictureTable[proofId];
}

std::string ItemPictureFile(int proofId) {
    char path[48];
    // Two digits are a minimum width: picture 7 gives item007.bmp, 42 gives item042.bmp.
    std::snprintf(path, sizeof path, "item0%02d.bmp", ItemPictureNumber(proofId));
    return path;
}
