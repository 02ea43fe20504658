// The investigation data instructions: the notebook's persons, proofs,
// diary, map pins and correlation chart, the characters met, the inference
// questions and their answer tests, the hot-spot investigation and the map
// movement.
//
// Ids, slots and positions come from the script. An instruction whose index
// lies outside its table (person and character ids 0-44, chart slots and
// links 0-49, pins 0-8, visit counters 0-19, answer positions 0-3) writes
// nothing and continues; a jump on such an index does not jump. The diary
// keeps 100 entries and ignores a further one; the proof list keeps 255 ids
// (its count is a byte) and ignores a further new proof.

#include <algorithm>
#include <iterator>

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "script/SceneEngine.h"

namespace {

constexpr int kProofListLimit = 255;
constexpr int kAnswerPositions = 4;
constexpr int kInferenceCodeCount = 13;
constexpr int kInferenceCodes[kInferenceCodeCount] = {2, 5, 6, 7, 8, 9, 10, 11, 12, 18, 26, 27, 29};
constexpr int kInferenceFirstVariable = 117;

void EnterMode(GameMode mode) {
    if (gSceneManager) gSceneManager->mode = mode;
}

// Adds id to a discovery list: an id already in it keeps its place.
void AddToList(uint8_t* list, uint8_t& count, int limit, uint8_t id) {
    for (int i = 0; i < count && i < limit; ++i)
        if (list[i] == id) return;
    if (count >= limit) return;
    list[count] = id;
    count = static_cast<uint8_t>(count + 1);
}

// The person tables written by opcodes 97, 99, 100 and 101.
uint8_t* SetPersonField(SceneEngine& e, uint8_t* ip, uint8_t* table) {
    ScriptInstruction in{ip};
    const int id = in.U8(2);
    if (id < kPersonIdCount) {
        table[id] = in.U8(3);
        e.personNew[id] = 1;
    }
    return e.NextInstruction(ip);
}

uint8_t* SetProofField(SceneEngine& e, uint8_t* ip, uint8_t* table) {
    ScriptInstruction in{ip};
    table[in.U8(2)] = in.U8(3);  // a byte always fits the 256 proofs
    return e.NextInstruction(ip);
}

// A jump when the table entry at the signed position equals the signed
// operand: an operand of 128 or more never matches an unsigned entry.
uint8_t* JumpIfEntry(SceneEngine& e, uint8_t* ip, const uint8_t* table, int size, int position, int value,
                     int32_t target) {
    if (position >= 0 && position < size && table[position] == value) return e.ScriptTarget(target);
    return e.NextInstruction(ip);
}

}  // namespace

uint8_t* SceneEngine::MapMove(uint8_t* ip) {
    ScriptInstruction in{ip};
    mapPeriod = in.U8(2);
    mapKeepVisited = in.U8(3);
    EnterMode(GameMode::MapMove);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::JumpIfMapFlag(uint8_t* ip) {
    return mapKeepVisited != 0 ? ScriptTarget(ScriptInstruction{ip}.S32(4)) : NextInstruction(ip);
}

uint8_t* SceneEngine::Search(uint8_t* ip) {
    searchScene = ScriptInstruction{ip}.U8(2);
    EnterMode(GameMode::Search);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::ResetSearch(uint8_t* ip) {
    searchScene = 0;
    searchCloseUp = 0;
    std::fill(std::begin(searchVisits), std::end(searchVisits), uint8_t{0});
    searchHotSpot = 0;
    searchPrevHotSpot = 0;
    windowStyle = 5;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::JumpIfSpotVisits(uint8_t* ip) {
    ScriptInstruction in{ip};
    return JumpIfEntry(*this, ip, searchVisits, kSearchSpotCount, in.S8(2), in.S8(3), in.S32(4));
}

uint8_t* SceneEngine::InferenceChoice(uint8_t* ip) {
    inferenceNumber = ScriptInstruction{ip}.U8(2);
    modeStep = 0;
    EnterMode(GameMode::InferenceChoice);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::InferenceBoard(uint8_t* ip) {
    inferenceNumber = ScriptInstruction{ip}.U8(2);
    modeStep = 0;
    EnterMode(GameMode::InferenceBoard);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetPersonName(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int id = in.U8(2);
    if (id < kPersonIdCount) {
        personName[id] = in.U8(3);
        personNew[id] = 1;
        AddToList(personList, personCount, kPersonIdCount, static_cast<uint8_t>(id));
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetPersonPhoto(uint8_t* ip) { return SetPersonField(*this, ip, personPhoto); }
uint8_t* SceneEngine::SetPersonJob(uint8_t* ip) { return SetPersonField(*this, ip, personJob); }
uint8_t* SceneEngine::SetPersonRelation(uint8_t* ip) { return SetPersonField(*this, ip, personRelation); }
uint8_t* SceneEngine::SetPersonProfile(uint8_t* ip) { return SetPersonField(*this, ip, personProfile); }

uint8_t* SceneEngine::SetMapPin(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (in.U8(2) < kMapPinCount) mapPins[in.U8(2)] = in.U8(3);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::CheckInferenceCodes(uint8_t* ip) {
    for (int a = 0; a < 3; ++a)
        for (int j = 0; j < kInferenceCodeCount; ++j)
            if (inferenceAnswers[a] == kInferenceCodes[j]) variables[kInferenceFirstVariable + j] = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetProofText(uint8_t* ip) {
    ScriptInstruction in{ip};
    const uint8_t id = in.U8(2);
    proofText[id] = in.U8(3);
    proofNew[id] = 1;
    AddToList(proofList, proofCount, kProofListLimit, id);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::JumpIfAnswer(uint8_t* ip) {
    ScriptInstruction in{ip};
    return JumpIfEntry(*this, ip, inferenceAnswers, kAnswerPositions, in.S8(2), in.S8(3), in.S32(4));
}

uint8_t* SceneEngine::ExcludeCandidate(uint8_t* ip) {
    const uint8_t id = ScriptInstruction{ip}.U8(2);
    // Position 0 is never examined; the excluded rows cover the first 40.
    for (int i = 1; i < personCount && i < kInferenceRowCount; ++i)
        if (personList[i] == id) inferExcluded[i] = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::JumpIfAnswerProof(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int position = in.S8(2);
    const int proof = in.S8(3);
    const int level = in.S8(4);
    if (position >= 0 && position < kAnswerPositions && proof >= 0 && inferenceAnswers[position] == proof &&
        proofText[proof] >= level)
        return ScriptTarget(in.S32(8));
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetCorrelationPerson(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.U8(2);
    if (slot < kChartSlotCount) chartPresent[slot] = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetCorrelationFace(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (slot < kChartSlotCount) {
        chartFace[slot] = in.U8(3);
        chartLabel[slot] = in.U8(4);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetCorrelationLink(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int link = in.U8(2);
    if (link < kChartSlotCount) {
        chartLink[link] = 1;
        chartLinkLabel[link] = in.U8(3);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetProofAttrA(uint8_t* ip) { return SetProofField(*this, ip, proofAttrA); }
uint8_t* SceneEngine::SetProofAttrB(uint8_t* ip) { return SetProofField(*this, ip, proofAttrB); }
uint8_t* SceneEngine::SetProofAttrC(uint8_t* ip) { return SetProofField(*this, ip, proofAttrC); }

uint8_t* SceneEngine::AddDiaryEntry(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (diaryCount < kDiaryLimit) {
        diaryDay[diaryCount] = in.U8(2);
        diaryVersion[diaryCount] = in.U8(3);
        diaryCount = static_cast<uint8_t>(diaryCount + 1);
    }
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetCharacterMet(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (in.U8(2) < kPersonIdCount) characterMet[in.U8(2)] = in.U8(3);
    return NextInstruction(ip);
}
