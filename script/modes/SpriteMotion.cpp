// Sprite motion: the instructions that give a slot its target, its opacity
// wave and its start, the per-frame step of one slot, and the sprite wait.
//
// Products with the elapsed time are taken in 64 bits, so a slot left on
// screen for hours does not wrap; a duration of 0 or below never divides.

#include <algorithm>
#include <cmath>

#include "frame/GameMode.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "resource/SystemData.h"
#include "script/SceneEngine.h"
#include "script/SlotMath.h"

namespace {

bool ValidSlot(int slot) { return slot >= 0 && slot < kSpriteSlotTotal; }

// One of the eight geometry values of a slot: start, target and current.
struct MotionValue {
    int16_t from;
    int16_t to;
    int16_t* current;
};

// The eased value between F and T at curve value c, never past T.
int16_t Eased(int64_t f, int64_t t, double c) {
    int64_t v;
    if (f > t) {
        v = slotmath::Trunc(static_cast<double>(f) - c * static_cast<double>(f - t));
        if (v <= t) v = t;
    } else {
        v = slotmath::Trunc(static_cast<double>(f) + c * static_cast<double>(t - f));
        if (v >= t) v = t;
    }
    return static_cast<int16_t>(v);
}

// The linear value at time t of a duration whose divisor is D + 1.
int16_t Linear(int64_t f, int64_t t, uint32_t time, int64_t divisor) {
    if (divisor <= 0) return static_cast<int16_t>(t);
    int64_t v;
    if (f > t) {
        v = f - (f - t) * static_cast<int64_t>(time) / divisor;
        if (v <= t) v = t;
    } else {
        v = f + (t - f) * static_cast<int64_t>(time) / divisor;
        if (v >= t) v = t;
    }
    return static_cast<int16_t>(v);
}

// Kind 4 works from the target: T + L x (F - T), with the same bound at T.
int16_t FromTarget(int64_t f, int64_t t, double l) {
    int64_t v = slotmath::Trunc(static_cast<double>(t) + l * static_cast<double>(f - t));
    if (f > t && v <= t) v = t;
    if (f < t && v >= t) v = t;
    return static_cast<int16_t>(v);
}

// The box of the current destination rectangles of the slots with a picture
// that have started, around the first slot that has a picture; false when
// no slot has one.
bool SpriteBox(const SpriteSlots& s, int* first, Rect32* box) {
    *first = -1;
    for (int i = 0; i < kSpriteSlotTotal && *first < 0; ++i)
        if (gSpriteImages[i]) *first = i;
    if (*first < 0) return false;
    const int f = *first;
    *box = StartedSpritesBox(s, Rect32{s.destX[f], s.destY[f], s.destX[f] + s.destW[f], s.destY[f] + s.destH[f]});
    return true;
}

}  // namespace

uint8_t* SceneEngine::SetSpriteMotion(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    SpriteSlots& s = spriteSlots;
    s.moveKind[slot] = in.U8(3);
    int16_t* targets[8] = {s.toDestX, s.toDestY, s.toDestW, s.toDestH, s.toSrcX, s.toSrcY, s.toSrcW, s.toSrcH};
    // A baked slot's record is where the bake drew its copy into the scene,
    // which a later motion does not move.
    const bool record = gSceneManager && !s.baked[slot];
    for (int k = 0; k < 8; ++k) {
        targets[k][slot] = in.S16(4 + 2 * k);
        if (record) gSceneManager->spritePlacement[kSpriteDestX + k][slot] = in.S16(4 + 2 * k);
    }
    s.easeSpan[slot] = in.S32(20);
    s.toAngle[slot] = in.S32(24);
    s.moveDuration[slot] = in.S32(28);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::SetSpriteOpacityWaveStart(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    spriteSlots.waveFromAngle[slot] = in.S32(4);
    spriteSlots.fromOpacity[slot] = in.S16(8);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StartSpriteOpacityWave(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.U8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    SpriteSlots& s = spriteSlots;
    s.waveToAngle[slot] = in.S32(4);
    s.toOpacity[slot] = in.S16(8);
    s.waveDuration[slot] = in.S32(12);
    if (gSceneManager && !s.baked[slot]) gSceneManager->spritePlacement[kSpriteOpacity][slot] = in.S16(8);
    s.waveStartTime[slot] = platform::TimeGetTime();
    s.waveActive[slot] = 1;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::StartSprite(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.U8(2);
    if (!ValidSlot(slot)) return NextInstruction(ip);
    currentSlot = static_cast<uint8_t>(slot);
    const uint32_t now = platform::TimeGetTime();
    SpriteSlots& s = spriteSlots;
    if (s.startDelay[slot] == 0) s.moveStartTime[slot] = now;
    s.waitStart = now;
    s.delayStartTime[slot] = now;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::WaitSprites(uint8_t* ip) {
    spriteSlots.waitTimeout = ScriptInstruction{ip}.S32(4);
    if (gSceneManager) gSceneManager->mode = GameMode::WaitForSprites;
    return NextInstruction(ip);
}

bool SceneEngine::StepSpriteMotion(int i) {
    if (!ValidSlot(i)) return true;
    StepSpriteSlot(spriteSlots, i, platform::TimeGetTime());
    return true;
}

SpriteSlots SpriteSlotsAtRest(const SpriteSlots& slots, int i, uint32_t now) {
    SpriteSlots s = slots;
    if (!ValidSlot(i)) return s;
    // Started (its delay run out) if it had not, then stepped long after the
    // ends of its motion and its wave, whose curves stay at their last value.
    constexpr uint32_t kLongAfter = 0x40000000u;
    if (!s.started[i]) {
        s.startDelay[i] = 0;
        StepSpriteSlot(s, i, now);
    }
    StepSpriteSlot(s, i, now + kLongAfter);
    return s;
}

void StepSpriteSlot(SpriteSlots& s, int i, uint32_t now) {
    if (!ValidSlot(i)) return;

    if (!s.started[i]) {
        // The slot is not drawn before its delay has run out, so nothing of
        // it is advanced either: its motion and wave begin when it starts.
        if (static_cast<int64_t>(now - s.delayStartTime[i]) >= s.startDelay[i]) {
            s.started[i] = 1;
            s.moveStartTime[i] = now;
            s.waveStartTime[i] = now;
        }
        return;
    }
    const uint32_t t = now - s.moveStartTime[i];
    const uint32_t tw = now - s.waveStartTime[i];

    if (s.waveActive[i]) {
        const int64_t f = s.waveFromAngle[i], g = s.waveToAngle[i], d = s.waveDuration[i];
        if (static_cast<int64_t>(tw) > d) {
            s.opacity[i] = static_cast<int16_t>(slotmath::Trunc(slotmath::Sine(f + g) * s.toOpacity[i]));
        } else {
            // A wave whose end angle lies below its start angle goes to the
            // end angle at once (the span counts as unsigned and huge).
            int64_t a;
            if (g >= f)
                a = std::min((g - f) * static_cast<int64_t>(tw) / (d + 1), g);
            else
                a = tw == 0 ? 0 : g;
            const double span = static_cast<double>(s.toOpacity[i]) - s.fromOpacity[i];
            s.opacity[i] =
                static_cast<int16_t>(s.fromOpacity[i] + std::llabs(slotmath::Trunc(slotmath::Sine(f + a) * span)));
        }
    }

    const int64_t dur = s.moveDuration[i];
    if (dur == 0) return;
    if (s.fixedAngle[i] != 0) {
        s.angle[i] = s.fixedAngle[i];
    } else {
        const int64_t ramp = (int64_t(s.toAngle[i]) - s.fromAngle[i]) * static_cast<int64_t>(tw) / dur;
        s.angle[i] = static_cast<int32_t>(s.fromAngle[i] + ramp);
    }

    MotionValue values[8] = {
        {s.fromDestX[i], s.toDestX[i], &s.destX[i]}, {s.fromDestY[i], s.toDestY[i], &s.destY[i]},
        {s.fromDestW[i], s.toDestW[i], &s.destW[i]}, {s.fromDestH[i], s.toDestH[i], &s.destH[i]},
        {s.fromSrcX[i], s.toSrcX[i], &s.srcX[i]},    {s.fromSrcY[i], s.toSrcY[i], &s.srcY[i]},
        {s.fromSrcW[i], s.toSrcW[i], &s.srcW[i]},    {s.fromSrcH[i], s.toSrcH[i], &s.srcH[i]},
    };
    const int64_t span = s.easeSpan[i];
    const int64_t divisor = dur + 1;  // 0 for a duration of -1: a finished curve
    const int kind = s.moveKind[i];
    auto linearAll = [&](bool skip(int)) {
        for (int k = 0; k < 8; ++k) {
            if (values[k].from == values[k].to || (skip && skip(k))) continue;
            *values[k].current = Linear(values[k].from, values[k].to, t, divisor);
        }
    };
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4: {
        const int64_t p = slotmath::CurveProgress(span, t, divisor);
        if (p == 0) break;
        for (MotionValue& v : values) {
            if (v.from == v.to) continue;
            if (kind == 4) {
                *v.current = FromTarget(v.from, v.to, std::log10(9.0 * slotmath::HalfSine(p + 90) + 1.0));
                continue;
            }
            const double c = kind == 1   ? slotmath::HalfSine(p)
                             : kind == 2 ? slotmath::HalfSine(p + 90)
                                         : std::log10(9.0 * slotmath::HalfSine(p) + 1.0);
            *v.current = Eased(v.from, v.to, c);
        }
        break;
    }
    case 5:
    case 6: {
        const int64_t q = slotmath::CurveProgress(90, t, divisor);
        if (q == 0) break;
        const int64_t w = slotmath::CurveProgress(span, t, divisor);
        const double c = (kind == 5 ? slotmath::HalfSine(q + 90) : slotmath::HalfSine(q)) * slotmath::Sine(2 * w);
        for (MotionValue& v : values)
            if (v.from != v.to) *v.current = Eased(v.from, v.to, c);
        break;
    }
    case 10:
    case 11: {
        // Kind 10 eases destination x and width (its divisor is D), kind 11
        // destination y and height; the other six values move linearly.
        const int64_t p = slotmath::CurveProgress(span, t, kind == 10 ? dur : divisor);
        if (p == 0) break;
        const int a = kind == 10 ? 0 : 1, b = kind == 10 ? 2 : 3;
        for (int k : {a, b})
            if (values[k].from != values[k].to)
                *values[k].current = Eased(values[k].from, values[k].to, slotmath::HalfSine(p));
        if (kind == 10)
            linearAll([](int k) { return k == 0 || k == 2; });
        else
            linearAll([](int k) { return k == 1 || k == 3; });
        break;
    }
    default: linearAll(nullptr); break;
    }
    return;
}

bool SceneEngine::WaitForSprites() {
    if (!gSceneManager) return true;
    if (modeStep == 1) {
        modeStep = 0;
        gSceneManager->mode = GameMode::RunScript;
        return true;
    }
    SpriteSlots& s = spriteSlots;
    const uint32_t now = platform::TimeGetTime();
    if (static_cast<int64_t>(now - s.waitStart) >= s.waitTimeout) modeStep = 1;

    auto complete = [&] {
        int first = 0;
        Rect32 box;
        if (SpriteBox(s, &first, &box)) {
            sceneRect = {s.destX[first], s.destY[first], s.destX[first] + s.destW[first],
                         s.destY[first] + s.destH[first]};
            Blit(gImageSlots[kBackSurfaceSlot], box.left, box.top, gImageSlots[kSceneSlot], box.left, box.top,
                 box.right - box.left, box.bottom - box.top);
        }
        for (int i = 0; i < kSpriteSlotTotal; ++i) {
            if (!gSpriteImages[i]) continue;
            s.destX[i] = s.toDestX[i];
            s.destY[i] = s.toDestY[i];
            s.destW[i] = s.toDestW[i];
            s.destH[i] = s.toDestH[i];
            s.srcX[i] = s.toSrcX[i];
            s.srcY[i] = s.toSrcY[i];
            s.srcW[i] = s.toSrcW[i];
            s.srcH[i] = s.toSrcH[i];
            s.moveDuration[i] = 0;
        }
        gSceneManager->dirtyRect = kClientRect;
        modeStep = 1;
    };
    if ((gInputState && gInputState->ctrlHeld) || gSystemData.skipAnimations) complete();
    if (gInputState && gInputState->click) {
        complete();
        gInputState->click = 0;
    }
    return true;
}
