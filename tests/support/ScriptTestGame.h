#pragma once
// A game folder and the frame records for one interpreter test: a unique
// temporary folder made the game folder, a SceneManager in the script mode
// and a SceneEngine, and helpers that assemble scripts into script/.

#include <gtest/gtest.h>

#include <string>

#include "frame/SceneManager.h"
#include "platform/MessageBox.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"
#include "tests/support/TempGame.h"
#include "tools/lib/ScriptAssembler.h"

class ScriptTest : public ::testing::Test {
protected:
    TempGame game{"Game"};
    SceneEngine* engine = nullptr;

    void SetUp() override {
        platform::ClearRecordedMessageBoxes();
        gSceneManager = new SceneManager(nullptr, nullptr);
        engine = gSceneEngine = new SceneEngine(nullptr);
        gSceneManager->mode = GameMode::RunScript;
    }
    void TearDown() override {
        delete gSceneManager;  // deletes the engine too
        gSceneManager = nullptr;
    }

    // Writes raw instruction bytes as the script file name (complemented).
    void InstallBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        game.Write("script/" + name, ScriptFile::Complemented(bytes));
    }
    std::vector<uint8_t> Assemble(const std::string& text) {
        tooling::AssembleResult r = tooling::AssembleScript(text);
        EXPECT_TRUE(r.ok) << r.error;
        return r.bytes;
    }
    void Install(const std::string& name, const std::string& text) { InstallBytes(name, Assemble(text)); }
    void Load(const std::string& name, const std::string& text) {
        Install(name, text);
        ASSERT_NE(engine->LoadScript(name.c_str()), nullptr);
    }
    // Runs n frames of the script mode (stops early when the mode changes).
    void Step(int n) {
        for (int i = 0; i < n && gSceneManager->mode == GameMode::RunScript; ++i) engine->StepScript();
    }
    int32_t Offset() const { return engine->ScriptOffset(engine->scriptIp); }
    size_t Boxes() const { return platform::RecordedMessageBoxes().size(); }
};
