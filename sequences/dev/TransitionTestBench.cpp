// The transition test bench: each run plays the selected effect from the
// picture in slot 0 to the next picture of the pair in slot 1, and the title
// reports the effect number and, after the run, the frames it drew. The
// frame count makes the speed of every effect visible.

#include "sequences/dev/DevScenes.h"

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/RuleWipe.h"
#include "graphics/transitions/Transition.h"
#include "platform/Window.h"
#include "screens/ScreenConventions.h"
#include "sequences/dev/DevSceneCommon.h"

#include <cstdio>

namespace {

constexpr int kCurrentSlot = 0;  // the outgoing side of the run
constexpr int kNextSlot = 1;     // the picture the run reveals

// Effects 40 to 59 run for two seconds, every other one (69 and 70 among
// them, which also wipe through a rule picture) for one.
constexpr uint32_t kRuleRunMs = 2000;
constexpr uint32_t kRunMs = 1000;

TransitionBenchState gBench;

bool NeverSelected(int n) { return n == 32 || n == 36 || n == 37 || n == 68; }

void SetTitle(platform::Window* window, bool withFrames) {
    if (withFrames)
        std::snprintf(gBench.title, sizeof gBench.title, "%d:%d", gBench.effect, gBench.frameCount);
    else
        std::snprintf(gBench.title, sizeof gBench.title, "%d", gBench.effect);
    platform::SetWindowTitle(window, gBench.title);
}

void BuildRun(platform::Window* window) {
    gBench.paintRect = {0, 0, screen::kScreenWidth, screen::kScreenHeight};
    SetTitle(window, false);
    devscene::Load(kNextSlot, gBench.runCount % 2 == 0 ? "bmp\\e035.bmp" : "bmp\\e037.bmp", window);
    if (const char* rule = RuleMaskFileForTransition(gBench.effect)) {
        delete gRuleImage;
        gRuleImage = new Image;
        gRuleImage->LoadFile(window, rule);
    }
    gBench.startTime = static_cast<int32_t>(screen::Now());
    gBench.step = 1;
}

void RunFrame() {
    if (gInputState && gInputState->ctrlHeld) {
        gInputState->ctrlHeld = 0;
        gBench.step = 2;
        return;
    }
    const uint32_t elapsed = screen::Now() - static_cast<uint32_t>(gBench.startTime);
    const uint32_t duration = gBench.effect >= 40 && gBench.effect <= 59 ? kRuleRunMs : kRunMs;
    const int64_t progress = devscene::Over(elapsed, 255, duration);
    if (progress >= 255) {
        gBench.step = 2;
        return;
    }
    RunTransition(gBench.effect, devscene::Back(), devscene::Slot(kNextSlot), devscene::Slot(kCurrentSlot), 0, 0, 0,
                  0, screen::kScreenWidth, screen::kScreenHeight, static_cast<int>(progress), 0);
    ++gBench.frameCount;
}

void FinishRun(platform::Window* window) {
    Image* next = devscene::Slot(kNextSlot);
    Blit(devscene::Slot(kCurrentSlot), 0, 0, next, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    // The zoom-and-fade effect leaves its own last frame on the screen.
    if (gBench.effect != 34) Blit(devscene::Back(), 0, 0, next, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
    DeleteImageSlot(kNextSlot);
    gBench.step = 3;
    SetTitle(window, true);
}

void WaitForInput(platform::Window* window) {
    InputState* in = gInputState;
    if (!in) return;
    if (in->click) {
        in->click = 0;
        ++gBench.runCount;
        gBench.frameCount = 0;
        gBench.step = 0;
    }
    if (in->middleButton) {
        in->middleButton = 0;
        gBench.effect = static_cast<int8_t>(PreviousBenchEffect(gBench.effect));
        SetTitle(window, true);
    }
    if (in->cancel) {
        in->cancel = 0;
        gBench.effect = static_cast<int8_t>(NextBenchEffect(gBench.effect));
        SetTitle(window, true);
    }
}

}  // namespace

int NextBenchEffect(int n) {
    n = (n + 1) % kTransitionCount;
    while (NeverSelected(n)) n = (n + 1) % kTransitionCount;
    return n;
}

int PreviousBenchEffect(int n) {
    n = n - 1 < 0 ? kTransitionCount - 1 : n - 1;
    while (NeverSelected(n)) n = n - 1 < 0 ? kTransitionCount - 1 : n - 1;
    return n;
}

int TransitionTestBench(platform::Window* window) {
    switch (gBench.step) {
        case 0:
            BuildRun(window);
            RunFrame();
            break;
        case 1: RunFrame(); break;
        case 2: FinishRun(window); break;
        case 3: WaitForInput(window); break;
        default: break;
    }
    platform::InvalidateRect(window, &gBench.paintRect);
    return 1;
}

const TransitionBenchState& TransitionTestBenchState() { return gBench; }

namespace devscene {
void ResetBench() { gBench = TransitionBenchState{}; }
}  // namespace devscene
