// The fifteen character slots: loading and placing a character picture into
// layer 1, rebuilding every placed character (SetScrCharSet), and the five
// character motions that slide, bob or dip a character and bake it into the
// scene when they end.
//
// Slot operands come from the script: an instruction whose slot is outside
// 0 to 14 (0 to 4 for the motions) does nothing but continue. A motion with
// a duration of 0 or below finishes at once.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "resource/ResourceFolders.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/SlotMath.h"

namespace {

Image* Back() { return gImageSlots[kBackSurfaceSlot]; }
Image* Scene() { return gImageSlots[kSceneSlot]; }

// A null picture counts as 0 wide, so StepCharacterMotion can take half of it without a check. A
// motion on an empty slot then runs through its states, and DrawFaded draws nothing.
int Width(const Image* img) { return img ? img->Width() : 0; }

// The whole picture at (x, y) at a level; an opacity outside 0 to 255 is
// held to it, so a stray value never wraps into a full-strength drawing.
void DrawFaded(Image* dst, Image* pic, int64_t x, int64_t y, int64_t level) {
    if (!dst || !pic || pic->Width() <= 0) return;
    const int l = static_cast<int>(std::clamp<int64_t>(level, 0, 255));
    BlitAlphaFade(dst, static_cast<int>(x), static_cast<int>(y), pic, 0, 0, pic->Width(), pic->Height(), l);
}

// elapsed x scale / duration (a signed division), and the full scale for a
// duration of 0 or below.
int64_t Scaled(int64_t elapsed, int64_t scale, int64_t duration) {
    if (duration <= 0) return scale;
    // The product is formed in 64 bits and the division drops the fraction: 250 of 1000 at scale
    // 255 gives 63. Past the duration the result exceeds the scale, so callers test or limit it
    // themselves.
    return elapsed * scale / duration;
}

// Replaces the slot's picture, which the slot owns. The old one is deleted first, so a pointer
// taken from the slot earlier must not be used after this call. The result is null only when the
// allocation fails.
Image* LoadCharacterPicture(platform::Window* hwnd, int slot, const std::string& name) {
    delete gCharacterImages[slot];
    gCharacterImages[slot] = new (std::nothrow) Image();
    if (gCharacterImages[slot])
        gCharacterImages[slot]->LoadFile(hwnd, (ResourceFolders::GetPath(ResourceKind::Chara) + name).c_str());
    return gCharacterImages[slot];
}

}  // namespace

uint8_t* SceneEngine::LoadCharacter(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (slot < 0 || slot >= kCharacterImageCount) return NextInstruction(ip);
    const std::string name(in.String());
    if (gSceneManager) {
        SceneManager& m = *gSceneManager;
        // Names reach 255 bytes; the row keeps what fits, cut at a character.
        std::memset(m.characterNames[slot], 0, kNameBytes);
        sjis::CopyBounded(m.characterNames[slot], kNameBytes, name.c_str(), 0, static_cast<int>(name.size()));
        // Loading resets the placement. The new picture stays hidden until DrawCharacter or the
        // first step of a motion marks the slot visible.
        m.characterCentreX[slot] = 0;
        m.characterVisible[slot] = 0;
        m.characterDrawArgs[slot] = 0;
    }
    LoadCharacterPicture(hwnd, slot, name);
    return NextInstruction(ip);
}

uint8_t* SceneEngine::DrawCharacter(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (slot < 0 || slot >= kCharacterImageCount) return NextInstruction(ip);
    Image* pic = gCharacterImages[slot];
    if (!pic) {
        // A replayed scene does not tell the player again.
        if (!replayingScene) platform::ShowMessageBox("Not Base", "Error", platform::kMbOk);
        return NextInstruction(ip);
    }
    Image* layer = gImageSlots[kNextPictureSlot];
    if (!layer && !replayingScene) platform::ShowMessageBox("Not cdib[1]", "Error:SetScrCharSet", platform::kMbOk);
    // The operand is the character's centre, not its left edge: a picture 400 wide placed at 320
    // starts at 120.
    const int x = in.S16(4);
    if (gSceneManager) {
        gSceneManager->characterCentreX[slot] = static_cast<int16_t>(x);
        gSceneManager->characterVisible[slot] = 1;
        gSceneManager->characterDrawArgs[slot] = in.U8(3);
    }
    // Without a layer 1 nothing is drawn; the placement above still counts.
    if (layer) BlitAlpha(layer, x - pic->Width() / 2, in.S16(6), pic, 0, 0, pic->Width(), pic->Height());
    return NextInstruction(ip);
}

// Works from the names and placements held by the scene manager, not from the pictures now in the
// slots, and loads each named picture anew. Slots are drawn in ascending order, so a higher slot
// covers a lower one.
bool SceneEngine::SetScrCharSet(Image* dst) {
    if (!gSceneManager) return true;
    SceneManager& m = *gSceneManager;
    for (int slot = 0; slot < kCharacterImageCount; ++slot) {
        const int len = sjis::BoundedLength(m.characterNames[slot], kNameBytes - 1);
        // An empty name marks a slot without a character; a picture already held there is left
        // alone.
        if (len == 0) continue;
        const std::string file = PathFileName(std::string_view(m.characterNames[slot], len));
        Image* pic = LoadCharacterPicture(hwnd, slot, file);
        if (!pic) {
            platform::ShowMessageBox("Not Frame", "Error:SetScrCharSet", platform::kMbOk);
            continue;
        }
        // Hidden characters are loaded too, so a later DrawCharacter finds their picture. A null
        // dst reloads everything and draws nothing.
        if (m.characterVisible[slot] && dst)
            BlitAlpha(dst, m.characterCentreX[slot] - pic->Width() / 2, 0, pic, 0, 0, pic->Width(), pic->Height());
    }
    return true;
}

// Only records the motion and arms state 0. The placement in the scene manager and the surfaces
// stay untouched until StepCharacterMotion runs.
uint8_t* SceneEngine::StartCharacterMotion(uint8_t* ip) {
    ScriptInstruction in{ip};
    const int slot = in.S8(2);
    if (slot < 0 || slot >= kCharacterMotionCount) return NextInstruction(ip);
    CharacterMotion& c = characterMotions;
    c.kind[slot] = in.U8(3);
    c.fromX[slot] = in.S16(4);
    c.toX[slot] = in.S16(8);
    c.fromAlpha[slot] = in.S16(12);
    c.toAlpha[slot] = in.S16(14);
    c.duration[slot] = in.S32(16);
    c.startTime[slot] = platform::TimeGetTime();
    c.elapsed[slot] = 0;
    c.active[slot] = 1;
    c.state[slot] = 0;
    return NextInstruction(ip);
}

uint8_t* SceneEngine::EndCharacterMotion(uint8_t* ip) {
    const int slot = ScriptInstruction{ip}.S8(2);
    if (slot < 0 || slot >= kCharacterMotionCount) return NextInstruction(ip);
    CharacterMotion& c = characterMotions;
    // Kind 2 stops at once, and clearing active keeps its state 2 from being stepped, so nothing
    // is baked. The other kinds stay active and move to state 2, where the next step bakes them at
    // their final opacity.
    if (c.kind[slot] == 2) {
        c.state[slot] = 2;
        c.active[slot] = 0;
    } else if (c.state[slot] == 0 || c.state[slot] == 1) {
        c.state[slot] = 2;
    }
    return NextInstruction(ip);
}

// Runs one state per slot and call: 0 prepares, 1 moves, 2 bakes and ends, 3 keeps kind 2 bobbing.
// A state set here takes effect at the next call. The clock is read once, so the slots share the
// same time.
bool SceneEngine::StepCharacterMotion() {
    if (!gSceneManager) return true;
    SceneManager& m = *gSceneManager;
    CharacterMotion& c = characterMotions;
    const uint32_t now = platform::TimeGetTime();
    for (int i = 0; i < kCharacterMotionCount; ++i) {
        if (c.active[i] != 1) continue;
        Image* pic = gCharacterImages[i];
        const int half = Width(pic) / 2;
        const int64_t d = c.duration[i];
        switch (c.state[i]) {
        case 0: {
            // The placement takes the destination at once, while the moving position is worked out
            // separately from fromX and toX. From here on the stored centre is where the motion
            // ends.
            m.characterCentreX[i] = c.toX[i];
            m.characterVisible[i] = 1;
            c.state[i] = 1;
            // The scene goes back to the clean background: every character
            // drawn into it since the background was loaded leaves it.
            if (Image* clean = gImageSlots[kCleanBackgroundSlot]) CopyScreen(Scene(), clean);
            if (Image* clean = gImageSlots[kCleanBackgroundSlot]) {
                const bool covers = clean->Width() >= kClientWidth && clean->Height() >= kClientHeight;
                JournalDrawing(journal::kSceneFromClean, {static_cast<uint8_t>(covers ? 1 : 0)});
            }
            // One snapshot serves all slots, so the latest motion to start replaces it. It shows
            // the scene with the character already at its destination and final opacity; the scene
            // itself receives the character only in state 2.
            delete gMotionSnapshot;
            gMotionSnapshot = NewScreenCopy(Scene());
            DrawFaded(gMotionSnapshot, pic, c.toX[i] - half, 0, c.toAlpha[i]);
            // Timing starts with this step, so any wait since StartCharacterMotion does not
            // shorten the motion.
            c.startTime[i] = now;
            break;
        }
        case 1: {
            // The unsigned subtraction stays right when the clock wraps: a start of 0xFFFFFFF0 and
            // a now of 0x10 give 32.
            const int64_t e = static_cast<int64_t>(now - c.startTime[i]);
            c.elapsed[i] = static_cast<int32_t>(std::min<int64_t>(e, INT32_MAX));
            const int64_t span = static_cast<int16_t>(c.toAlpha[i] - c.fromAlpha[i]);
            // The span is negative for a fade-out: from 255 to 0, 250 of 1000 adds -63 and gives
            // 192.
            const int64_t alpha = c.fromAlpha[i] + Scaled(e, span, d);
            // True exactly when the elapsed time reaches the duration. The last frame then uses
            // the stored centre and toAlpha themselves, free of rounding.
            const bool done = Scaled(e, 255, d) >= 255;
            const int64_t fx = c.fromX[i], tx = c.toX[i], cx = m.characterCentreX[i];
            switch (c.kind[i]) {
            case 0:
            case 1:
                if (done) {
                    DrawFaded(Back(), pic, cx - half, 0, c.toAlpha[i]);
                    c.state[i] = 2;
                } else {
                    // Kind 0 moves evenly: from 100 to 500, a quarter of the time gives 200. Kind
                    // 1 bends the fraction through log10(9s + 1), which keeps 0 and 1 but lifts
                    // 0.5 to about 0.74, so it gains ground early.
                    const int64_t x =
                        c.kind[i] == 0
                            ? fx + Scaled(e, tx - fx, d)
                            : slotmath::Trunc(fx + std::log10(9.0 * slotmath::HalfSine(Scaled(e, 90, d)) + 1.0) *
                                                       static_cast<double>(tx - fx));
                    DrawFaded(Back(), pic, x - half, 0, alpha);
                }
                break;
            case 2: {
                const int64_t a = Scaled(e, 180, d);
                c.angle[i] = static_cast<int32_t>(std::min<int64_t>(a, INT32_MAX));
                // The angle reaches 180 in the same step that sets done, so state 3 begins its bob
                // from angle 0.
                if (a >= 180) c.startTime[i] = now;
                const int64_t y = slotmath::Trunc(12.0 * slotmath::Sine(a));
                if (done) {
                    DrawFaded(Back(), pic, cx - half, y, c.toAlpha[i]);
                    // Kind 2 does not go on to the bake: it bobs in state 3 until
                    // EndCharacterMotion stops it.
                    c.state[i] = 3;
                } else {
                    DrawFaded(Back(), pic, fx + Scaled(e, tx - fx, d) - half, y, alpha);
                }
                break;
            }
            case 3:
            case 4: {
                // The absolute value below turns the negative half of the sine into a second dip,
                // so 360 gives kind 3 two dips and 180 gives kind 4 one. These kinds stay at the
                // stored centre and change only height and opacity.
                const int64_t full = c.kind[i] == 3 ? 360 : 180;
                const int64_t a = std::min(Scaled(e, full, d), full);
                const int64_t y = std::llabs(slotmath::Trunc(16.0 * slotmath::Sine(a)));
                if (done) {
                    DrawFaded(Back(), pic, cx - half, y, c.toAlpha[i]);
                    c.state[i] = 2;
                } else {
                    DrawFaded(Back(), pic, cx - half, y, alpha);
                }
                break;
            }
            default: break;  // no such motion: nothing is drawn
            }
            break;
        }
        case 2:
            DrawFaded(Back(), pic, m.characterCentreX[i] - half, 0, c.toAlpha[i]);
            DrawFaded(Scene(), pic, m.characterCentreX[i] - half, 0, c.toAlpha[i]);
            if (pic) {
                // Both values are journaled as 16 bits, low byte first: a centre of 320 becomes
                // 0x40, 0x01. A negative centre keeps its two's complement bits.
                const uint16_t x = static_cast<uint16_t>(m.characterCentreX[i]), level = static_cast<uint16_t>(c.toAlpha[i]);
                JournalDrawing(journal::kCharacterBake,
                               {static_cast<uint8_t>(i), static_cast<uint8_t>(x), static_cast<uint8_t>(x >> 8),
                                static_cast<uint8_t>(level), static_cast<uint8_t>(level >> 8)});
            }
            // A character that faded out entirely loses its placement, so SetScrCharSet does not
            // draw it again. Its name and picture stay in the slot.
            if (c.toAlpha[i] == 0) {
                m.characterCentreX[i] = 0;
                m.characterVisible[i] = 0;
                m.characterDrawArgs[i] = 0;
            }
            c.active[i] = 0;
            c.state[i] = 0;
            break;
        case 3: {
            // A duration of 0 or below gives 180 at every step, which leaves the character level
            // instead of bobbing.
            const int64_t a = Scaled(static_cast<int64_t>(now - c.startTime[i]), 180, d);
            if (a >= 180) c.startTime[i] = now;
            DrawFaded(Back(), pic, m.characterCentreX[i] - half, slotmath::Trunc(12.0 * slotmath::Sine(a)), 255);
            break;
        }
        default: break;
        }
    }
    return true;
}
