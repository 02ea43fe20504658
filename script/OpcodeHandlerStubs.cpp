// Handlers of the instructions whose behaviour is built elsewhere in the
// engine. Until then each one takes its operands (the dispatcher has checked
// them) and moves on to the next instruction in the script mode. Delete a
// stub here when its real handler lands.

#include "script/SceneEngine.h"

uint8_t* SceneEngine::ShowChoices(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::BeginChoices(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::AddChoice(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::UnlockReplayScene(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetEndingFlag(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetDay(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::Eyecatch(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetSavedFlag(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::JumpIfEndingFlag(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::ActCard(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetClearFlag(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::DayCard(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::MapMove(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::JumpIfMapFlag(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::Search(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::ResetSearch(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::JumpIfSpotVisits(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::InferenceChoice(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetPersonName(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetPersonPhoto(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetPersonJob(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetPersonRelation(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetPersonProfile(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetMapPin(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::CheckInferenceCodes(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetProofText(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::JumpIfAnswer(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::InferenceBoard(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::ExcludeCandidate(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::JumpIfAnswerProof(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetCorrelationPerson(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetCorrelationFace(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetCorrelationLink(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetProofAttrA(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetProofAttrB(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetProofAttrC(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::AddDiaryEntry(uint8_t* ip) { return NextInstruction(ip); }
uint8_t* SceneEngine::SetCharacterMet(uint8_t* ip) { return NextInstruction(ip); }
