#pragma once
// A game folder and the frame records for the picture, window style and
// sound instruction tests: SceneManager, SceneEngine, the input records, the
// image slots and default settings on the headless clock, and helpers that
// write pictures and sounds into the folder and run assembled instructions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/TextCodec.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"
#include "script/instructions/SoundInstructions.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"
#include "tests/support/DemoGame.h"
#include "tests/support/SoundCalls.h"
#include "tests/support/TempGame.h"
#include "tools/lib/EngineWorld.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/OggWriter.h"
#include "tools/lib/ScriptAssembler.h"

class InstructionFixture : public ::testing::Test {
protected:
    TempGame game{"Game"};
    SceneEngine* engine = nullptr;
    SceneManager* manager = nullptr;
    SoundCalls sounds;  // what the players played, from the headless audio sink

    void SetUp() override {
        ResourceFolders::Init();
        platform::ClearRecordedMessageBoxes();
        CreateEngineWorld();
        manager = gSceneManager;
        engine = gSceneEngine;
        manager->mode = GameMode::RunScript;
        sounds.Clear();
    }
    void TearDown() override {
        DestroyEngineWorld();
    }

    // A solid picture below the game folder: 24-bit, or 32-bit and opaque.
    void WritePicture(const std::string& relative, int w, int h, uint32_t rgb, bool opaqueAlpha = false) {
        tooling::BmpPicture picture;
        picture.width = w;
        picture.height = h;
        picture.bitCount = opaqueAlpha ? 32 : 24;
        picture.pixels.assign(size_t(w) * h, opaqueAlpha ? 0xFF000000u | rgb : rgb);
        auto bytes = tooling::EncodeBmp(picture);
        game.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A 24-bit picture below the game folder whose pixel (x, y) is
    // colour(x, y), so that what a test finds drawn tells where it came from.
    void WriteGradient(const std::string& relative, uint32_t (*colour)(int, int), int w = 800, int h = 600) {
        tooling::BmpPicture picture;
        picture.width = w;
        picture.height = h;
        picture.bitCount = 24;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) picture.pixels.push_back(0xFF000000u | colour(x, y));
        auto bytes = tooling::EncodeBmp(picture);
        game.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The engine and the manager made anew, as a process that starts and
    // then loads a save has them.
    void FreshEngine() {
        DestroyEngineWorld();
        CreateEngineWorld();
        manager = gSceneManager;
        engine = gSceneEngine;
    }
    // The sound device on the headless audio sink and a short tone under each name.
    void StartSound(std::initializer_list<const char*> files) {
        platform::SetHeadlessAudioAvailable(true);
        static int dummy;
        ASSERT_TRUE(InitSound(reinterpret_cast<platform::Window*>(&dummy)));
        auto tone = tooling::EncodeOggVorbis(tooling::MakeTone(2205, 1, 22050, 440, 6000), 1, 22050);
        for (const char* f : files)
            game.Write(f, std::string_view(reinterpret_cast<const char*>(tone.data()), tone.size()));
    }

    // Assembles the instructions and runs each of them once in the script
    // mode (the mode is put back before each, so the last one's mode shows).
    void Run(const std::string& text) {
        tooling::AssembleResult body = tooling::AssembleScript(text);
        ASSERT_TRUE(body.ok) << body.error;
        tooling::AssembleResult whole = tooling::AssembleScript(text + "\nEndScript\n");
        ASSERT_TRUE(whole.ok) << whole.error;
        auto stored = ScriptFile::Complemented(whole.bytes);
        ASSERT_TRUE(engine->InstallScript("t.s", stored.data(), stored.size()));
        for (int guard = 0; guard < 100 && !engine->scriptStopped &&
                            engine->ScriptOffset(engine->scriptIp) < static_cast<int32_t>(body.bytes.size());
             ++guard) {
            manager->mode = GameMode::RunScript;
            engine->StepScript();
            sounds.Look();
        }
        ASSERT_FALSE(engine->scriptStopped);
        ASSERT_EQ(engine->ScriptOffset(engine->scriptIp), static_cast<int32_t>(body.bytes.size()));
    }

    // The script (followed by two messages) played from its start on a fresh
    // engine, one frame each frameMs of the clock, until its first message
    // waits for a click, as a player reaches a place to save.
    void PlayToFirstMessage(const std::string& text, uint32_t frameMs) {
        tooling::AssembleResult assembled = tooling::AssembleScript(text + "ShowMessage \"one\"\nShowMessage \"two\"\n");
        ASSERT_TRUE(assembled.ok) << assembled.error;
        game.Write("script/gen.s", ScriptFile::Complemented(assembled.bytes));
        FreshEngine();
        ASSERT_NE(engine->LoadScript("gen.s"), nullptr);
        manager->mode = GameMode::RunScript;
        FramesToMessage(frameMs);
        ASSERT_EQ(manager->mode, GameMode::Message);
    }

    // Frames, one each frameMs of the clock, until the game waits for a
    // click at a message; false when it does not within limit frames.
    bool FramesToMessage(uint32_t frameMs, int limit = 200) {
        for (int f = 0; f < limit; ++f) {
            if (manager->mode == GameMode::Message && engine->modeStep == 3) return true;
            manager->Frame();
            platform::AdvanceClock(frameMs);
        }
        return false;
    }
    // One frame with a click inside the message window, then frameMs of
    // the clock.
    void ClickFrame(uint32_t frameMs) {
        gInputState->x = 100;
        gInputState->y = 300;
        gInputState->click = 1;
        manager->Frame();
        platform::AdvanceClock(frameMs);
    }

    // The generated demo game as the game folder, and the scene engine made
    // again over its system pictures; false when the demo game was not
    // generated.
    bool OpenDemoGame() {
        if (!UseDemoGame()) return false;
        delete gSceneEngine;
        engine = gSceneEngine = new SceneEngine(nullptr);
        return true;
    }

    static uint32_t Rgb(Image* image, int x, int y) {
        if (!image || x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return 0xDEADBEEF;
        uint32_t v;
        std::memcpy(&v, image->ReadPixelAddress(x, y), 4);
        return v & 0xFFFFFF;
    }
    static std::string Sj(const char* utf8) { return platform::Utf8ToCp932(utf8); }
};
