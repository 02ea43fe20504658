// The choice instructions (begin a list, add a choice, show the menu), the
// progress flags kept in Config.dat, the small story values (day, script
// mark, act number) and the hand-overs to the eyecatch, the day card and the
// act card.
//
// Indexes into the tables of SystemData are checked before they are used: a
// write past one of them would land in the next table and be saved into
// Config.dat with it.

#include "frame/SceneManager.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"

#include <cstring>

namespace {

void SwitchMode(GameMode mode) {
    if (gSceneManager) gSceneManager->mode = mode;
}

}  // namespace

uint8_t* SceneEngine::BeginChoices(uint8_t* ip) {
    // A game saved while the menu is open resumes here and builds the list again.
    resumePoint = ip;
    for (int i = 0; i < kChoiceLimit; ++i) {
        delete[] choiceTexts[i];
        choiceTexts[i] = nullptr;
        choiceTargets[i] = 0;
        choiceLengths[i] = 0;
    }
    choiceCount = 0;
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::AddChoice(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (choiceCount >= kChoiceLimit) {
        ReportScriptFault("a fifth choice: a menu holds four");
        return nullptr;
    }
    const int32_t target = in.S32(4);
    if (!ScriptTarget(target)) return nullptr;  // outside the script: reported
    std::string_view text = in.String();
    const int n = choiceCount;
    delete[] choiceTexts[n];
    choiceTexts[n] = new char[text.size() + 1]();
    std::memcpy(choiceTexts[n], text.data(), text.size());
    choiceTargets[n] = target;
    choiceLengths[n] = static_cast<uint8_t>(text.size());
    choiceCount = static_cast<uint8_t>(n + 1);
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::ShowChoices(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (!CheckOperandIndex(in.U8(2), kChoiceSetCount, "choice set")) return nullptr;
    choiceSet = in.U8(2);
    // Without a choice there is nothing to pick: the script goes on.
    SwitchMode(choiceCount == 0 ? GameMode::RunScript : GameMode::Choice);
    if (choiceCount != 0) modeStep = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::UnlockReplayScene(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int index = in.U8(3);
    if (!CheckOperandIndex(index, sizeof gSystemData.replayUnlockFlags, "replay scene")) return nullptr;
    gSystemData.replayUnlockFlags[index] = 1;
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetEndingFlag(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int ending = in.S8(2);
    if (!CheckOperandIndex(ending, sizeof gSystemData.endingFlags, "ending")) return nullptr;
    gSystemData.endingFlags[ending] = 1;
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::JumpIfEndingFlag(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int ending = in.S8(2);
    if (!CheckOperandIndex(ending, sizeof gSystemData.endingFlags, "ending")) return nullptr;
    SwitchMode(GameMode::RunScript);
    // Only a flag of exactly 1 counts.
    return gSystemData.endingFlags[ending] == 1 ? ScriptTarget(in.S32(4)) : NextInstruction(ip);
}

uint8_t* SceneEngine::SetDay(uint8_t* ip) {
    ScriptInstruction in{ip};
    if (in.S8(3) >= 0) day = in.U8(3);
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::Eyecatch(uint8_t* ip) {
    effectType = ScriptInstruction{ip}.U8(3);
    SwitchMode(GameMode::Eyecatch);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetSavedFlag(uint8_t* ip) {
    scriptMark = ScriptInstruction{ip}.U8(2);
    SwitchMode(GameMode::RunScript);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::ActCard(uint8_t* ip) {
    modeStep = 0;
    actNumber = ScriptInstruction{ip}.U8(2);
    SwitchMode(GameMode::ActCard);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetClearFlag(uint8_t* ip) {
    gSystemData.clearFlag = ScriptInstruction{ip}.U8(2);
    SwitchMode(GameMode::RunScript);
    // Written at once, changed or not.
    gSystemData.Save();
    return NextInstruction(ip);
}

uint8_t* SceneEngine::DayCard(uint8_t* ip) {
    SwitchMode(GameMode::DayCard);
    return NextInstruction(ip);
}
