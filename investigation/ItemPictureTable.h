#pragma once
// ItemPictureTable: the number of the item picture of each proof id 0 to 99
// (0 = the default picture), rebuilt from the proofs' text versions, since a
// few proofs change their picture as the story reveals more of them. The
// notebook rebuilds it whenever it is opened, the inference screens whenever
// they draw a proof list. Picture k is "system\\item0%02d.bmp".

#include <cstdint>
#include <string>

inline constexpr int kItemPictureTableSize = 100;

extern uint8_t ItemPictureTable[kItemPictureTableSize];

// Fills the table; the entries that depend on a text version read
// SceneEngine::proofText (as 0 while there is no engine).
void BuildItemPictureTable();

// The picture number of a proof id: the table's entry, or 0 (the default
// picture) for an id the table does not cover.
int ItemPictureNumber(int proofId);

// The file of the proof's item picture in the system folder: "item0%02d.bmp"
// with its picture number (item000.bmp for the default picture).
std::string ItemPictureFile(int proofId);
