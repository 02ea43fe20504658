// The five icon slots: marks cut from the icon sheet that appear with an
// effect, stay shown (held, pulsing, swinging or frame-animated) and vanish
// when the script ends them.
//
// Slot operands come from the script: an instruction whose slot is above 4
// does nothing but continue. An effect code without an effect draws
// nothing. A duration of 0 ends the appearing phase at once.

#include <algorithm>
#include <cstdint>

#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "script/SceneEngine.h"
#include "script/SlotMath.h"

namespace {

struct Cell {
    int x, y, w, h;
};

constexpr Cell kCellA{0, 0, 58, 58};
constexpr Cell kCellB{58, 0, 58, 58};
constexpr Cell kCellC{58, 58, 58, 58};
constexpr Cell kRing1{0, 116, 116, 116};
constexpr Cell kRing2{116, 116, 116, 116};
constexpr Cell kSwingCell{232, 116, 116, 116};

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

// A cell of the sheet stretched onto (x, y, w, h) of the back surface.
void Draw(const Cell& c, int64_t x, int64_t y, int64_t w, int64_t h, int64_t level) {
    if (level <= 0) return;
    BlitAlphaFadeStretch(Back(), static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h),
                         gIconImage, c.x, c.y, c.w, c.h, static_cast<int>(std::min<int64_t>(level, 255)));
}

// The symbol drawn inside the ring, by effect code.
Cell RingSymbol(int code) {
    switch (code) {
    case 10: return {116, 0, 58, 58};
    case 11: return {116, 58, 58, 58};
    case 15: return {174, 0, 58, 58};
    case 20: return {290, 0, 58, 58};
    default: return {232, 0, 58, 58};  // 25 and the ring of 30
    }
}

// The frame-animated codes: the cell of frame k and its period.
Cell FrameCell(int code, int k) {
    switch (code) {
    case 35:
    case 36: return {0, 232 + 80 * k, 224, 80};
    case 40: return {284, 232 + 56 * k, 50, 56};
    case 45: return {224, 232 + 66 * k, 60, 66};
    default: return {60 * k, 472, 60, 50};  // 50
    }
}

bool IsFrameCode(int code) { return code == 35 || code == 36 || code == 40 || code == 45 || code == 50; }
bool IsRingCode(int code) { return code == 10 || code == 11 || code == 15 || code == 20 || code == 25 || code == 30; }
bool HasEffect(int code) {
    return code == 0 || code == 1 || code == 5 || code == 6 || IsRingCode(code) || IsFrameCode(code) || code == 55;
}
// Codes whose start time restarts when the appearing phase ends.
bool Restarts(int code) { return code == 30 || code == 35 || code == 40 || code == 45 || code == 50 || code == 55; }

// elapsed x scale / duration in 64 bits, the duration read as signed; one
// of 0 or below gives the full scale at once.
int64_t Part(uint32_t elapsed, int64_t scale, uint32_t duration) {
    const int64_t d = static_cast<int32_t>(duration);
    if (d <= 0) return scale;
    return static_cast<int64_t>(elapsed) * scale / d;
}

Image* SwingPicture() {
    if (!gImageSlots[kIconSwingSlot]) {
        gImageSlots[kIconSwingSlot] = NewScreenPicture();
    }
    return gImageSlots[kIconSwingSlot];
}

}  // namespace

uint8_t* SceneEngine::StartIcon(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (slot >= kIconSlotCount) return NextInstruction(ip);
    IconSlot& s = iconSlots;
    s.state[slot] = 1;
    s.effect[slot] = in.U8(3);
    s.x[slot] = in.S16(4);
    s.y[slot] = in.S16(6);
    s.width[slot] = in.S16(8);
    s.height[slot] = in.S16(10);
    s.duration[slot] = static_cast<uint32_t>(in.S32(12));
    s.startTime[slot] = platform::TimeGetTime();
    s.phase[slot] = 0;
    // The frame-animated codes count their frame here: a new start shows
    // its first frame, whatever the slot showed before.
    s.elapsed[slot] = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::EndIcon(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.U8(2);
    if (slot >= kIconSlotCount) return NextInstruction(ip);
    iconSlots.state[slot] = 2;
    return NextInstruction(ip);
}

bool SceneEngine::StepIconSlots() {
    IconSlot& s = iconSlots;
    const uint32_t now = platform::TimeGetTime();
    for (int i = 0; i < kIconSlotCount; ++i) {
        if (s.state[i] == 2) {
            s.state[i] = 0;
            // The swing's work picture goes with the icon, unless another
            // slot still swings in it.
            bool swinging = false;
            for (int j = 0; j < kIconSlotCount; ++j) swinging |= s.state[j] == 1 && s.effect[j] == 30;
            if (!swinging) DeleteImageSlot(kIconSwingSlot);
            continue;
        }
        if (s.state[i] != 1) continue;
        const int code = s.effect[i];
        if (!HasEffect(code)) continue;
        const int64_t x = s.x[i], y = s.y[i], w = s.width[i], h = s.height[i];
        const uint32_t d = s.duration[i];

        if (s.phase[i] == 0) {
            const uint32_t e = now - s.startTime[i];
            if (code == 36) {
                // Shown at once, 400 pixels to the left, frames running; this
                // phase only ends through a restored save.
                s.alpha[i] = 255;
                if (now - s.startTime[i] > 200) {
                    s.startTime[i] = now;
                    s.elapsed[i] = (s.elapsed[i] + 1) % 3;
                }
                const Cell c = FrameCell(code, static_cast<int>(s.elapsed[i] % 3));
                Draw(c, x - 400, y, c.w, c.h, 255);
                continue;
            }
            s.elapsed[i] = e;
            if (code == 6) {
                const int64_t a = std::min<int64_t>(Part(e, 255, d), 255);
                s.alpha[i] = static_cast<int16_t>(a);
                const int64_t drop = std::min<int64_t>(Part(e, 16, d), 16);
                Draw(kCellC, x, y + drop, w, 58, a);
                const int64_t hold = int64_t(static_cast<int32_t>(d)) * 3;
                if (hold <= 0 || int64_t(e) * 255 / hold >= 255) {
                    s.phase[i] = 1;
                    s.alpha[i] = 255;
                }
                continue;
            }
            const int64_t a = Part(e, 255, d);
            if (a >= 255) {
                s.phase[i] = 1;
                s.alpha[i] = 255;
                if (Restarts(code)) s.startTime[i] = now;
                if (IsFrameCode(code) || code == 55) s.elapsed[i] = 1;
                if (code == 30) {
                    delete gImageSlots[kIconSwingSlot];
                    gImageSlots[kIconSwingSlot] = nullptr;
                    SwingPicture();
                }
                if (code == 5) Draw(kCellB, x, y + std::min<int64_t>(Part(e, 16, d), 16), w, 58, 255);
                continue;
            }
            s.alpha[i] = static_cast<int16_t>(a);
            switch (code) {
            case 0:
            case 1: {
                const int64_t g = Part(e, 58, d);
                Draw(kCellA, x + 29 - g / 2, y + 29 - g / 2, w - 58 + g, h - 58 + g, a);
                break;
            }
            case 5: Draw(kCellB, x, y + Part(e, 16, d), w, 58, a); break;
            case 11: {
                const int64_t g = Part(e, 116, d);
                Draw(kRing2, x + 116 - g, y + 116 - g, g, g, a);
                break;
            }
            case 55: {
                const int64_t g = Part(e, 14, d);
                Draw({224, 430, 50, 26}, x - g, y + g, 50, 26, a);
                break;
            }
            default:
                if (IsRingCode(code)) {
                    const int64_t g = Part(e, 116, d);
                    Draw(kRing1, x, y + 116 - g, g, g, a);
                } else if (IsFrameCode(code)) {
                    const Cell c = FrameCell(code, 0);
                    Draw(c, x, y, c.w, c.h, a);
                }
                break;
            }
            continue;
        }

        const int64_t a = s.alpha[i];
        switch (code) {
        case 0: Draw(kCellA, x, y, w, h, a); break;
        case 1: {
            const uint16_t p = static_cast<uint16_t>(Part(now - s.startTime[i], 180, d));
            const int64_t b = slotmath::Trunc(12.0 * slotmath::Sine(p));
            if (p >= 180) s.startTime[i] = now;
            Draw(kCellA, x + 6 - b / 2, y + 6 - b / 2, w - 12 + b, h - 12 + b, a);
            break;
        }
        case 5: Draw(kCellB, x, y + 16, w, 58, a); break;
        case 6:
        case 55: break;
        case 30: {
            Draw(kRing1, x, y, 116, 116, a);
            const int64_t p = static_cast<int64_t>(now - s.startTime[i]) * 180 / 1400;
            const int64_t r = slotmath::Trunc(24.0 * slotmath::Sine(2 * p));
            if (static_cast<uint16_t>(p) >= 180) s.startTime[i] = now;
            // Overlay screens free image slot 60 too: it is made again here.
            Image* work = SwingPicture();
            work->Fill(-1, nullptr);
            const double c = slotmath::Cosine(r), sn = slotmath::Sine(r);
            // The cell's corners, turned about its centre.
            const Cell& e = kSwingCell;
            const ImagePoint src[4] = {
                {e.x, e.y}, {e.x + e.w, e.y}, {e.x, e.y + e.h}, {e.x + e.w, e.y + e.h}};
            const double cx = e.x + e.w / 2.0, cy = e.y + e.h / 2.0;
            ImagePoint dst[4];
            for (int k = 0; k < 4; ++k) {
                const double u = src[k].x - cx, v = src[k].y - cy;
                dst[k] = {static_cast<int32_t>(x + 58 + slotmath::Trunc(u * c - v * sn)),
                          static_cast<int32_t>(y + 58 + slotmath::Trunc(u * sn + v * c))};
            }
            if (gIconImage) work->MapQuadOpaque(gIconImage, src, dst, nullptr, 0);
            if (Back() && a > 0)
                Back()->BlitAlphaWeighted(work, 0, 0, slotmath::Weights(256 - a), slotmath::Weights(a), nullptr,
                                          nullptr, nullptr);
            break;
        }
        default:
            if (IsRingCode(code)) {
                const Cell ring = code == 11 ? kRing2 : kRing1;
                Draw(ring, x, y, 116, 116, a);
                Draw(RingSymbol(code), x + 29, y + 29, 58, 58, a);
            } else if (IsFrameCode(code)) {
                const uint32_t period = code == 50 ? 150 : 200;
                if (now - s.startTime[i] > period) {
                    s.startTime[i] = now;
                    s.elapsed[i] = (s.elapsed[i] + 1) % 3;
                }
                const int k = static_cast<int>(s.elapsed[i] % 3);
                const Cell c = FrameCell(code, k);
                Draw(c, x, y, c.w, c.h, code == 50 ? a - 60 * k : a);
            }
            break;
        }
    }
    return true;
}
