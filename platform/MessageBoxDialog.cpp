/*
 * Lays out a modal box once, in the constructor, then paints it and turns window messages into an
 * answer. Everything rests on DrawText: with null pixels it measures, so wrapping and centring use
 * the same advances that painting later produces. Draw only reads the stored layout, while
 * OnMessage changes just the focus, hover and pressed indexes into buttons_ and raises redraw_.
 * The caller feeds messages until a nonzero answer comes back, and repaints when TakeRedraw says
 * so.
 */
#include "platform/MessageBoxDialog.h"

#include "platform/MessageBox.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr int kPad = 16;
constexpr int kCaptionHeight = 24;
constexpr int kLineHeight = 22;
constexpr int kIconSize = 32;
constexpr int kIconGap = 12;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMinWidth = 240;
constexpr int kMaxTextWidth = 560;
// Text height is what remains of the picture after caption, three pads, buttons and a 40-pixel
// margin: (600 - 24 - 48 - 26 - 40) / 22 = 21 lines. A box that full is 560 pixels tall, so it
// stays inside the picture.
constexpr int kMaxLines = (kClientHeight - kCaptionHeight - 3 * kPad - kButtonHeight - 40) / kLineHeight;

constexpr uint32_t kBorderColour = 0x404040;
constexpr uint32_t kButtonFace = 0xE1E1E1;
constexpr uint32_t kButtonBorder = 0xADADAD;
constexpr uint32_t kButtonHoverFace = 0xE5F1FB;
constexpr uint32_t kButtonPressedFace = 0xCCE4F7;
constexpr uint32_t kFocusColour = 0x0078D7;

// Bytes between the two ranges, 0xA1 to 0xDF, are single-byte half-width katakana in code page
// 932.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The byte length of the character at text[i].
size_t CharLength(const std::string& text, size_t i) {
    // A lead byte that ends the string counts as one byte, which keeps CodeAt from reading a
    // missing second byte and lets loops end exactly at the text's size.
    return IsLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

uint32_t CodeAt(const std::string& text, size_t i, size_t length) {
    const uint8_t b0 = static_cast<uint8_t>(text[i]);
    // The lead byte goes in the high half: 0x82 followed by 0xA0 gives 0x82A0.
    return length == 2 ? (uint32_t{b0} << 8) | static_cast<uint8_t>(text[i + 1]) : b0;
}

void Fill(uint32_t* pixels, const Rect32& r, uint32_t colour) {
    // Right and bottom are exclusive, and clipping to the picture comes first, so a rectangle
    // partly or wholly outside writes nothing out of bounds.
    const int left = std::max(r.left, 0), right = std::min(r.right, kClientWidth);
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, kClientHeight); ++y)
        for (int x = left; x < right; ++x) pixels[static_cast<size_t>(y) * kClientWidth + x] = colour;
}

void Outline(uint32_t* pixels, const Rect32& r, uint32_t colour) {
    Fill(pixels, {r.left, r.top, r.right, r.top + 1}, colour);
    Fill(pixels, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
    Fill(pixels, {r.left, r.top, r.left + 1, r.bottom}, colour);
    Fill(pixels, {r.right - 1, r.top, r.right, r.bottom}, colour);
}

bool Inside(const Rect32& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

uint32_t BoxGlyphPixel(uint32_t background, uint32_t colour, int level) {
    level = std::clamp(level, 0, 64);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // Blue, green and red are mixed separately, and the top byte comes out 0. White under
        // black at level 32 gives 255 * 32 / 64 = 127 in each channel.
        const uint32_t b = (background >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
        out |= ((b * static_cast<uint32_t>(64 - level) + c * static_cast<uint32_t>(level)) / 64) << shift;
    }
    return out;
}

int MessageBoxDialog::DrawText(GlyphFont& font, uint32_t* pixels, int x, int y, const std::string& cp932,
                               uint32_t colour) {
    const int baseline = y + font.Ascent();
    // Room for a glyph up to twice the font height each way; the one buffer is reused for the
    // whole text.
    std::vector<uint8_t> bitmap(static_cast<size_t>(GlyphPitch(font.Height() * 2)) * font.Height() * 2);
    int pen = x;
    for (size_t i = 0; i < cp932.size();) {
        const size_t length = CharLength(cp932, i);
        const uint32_t code = CodeAt(cp932, i, length);
        i += length;
        GlyphMetrics m;
        const GlyphResult result = font.Render(code, GlyphFormat::Gray8, bitmap.data(), bitmap.size(), m);
        if (result == GlyphResult::Ok && pixels) {
            // Rows in the bitmap lie GlyphPitch apart, which need not equal the glyph's width, so
            // the row index is multiplied by the pitch.
            const int pitch = GlyphPitch(m.blackBoxWidth);
            const int left = pen + m.originX, top = baseline - m.originY;
            for (int r = 0; r < m.blackBoxHeight; ++r) {
                const int py = top + r;
                if (py < 0 || py >= kClientHeight) continue;
                for (int c = 0; c < m.blackBoxWidth; ++c) {
                    const int px = left + c;
                    const int level = bitmap[static_cast<size_t>(r) * pitch + c];
                    if (px < 0 || px >= kClientWidth || level == 0) continue;
                    uint32_t& p = pixels[static_cast<size_t>(py) * kClientWidth + px];
                    p = BoxGlyphPixel(p, colour, level);
                }
            }
        }
        pen += m.cellIncX;
    }
    return pen - x;
}

MessageBoxDialog::MessageBoxDialog(const std::string& textCp932, const std::string& captionCp932, uint32_t flags,
                                   GlyphFont& font)
    : font_(font), flags_(flags) {
    // Lines broken at '\n' (a "\r\n" counts once) and wrapped to the widest
    // text the box holds.
    std::string line;
    int lineWidth = 0;
    // Lines past kMaxLines are dropped, but the line is still cleared so that parsing goes on
    // normally.
    auto endLine = [&] {
        if (static_cast<int>(lines_.size()) < kMaxLines) lines_.push_back({0, 0, line});
        line.clear();
        lineWidth = 0;
    };
    for (size_t i = 0; i < textCp932.size();) {
        const char c = textCp932[i];
        // Only the '\r' is skipped here; the '\n' after it then ends the line, while a '\r' alone
        // ends one itself.
        if (c == '\r' && i + 1 < textCp932.size() && textCp932[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (c == '\n' || c == '\r') {
            endLine();
            ++i;
            continue;
        }
        const size_t length = CharLength(textCp932, i);
        const std::string ch = textCp932.substr(i, length);
        const int width = DrawText(font, nullptr, 0, 0, ch, 0);
        // The test for an empty line lets a character wider than the limit stand alone instead of
        // producing blank lines. With 16-pixel characters 35 fill the 560 pixels, and the 36th
        // starts the next line.
        if (lineWidth + width > kMaxTextWidth && !line.empty()) endLine();
        line += ch;
        lineWidth += width;
        i += length;
    }
    // Ends the last line, so even an empty text yields one line, and a text ending in '\n' gets a
    // blank one after it.
    endLine();

    int textWidth = 0;
    for (const Line& l : lines_) textWidth = std::max(textWidth, DrawText(font, nullptr, 0, 0, l.cp932, 0));
    const int textHeight = static_cast<int>(lines_.size()) * kLineHeight;
    // The second hex digit of the flags picks the icon and the lowest one the buttons.
    const bool icon = (flags & 0xF0) != 0;

    const bool twoButtons = (flags & 0xF) == kMbOkCancel;
    // OK is at index 0, where focus_ starts, so Return on a fresh box answers OK even when Cancel
    // is present.
    buttons_.push_back({{}, kIdOk, {0, 0, "OK"}});
    if (twoButtons) buttons_.push_back({{}, kIdCancel, {0, 0, Utf8ToCp932("キャンセル")}});
    // Both buttons share the width of the widest label plus 24, but at least kButtonWidth.
    int buttonWidth = kButtonWidth;
    for (const Button& b : buttons_)
        buttonWidth = std::max(buttonWidth, DrawText(font, nullptr, 0, 0, b.label.cp932, 0) + 24);
    // The gap after the last button is taken off again: two 88-pixel buttons need 2 * 98 - 10 =
    // 186.
    const int buttonsWidth = static_cast<int>(buttons_.size()) * (buttonWidth + kButtonGap) - kButtonGap;

    caption_.cp932 = captionCp932;
    // The cap keeps a long caption from widening the box beyond what the widest text line could
    // need.
    const int captionWidth = std::min(DrawText(font, nullptr, 0, 0, captionCp932, 0), kMaxTextWidth);
    const int contentWidth = (icon ? kIconSize + kIconGap : 0) + textWidth;
    const int width = std::max({contentWidth + 2 * kPad, buttonsWidth + 2 * kPad, captionWidth + 2 * kPad, kMinWidth});
    const int contentHeight = std::max(textHeight, icon ? kIconSize : 0);
    const int height = kCaptionHeight + kPad + contentHeight + kPad + kButtonHeight + kPad;
    const int left = (kClientWidth - width) / 2, top = (kClientHeight - height) / 2;
    frame_ = {left, top, left + width, top + height};

    caption_.x = left + 8;
    caption_.y = top + (kCaptionHeight - font.Height()) / 2;
    const int contentTop = top + kCaptionHeight + kPad;
    if (icon) iconRect_ = {left + kPad, contentTop, left + kPad + kIconSize, contentTop + kIconSize};
    const int textLeft = left + kPad + (icon ? kIconSize + kIconGap : 0);
    // Centres the text block beside the icon, then the glyph cell within its line. One line beside
    // an icon, with a 16-pixel font, starts (32 - 22) / 2 + (22 - 16) / 2 = 8 pixels below
    // contentTop.
    const int textTop = contentTop + (contentHeight - textHeight) / 2 + (kLineHeight - font.Height()) / 2;
    for (size_t i = 0; i < lines_.size(); ++i) {
        lines_[i].x = textLeft;
        lines_[i].y = textTop + static_cast<int>(i) * kLineHeight;
    }
    int bx = left + (width - buttonsWidth) / 2;
    const int by = frame_.bottom - kPad - kButtonHeight;
    for (Button& b : buttons_) {
        b.rect = {bx, by, bx + buttonWidth, by + kButtonHeight};
        const int labelWidth = DrawText(font, nullptr, 0, 0, b.label.cp932, 0);
        b.label.x = bx + (buttonWidth - labelWidth) / 2;
        b.label.y = by + (kButtonHeight - font.Height()) / 2;
        bx += buttonWidth + kButtonGap;
    }
}

int MessageBoxDialog::CloseAnswer() const { return (flags_ & 0xF) == kMbOkCancel ? kIdCancel : kIdOk; }

int MessageBoxDialog::ButtonAt(int x, int y) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (Inside(buttons_[i].rect, x, y)) return static_cast<int>(i);
    return -1;
}

void MessageBoxDialog::DrawButton(uint32_t* pixels, int index) const {
    const Button& b = buttons_[static_cast<size_t>(index)];
    uint32_t face = kButtonFace;
    // The pressed face shows only while the pointer is over the button that was pressed; sliding
    // off restores the plain face, matching a release there that chooses nothing.
    if (index == pressed_ && index == hover_) face = kButtonPressedFace;
    else if (index == hover_) face = kButtonHoverFace;
    Fill(pixels, b.rect, face);
    if (index == focus_) {
        Outline(pixels, b.rect, kFocusColour);
        Outline(pixels, {b.rect.left + 1, b.rect.top + 1, b.rect.right - 1, b.rect.bottom - 1}, kFocusColour);
    } else {
        Outline(pixels, b.rect, index == hover_ ? kFocusColour : kButtonBorder);
    }
    DrawText(font_, pixels, b.label.x, b.label.y, b.label.cp932, kBoxTextColour);
}

void MessageBoxDialog::Draw(uint32_t* pixels) const {
    // Painted back to front: the body, then the caption bar, then the border over the edges of
    // both.
    Fill(pixels, frame_, kBoxFaceColour);
    Fill(pixels, {frame_.left, frame_.top, frame_.right, frame_.top + kCaptionHeight}, kBoxCaptionColour);
    Outline(pixels, frame_, kBorderColour);
    DrawText(font_, pixels, caption_.x, caption_.y, caption_.cp932, kBoxCaptionTextColour);

    // Without icon flags the constructor leaves iconRect_ empty.
    if (!iconRect_.IsEmpty()) {
        // A disc in the colour of the box's kind with its sign in the middle.
        uint32_t disc = 0x1F5FBF, sign = 0xFFFFFF;
        const char* mark = "？";
        switch (flags_ & 0xF0) {
            case kMbIconError: disc = 0xC42B1C, mark = "×"; break;
            case kMbIconWarning: disc = 0xF2C12E, sign = 0x000000, mark = "！"; break;
            case kMbIconInformation: mark = "ｉ"; break;
            default: break;
        }
        const int r = kIconSize / 2;
        const int cx = iconRect_.left + r, cy = iconRect_.top + r;
        for (int y = iconRect_.top; y < iconRect_.bottom; ++y)
            for (int x = iconRect_.left; x < iconRect_.right; ++x) {
                // Distances are doubled so they run from pixel centres: across 32 pixels dx goes
                // from -31 to 31, symmetric about the middle. The limit is 4 * 16 * 16 = 1024, so
                // a corner (1922) stays out and the middle of an edge (962) is in. These writes
                // are not clipped; the icon must lie within the picture.
                const int dx = 2 * (x - cx) + 1, dy = 2 * (y - cy) + 1;
                if (dx * dx + dy * dy <= 4 * r * r) pixels[static_cast<size_t>(y) * kClientWidth + x] = disc;
            }
        // The literals are UTF-8, while DrawText reads code page 932.
        const std::string signText = Utf8ToCp932(mark);
        const int w = DrawText(font_, nullptr, 0, 0, signText, 0);
        DrawText(font_, pixels, cx - w / 2, cy - font_.Height() / 2, signText, sign);
    }
    for (const Line& l : lines_) DrawText(font_, pixels, l.x, l.y, l.cp932, kBoxTextColour);
    for (size_t i = 0; i < buttons_.size(); ++i) DrawButton(pixels, static_cast<int>(i));
}

int MessageBoxDialog::OnMessage(const Message& message, bool shiftHeld) {
    const int count = static_cast<int>(buttons_.size());
    // The pointer's coordinates are signed 16-bit halves of lParam, x low and y high: 0xFFFF means
    // -1, a point left of the picture, not 65535.
    const int x = static_cast<int16_t>(static_cast<uint32_t>(message.lParam) & 0xFFFF);
    const int y = static_cast<int16_t>((static_cast<uint32_t>(message.lParam) >> 16) & 0xFFFF);
    auto moveFocus = [&](int step) {
        // Adding count keeps the remainder from going negative: from button 0 of two, a step of -1
        // gives (0 - 1 + 2) % 2 = 1.
        focus_ = (focus_ + step + count) % count;
        redraw_ = true;
    };
    switch (message.id) {
        case kMsgMouseMove: {
            const int at = ButtonAt(x, y);
            // Compared before hover_ is overwritten, so moves within one button cause no repaint.
            if (at != hover_) redraw_ = true;
            hover_ = at;
            return 0;
        }
        case kMsgLButtonDown:
            hover_ = pressed_ = ButtonAt(x, y);
            // A press outside the buttons leaves the focus where it was.
            if (pressed_ >= 0) focus_ = pressed_;
            redraw_ = true;
            return 0;
        case kMsgLButtonUp: {
            const int at = ButtonAt(x, y);
            const int was = pressed_;
            pressed_ = -1;
            hover_ = at;
            redraw_ = true;
            // Both indexes are -1 when press and release each miss the buttons, hence the check on
            // was. Returning 0 keeps the box open, as both answers are nonzero.
            return was >= 0 && at == was ? buttons_[static_cast<size_t>(was)].answer : 0;
        }
        case kMsgClose: return CloseAnswer();
        case kMsgSysKeyDown: return message.wParam == kKeyF4 ? CloseAnswer() : 0;
        case kMsgKeyDown:
            switch (static_cast<int>(message.wParam)) {
                case kKeyReturn:
                case kKeySpace: return buttons_[static_cast<size_t>(focus_)].answer;
                case kKeyEscape: return CloseAnswer();
                case kKeyTab: moveFocus(shiftHeld ? -1 : 1); return 0;
                case kKeyRight:
                case kKeyDown: moveFocus(1); return 0;
                case kKeyLeft:
                case kKeyUp: moveFocus(-1); return 0;
                default: return 0;
            }
        default: return 0;
    }
}

bool MessageBoxDialog::TakeRedraw() {
    // Reading clears the flag, so several changes between two calls cost one repaint. It starts
    // false: the first Draw is not announced here.
    const bool r = redraw_;
    redraw_ = false;
    return r;
}

}  // namespace platform
