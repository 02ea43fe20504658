#include "tools/lib/DevSceneRun.h"

#include "frame/GameMode.h"
#include "frame/SceneManager.h"
#include "graphics/Image.h"
#include "platform/Window.h"
#include "script/SceneEngine.h"
#include "sequences/dev/DevScenes.h"

#include <string>

namespace tooling {
namespace {

// A mode value no handler owns, so no mode object, pacing step or input
// rule of another mode gets in the scenes' way.
constexpr GameMode kDevSceneMode = GameMode::Unused45;

struct Entry {
    const char* name;
    void (*run)(platform::Window* window);
    // For a scene whose next frame may load many pictures: asks for them
    // ahead and returns true when it did.
    bool (*readAhead)() = nullptr;
};
constexpr Entry kScenes[kDevSceneCount] = {
    {"bench", [](platform::Window* w) { TransitionTestBench(w); }},
    {"rain", RainTestScene},
    {"rain-faces", RainExpressionTestScene},
    {"points", PointFieldTestScene},
    {"quad", QuadTransformTestScene},
    {"blit", BlitModeTestScene},
    {"blur", VerticalBlurTestScene},
    {"swing", SwingPanTestScene},
    {"effects", EffectSequenceTestScene, ReadEffectSequenceBuildAhead},
};

int gCurrent = -1;
bool gSpaceWasDown = false;
// The scene's pictures are being read ahead: its first frame waits a frame.
bool gReadingAhead = false;

void ShowName(platform::Window* window) {
    const std::string title = std::string("devscene ") + kScenes[gCurrent].name;
    platform::SetWindowTitle(window, title.c_str());
}

// Makes index the current scene. A scene that reads its pictures ahead
// starts a frame later, as the game's modes do (app/ReadAhead.h): the
// loader decodes them during the frame that switches and its pacing, and
// the scene's first frame takes them instead of reading every file itself.
void Switch(int index, platform::Window* window) {
    gCurrent = index;
    ShowName(window);
    gReadingAhead = kScenes[index].readAhead && kScenes[index].readAhead();
}

void RunFrame(SceneManager& manager) {
    if (gCurrent < 0) return;
    // Space (its press, not its repeats) moves on to the next scene.
    const bool space = platform::IsKeyDown(platform::kKeySpace);
    if (space && !gSpaceWasDown) Switch((gCurrent + 1) % kDevSceneCount, manager.hwnd);
    gSpaceWasDown = space;
    manager.dirtyRect = {0, 0, platform::kClientWidth, platform::kClientHeight};
    if (gReadingAhead) {
        gReadingAhead = false;
        return;
    }
    kScenes[gCurrent].run(manager.hwnd);
}

}  // namespace

const char* DevSceneName(int index) { return index >= 0 && index < kDevSceneCount ? kScenes[index].name : ""; }

int DevSceneIndex(std::string_view name) {
    for (int i = 0; i < kDevSceneCount; ++i)
        if (name == kScenes[i].name) return i;
    return -1;
}

bool StartDevScene(int index) {
    if (index < 0 || index >= kDevSceneCount || !gSceneManager) return false;
    if (!gParticleImage) {
        gParticleImage = new Image;
        gParticleImage->LoadFile(gSceneManager->hwnd, "bmp\\particle.bmp");
    }
    gSpaceWasDown = platform::IsKeyDown(platform::kKeySpace);
    gSceneManager->mode = kDevSceneMode;
    gSceneManager->dirtyRect = {0, 0, platform::kClientWidth, platform::kClientHeight};
    SetModeHandlerOverride(kDevSceneMode, RunFrame);
    Switch(index, gSceneManager->hwnd);
    return true;
}

int CurrentDevScene() { return gCurrent; }

void StopDevScene() {
    SetModeHandlerOverride(kDevSceneMode, nullptr);
    gCurrent = -1;
    gSpaceWasDown = false;
    gReadingAhead = false;
}

}  // namespace tooling
