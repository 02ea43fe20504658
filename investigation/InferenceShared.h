#pragma once
// What the inference board and the inference choice share: the question's
// board picture, the list geometry and the bounds of the list.

#include <cstdint>

#include "investigation/InvestigationTables.h"
#include "script/SceneEngine.h"

namespace investigation {

inline constexpr int kInferVeilSlot = 10;
inline constexpr int kInferBoardSlot = 2;
inline constexpr int kInferSceneCopySlot = 1;
inline constexpr int kInferNumberSlot = 3;
inline constexpr int kInferNameSlot = 4;
inline constexpr int kInferReadingSlot = 5;  // proofs: the page-button highlights
inline constexpr int kInferDetailNameSlot = 6;
inline constexpr int kInferPartsSlot = 7;
inline constexpr int kInferChosenSlot = 8;  // proofs: the item picture in focus
inline constexpr int kInferPhotoSlot = 9;
inline constexpr int kInferAttrBSlot = 11;
inline constexpr int kInferAttrCSlot = 12;  // persons: the job strip
inline constexpr int kInferAttrASlot = 13;  // persons: the relation strip

// Twenty rows to a column or page; two person columns, ten proof pages.
inline constexpr int kInferRowsPerColumn = 20;
inline constexpr int kInferPageCount = 10;
inline constexpr int kInferProofLimit = kInferRowsPerColumn * kInferPageCount;

// The board picture of the kind, or null.
inline const char* InferenceBoardPicture(InferenceKind kind) {
    switch (kind) {
        case InferenceKind::Person: return "system\\infer_00.bmp";
        case InferenceKind::Proof: return "system\\inrer_01.bmp";
        default: return nullptr;
    }
}

// The persons listed: at most the 40 rows the screen has.
inline int ListedPersons(const SceneEngine& e) {
    return e.personCount < kInferenceRowCount ? e.personCount : kInferenceRowCount;
}
// The person id at a list position, or -1 for an id outside the person tables.
inline int PersonAt(const SceneEngine& e, int position) {
    if (position < 0 || position >= kPersonIdCount) return -1;
    const int id = e.personList[position];
    return id < kPersonIdCount ? id : -1;
}
// The name variant of a listed person (0: not known yet, or an id outside the tables).
inline int NameVariant(const SceneEngine& e, int position) {
    const int id = PersonAt(e, position);
    return id >= 0 ? e.personName[id] : 0;
}
// The proofs listed: at most the ten pages of twenty.
inline int ListedProofs(const SceneEngine& e) {
    return e.proofCount < kInferProofLimit ? e.proofCount : kInferProofLimit;
}

}  // namespace investigation
