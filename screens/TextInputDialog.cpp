/*
 * Draws and runs a modal one-line text box inside the main window. RunTextInputDialog pumps
 * messages into Handle, which turns them into edits of the LineEdit, focus changes or commands,
 * and repaints the whole box after a change. What the commands mean is left to the procedure
 * passed in: on init it places the box and loads the text, on OK it copies the text back, and its
 * EndDialog call ends the loop. Text is held in code page 932, limits and caret are counted in
 * bytes, and LineEdit keeps the caret on a character boundary.
 */
#include "screens/TextInputDialog.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/InputState.h"
#include "graphics/GlyphRenderer.h"
#include "graphics/Image.h"
#include "platform/TextCodec.h"
#include "platform/TextInput.h"
#include "platform/Window.h"
#include "screens/ScreenConventions.h"

// Both buffers hold the starting text when the box opens and the result after OK; after a cancel
// they are as they were.
char gSaveCommentText[256] = {};
// The extra byte is for the terminator.
char gTextInputText[kTextInputLimit + 1] = {};

namespace {

// A byte that starts a double-byte character of code page 932.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The byte length of the character at i (2 only when its second byte is there).
int CharLength(const std::string& s, int i) {
    // Zero at the end of the text is what makes Right and Delete do nothing there. Inside the text
    // the result is at least 1, even for a lead byte standing last, so loops that step by it
    // always advance.
    if (i < 0 || i >= static_cast<int>(s.size())) return 0;
    return IsLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < static_cast<int>(s.size()) ? 2 : 1;
}

// The longest prefix of s of at most limit bytes that ends on a character
// boundary; a lead byte without its second byte is dropped.
std::string CutToLimit(const std::string& s, int limit) {
    // With a limit of 3, two double-byte characters are cut to the first one, 2 bytes, and not to
    // one and a half.
    int end = 0;
    while (end < static_cast<int>(s.size())) {
        const bool lead = IsLeadByte(static_cast<uint8_t>(s[end]));
        if (lead && end + 1 >= static_cast<int>(s.size())) break;
        const int n = lead ? 2 : 1;
        if (end + n > limit) break;
        end += n;
    }
    return s.substr(0, static_cast<size_t>(end));
}

// The template's geometry. Dialog units of the 9-point dialog font are 1.5
// pixels each way; the box has a 3-pixel frame and a 20-pixel caption.
constexpr int Du(int units) { return units * 3 / 2; }
constexpr int kFrame = 3;
constexpr int kCaption = 20;
constexpr int kClientW = Du(267);
constexpr int kClientH = Du(43);
// Du rounds down, so the client area is 400 by 64 and the whole box 406 by 90.
constexpr int kBoxW = kClientW + 2 * kFrame;
constexpr int kBoxH = kClientH + 2 * kFrame + kCaption;
constexpr int kFontHeight = 14;  // a half-width character advances 7, a full-width one 14
constexpr const char* kCaptionText = "セーブデータの説明を入力してください";

constexpr int kFace = 0xD4D0C8;
constexpr int kShadow = 0x808080;
constexpr int kDarkShadow = 0x404040;
constexpr int kHighlight = 0xFFFFFF;
constexpr int kCaptionColour = 0x0A246A;
constexpr int kTextColour = 0x000000;

// At the end of the text CharLength is 0 and the width is that of a half-width character; the
// click test in Handle asks for it there.
int CharWidth(const std::string& s, int i) { return CharLength(s, i) == 2 ? kFontHeight : kFontHeight / 2; }

// end is a byte offset. Anything past the end of the text gives the full width, and an empty
// string gives 0.
int TextWidth(const std::string& s, int end) {
    int w = 0;
    for (int i = 0; i < end && i < static_cast<int>(s.size()); i += CharLength(s, i)) w += CharWidth(s, i);
    return w;
}

Rect32 Offset(const Rect32& r, int dx, int dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

void PointOf(intptr_t lParam, int& x, int& y) {
    // The casts to int16_t keep the sign: a half of 0xFFFF is -1, a point just outside the left or
    // top edge, not 65535.
    const uint32_t bits = static_cast<uint32_t>(lParam);
    x = static_cast<int16_t>(bits & 0xFFFF);
    y = static_cast<int16_t>((bits >> 16) & 0xFFFF);
}

// Draws the characters of s from x, clipped to [clipLeft, clipRight), and
// returns the pen after them.
int DrawText(Image* image, const std::string& s, int x, int y, int colour, int clipLeft, int clipRight) {
    for (int i = 0; i < static_cast<int>(s.size());) {
        const int n = CharLength(s, i);
        const int w = CharWidth(s, i);
        // A character that is only partly inside the clip is left out whole. The pen still
        // advances, with or without a renderer, so the returned position stays right for the text
        // that follows.
        if (gGlyphRenderer && x >= clipLeft && x + w <= clipRight) {
            char ch[3] = {s[i], n == 2 ? s[i + 1] : '\0', '\0'};
            gGlyphRenderer->DrawGlyph(image, x, y, ch, colour);
        }
        x += w;
        i += n;
    }
    return x;
}

// One-pixel edges just inside r. The bottom and right edges are drawn last and so own the corners
// they share with the other two; swapping the colours turns a raised look into a sunken one.
void Bevel(Image* image, const Rect32& r, int topLeft, int bottomRight) {
    image->FillRect(r.left, r.top, r.Width(), 1, topLeft);
    image->FillRect(r.left, r.top, 1, r.Height(), topLeft);
    image->FillRect(r.left, r.bottom - 1, r.Width(), 1, bottomRight);
    image->FillRect(r.right - 1, r.top, 1, r.Height(), bottomRight);
}

}  // namespace

// ---------------------------------------------------------------------------
// LineEdit

void LineEdit::SetLimit(int bytes) {
    limit_ = std::max(0, bytes);
    // Setting the text again cuts it to the new limit, and also moves the caret to the end.
    SetText(text_);
}

void LineEdit::SetText(const std::string& cp932) {
    text_ = CutToLimit(cp932, limit_);
    caret_ = static_cast<int>(text_.size());
}

// Takes as many whole characters as fit and drops the rest: with 4 bytes present and a limit of 8,
// three double-byte characters add two. False means nothing was added and the text is unchanged.
bool LineEdit::Insert(const std::string& cp932) {
    std::string add;
    for (int i = 0; i < static_cast<int>(cp932.size());) {
        const bool lead = IsLeadByte(static_cast<uint8_t>(cp932[i]));
        if (lead && i + 1 >= static_cast<int>(cp932.size())) break;
        const int n = lead ? 2 : 1;
        // Control characters such as a line break are skipped, as this is a single line. Only
        // single bytes are tested, never the second half of a pair.
        if (n == 1 && static_cast<uint8_t>(cp932[i]) < 0x20) {
            ++i;
            continue;
        }
        if (static_cast<int>(text_.size() + add.size()) + n > limit_) break;
        add.append(cp932, static_cast<size_t>(i), static_cast<size_t>(n));
        i += n;
    }
    if (add.empty()) return false;
    // The caret is on a character boundary, so the insertion cannot split a pair.
    text_.insert(static_cast<size_t>(caret_), add);
    caret_ += static_cast<int>(add.size());
    return true;
}

// Finds the start of the character that contains the given byte. It walks from the beginning
// because the second byte of a pair can have the value of a lead byte, so looking backwards could
// misjudge. After one half-width character and one pair, byte 2 gives 1.
int LineEdit::CharStart(int byte) const {
    int start = 0;
    for (int i = 0; i < static_cast<int>(text_.size()) && i <= byte; i += CharLength(text_, i)) start = i;
    return start;
}

void LineEdit::Backspace() {
    if (caret_ <= 0) return;
    // caret_ - 1 is the last byte of the character before the caret; CharStart turns it into that
    // character's first byte, so a pair is erased whole.
    const int start = CharStart(caret_ - 1);
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(caret_ - start));
    caret_ = start;
}

void LineEdit::Delete() {
    const int n = CharLength(text_, caret_);
    if (n > 0) text_.erase(static_cast<size_t>(caret_), static_cast<size_t>(n));
}

void LineEdit::Left() {
    if (caret_ > 0) caret_ = CharStart(caret_ - 1);
}

void LineEdit::Right() { caret_ += CharLength(text_, caret_); }

void LineEdit::Home() { caret_ = 0; }

void LineEdit::End() { caret_ = static_cast<int>(text_.size()); }

// Offsets outside the text go to the nearer end, and one inside a pair goes back to the start of
// that character.
void LineEdit::SetCaret(int byte) {
    if (byte >= static_cast<int>(text_.size())) {
        End();
        return;
    }
    caret_ = byte <= 0 ? 0 : CharStart(byte);
}

// ---------------------------------------------------------------------------
// TextInputDialog

TextInputDialog::TextInputDialog(platform::Window* owner, TextInputDialogProcedure procedure)
    : box{0, 0, kBoxW, kBoxH}, owner_(owner), procedure_(procedure) {
    // The pointer as the game last saw it, until it moves over the box.
    if (gInputState) {
        pointerX_ = gInputState->x;
        pointerY_ = gInputState->y;
    }
}

// Worked out from box on each call, in window coordinates, so it follows when the box is moved.
// The field starts 10 pixels right of and 30 below the box's corner and measures 382 by 21.
Rect32 TextInputDialog::EditRect() const {
    return Offset(Rect32{Du(5), Du(5), Du(5) + Du(255), Du(5) + Du(14)}, box.left + kFrame, box.top + kFrame + kCaption);
}

// An id other than kDialogOk gets the rectangle of CANCEL. The buttons are 75 wide and start at
// 232 and 312 in the client area, which leaves 5 pixels between them.
Rect32 TextInputDialog::ButtonRect(int id) const {
    const int x = id == kDialogOk ? Du(155) : Du(208);
    return Offset(Rect32{x, Du(25), x + Du(50), Du(25) + Du(14)}, box.left + kFrame, box.top + kFrame + kCaption);
}

Rect32 TextInputDialog::CloseBoxRect() const {
    return Rect32{box.right - kFrame - 18, box.top + kFrame + 2, box.right - kFrame - 2, box.top + kFrame + 18};
}

// Has to run before OpenInputMethod, which passes on the position of the field. In a parent of 800
// by 600 the box lands at (197, 255).
void TextInputDialog::CentreOver(const Rect32& parent) {
    const int w = box.Width(), h = box.Height();
    const int x = parent.left + (parent.Width() - w) / 2;
    const int y = parent.top + (parent.Height() - h) / 2;
    box = Rect32{x, y, x + w, y + h};
}

void TextInputDialog::OpenInputMethod() {
    platform::StartTextInput(owner_, EditRect());
    inputMethodOpen_ = true;
}

void TextInputDialog::CloseInputMethod() {
    // Both the procedure and RunTextInputDialog close it, so a second call has to do nothing.
    if (!inputMethodOpen_) return;
    inputMethodOpen_ = false;
    edit.composition.clear();
    platform::StopTextInput(owner_);
}

// Only records the result; the loop in RunTextInputDialog stops when it next tests Ended.
void TextInputDialog::EndDialog(intptr_t result) {
    ended_ = true;
    result_ = result;
}

void TextInputDialog::MoveFocus(int step) {
    static constexpr int kTabOrder[3] = {kEditFieldId, kDialogOk, kDialogCancel};
    int at = 0;
    while (at < 3 && kTabOrder[at] != focus) ++at;
    // An unknown focus counts as the edit field. Adding 3 keeps the index from going negative: a
    // step of -1 from the field gives (0 - 1 + 3) % 3 = 2, the CANCEL button.
    focus = kTabOrder[((at < 3 ? at : 0) + step + 3) % 3];
}

void TextInputDialog::Command(int id) {
    if (procedure_) procedure_(*this, kDialogCommand, static_cast<uintptr_t>(id), 0);
}

// Returns whether the dialog has ended. Messages that change the look set changed, and the box is
// painted once at the end.
bool TextInputDialog::Handle(const platform::Message& m) {
    bool changed = false;
    switch (m.id) {
        case platform::kMsgTextInput:
            if (focus == kEditFieldId) changed = edit.Insert(m.text);
            break;
        case platform::kMsgTextEditing:
            if (focus != kEditFieldId) break;
            edit.composition = m.text;
            // The caret within the composition is capped at its length, as Paint measures the text
            // up to it.
            edit.compositionCaret = std::min(static_cast<int>(m.wParam), static_cast<int>(m.text.size()));
            changed = true;
            break;
        case platform::kMsgKeyDown: {
            // While a composition is open, Tab, Return, Escape and the editing keys are left to
            // the input method; acting on them here too would close the box or alter the text in
            // mid-word.
            const bool composing = !edit.composition.empty();
            const bool inField = focus == kEditFieldId && !composing;
            switch (static_cast<int>(m.wParam)) {
                case platform::kKeyTab:
                    if (!composing) MoveFocus(platform::IsKeyDown(platform::kKeyShift) ? -1 : 1);
                    break;
                case platform::kKeyReturn:
                    // Return means OK unless CANCEL has the focus, which matches the button Paint
                    // gives the darker rim.
                    if (!composing) Command(focus == kDialogCancel ? kDialogCancel : kDialogOk);
                    break;
                case platform::kKeySpace:
                    if (focus == kDialogOk || focus == kDialogCancel) Command(focus);
                    break;
                case platform::kKeyEscape:
                    if (!composing) Command(kDialogCancel);
                    break;
                case platform::kKeyBackspace: if (inField) edit.Backspace(); break;
                case platform::kKeyDelete: if (inField) edit.Delete(); break;
                case platform::kKeyLeft: if (inField) edit.Left(); break;
                case platform::kKeyRight: if (inField) edit.Right(); break;
                case platform::kKeyHome: if (inField) edit.Home(); break;
                case platform::kKeyEnd: if (inField) edit.End(); break;
                default: break;
            }
            changed = true;
            break;
        }
        // Only the position is kept, without a repaint. Button down and up use this stored point
        // and not their own coordinates.
        case platform::kMsgMouseMove: PointOf(m.lParam, pointerX_, pointerY_); break;
        case platform::kMsgLButtonDown: {
            const int x = pointerX_, y = pointerY_;
            // A positive value is a button, a negative one the close box. The sign keeps the close
            // box from taking the focus or making CANCEL look pressed, though both send the same
            // command.
            pressedButton = 0;
            if (screen::PointInRect(ButtonRect(kDialogOk), x, y)) pressedButton = kDialogOk;
            else if (screen::PointInRect(ButtonRect(kDialogCancel), x, y)) pressedButton = kDialogCancel;
            else if (screen::PointInRect(CloseBoxRect(), x, y)) pressedButton = -kDialogCancel;
            if (pressedButton > 0 && edit.composition.empty()) focus = pressedButton;
            if (pressedButton == 0 && screen::PointInRect(EditRect(), x, y)) focus = kEditFieldId;
            if (pressedButton == 0 && screen::PointInRect(EditRect(), x, y) && edit.composition.empty()) {
                // The caret to the boundary nearest the click.
                const int at = x - (EditRect().left + 3);
                int best = 0;
                for (int i = 0, pen = 0; i <= static_cast<int>(edit.Text().size());) {
                    // A boundary is taken while it lies no further right than half the next
                    // character past the click. With two full-width characters and at = 8, the
                    // boundary at 14 passes (14 <= 15) and the caret goes between them; with at =
                    // 6 it fails and the caret stays in front.
                    if (pen <= at + CharWidth(edit.Text(), i) / 2) best = i;
                    // The end of the text is a valid caret position, so it is tested as well; the
                    // loop must then stop here, because CharLength is 0 at the end and i would no
                    // longer move.
                    if (i == static_cast<int>(edit.Text().size())) break;
                    pen += CharWidth(edit.Text(), i);
                    i += CharLength(edit.Text(), i);
                }
                edit.SetCaret(best);
            }
            changed = true;
            break;
        }
        case platform::kMsgLButtonUp: {
            const int x = pointerX_, y = pointerY_;
            const int pressed = pressedButton;
            // Cleared before any command runs. The command goes out only if the release is over
            // the same target as the press, so dragging off it calls the press off.
            pressedButton = 0;
            if (pressed == kDialogOk || pressed == kDialogCancel) {
                if (screen::PointInRect(ButtonRect(pressed), x, y)) Command(pressed);
            } else if (pressed == -kDialogCancel && screen::PointInRect(CloseBoxRect(), x, y)) {
                Command(kDialogCancel);  // the close box sends CANCEL
            }
            changed = true;
            break;
        }
        case platform::kMsgClose: Command(kDialogCancel); break;
        case platform::kMsgQuit:
            // This loop has taken the quit message off the queue, so it is posted again before the
            // box closes; otherwise the main loop would not see it.
            platform::PostQuitMessage(static_cast<int>(m.wParam));  // for the main loop
            Command(kDialogCancel);
            break;
        case platform::kMsgPaint:
        case platform::kMsgRaise:
            // The window's own handling comes first and may draw over the box, so the box is
            // painted again afterwards.
            platform::DispatchMessage(m);
            changed = true;
            break;
        default: break;  // the game under a modal box gets no input
    }
    // A command above may have ended the dialog, and the box must not be drawn once more after
    // that.
    if (changed && !ended_) Paint();
    return ended_;
}

void TextInputDialog::Paint() {
    if (!owner_ || owner_ != platform::MainWindow()) return;
    Image image;
    // The box is composed off screen in its own coordinates, with the top left at (0, 0). A
    // failure returns here, before the shared font is touched.
    if (!image.Create(nullptr, box.Width(), box.Height(), 24)) return;
    // The renderer is shared with the rest of the program, so its font is noted here and put back
    // after the drawing.
    const int32_t savedHeight = gGlyphRenderer ? gGlyphRenderer->height : 0;
    const int32_t savedVertical = gGlyphRenderer ? gGlyphRenderer->vertical : 0;
    if (gGlyphRenderer) gGlyphRenderer->SetFont(kFontHeight, 0);

    // Frame, caption and face.
    const Rect32 whole{0, 0, box.Width(), box.Height()};
    image.FillRect(0, 0, whole.right, whole.bottom, kFace);
    Bevel(&image, whole, kFace, kDarkShadow);
    Bevel(&image, Rect32{1, 1, whole.right - 1, whole.bottom - 1}, kHighlight, kShadow);
    image.FillRect(kFrame, kFrame, whole.right - 2 * kFrame, kCaption, kCaptionColour);
    // The literal is converted because DrawText steps through code page 932. The clip ends before
    // the close box.
    DrawText(&image, platform::Utf8ToCp932(kCaptionText), kFrame + 4, kFrame + (kCaption - kFontHeight) / 2,
             0xFFFFFF, 0, whole.right - kFrame - 20);
    const Rect32 close = Offset(CloseBoxRect(), -box.left, -box.top);
    image.FillRect(close.left, close.top, close.Width(), close.Height(), kFace);
    Bevel(&image, close, kHighlight, kDarkShadow);
    for (int i = 4; i < close.Width() - 4; ++i) {  // the cross
        image.FillRect(close.left + i, close.top + i, 1, 1, kTextColour);
        image.FillRect(close.right - 1 - i, close.top + i, 1, 1, kTextColour);
    }

    // The edit field, scrolled so that the caret stays in view.
    const Rect32 field = Offset(EditRect(), -box.left, -box.top);
    image.FillRect(field.left, field.top, field.Width(), field.Height(), 0xFFFFFF);
    Bevel(&image, field, kShadow, kHighlight);
    const int innerLeft = field.left + 3, innerRight = field.right - 3;
    const std::string& text = edit.Text();
    // The composition is shown inserted at the caret, so its part up to its own caret is added to
    // the width of the text before it.
    const int caretX = TextWidth(text, edit.Caret()) + TextWidth(edit.composition, edit.compositionCaret);
    const int inner = innerRight - innerLeft;
    // Scrolls no more than needed. The lower bound puts the caret in the last visible column, the
    // upper one in the first: with 376 pixels inside and caretX 400, a scroll of 0 becomes 25 and
    // the caret stands at column 375.
    scrollX_ = std::clamp(scrollX_, std::max(0, caretX - inner + 1), caretX);
    const int textY = field.top + (field.Height() - kFontHeight) / 2;
    int pen = innerLeft - scrollX_;
    // The line is drawn in three pieces, the text before the caret, the composition and the text
    // after it, each starting where the pen of the last one stopped.
    pen = DrawText(&image, text.substr(0, static_cast<size_t>(edit.Caret())), pen, textY, kTextColour, innerLeft,
                   innerRight);
    if (!edit.composition.empty()) {
        const int start = pen;
        pen = DrawText(&image, edit.composition, pen, textY, kTextColour, innerLeft, innerRight);
        // The underline is cut to the visible part of the composition; scrolled wholly out of
        // view, it has no width and is not drawn.
        const int left = std::max(start, innerLeft), right = std::min(pen, innerRight);
        if (right > left) image.FillRect(left, textY + kFontHeight, right - left, 1, kTextColour);  // underlined
    }
    DrawText(&image, text.substr(static_cast<size_t>(edit.Caret())), pen, textY, kTextColour, innerLeft, innerRight);
    const int caretPen = innerLeft - scrollX_ + caretX;
    if (focus == kEditFieldId && caretPen >= innerLeft && caretPen < innerRight)
        image.FillRect(caretPen, textY, 1, kFontHeight, kTextColour);

    // The buttons. The default button, the one Return presses, has a darker
    // rim: the focused button, or OK while the field has the focus. The
    // focused button also shows a dotted frame inside.
    const int defaultButton = focus == kDialogCancel ? kDialogCancel : kDialogOk;
    for (int id : {kDialogOk, kDialogCancel}) {
        const Rect32 b = Offset(ButtonRect(id), -box.left, -box.top);
        const bool down = pressedButton == id;
        if (id == defaultButton)
            Bevel(&image, Rect32{b.left - 1, b.top - 1, b.right + 1, b.bottom + 1}, kTextColour, kTextColour);
        if (id == focus) {
            for (int x = b.left + 3; x < b.right - 3; x += 2) {
                image.FillRect(x, b.top + 3, 1, 1, kTextColour);
                image.FillRect(x, b.bottom - 4, 1, 1, kTextColour);
            }
            for (int y = b.top + 3; y < b.bottom - 3; y += 2) {
                image.FillRect(b.left + 3, y, 1, 1, kTextColour);
                image.FillRect(b.right - 4, y, 1, 1, kTextColour);
            }
        }
        // A pressed button has its light and dark edges swapped, and its label moves one pixel
        // right and down.
        Bevel(&image, b, down ? kDarkShadow : kHighlight, down ? kHighlight : kDarkShadow);
        const std::string label = id == kDialogOk ? "OK" : "CANCEL";
        const int w = TextWidth(label, static_cast<int>(label.size()));
        const int shift = down ? 1 : 0;
        DrawText(&image, label, b.left + (b.Width() - w) / 2 + shift, b.top + (b.Height() - kFontHeight) / 2 + shift,
                 kTextColour, b.left, b.right);
    }

    // A saved height of 0 means there was no font to go back to.
    if (gGlyphRenderer && savedHeight > 0) gGlyphRenderer->SetFont(savedHeight, savedVertical);

    // Shown over what the window holds.
    std::vector<uint32_t> pixels(static_cast<size_t>(box.Width()) * box.Height());
    for (int y = 0; y < box.Height(); ++y)
        for (int x = 0; x < box.Width(); ++x) {
            uint32_t v;
            std::memcpy(&v, image.ReadPixelAddress(x, y), 4);
            pixels[static_cast<size_t>(y) * box.Width() + x] = v & 0xFFFFFF;
        }
    // The area is marked invalid first, so that the paint between BeginPaint and EndPaint covers
    // the box.
    platform::InvalidateRect(owner_, &box);
    platform::BeginPaint(owner_);
    platform::CopyToWindow(owner_, pixels.data(), box.Width(), box.Width(), box.Height(), box.left, box.top, 0, 0,
                           box.Width(), box.Height());
    platform::EndPaint(owner_);
}

// Returns -1 if the box cannot be run for this owner and procedure, otherwise the result given to
// EndDialog. It does not return until the box is closed.
intptr_t RunTextInputDialog(platform::Window* owner, TextInputDialogProcedure procedure) {
    if (!owner || owner != platform::MainWindow() || !procedure) return -1;
    TextInputDialog dialog(owner, procedure);
    // Comes before the first Paint because the procedure sets the position, the limit and the
    // text.
    procedure(dialog, kDialogInit, 0, 0);
    dialog.Paint();
    while (!dialog.Ended()) {
        // The program is ending: the destroy message belongs to the main loop.
        if (platform::IsDestroyRequested()) {
            dialog.Command(kDialogCancel);
            break;
        }
        platform::Message m;
        if (platform::PeekMessage(m)) {
            dialog.Handle(m);
            // Waiting messages are all handled before the loop waits, and after each wait it tests
            // again whether the program is ending.
            continue;
        }
        if (!platform::WaitMessage(50)) {
            dialog.Command(kDialogCancel);  // no input can ever come
            if (!dialog.Ended()) break;
        }
    }
    // Does nothing if the procedure has already closed it, but covers a loop left without an ended
    // dialog, which counts as CANCEL below.
    dialog.CloseInputMethod();
    const Rect32 box = dialog.box;
    platform::InvalidateRect(owner, &box);  // the next paint shows the game there again
    return dialog.Ended() ? dialog.Result() : kDialogCancel;
}

// ---------------------------------------------------------------------------
// The procedures

namespace {

// Shared by both procedures below, which differ only in buffer and limit. Returns 1 for a command
// it handled and 0 for everything else.
intptr_t EditProcedure(TextInputDialog& dialog, uint32_t message, uintptr_t wParam, char* buffer, size_t bufferSize,
                       int limit) {
    switch (message) {
        case kDialogInit:
            dialog.CentreOver(platform::kClientRect);
            // The limit goes first, since SetText cuts to whatever limit is in force.
            dialog.edit.SetLimit(limit);
            // strnlen stops at the end of the buffer even if it holds no terminator.
            dialog.edit.SetText(std::string(buffer, strnlen(buffer, bufferSize)));
            dialog.OpenInputMethod();
            return 0;
        case kDialogCommand:
            switch (static_cast<int>(wParam & 0xFFFF)) {
                case kDialogOk: {
                    const std::string& text = dialog.edit.Text();
                    // bufferSize - 1 keeps room for the terminator written below, so bufferSize
                    // has to be at least 1.
                    const size_t n = std::min(text.size(), std::min(bufferSize - 1, static_cast<size_t>(limit)));
                    std::memcpy(buffer, text.data(), n);
                    buffer[n] = '\0';
                    // OK goes on into the closing steps of CANCEL; only the copy above sets the
                    // two apart, and the id in wParam becomes the dialog's result.
                    [[fallthrough]];
                }
                case kDialogCancel:
                    dialog.CloseInputMethod();
                    dialog.EndDialog(static_cast<intptr_t>(wParam));
                    return 1;
                default: return 0;
            }
        default: return 0;
    }
}

}  // namespace

// sizeof needs the array itself here; inside EditProcedure the buffer is a pointer, which is why
// the size is passed along.
intptr_t SaveCommentDialog(TextInputDialog& dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    return EditProcedure(dialog, message, wParam, gSaveCommentText, sizeof gSaveCommentText, kSaveCommentLimit);
}

intptr_t TextInputDialogProc(TextInputDialog& dialog, uint32_t message, uintptr_t wParam, intptr_t) {
    return EditProcedure(dialog, message, wParam, gTextInputText, sizeof gTextInputText, kTextInputLimit);
}
