#pragma once
// The constant tables of the investigation screens: the map's destinations,
// periods and scripts, the hot-spot scenes with their pictures and scripts,
// and the kinds and selectable persons of the inference questions.
//
// Every lookup takes the values the script stored and checks them against
// its table: a period, scene, spot or inference number outside it finds
// nothing.

#include <cstdint>

#include "platform/Rect.h"

namespace investigation {

// ---- Map movement

inline constexpr int kMapPeriodCount = 21;
inline constexpr int kMapDestinationIds = 10;
inline constexpr int kMapPositionsPerPeriod = 7;
inline constexpr int kMapScriptCount = 147;

// Per destination id: the box its 28-pixel-high name is drawn in.
extern const Rect32 MapDestinationBoxTable[kMapDestinationIds];
// Per period: the number of destinations and their ids in list order (-1 after the last).
extern const uint8_t MapPeriodCountTable[kMapPeriodCount];
extern const int8_t MapPeriodDestinationTable[kMapPeriodCount][kMapPositionsPerPeriod];
// The script of each destination, indexed by 7 x period + position
// (1-based); position 0 of each period is empty (null).
extern const char* const* const MapScriptTable;  // kMapScriptCount entries

// The number of destinations of the period; 0 for a period outside the table.
int MapDestinationCount(int period);
// The destination id at list position k (0-based) of the period, or -1.
int MapDestinationAt(int period, int k);
// The script of list position k + 1 of the period, or null.
const char* MapScriptFor(int period, int position);

// ---- Investigation by hot spots

inline constexpr int kSearchSceneCount = 10;
inline constexpr int kSearchScriptCount = 100;

struct SearchSceneInfo {
    const char* normalView;  // background of the bmp folder
    const char* closeUp;     // null: the scene has no close-up
    int galleryFlag;         // SystemData::cgSeenFlags entry set when the close-up is built, -1 none
    int spotCount;           // spots 1 to spotCount have a script
};
extern const SearchSceneInfo SearchSceneTable[kSearchSceneCount];
// 10 x scene + spot: the script of the spot, or null where there is none.
extern const char* const* const SearchScriptTable;  // kSearchScriptCount entries

// The scene's entry, or null for a scene outside the table.
const SearchSceneInfo* SearchScene(int scene);
// The script of the spot of the scene, or null when the spot has none
// (spot 0, a spot beyond the scene's spots, a scene outside the table).
const char* SearchScriptFor(int scene, int spot);

// ---- Inference questions

enum class InferenceKind : uint8_t { None, Person, Proof };
inline constexpr int kInferenceNumberCount = 27;

// Person or proof question by inference number; None above 26.
InferenceKind InferenceKindOf(int number);
// Whether the question has a row of selectable persons, and whether the
// person id is in it.
bool InferenceHasSelectableRow(int number);
bool InferenceSelectable(int number, int personId);

}  // namespace investigation
