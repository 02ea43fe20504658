// Four small scenes that each exercise one family of picture operations on
// the back surface: rotation and quadrilateral mapping with a pulsing
// opacity, the five copy kernels behind three clickable switches, one
// vertical blur, and a damped diagonal swing of a picture larger than the
// screen.

#include "sequences/dev/DevScenes.h"

#include "frame/InputState.h"
#include "graphics/BlendOps.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "screens/ScreenConventions.h"
#include "sequences/dev/DevSceneCommon.h"

#include <cmath>
#include <memory>

namespace {

// The scene functions expect to be called repeatedly, and a step counter in file-level state
// decides what each call does. The first step loads pictures into numbered image slots, and later
// calls fetch them from there and draw on the back surface. The blur scene is the exception, since
// it draws once and then leaves the surface alone. The swing scene returns to its first step on a
// click, while the quadrilateral and copy scenes keep drawing in step 1. ResetPictureOps puts all
// the state back to its defaults.
constexpr double kPi = 3.14159265358979323846;

// All four scenes load their background into this same slot, so a scene's later steps depend on
// its own loading step having been the last to fill it.
constexpr int kBackgroundSlot = 1;
constexpr int kCharacterSlot = 3;
constexpr int kCanvasSlot = 6;
constexpr int kWindowSlot = 10;

constexpr const char* kCharacterPicture = "bmp\\chy0101.bmp";

using devscene::Trunc;

// ---- QuadTransformTestScene

QuadSceneState gQuad;

void QuadFrame() {
    Image* back = devscene::Back();
    Image* character = devscene::Slot(kCharacterSlot);
    Image* canvas = devscene::Slot(kCanvasSlot);
    // The loading step moves on even when a picture is missing, so this check is repeated on every
    // frame.
    if (!back || !character || !canvas) return;
    const int w = character->Width(), h = character->Height();
    const int W = canvas->Width(), H = canvas->Height();
    back->BlitOpaque(devscene::Slot(kBackgroundSlot), 0, 0, nullptr, nullptr, nullptr);
    // Clearing comes first so that the previous frame's figure does not stay under the new one. In
    // a mode other than 1 or 2 the canvas stays empty.
    canvas->Fill(-1, nullptr);
    const int p = gQuad.phase;
    const int t = p < 256 ? p : 511 - p;  // 0 .. 255 .. 0 over 128 frames
    if (gQuad.mode == 1) {
        const Rect32 source{0, 0, w, h};
        // The angle argument runs through 0 to 255 twice in one opacity cycle, because the phase
        // covers 512 values.
        canvas->RotateZoomOpaque(character, &source, (W - w) / 2, (H - h) / 2, p % 256, 0x10000, 4, nullptr);
    } else if (gQuad.mode == 2) {
        // The corner order is top left, top right, bottom left, bottom right. It must match the
        // order QuadCorners writes, or the picture would be mapped twisted.
        const ImagePoint from[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
        int x[4], y[4];
        QuadCorners(p, w, h, W, H, x, y);
        const ImagePoint to[4] = {{x[0], y[0]}, {x[1], y[1]}, {x[2], y[2]}, {x[3], y[3]}};
        canvas->MapQuadOpaque(character, from, to, nullptr, 0);
    }
    // The canvas at opacity 255 - t: opaque while squeezed to a line,
    // invisible at its widest.
    const uint32_t backWeight = static_cast<uint32_t>(t) * 0x010101u;
    // t never exceeds 255, so the multiplication carries nothing between channels and the
    // subtraction borrows nothing. With t = 64 each back channel weighs 64 and each canvas channel
    // 191.
    back->BlitAlphaWeighted(canvas, 0, 0, backWeight, 0xFFFFFFu - backWeight, nullptr, nullptr, nullptr);
    // Steps of 4 from phase 0 visit 128 values and return to 0 after 508.
    gQuad.phase = (p + 4) % 512;
}

void QuadTransform(platform::Window* window) {
    switch (gQuad.step) {
        case 0: {
            devscene::Load(kBackgroundSlot, "bmp\\bg13a.bmp", window);
            devscene::Load(kCharacterSlot, kCharacterPicture, window);
            // An empty canvas of the background's size.
            Image* canvas = devscene::Load(kCanvasSlot, "bmp\\bg01a.bmp", window);
            if (canvas) canvas->Fill(-1, nullptr);
            gQuad.step = 1;
            break;
        }
        case 1: QuadFrame(); break;
        default: break;
    }
}

// ---- BlitModeTestScene

BlitModeState gBlitMode;
std::unique_ptr<GlyphRenderer> gBlitModeGlyphs;

// The order of the tests sets the priority. The weighted switch overrides the opaque one, and
// alpha alone changes nothing: with only alpha set, the picture is still copied keyed.
void DrawCharacter(Image* back, Image* character, int x) {
    const BlitModeState& s = gBlitMode;
    constexpr uint32_t kHalf = 0x808080u;
    if (s.weighted && s.alpha) back->BlitAlphaWeighted(character, x, 0, kHalf, kHalf, nullptr, nullptr, nullptr);
    else if (s.weighted) back->BlitWeighted(character, x, 0, kHalf, kHalf, nullptr, nullptr, nullptr);
    else if (s.opaque && s.alpha) back->BlitAlpha(character, x, 0, nullptr, nullptr, nullptr);
    else if (s.opaque) back->BlitOpaque(character, x, 0, nullptr, nullptr, nullptr);
    else back->BlitKeyed(character, x, 0, nullptr, nullptr, nullptr);
}

void BlitModeFrame() {
    BlitModeState& s = gBlitMode;
    Image* back = devscene::Back();
    if (!back) return;
    // A held button toggles once: only the frame in which the press starts.
    const bool click = devscene::ClickHeld();
    // The stored state is updated right after the comparison, on every frame and wherever the
    // pointer is, so a press begun elsewhere cannot toggle a switch by sliding onto it.
    const bool edge = click && !s.previousClick;
    s.previousClick = click ? 1 : 0;
    if (edge && gInputState && gInputState->x >= 10 && gInputState->x < 26) {
        // The three bands are 16 rows high and line up with the letters drawn below. A click at y
        // = 40 falls in the second band and toggles the switch marked B.
        const int y = gInputState->y;
        if (y >= 16 && y < 32) s.alpha ^= 1;
        else if (y >= 32 && y < 48) s.weighted ^= 1;
        else if (y >= 48 && y < 64) s.opaque ^= 1;
    }
    // Repainting the background each frame keeps the weighted copies from building up on top of
    // earlier ones.
    back->BlitKeyed(devscene::Slot(kBackgroundSlot), 0, 0, nullptr, nullptr, nullptr);
    Image* character = devscene::Slot(kCharacterSlot);
    // Drawing from right to left puts the left copy on top wherever neighbours overlap.
    for (int x : {500, 300, 100}) DrawCharacter(back, character, x);
    if (GlyphRenderer* glyphs = gBlitModeGlyphs.get()) {
        auto colour = [](uint8_t on) { return on ? 0xFF0000 : 0xFFFFFF; };
        glyphs->DrawGlyphSingle(back, 10, 16, "A", colour(s.alpha));
        glyphs->DrawGlyphSingle(back, 10, 32, "B", colour(s.weighted));
        glyphs->DrawGlyphSingle(back, 10, 48, "F", colour(s.opaque));
    }
    Image* windowPicture = devscene::Slot(kWindowSlot);
    BlitAlpha(back, 0, 480, windowPicture, 0, 0, windowPicture ? windowPicture->Width() : 0,
              windowPicture ? windowPicture->Height() : 0);
}

void BlitMode(platform::Window* window) {
    switch (gBlitMode.step) {
        case 0:
            devscene::Load(kBackgroundSlot, "bmp\\bg01a.bmp", window);
            devscene::Load(kCharacterSlot, kCharacterPicture, window);
            devscene::Load(kWindowSlot, "system\\window.bmp", window);
            gBlitModeGlyphs = std::make_unique<GlyphRenderer>(window);
            gBlitModeGlyphs->SetFont(16, 0);
            gBlitMode.step = 1;
            break;
        case 1: BlitModeFrame(); break;
        case 2:
            // Reached by none of the scene's own steps.
            DeleteImageSlot(kBackgroundSlot);
            DeleteImageSlot(kCharacterSlot);
            DeleteImageSlot(kWindowSlot);
            gBlitModeGlyphs.reset();
            break;
        default: break;
    }
}

// ---- VerticalBlurTestScene

int32_t gBlurStep = 0;
std::unique_ptr<BlendOps> gBlurBlend;

// ---- SwingPanTestScene

SwingSceneState gSwing;

constexpr uint32_t kSwingMs = 2500;
constexpr int kSwingCentre = 400;

}  // namespace

// The figure is scaled about its centre, turned by p / 256 of a half turn, then moved to the
// canvas centre. Width scales by t / 256 and height by (512 - t) / 256. With p = 0, h = 400 and an
// 800 x 600 canvas, the top corners both land on (400, -100) and the bottom ones on (400, 700), a
// vertical line.
void QuadCorners(int p, int w, int h, int W, int H, int outX[4], int outY[4]) {
    const int t = p < 256 ? p : 511 - p;
    const double a = p * kPi / 256;
    const double c = std::cos(a), s = std::sin(a);
    const int cx[4] = {0, w, 0, w}, cy[4] = {0, 0, h, h};
    for (int k = 0; k < 4; ++k) {
        // The product is taken before the division, because t / 256 alone is 0 in integers for
        // every t here.
        const int X = (cx[k] - w / 2) * t / 256;
        const int Y = (cy[k] - h / 2) * (512 - t) / 256;
        outX[k] = Trunc(X * c - Y * s) + W / 2;
        outY[k] = Trunc(X * s + Y * c) + H / 2;
    }
}

// The amplitude uses a quarter of the angle, so it falls from 300 to 0 while g goes from 0 to 360.
// At g = 90 the quarter angle is 22 degrees and the offset about 187; at g = 270 it is 67 degrees
// and the offset about -23.
int SwingOffset(int g) {
    const double deg = kPi / 180;
    const int16_t amplitude = static_cast<int16_t>(Trunc(300 - 300 * std::sin((g >> 2) * deg)));
    return static_cast<int16_t>(Trunc(amplitude * std::sin(g * deg)));
}

void QuadTransformTestScene(platform::Window* window) { QuadTransform(window); }

void BlitModeTestScene(platform::Window* window) { BlitMode(window); }

void VerticalBlurTestScene(platform::Window* window) {
    if (gBlurStep != 0) return;  // the blurred picture stays on the back surface
    Image* background = devscene::Load(kBackgroundSlot, "bmp\\bg13a.bmp", window);
    gBlurBlend = std::make_unique<BlendOps>();
    gBlurBlend->BlurVerticalSymmetric(devscene::Back(), 0, 0, background, 0, 0, screen::kScreenWidth,
                                      screen::kScreenHeight, 28);
    gBlurStep = 1;
}

void SwingPanTestScene(platform::Window* window) {
    switch (gSwing.step) {
        case 0: {
            Image* picture = devscene::Load(kBackgroundSlot, "bmp\\e027.bmp", window);
            Blit(devscene::Back(), 0, 0, picture, kSwingCentre, kSwingCentre, screen::kScreenWidth,
                 screen::kScreenHeight);
            gSwing.step = 1;
            // The clock starts after the picture is loaded, so loading time does not shorten the
            // swing.
            gSwing.startTime = screen::Now();
            gSwing.lastOffset = 0;
            break;
        }
        case 1: {
            // One full swing in 2.5 s, its amplitude falling from 300 pixels
            // to 0: the view comes to rest on the centre block.
            const int g = static_cast<uint16_t>(devscene::Over(screen::Now() - gSwing.startTime, 360, kSwingMs));
            const int d = SwingOffset(g);
            if (g >= 360) gSwing.step = 2;  // this frame is still drawn
            // The offset is added to x and subtracted from y, which makes the path diagonal: d =
            // 100 shows the block at (500, 300).
            Blit(devscene::Back(), 0, 0, devscene::Slot(kBackgroundSlot), kSwingCentre + d, kSwingCentre - d,
                 screen::kScreenWidth, screen::kScreenHeight);
            gSwing.lastOffset = static_cast<int16_t>(d);
            break;
        }
        case 2:
            if (gInputState && gInputState->click) {
                // The click is consumed here, and the next call reloads the picture and swings
                // again.
                gInputState->click = 0;
                gSwing.step = 0;
            }
            break;
        default: break;
    }
}

const QuadSceneState& QuadTransformTestSceneState() { return gQuad; }
const BlitModeState& BlitModeTestSceneState() { return gBlitMode; }
const SwingSceneState& SwingPanTestSceneState() { return gSwing; }

namespace devscene {
// The glyph renderer and blend object are freed here, but the image slots keep their pictures.
void ResetPictureOps() {
    gQuad = QuadSceneState{};
    gBlitMode = BlitModeState{};
    gBlitModeGlyphs.reset();
    gBlurStep = 0;
    gBlurBlend.reset();
    gSwing = SwingSceneState{};
}
}  // namespace devscene
