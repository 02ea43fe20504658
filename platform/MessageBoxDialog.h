#pragma once
// The message box the runtime draws itself inside its window: a caption bar,
// an icon, the text (code page 932, lines broken at '\n' and wrapped to the
// box) and one or two buttons, drawn with the game's own glyph source so that
// Japanese reads on any desktop. The real back-end runs it modally over the
// window's last frame (Window.cpp); this class only lays it out, draws it and
// answers the window's messages, so it needs no display.
//
// Answers, as a player expects of a desktop message box:
// - a left click pressed and released on the same button chooses it;
// - Return or Space chooses the focused button (the first one at the start);
// - Tab, Right and Down move the focus to the next button, Shift+Tab, Left
//   and Up to the one before (wrapping);
// - Escape, Alt+F4 and the window's close button answer Cancel where the box
//   has a Cancel button, else OK.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Glyph.h"
#include "platform/Rect.h"
#include "platform/Window.h"

namespace platform {

inline constexpr int kBoxFontHeight = 16;
inline constexpr uint32_t kBoxFaceColour = 0xF0F0F0;   // body
inline constexpr uint32_t kBoxTextColour = 0x000000;   // text and button labels
inline constexpr uint32_t kBoxCaptionColour = 0x2B4C7E;
inline constexpr uint32_t kBoxCaptionTextColour = 0xFFFFFF;

// A character's pixel over a background: each channel moves from the
// background towards the colour by level / 64 (levels of gray-8, 0..64).
uint32_t BoxGlyphPixel(uint32_t background, uint32_t colour, int level);

class MessageBoxDialog {
public:
    // The font is the caller's (kBoxFontHeight, horizontal); it must outlive
    // the dialog.
    MessageBoxDialog(const std::string& textCp932, const std::string& captionCp932, uint32_t flags,
                     GlyphFont& font);

    struct Line {
        int x = 0;  // pen position of the first character
        int y = 0;  // top of the line's cell; the baseline is y + font ascent
        std::string cp932;
    };
    struct Button {
        Rect32 rect{};
        int answer = 0;
        Line label;
    };

    const Rect32& Frame() const { return frame_; }
    const Line& Caption() const { return caption_; }
    const std::vector<Line>& Lines() const { return lines_; }
    const std::vector<Button>& Buttons() const { return buttons_; }
    int Focus() const { return focus_; }
    // The answer of Escape and of closing the box.
    int CloseAnswer() const;

    // Draws the box over an 800x600 picture (0x00RRGGBB, top row first).
    void Draw(uint32_t* pixels) const;
    // One message of the window; the answer (kIdOk, kIdCancel) once the box
    // is answered, else 0. shiftHeld tells Tab from Shift+Tab.
    int OnMessage(const Message& message, bool shiftHeld);
    // True once after a message changed what the box shows.
    bool TakeRedraw();

    // Draws cp932 text with its pen at x and its cell top at y, clipped to
    // the picture; returns the pen's advance. The width alone when pixels is
    // null.
    static int DrawText(GlyphFont& font, uint32_t* pixels, int x, int y, const std::string& cp932, uint32_t colour);

private:
    int ButtonAt(int x, int y) const;
    void DrawButton(uint32_t* pixels, int index) const;

    GlyphFont& font_;
    uint32_t flags_;
    Rect32 frame_{};
    Rect32 iconRect_{};
    Line caption_;
    std::vector<Line> lines_;
    std::vector<Button> buttons_;
    int focus_ = 0;
    int hover_ = -1;
    int pressed_ = -1;
    bool redraw_ = false;
};

}  // namespace platform
