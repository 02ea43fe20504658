/*
 * Sets up and tears down the engine's global objects without a window. CreateMessageWorld first
 * writes its files and selects the game folder, then calls CreateEngineWorld and steps a script in
 * the new world. DestroyEngineWorld nulls each global it deletes, so another world can be built
 * afterwards. The create functions overwrite the globals without deleting old objects, so a
 * previous world has to be destroyed first.
 */
#include "tools/lib/EngineWorld.h"

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/HostPath.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/ScriptFile.h"
#include "sound/SoundDevice.h"
#include "sound/SoundPlayers.h"
#include "tools/lib/BmpWriter.h"
#include "tools/lib/FileIo.h"
#include "tools/lib/ScriptAssembler.h"

#include <cstdint>
#include <vector>

void CreateEngineWorld() {
    platform::SetClock(100000);
    gSystemData.SetDefaults();
    BgmPlayer::SetVolumeSetting(50);
    SePlayer::SetVolumeSetting(50);
    VoicePlayer::SetVolumeSetting(50);
    CreateWindowImageSlots();
    gInputState = new InputState();
    gKeyState = new KeyState();
    gSceneManager = new SceneManager(nullptr, nullptr);
    gSceneEngine = new SceneEngine(nullptr);
}

void CreateMessageWorld(const std::filesystem::path& folder, std::initializer_list<const char*> systemPictures) {
    std::filesystem::create_directories(folder / "script");
    std::filesystem::create_directories(folder / "system");
    std::filesystem::create_directories(folder / "bmp");
    uint32_t colour = 0x80102030;
    for (const char* name : systemPictures) {
        // Adds the step before filling, so the first picture is 0x80305070 and the second
        // 0x805080B0; the top byte, alpha, stays 0x80 for these.
        std::vector<uint32_t> pixels(64 * 16, colour += 0x00203040);
        tooling::WriteWholeFile(folder / "system" / name, tooling::EncodeBmp32(pixels.data(), 64, 16, 64));
    }
    tooling::AssembleResult r =
        tooling::AssembleScript("FillLayer 1, 0x336699\nSetPersonName 3, 1\nShowMessage \"a<b<c>#s01 d\"\nEndScript\n");
    tooling::WriteWholeFile(folder / "script" / "f.s", ScriptFile::Complemented(r.bytes));
    // The folder is set before ResourceFolders::Init and before the script is loaded by its bare
    // name.
    platform::SetGameFolder(folder);
    ResourceFolders::Init();
    CreateEngineWorld();
    // The world starts at the title intro; the script runs in its own mode.
    gSceneManager->mode = GameMode::RunScript;
    gSceneEngine->LoadScript("f.s");
    // Stops early once a step leaves RunScript mode; the limit of 8 keeps a script that stays in
    // that mode from looping forever.
    for (int i = 0; i < 8 && gSceneManager->mode == GameMode::RunScript; ++i) gSceneEngine->StepScript();
}

void DestroyEngineWorld() {
    delete gBgmPlayer;
    gBgmPlayer = nullptr;
    // Taking the pointer by reference clears the array slot itself. Deleting a null slot does
    // nothing, so players that were not created are fine here.
    for (auto*& p : gVoicePlayers) {
        delete p;
        p = nullptr;
    }
    for (auto*& p : gSePlayers) {
        delete p;
        p = nullptr;
    }
    delete gSceneManager;  // deletes the engine
    gSceneManager = nullptr;
    gSceneEngine = nullptr;
    delete gInputState;
    gInputState = nullptr;
    delete gKeyState;
    gKeyState = nullptr;
    delete gScreenSnapshot;
    gScreenSnapshot = nullptr;
    DestroyWindowImageSlots();
    // The sound objects go after the players, and the primary buffer before the device object.
    delete gSoundDevice.primaryBuffer;
    gSoundDevice.primaryBuffer = nullptr;
    delete gSoundDevice.directSound;
    gSoundDevice.directSound = nullptr;
}
