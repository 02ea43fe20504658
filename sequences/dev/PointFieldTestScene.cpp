// The point field: 198 points rise through a cube around the origin, seen
// by a camera orbiting it, drawn as particle sprites sized and faded by
// their depth. The buttons turn the pitch and the arrow keys the yaw and the
// vertical offset while they are held; the title shows the transition
// bench's run count, the pitch step and point 0's projection.

#include "sequences/dev/DevScenes.h"

#include "frame/InputState.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "script/SceneEngine.h"
#include "screens/ScreenConventions.h"
#include "sequences/dev/DevSceneCommon.h"

#include <cstdio>

namespace {

constexpr int kBackgroundSlot = 1;
constexpr int kCentreX = 400;
constexpr int kSprite = 16;       // the particle picture's size and the largest sprite
constexpr int kCube = 800;        // points lie in -800 .. 799 on each axis
constexpr double kTurnStep = 0.01;
constexpr double kDeepest = 4.0;  // at depth 4 a sprite shrinks to nothing

// Projections of points near the camera's plane run far outside the
// screen; positions beyond this are neither drawn nor erased, so no sum
// with them can overflow.
constexpr int32_t kFarOff = 1 << 20;

struct PointField {
    PointFieldState state;
};
PointField gField;

int Coordinate() { return platform::NextRandom() % (2 * kCube) - kCube; }

bool OnScreenish(const Point3D& p, int offset) {
    const int64_t x = int64_t(p.screenX) + kCentreX, y = int64_t(p.screenY) + offset;
    return x > -kFarOff && x < kFarOff && y > -kFarOff && y < kFarOff;
}

void Build(platform::Window* window) {
    PointFieldState& s = gField.state;
    Image* background = devscene::Load(kBackgroundSlot, "bmp\\bg01a.bmp", window);
    platform::SeedRandom(0);
    s.view = OrbitView{};
    s.view.radius = 400;
    s.view.yaw = 0.0;
    s.view.pitch = 0.0;
    s.offset = 300;
    for (int i = 0; i < kPointCount; ++i) {
        Point3D& p = s.points[i];
        p = Point3D{};
        p.y = (platform::NextRandom() * i) % (2 * kCube) - kCube;
        p.x = (platform::NextRandom() * i) % (2 * kCube) - kCube;
        p.z = (platform::NextRandom() * i) % (2 * kCube) - kCube;
    }
    s.step = 1;
    Blit(devscene::Back(), 0, 0, background, 0, 0, screen::kScreenWidth, screen::kScreenHeight);
}

void Frame(platform::Window* window) {
    PointFieldState& s = gField.state;
    Image* back = devscene::Back();
    Image* background = devscene::Slot(kBackgroundSlot);

    double pitchStep = 0.0, yawStep = 0.0;
    if (devscene::ClickHeld()) pitchStep += kTurnStep;
    if (devscene::CancelHeld()) pitchStep -= kTurnStep;
    if (KeyState* keys = gKeyState) {
        if (keys->left) yawStep += kTurnStep;
        if (keys->right) yawStep -= kTurnStep;
        if (keys->up) ++s.offset;
        if (keys->down) --s.offset;
    }

    // Only the blocks under last frame's sprites are repainted.
    for (const Point3D& p : s.points) {
        if (!OnScreenish(p, s.offset)) continue;
        const int x = p.screenX + kCentreX, y = p.screenY + s.offset;
        Blit(back, x, y, background, x, y, kSprite, kSprite);
    }

    s.view = Projector3D::TurnView(s.view, yawStep, pitchStep);
    for (int i = 0; i < kPointCount; ++i) {
        Point3D& p = s.points[i];
        p.y += 2;
        if (p.y >= kCube || p.y < -kCube) {
            p.y = -kCube;
            p.x = Coordinate();
            p.z = Coordinate();
        }
        Projector3D::ProjectPoint(s.view, &p);
        if (i == 0) {
            std::snprintf(s.title, sizeof s.title, "<%d> [%.2f] point[%4d:%4d][%.2f]",
                          TransitionTestBenchState().runCount, pitchStep, p.screenX, p.screenY, p.depth);
            platform::SetWindowTitle(window, s.title);
        }
        // Near points are large and bright, deep ones small and faint; a
        // depth of 4 or more, 0 or less, or no number at all draws nothing.
        if (!(p.depth > 0.0 && p.depth < kDeepest) || !OnScreenish(p, s.offset)) continue;
        const int size = kSprite - static_cast<int>(p.depth * 4);
        if (size > 0 && gParticleImage && gParticleImage->Width() > 0)
            BlitAlphaFadeStretch(back, p.screenX + kCentreX, p.screenY + s.offset, size, size, gParticleImage, 0, 0,
                                 kSprite, kSprite, 11 * size + 1);
    }
}

}  // namespace

void PointFieldTestScene(platform::Window* window) {
    switch (gField.state.step) {
        case 0: Build(window); break;
        case 1: Frame(window); break;
        default: break;
    }
}

const PointFieldState& PointFieldTestSceneState() { return gField.state; }

namespace devscene {
void ResetPointField() {
    gField.state = PointFieldState{};
}
}  // namespace devscene
