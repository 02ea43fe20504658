#pragma once
// The developer test scenes. Nothing in the game opens them: a host (the
// `sorvane-tool devscene` command, the recorder, the tests) calls one of
// them once per frame with the main window. Each keeps its step and working
// data in static storage of its own, loads its pictures into fixed slots of
// gImageSlots at its build step and draws into the back surface. The state
// survives a switch to another scene and back; the transition bench's run
// count shows in the point field's title.

#include <cstdint>

#include "graphics/Projector3D.h"
#include "platform/Rect.h"

class Image;
namespace platform {
class Window;
}

// ---- Transition test bench: one transition effect at a time between two
// full-screen pictures; the title shows the effect number, and after a run
// the frames it drew. Left button: the next run; middle: the previous
// effect; right: the next effect; Ctrl: end the run now.
int TransitionTestBench(platform::Window* window);

// ---- Rain around a fixed character layer, and rain around two characters
// whose faces step with the left and right buttons under a typed line.
void RainTestScene(platform::Window* window);
void RainExpressionTestScene(platform::Window* window);

// ---- Picture operations, one family each.
void PointFieldTestScene(platform::Window* window);
void QuadTransformTestScene(platform::Window* window);
void BlitModeTestScene(platform::Window* window);
void VerticalBlurTestScene(platform::Window* window);
void SwingPanTestScene(platform::Window* window);

// ---- The long hand-timed effect sequence with its sound effects; a click
// on its last frame plays it again.
void EffectSequenceTestScene(platform::Window* window);
// When the sequence's next frame is its build, asks for the pictures the
// build loads on the loader thread (graphics/PicturePrefetch.h) and returns
// true; otherwise false. The click that plays it again does the same for the
// build of the frame after it.
bool ReadEffectSequenceBuildAhead();

// ---- What the scenes keep, readable by their hosts and tests.

struct TransitionBenchState {
    int32_t step = 0;  // 0 build a run, 1 running, 2 finishing, 3 waiting for input
    int8_t effect = 0;
    int32_t runCount = 0;
    uint8_t frameCount = 0;
    int32_t startTime = 0;
    Rect32 paintRect{};
    char title[32] = {};
};
const TransitionBenchState& TransitionTestBenchState();
// The effect after / before n in the bench's stepping (effects 32, 36, 37
// and 68 are passed over).
int NextBenchEffect(int n);
int PreviousBenchEffect(int n);

struct RainDrop {
    int16_t x = 0;
    int16_t y = 0;
    int16_t length = 0;
    int16_t depth = 0;
    int16_t groundSpan = 0;
    uint8_t splashing = 0;
    uint8_t splashFrame = 0;
    int32_t splashTime = 0;
};
inline constexpr int kRainDropCount = 128;
inline constexpr int kFarDropFirst = 0;   // far layer: drops 0..31
inline constexpr int kNearDropFirst = 64; // near layer: drops 64..95
inline constexpr int kLayerDropCount = 32;

struct RainSceneState {
    int32_t step = 0;
    uint8_t farRain = 1;
    uint8_t nearRain = 1;
    RainDrop drops[kRainDropCount];
    uint8_t expressionA = 0;  // the expression scene only: 0..10
    uint8_t expressionB = 0;  // 0..13
};
const RainSceneState& RainTestSceneState();
const RainSceneState& RainExpressionTestSceneState();

// One far or near drop's frame, as the rain scenes run them each frame
// (exposed for the tests): draws into the back surface from the streak
// picture and the splash sheet.
void FarRainDropFrame(RainDrop& drop, Image* back, Image* streak, Image* splash);
void NearRainDropFrame(RainDrop& drop, Image* back, Image* streak);
// Sets a drop up afresh: at the build (spread over and above the screen) or
// when it is used up (just above the screen).
void SpawnRainDrop(RainDrop& drop, bool atBuild);

inline constexpr int kPointCount = 198;
struct PointFieldState {
    int32_t step = 0;
    Point3D points[kPointCount];
    OrbitView view{};
    int16_t offset = 0;
    char title[96] = {};
};
const PointFieldState& PointFieldTestSceneState();

struct QuadSceneState {
    int32_t step = 0;
    int32_t phase = 128;  // 0..511
    int32_t mode = 2;     // 1 rotate and zoom, 2 quadrilateral
};
const QuadSceneState& QuadTransformTestSceneState();
// The destination corners of the quadrilateral mode at phase p for a source
// of w x h centred on a canvas of W x H, in the order top left, top right,
// bottom left, bottom right.
void QuadCorners(int p, int w, int h, int W, int H, int outX[4], int outY[4]);

struct BlitModeState {
    int32_t step = 0;
    uint8_t alpha = 1;     // "A"
    uint8_t weighted = 0;  // "B"
    uint8_t opaque = 1;    // "F": copy without the colour key
    uint8_t previousClick = 0;
};
const BlitModeState& BlitModeTestSceneState();

struct SwingSceneState {
    int32_t step = 0;
    uint32_t startTime = 0;
    int16_t lastOffset = 0;  // d of the last frame drawn
};
const SwingSceneState& SwingPanTestSceneState();
// The swing's offset d at angle g (degrees): the view block's corner is at
// (400 + d, 400 - d).
int SwingOffset(int g);

struct Glint {
    uint8_t started = 0;
    int32_t startTime = 0;
    int16_t phase = 0;
    int16_t alpha = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t size = 0;
    int16_t inset = 0;
    int16_t reach = 0;
};
inline constexpr int kGlintCount = 64;
struct EffectSequenceState {
    uint8_t step = 0;
    int32_t stepStart = 0;
    uint8_t phaseFlag = 0;
    Glint glints[kGlintCount];
};
const EffectSequenceState& EffectSequenceTestSceneState();

// Back to the program-start state of every scene (steps 0, the switches and
// counters as at start, the points and drops cleared). The pictures stay in
// their slots. For the tests, which run scenes in one process in any order.
void ResetDevScenes();
