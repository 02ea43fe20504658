#pragma once
// A running frame for the message tests: SceneManager, SceneEngine, the
// input records, the image slots and default settings, on the headless
// clock. Pictures are absent (the game folder is empty), so drawing draws
// nothing and the flow can be checked on its own.

#include "graphics/Image.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/TextCodec.h"
#include "resource/SystemData.h"
#include "script/OpcodeTable.h"
#include "script/SceneEngine.h"
#include "sound/SoundPlayers.h"
#include "tools/lib/EngineWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MessageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        CreateEngineWorld();
        engine = gSceneEngine;
        manager = gSceneManager;
        input = gInputState;
        keys = gKeyState;
    }
    void TearDown() override { DestroyEngineWorld(); }

    // An instruction of opcode code with the fixed part of its layout, the
    // given operand bytes at their positions and a trailing text.
    std::vector<uint8_t> Instruction(uint8_t code, std::vector<std::pair<int, uint8_t>> operands,
                                     const std::string& text) {
        const OpcodeLayout* layout = FindOpcodeLayout(code);
        std::vector<uint8_t> bytes(layout->fixedLength, 0);
        bytes[0] = code;
        bytes[1] = layout->fixedLength;
        for (auto [pos, value] : operands) bytes[pos] = value;
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0xEE);  // the next instruction's first byte
        return bytes;
    }

    // Runs opcode 0 with the text (code page 932 bytes) and returns the
    // offset of the next instruction.
    long ShowMessage(const std::string& text) {
        auto bytes = Instruction(0, {{3, static_cast<uint8_t>(text.size())}}, text);
        script_ = bytes;
        return engine->ShowMessage(script_.data()) - script_.data();
    }
    long ShowPositioned(const std::string& text) {
        auto bytes = Instruction(62, {{4, 10}, {6, 20}, {8, static_cast<uint8_t>(text.size())}}, text);
        script_ = bytes;
        return engine->ShowPositionedText(script_.data()) - script_.data();
    }

    // One frame of the message mode's handler.
    void Frame() { engine->TypeMessageWindowed(engine->currentMessage); }
    void Advance(uint32_t ms) { platform::AdvanceClock(ms); }

    static std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }

    SceneEngine* engine = nullptr;
    SceneManager* manager = nullptr;
    InputState* input = nullptr;
    KeyState* keys = nullptr;
    std::vector<uint8_t> script_;
};
