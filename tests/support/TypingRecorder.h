#pragma once
// What the shared layout engine typed, recorded for the layout tests: each
// character with its cell position (double-byte characters advance `full`
// pixels, single bytes `half`), the icons, and each ruby group's anchors and
// the x its reading starts at (-1 where the base wrapped and there is none);
// a voice command pauses the typing. Also the Shift-JIS characters and marks
// the tests type.

#include "script/ShiftJis.h"
#include "script/message/TextCommand.h"
#include "script/message/TypingLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace typing_record {

struct Draw {
    int x, y;
    uint16_t code;
    bool operator==(const Draw&) const = default;
};
struct IconDraw {
    int cell, x, y;
    bool operator==(const IconDraw&) const = default;
};
struct RubyAnchor {
    int baseX, y, baseEndX;
    bool operator==(const RubyAnchor&) const = default;
};

class RecordingSink : public TypingSink {
public:
    explicit RecordingSink(const std::string& t, int full = 24, int half = 12) : text(t), full_(full), half_(half) {}
    int DrawChar(int x, int y, const char* ch) override {
        bool lead = sjis::IsLead(ch[0]);
        uint16_t code = lead ? static_cast<uint16_t>((uint8_t(ch[0]) << 8) | uint8_t(ch[1])) : uint8_t(ch[0]);
        draws.push_back({x, y, code});
        return lead ? full_ : half_;
    }
    void DrawIcon(int cell, int x, int y) override { icons.push_back({cell, x, y}); }
    int RunCommand(int index, bool* paused) override {
        TextCommand cmd = ParseTextCommand(text.data(), int(text.size()), index);
        *paused = cmd.kind == TextCommandKind::Voice;
        return cmd.next;
    }
    int DrawRuby(const TypingCursor& c, int index) override {
        int start, end;
        int next = RubyReadingSpan(text.data(), int(text.size()), index, &start, &end);
        ruby.push_back({c.rubyBaseX, c.rubyY, c.rubyBaseEndX});
        int x;
        rubyX.push_back(RubyReadingX(c.rubyBaseX, c.rubyBaseEndX, end - start, &x) ? x : -1);
        return next;
    }
    const std::string& text;
    std::vector<Draw> draws;
    std::vector<IconDraw> icons;
    std::vector<RubyAnchor> ruby;
    std::vector<int> rubyX;

private:
    int full_, half_;
};

inline std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

inline const std::string kA = "\x82\xA0";  // hiragana a
inline const std::string kI = "\x82\xA2";  // hiragana i
inline const std::string kSmallTsu = "\x82\xC1";
inline const std::string kComma = "\x81\x41";
inline const std::string kBreak = "\x81\x90";  // the forced break
inline const std::string kPage = "\x81\xAB";   // the page mark
inline const std::string kIcon = "\x81\xE7";   // an icon, two digits follow

}  // namespace typing_record
