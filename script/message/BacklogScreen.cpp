// The backlog screen: the message history over the game screen.

#include "script/message/BacklogScreen.h"

#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Blit.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "graphics/transitions/Transition.h"
#include "platform/Clock.h"
#include "resource/ResourceFolders.h"
#include "resource/SystemData.h"
#include "script/message/MessageDrawOps.h"
#include "script/message/MessageRules.h"
#include "script/message/MessageSound.h"
#include "script/SceneEngine.h"
#include "script/ShiftJis.h"
#include "script/message/TextCommand.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Shows the message history as pages of four boxes that fade in over the game screen and out
// again. Update runs one state per call: Build prepares the pictures and the newest page, FadeIn
// blends it in, Interact handles keys, hover and clicks, FadeOut returns to the snapshot, and
// Leave frees the slots and restores the font and mode. The row in the top box, firstEntry,
// defines the page; scrolling changes it and redraws everything from the backdrop slot. Rows and
// voice names are read from gSceneManager, while the pictures live in the global image slots.
constexpr int kFirstSlot = 20;   // the first page, then the screen as last shown
constexpr int kBackdropSlot = 21;
constexpr int kCellsSlot = 22;
constexpr int kVoiceFrameSlot = 23;
// Leave deletes every slot up to this one, although only 20 to 23 are filled here, so nothing that
// must outlive the screen may sit in this range.
constexpr int kLastSlot = 47;
constexpr uint32_t kFadeInMs = 1000;
constexpr uint32_t kFadeOutMs = 500;
constexpr int kBoxHeight = 150;
constexpr int kLineStep = 34;
constexpr int kTextX = 108;
// Line limits count bytes, not pixels. This one is tested after a double-byte character, so 23 of
// them fill a line; the limit of 52 is tested after a single-byte character.
constexpr int kTextFullBytes = 46;
constexpr int kTextFullSingleBytes = 52;
constexpr uint32_t kChoiceColour = 0xF000FF;
// A row that starts with this Shift-JIS code is drawn by DrawRow as a logged choice.
constexpr uint16_t kReferenceMark = 0x81A6;
constexpr const char* kClickSound = "sys_a002.ogg";

Image* Slot(int n) { return gImageSlots[n]; }
Image* Back() { return gImageSlots[kBackSurfaceSlot]; }

Image* NewScreen() {
    Image* image = new Image();
    image->Create(nullptr, 800, 600, 32);
    return image;
}

Image* LoadSystem(const char* file) {
    Image* image = new Image();
    image->LoadFile(nullptr, (ResourceFolders::GetPath(ResourceKind::System) + file).c_str());
    return image;
}

void CopyWhole(Image* dst, Image* src) { Blit(dst, 0, 0, src, 0, 0, 800, 600); }

// Right and bottom are exclusive: in the first box, x 2 is inside and x 720 is not.
bool Inside(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// A backlog row as a NUL-terminated text, whatever its 256 bytes hold: the
// length is at most 255 and two bytes past it are always zero, so a lead
// byte at the end reads no further than the copy.
struct RowText {
    char bytes[kBacklogRowBytes + 2] = {};
    int len = 0;
};

RowText RowOf(const char (*rows)[kBacklogRowBytes], int row) {
    RowText t;
    // A row outside the history becomes an empty text, which callers recognise by its zero length.
    if (row < 0 || row >= kBacklogRows) return t;
    t.len = sjis::BoundedLength(rows[row], kBacklogRowBytes - 1);
    std::memcpy(t.bytes, rows[row], t.len);
    return t;
}

bool RowHasVoice(int row) {
    return gSceneManager && row >= 0 && row < kBacklogRows && gSceneManager->backlogVoice[row][0] != '\0';
}

int Draw(Image* target, int x, int y, const char* ch, uint32_t colour) {
    return DrawMessageGlyphOnce(target, x, y, ch, static_cast<int>(colour));
}

// The font of the window style the game returns to.
void RestoreStyleFont() {
    // Drawing the pages changes the shared message font, so this must run before the game draws
    // text again. Styles other than 1 and 2 take the engine's text size, or 24 without an engine.
    const SceneEngine* e = gSceneEngine;
    const int style = e ? e->windowStyle : 0;
    if (style == 1) {
        SetMessageFont(22, 1);
    } else if (style == 2) {
        SetMessageFont(22, 0);
    } else {
        SetMessageFont(e ? e->textSize : 24, 0);
    }
}

bool SkipFade() {
    bool ctrl = gInputState && gInputState->ctrlHeld;
    return ctrl || (gSceneEngine && gSceneEngine->skipEffects);
}

}  // namespace

BacklogSpan BacklogSpanFor(int32_t backlogCount, bool openedFromLetterbox) {
    // The clamp keeps a negative or oversized count from producing rows beyond the history limit.
    int32_t count = std::clamp<int32_t>(backlogCount, 0, kBacklogLimit);
    // From the letterbox the newest page ends with the last committed row,
    // as if the message on screen had been committed after it.
    if (openedFromLetterbox) count += 1;
    // With a count of 10 the newest page starts at row 5 and shows rows 5 to 8, leaving out row 9,
    // the last one. From the letterbox the count becomes 11, so the page starts at 6 and includes
    // row 9. Counts below 5 give a negative start, which callers must clamp.
    return {count - 5, count - 1};
}

bool BacklogReplayVolume(const char* voiceName, int* volume) {
    // With voices switched off the volume is left unset, so callers may use it only after a true
    // result.
    if (gSystemData.voiceOff) return false;
    return VoiceVolumeFor(voiceName, volume);
}

BacklogScreen::BacklogScreen() {
    // Entries 1 to 4 are the hit areas of the boxes, spaced by kBoxHeight: k = 2 gives top 302 and
    // bottom 448.
    for (int k = 0; k < kBacklogPageRows; ++k) rects[1 + k] = {2, 2 + 150 * k, 720, 148 + 150 * k};
    // Entries 5 to 9 are the hit areas of the buttons: one entry back, one forward, four back,
    // four forward, and return.
    rects[5] = {758, 438, 786, 464};
    rects[6] = {758, 482, 786, 506};
    rects[7] = {758, 382, 786, 418};
    rects[8] = {758, 530, 786, 562};
    rects[9] = {746, 578, 793, 593};
    // Cells and places as x, y, width, height.
    rects[14] = {0, 60, 52, 50};
    rects[15] = {0, 110, 52, 54};
    rects[16] = {0, 0, 52, 60};
    rects[17] = {0, 164, 52, 60};
    rects[18] = {52, 0, 58, 26};
    const int placeX[5] = {746, 746, 746, 746, 740};
    const int placeY[5] = {426, 466, 370, 516, 572};
    // Each place takes its size from its cell, so right and bottom are a width and height here
    // too: the first is 746, 426, 52, 50.
    for (int i = 0; i < 5; ++i) rects[19 + i] = {placeX[i], placeY[i], rects[14 + i].right, rects[14 + i].bottom};
}

BacklogScreen::~BacklogScreen() {}

bool BacklogScreen::Update(platform::Window* window) {
    hwnd = window;
    // Build, Leave and the row drawing use the manager without a null test of their own and rely
    // on this one.
    if (!gSceneManager) return true;
    switch (state) {
    case 0: Build(); break;
    case 1: FadeIn(); break;
    case 2: Interact(); break;
    case 3: FadeOut(); break;
    case 4: Leave(); break;
    default: break;  // the blink states are never entered
    }
    return true;
}

// The history waits for the player with nothing moving by the clock.
ScreenWait BacklogScreen::Wait() const {
    // The other states must keep running without input, because the fades advance by the clock.
    return state == 2 ? ScreenWait::Input(ScreenStillness::UntilInput()) : ScreenWait::None();
}

void BacklogScreen::Build() {
    gSceneManager->dirtyRect = Rect32{0, 0, 800, 600};
    ReplaceImageSlot(kFirstSlot, NewScreen());
    CopyWhole(Slot(kFirstSlot), Slot(kSceneSlot));
    // The frame slot holds the base picture only for the blend below; the voice frame replaces it
    // at the end of the loading, so the order matters.
    ReplaceImageSlot(kVoiceFrameSlot, LoadSystem("backlog_base.bmp"));
    BlitAlpha(Slot(kFirstSlot), 0, 0, Slot(kVoiceFrameSlot), 0, 0, 800, 600);
    ReplaceImageSlot(kBackdropSlot, NewScreen());
    // The backdrop is copied before any row is drawn, which lets later redraws start from a page
    // without text.
    CopyWhole(Slot(kBackdropSlot), Slot(kFirstSlot));
    ReplaceImageSlot(kCellsSlot, LoadSystem("backlog_p.bmp"));
    ReplaceImageSlot(kVoiceFrameSlot, LoadSystem("backlog_w.bmp"));

    const bool fromLetterbox = gSceneEngine && gSceneEngine->windowStyle == 2 &&
                               gSceneManager->returnMode == GameMode::Message;
    BacklogSpan span = BacklogSpanFor(gSceneManager->backlogCount, fromLetterbox);
    lastEntry = span.lastEntry;
    SetMessageFont(24, 0);
    lastFirstEntry = span.lastFirstEntry;
    // A short history gives a negative last page; the view then starts at row 0 while
    // lastFirstEntry stays negative.
    firstEntry = std::max(lastFirstEntry, 0);
    DrawPage(Slot(kFirstSlot), firstEntry);
    // The clock starts after loading and drawing, so their time does not shorten the fade.
    stateStartTime = platform::TimeGetTime();
    state = 1;
}

void BacklogScreen::FadeIn() {
    if (SkipFade()) {
        // Clearing the key state keeps this press from also skipping what comes next.
        if (gInputState) gInputState->ctrlHeld = 0;
        CopyWhole(Back(), Slot(kFirstSlot));
        state = 2;
        return;
    }
    int progress = ProgressLevel(platform::TimeGetTime() - stateStartTime, kFadeInMs);
    if (progress < 255) {
        // The picture fading in comes before the one fading out; FadeOut passes the same two the
        // other way round.
        RunTransition(4, Back(), Slot(kFirstSlot), gScreenSnapshot, 0, 0, 0, 0, 800, 600, progress, 0);
    } else {
        state = 2;
    }
}

void BacklogScreen::RedrawPage(Image* target) {
    // The backdrop has to go down first, or the old rows and highlights would remain under the new
    // page.
    DrawBackground(target, 0);
    DrawPage(target, firstEntry);
}

void BacklogScreen::Interact() {
    InputState* in = gInputState;
    KeyState* keys = gKeyState;
    if (!in) return;
    prevHover = hover;

    // Keys move the hover over the boxes and scroll at the top and bottom.
    if (keys && lastFirstEntry != 0 && lastEntry >= 4 && hover <= 4) {
        auto warpTo = [&](int box) {
            const Rect32& r = rects[box];
            // The target lies inside the box: for box 1 it is x 679, y 120. The hit test then
            // finds the same box that the key chose.
            WarpCursor(hwnd, r.left + 677, r.top + 118);
            // The hit test below reads the cursor where it now is.
            in->x = r.left + 677;
            in->y = r.top + 118;
        };
        if (keys->up) {
            if (hover == 1) {
                // The flag stays set: the page scrolls one entry each frame.
                if (firstEntry - 1 < 0) {
                    firstEntry = 0;
                } else {
                    firstEntry -= 1;
                    RedrawPage(Back());
                }
                hover = 1;
                // A previous hover of 0 makes the hit test below see a change, so the box under
                // the cursor gets its voice frame again on the scrolled page.
                prevHover = 0;
            } else {
                // From outside the boxes, up enters at the bottom box and down at the top one.
                hover = hover == 0 ? 4 : static_cast<uint8_t>(std::max(hover - 1, 1));
                warpTo(hover);
                // Clearing the flag makes one press move by one box only.
                keys->up = 0;
            }
        } else if (keys->down) {
            if (hover == 4) {
                firstEntry = std::min(firstEntry + 1, lastFirstEntry);
                RedrawPage(Back());
                hover = 1;
                prevHover = 0;
            } else {
                hover = hover == 0 ? 1 : static_cast<uint8_t>(std::min(hover + 1, 4));
                warpTo(hover);
                keys->down = 0;
            }
        }
    }

    // The cursor position has the last word and replaces whatever the keys set. Boxes end at x 720
    // and buttons begin at 746, so at most one area matches.
    hover = 0;
    for (int i = 1; i <= 9; ++i) {
        if (Inside(rects[i], in->x, in->y)) {
            hover = static_cast<uint8_t>(i);
            break;
        }
    }

    if (hover != prevHover) {
        if (hover == 0) {
            if (prevHover != 0) RedrawPage(Back());
        } else if (hover <= 4) {
            // The voice frame belongs between backdrop and text, so the whole page is drawn again.
            // With firstEntry 5, box 3 stands for row 7.
            DrawBackground(Back(), 0);
            const Rect32& box = rects[hover];
            if (RowHasVoice(firstEntry + hover - 1))
                BlitAlpha(Back(), box.left, box.top, Slot(kVoiceFrameSlot), 0, 0, 718, 146);
            DrawPage(Back(), firstEntry);
            prevHover = 0;
            in->HandOnInput();  // the click and the cancel are for the next frame
            return;
        } else {
            // The button highlights lie within this strip, so copying it from the backdrop removes
            // an old one without redrawing the rows.
            if (prevHover != 0) Blit(Back(), 738, 0, Slot(kBackdropSlot), 738, 0, 70, 600);
            // The scroll buttons light up only from five counted entries on; the return button
            // does so regardless.
            if (hover == 9 || lastEntry >= 4) {
                // Button 6 takes its picture from entry 15 and its position from entry 20.
                const Rect32& cell = rects[14 + hover - 5];
                const Rect32& place = rects[19 + hover - 5];
                int sy = cell.top;
                if (hover == 9) sy += 26;  // the return button's highlight lies below its cell
                BlitAlpha(Back(), place.left, place.top, Slot(kCellsSlot), cell.left, sy, cell.right, cell.bottom);
            }
        }
    }

    if (hover != 0 && in->click) {
        in->click = 0;
        if (hover <= 4) {
            ReplayVoice(firstEntry + hover - 1);
        } else if (hover <= 8) {
            if (lastEntry >= 4) {
                switch (hover) {
                case 5:
                    // The sound is decided before the step, while firstEntry still tells whether
                    // the page can move.
                    if (firstEntry > 0) PlayInterfaceClick(kClickSound);
                    firstEntry = std::max(firstEntry - 1, 0);
                    break;
                case 6:
                    if (firstEntry < lastFirstEntry) PlayInterfaceClick(kClickSound);
                    firstEntry = std::min(firstEntry + 1, lastFirstEntry);
                    break;
                case 7:
                    if (firstEntry > 0) {
                        firstEntry = std::max(firstEntry - 4, 0);
                        PlayInterfaceClick(kClickSound);
                    }
                    break;
                default:
                    if (firstEntry < lastFirstEntry) PlayInterfaceClick(kClickSound);
                    // The step stops at the last page: with lastFirstEntry 5, a page starting at 3
                    // moves to 5.
                    firstEntry = std::min(firstEntry + 4, lastFirstEntry);
                    break;
                }
                // Fewer than five entries give a negative last page: the
                // page stays at the top.
                firstEntry = std::max(firstEntry, 0);
                RedrawPage(Back());
                // The redraw wiped the button's highlight; hover 0 makes the next frame treat the
                // button as newly entered and draw it again.
                hover = 0;
            }
        } else {
            PlayInterfaceClick(kClickSound);
            StartFadeOut();
            in->click = 0;
            // Returning here keeps a cancel in the same frame from starting the fade a second
            // time.
            return;
        }
        in->click = 0;
    }

    if (in->cancel) StartFadeOut();
}

void BacklogScreen::StartFadeOut() {
    StopAndDeleteVoice(0);
    // The fade starts from the screen as it stands, highlight included, and not from the page
    // shown at opening.
    Blit(Slot(kFirstSlot), 0, 0, Back(), 0, 0, 800, 600);
    state = 3;
    // The cancel is used up here so that the game does not act on it after the return.
    if (gInputState) gInputState->cancel = 0;
    stateStartTime = platform::TimeGetTime();
}

void BacklogScreen::FadeOut() {
    int progress = ProgressLevel(platform::TimeGetTime() - stateStartTime, kFadeOutMs);
    bool skip = SkipFade();
    if (skip && gInputState) gInputState->ctrlHeld = 0;
    if (skip || progress >= 255) {
        // The finished or skipped fade ends on an exact copy of the snapshot.
        if (gScreenSnapshot) CopyWhole(Back(), gScreenSnapshot);
        state = 4;
        return;
    }
    RunTransition(0, Back(), gScreenSnapshot, Slot(kFirstSlot), 0, 0, 0, 0, 800, 600, progress, 0);
}

void BacklogScreen::Leave() {
    // State 0 makes the next opening build its pictures and page afresh.
    state = 0;
    RestoreStyleFont();
    for (int slot = kFirstSlot; slot <= kLastSlot; ++slot) DeleteImageSlot(slot);
    gSceneManager->mode = gSceneManager->returnMode;
}

void BacklogScreen::ReplayVoice(int row) {
    // A click on a box without a voice name does nothing.
    if (!RowHasVoice(row)) return;
    RowText voice = RowOf(gSceneManager->backlogVoice, row);
    int volume = 0;
    if (!BacklogReplayVolume(voice.bytes, &volume)) return;
    PlayMessageVoice(voice.bytes, volume);
}

bool BacklogScreen::DrawBackground(Image* target, int ignored) {
    Blit(target, 0, 0, Slot(kBackdropSlot), 0, 0, 800, 600);
    return true;
}

bool BacklogScreen::FinishRedraw(platform::Window* window, Image* target, int first) { return true; }

bool BacklogScreen::DrawPage(Image* target, int first) {
    SetMessageFont(24, 0);
    if (!gSceneManager) return true;
    // Rows are drawn over whatever the target holds; numbers past the history are dropped by
    // DrawRow.
    for (int box = 0; box < kBacklogPageRows; ++box) DrawRow(target, box, first + box);
    return true;
}

void BacklogScreen::DrawRow(Image* target, int box, int row) {
    if (row < 0 || row >= kBacklogRows) return;
    SetMessageFont(24, 0);
    const int top = kBoxHeight * box;

    RowText speaker = RowOf(gSceneManager->backlogSpeaker, row);
    if (speaker.len > 0) {
        // The name is centred by its byte length, 10 pixels to the left for each character after
        // the first: 6 bytes give x 48. Single-byte characters are skipped.
        int x = 68 - ((speaker.len - 2) / 2) * 10;
        for (int i = 0; i < speaker.len;) {
            if (!sjis::IsLead(speaker.bytes[i])) {
                ++i;
                continue;
            }
            x += Draw(target, x - 8, top + 10, speaker.bytes + i, 0xFFFFFF);
            i += 2;
        }
    }

    RowText t = RowOf(gSceneManager->backlogText, row);
    const char* text = t.bytes;
    const int len = t.len;
    if (len == 0) return;

    // Choices stay on one line: a text of 10 bytes starts at 378 - 4 * 13 = 326.
    if (sjis::MarkAt(text, len, 0, kReferenceMark)) {
        // A logged choice, centred, as it stands.
        int x = 378 - ((len - 2) / 2) * 13;
        for (int i = 0; i < len;) {
            if (!sjis::IsLead(text[i])) {
                ++i;
                continue;
            }
            x += Draw(target, x - 8, top + 66, text + i, kChoiceColour);
            i += 2;
        }
        return;
    }

    int x = kTextX;
    int y = top + 42;
    int n = 0;
    int i = 0;
    // A group left open in the previous row must not carry over into this one.
    rubyOpen = 0;
    while (i < len) {
        // Inline commands and ruby marks are not drawn.
        char b = text[i];
        if (b == '#') {
            TextCommand cmd = ParseTextCommand(text, len, i);
            if (cmd.kind == TextCommandKind::Size) SetMessageFont(cmd.number, 0);
            // Moving on by at least one byte guarantees that the loop ends even if the parser does
            // not advance.
            i = std::max(cmd.next, i + 1);
            continue;
        }
        // A group has the form <base<reading>. The first sign records where the base starts, the
        // base is drawn as normal text, and the second sign records its end and draws the reading
        // above it.
        if (b == '<') {
            if (!rubyOpen) {
                rubyStartX = static_cast<int16_t>(x);
                rubyY = static_cast<int16_t>(y - 12);
                rubyOpen = 1;
                i += 1;
            } else {
                rubyEndX = static_cast<int16_t>(x);
                int end = sjis::FindByte(text, len, i + 1, '>');
                DrawReading(target, text, end, i);
                rubyOpen = 0;
                i = std::min(end + 1, len);
            }
            continue;
        }
        // In the backlog the page mark and the forced break break nothing.
        if (sjis::MarkAt(text, len, i, sjis::kPageBreakMark) || sjis::MarkAt(text, len, i, sjis::kLineBreakMark)) {
            i += 2;
            continue;
        }

        x += Draw(target, x - 8, y, text + i, 0xFFFFFF);
        if (sjis::IsLead(text[i])) {
            i += 2;
            n += 2;
            int cell = -1;
            // An icon is the mark plus two digits, looked for right after a double-byte character;
            // digits 1 and 2 select cell 12 at x 288. If the digits are missing, the mark is drawn
            // as ordinary text on the next pass.
            if (sjis::MarkAt(text, len, i, sjis::kIconMark) && i + 3 < len) {
                char d1 = text[i + 2];
                char d2 = text[i + 3];
                if (d1 >= '0' && d1 <= '9' && d2 >= '0' && d2 <= '9') cell = 10 * (d1 - '0') + (d2 - '0');
            }
            if (cell >= 0) {
                BlitAlpha(target, x - 6, y, gInlineIconImage, cell * 24, 0, 24, 24);
                x += 26;
                // The mark and its digits count as the four bytes they occupy.
                n += 4;
                i += 4;
            }
            if (n >= kTextFullBytes) {
                // A character that may not begin a line is drawn past the limit at the end of the
                // full one, before the position moves down.
                if (sjis::IsLineStartForbiddenCode(sjis::CodeAt(text, len, i))) {
                    Draw(target, x - 8, y, text + i, 0xFFFFFF);
                    i += 2;
                }
                x = kTextX;
                y += kLineStep;
                n = 0;
            }
        } else {
            i += 1;
            n += 1;
            if (n >= kTextFullSingleBytes) {
                x = kTextX;
                y += kLineStep;
                n = 0;
            }
        }
    }
}

// The reading of a ruby group: the bytes after the second less-than sign at
// index up to end (the greater-than sign, or the text's end), centred over
// the base in the small font.
void BacklogScreen::DrawReading(Image* target, const char* text, int end, int index) {
    const int start = index + 1;
    const int m = std::max(end - start, 0);
    // The reading is centred at 6 pixels per byte: a base from 108 to 160 with 8 bytes of reading
    // starts at 108 + 26 - 24 - 6 = 104.
    int x = rubyStartX + (rubyEndX - rubyStartX) / 2 - (m / 2) * 6 - 6;
    SetMessageFont(12, 0);
    for (int i = start; i < end;) {
        // Single bytes are not drawn, nor is a lead byte whose second byte would lie at or beyond
        // the end.
        if (!sjis::IsLead(text[i]) || i + 1 >= end) {
            ++i;
            continue;
        }
        if (gGlyphRenderer && target && target->Width() > 0) {
            int advance = gGlyphRenderer->DrawGlyphGray4(target, x, rubyY + 2, text + i, 0xFFFFFF);
            // The second pass lands on the same spot, so x moves by the advance once, after both.
            gGlyphRenderer->DrawGlyphGray4(target, x, rubyY + 2, text + i, 0xFFFFFF);
            x += advance;
        }
        i += 2;
    }
    // The rest of the row continues in the 24 font.
    SetMessageFont(24, 0);
}
