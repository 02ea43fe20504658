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
