// Message texts of up to 255 bytes through the inline-command parser and the
// layout of each window style, all at once and one step at a time: both must
// end exactly at the text's length, within a bounded number of steps, at the
// same pen position.

#include "script/ShiftJis.h"
#include "script/message/TextCommand.h"
#include "script/message/TypingLayout.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class ParsingSink : public TypingSink {
public:
    explicit ParsingSink(const std::string& t) : text(t) {}
    int DrawChar(int x, int y, const char* ch) override { return sjis::IsLead(ch[0]) ? 24 : 12; }
    void DrawIcon(int cell, int x, int y) override {
        if (cell < 0 || cell > 99) std::abort();
    }
    int RunCommand(int index, bool* paused) override {
        TextCommand cmd = ParseTextCommand(text.data(), int(text.size()), index);
        if (cmd.next <= index || cmd.next > int(text.size())) std::abort();
        *paused = cmd.kind == TextCommandKind::Voice;
        return cmd.next;
    }
    int DrawRuby(const TypingCursor& c, int index) override {
        int start, end, x;
        int next = RubyReadingSpan(text.data(), int(text.size()), index, &start, &end);
        RubyReadingX(c.rubyBaseX, c.rubyBaseEndX, end - start, &x);
        return next;
    }
    const std::string& text;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size > 255 ? 255 : size);
    const int len = int(text.size());
    ParsingSink sink(text);
    TypingCursor all;
    int guard = 0;
    while (!TypeRest(text.data(), len, all, sink, true)) {
        if (++guard > 300) std::abort();
    }
    if (all.index != len) std::abort();
    TypingCursor one;
    for (guard = 0; one.index < len; ++guard) {
        if (guard > 300) std::abort();
        TypeOne(text.data(), len, one, sink);
    }
    if (one.index != len || one.penX != all.penX || one.penY != all.penY) std::abort();

    // The full-screen columns and the letterbox stop at voice pauses, page
    // marks and column breaks, and go on from there.
    for (TypingStyle style : {TypingStyle::FullScreenColumns, TypingStyle::Letterbox}) {
        TypingCursor rest;
        TypingCursor step;
        for (guard = 0; rest.index < len; ++guard) {
            if (guard > 300) std::abort();
            TypeRestStyled(text.data(), len, rest, sink, style);
        }
        for (guard = 0; step.index < len; ++guard) {
            if (guard > 600) std::abort();
            TypeOneStyled(text.data(), len, step, sink, style);
        }
        if (rest.index != len || step.index != len || rest.penX != step.penX || rest.penY != step.penY) std::abort();
    }
    return 0;
}
