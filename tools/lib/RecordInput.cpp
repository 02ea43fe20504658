/*
 * Turns recorder input text into a list of events, one line at a time. For a line that is neither
 * blank nor a comment, the frame number and the kind word are read first, then the branch for that
 * kind fills a fresh RecordEvent. A single ok flag carries any failure down to one place that
 * builds the message and stops. Events are appended in file order with no check that frame numbers
 * rise, and those read before a bad line stay in the vector.
 */
#include "tools/lib/RecordInput.h"

#include "platform/Window.h"
#include "tools/lib/DevSceneRun.h"

#include <cstring>
#include <sstream>

namespace tooling {
namespace {

// Matching is exact, case included. The 0 for an unknown name is what the caller tests, so no
// entry may have a key code of 0.
int KeyByName(const std::string& name) {
    using namespace platform;
    static const struct {
        const char* name;
        int key;
    } kKeys[] = {
        {"Return", kKeyReturn}, {"Escape", kKeyEscape},     {"Space", kKeySpace}, {"PageUp", kKeyPageUp},
        {"PageDown", kKeyPageDown}, {"Left", kKeyLeft},    {"Up", kKeyUp},       {"Right", kKeyRight},
        {"Down", kKeyDown},     {"F1", kKeyF1},             {"F2", kKeyF2},       {"F4", kKeyF4},
        {"Ctrl", kKeyControl},  {"Pad0", kKeyNumpad0},      {"Pad1", kKeyNumpad1}, {"Pad2", kKeyNumpad2},
        {"Pad3", kKeyNumpad3},  {"Pad4", kKeyNumpad4},      {"Pad5", kKeyNumpad5}, {"Pad6", kKeyNumpad6},
        {"Pad7", kKeyNumpad7},  {"Pad8", kKeyNumpad8},      {"Pad9", kKeyNumpad9},
        {"Backspace", kKeyBackspace}, {"Delete", kKeyDelete}, {"Home", kKeyHome}, {"End", kKeyEnd},
        {"Tab", kKeyTab},
    };
    for (const auto& k : kKeys)
        if (name == k.name) return k.key;
    return 0;
}

// Leaves down as it was when the word is neither.
bool ParseUpDown(const std::string& word, bool& down) {
    if (word == "down") down = true;
    else if (word == "up") down = false;
    else return false;
    return true;
}

}  // namespace

bool ParseRecordInput(const std::string& text, std::vector<RecordEvent>& events, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // getline keeps the '\r' of a CRLF file; left in place it would become part of a text
        // event.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#') continue;
        RecordEvent e;
        char* end = nullptr;
        // With the end test below, "12x" is refused because end stops at the x, and "-1" because
        // the frame is negative.
        e.frame = std::strtol(first.c_str(), &end, 10);
        std::string kind, a, b;
        bool ok = end && *end == 0 && e.frame >= 0 && static_cast<bool>(in >> kind);
        if (ok && (kind == "key" || kind == "altkey")) {
            e.kind = RecordEvent::Key;
            e.alt = kind == "altkey";
            ok = (in >> a >> b) && ParseUpDown(a, e.down) && (e.key = KeyByName(b)) != 0;
        } else if (ok && kind == "move") {
            e.kind = RecordEvent::Move;
            ok = static_cast<bool>(in >> e.x >> e.y);
        } else if (ok && kind == "button") {
            e.kind = RecordEvent::Button;
            ok = (in >> a >> b) && ParseUpDown(a, e.down);
            if (ok) {
                if (b == "left") e.key = platform::kKeyLButton;
                else if (b == "right") e.key = platform::kKeyRButton;
                else if (b == "middle") e.key = platform::kKeyMButton;
                else ok = false;
            }
        } else if (ok && kind == "wheel") {
            e.kind = RecordEvent::Wheel;
            ok = static_cast<bool>(in >> e.steps);
        } else if (ok && kind == "close") {
            e.kind = RecordEvent::Close;
        } else if (ok && kind == "gameover") {
            e.kind = RecordEvent::GameOver;
        } else if (ok && kind == "devscene") {
            e.kind = RecordEvent::DevScene;
            ok = static_cast<bool>(in >> a) && (e.scene = DevSceneIndex(a)) >= 0;
        } else if (ok && kind == "scriptlist") {
            e.kind = RecordEvent::ScriptList;
        } else if (ok && kind == "dialog") {
            e.kind = RecordEvent::Dialog;
            ok = static_cast<bool>(in >> a) && (a == "comment" || a == "text");
            e.dialogComment = a == "comment";
        } else if (ok && (kind == "text" || kind == "compose")) {
            // The rest of the line after one space is the text, as it stands.
            e.kind = kind == "text" ? RecordEvent::Text : RecordEvent::Compose;
            // The caret is checked only for its sign, not against the length of the text. Reading
            // it stops at the following space, so "5 compose 2 ab" leaves " ab" for getline and
            // the text becomes "ab".
            if (e.kind == RecordEvent::Compose) ok = static_cast<bool>(in >> e.steps) && e.steps >= 0;
            std::string rest;
            std::getline(in, rest);
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            e.text = rest;
            // Empty text is refused for Text but valid for Compose, where it ends the composition.
            ok = ok && (e.kind == RecordEvent::Compose || !e.text.empty());
        } else if (ok && kind == "answer") {
            e.kind = RecordEvent::Answer;
            ok = static_cast<bool>(in >> a) && (a == "ok" || a == "cancel");
            e.answerOk = a == "ok";
        } else {
            ok = false;
        }
        std::string extra;
        // A word left over fails the line, so "10 close now" is an error.
        if (ok && e.kind != RecordEvent::Text && e.kind != RecordEvent::Compose && (in >> extra)) ok = false;
        if (!ok) {
            error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return false;
        }
        events.push_back(e);
    }
    return true;
}

}  // namespace tooling
