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
    {"effects", EffectSequenceTestScene},
};

int gCurrent = -1;
bool gSpaceWasDown = false;

void ShowName(platform::Window* window) {
    const std::string title = std::string("devscene ") + kScenes[gCurrent].name;
    platform::SetWindowTitle(window, title.c_str());
}

void RunFrame(SceneManager& manager) {
    if (gCurrent < 0) return;
    // Space (its press, not its repeats) moves on to the next scene.
    const bool space = platform::IsKeyDown(platform::kKeySpace);
    if (space && !gSpaceWasDown) {
        gCurrent = (gCurrent + 1) % kDevSceneCount;
        ShowName(manager.hwnd);
    }
    gSpaceWasDown = space;
    manager.dirtyRect = {0, 0, platform::kClientWidth, platform::kClientHeight};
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
    gCurrent = index;
    gSpaceWasDown = platform::IsKeyDown(platform::kKeySpace);
    gSceneManager->mode = kDevSceneMode;
    gSceneManager->dirtyRect = {0, 0, platform::kClientWidth, platform::kClientHeight};
    SetModeHandlerOverride(kDevSceneMode, RunFrame);
    ShowName(gSceneManager->hwnd);
    return true;
}

int CurrentDevScene() { return gCurrent; }

void StopDevScene() {
    SetModeHandlerOverride(kDevSceneMode, nullptr);
    gCurrent = -1;
    gSpaceWasDown = false;
}

}  // namespace tooling
