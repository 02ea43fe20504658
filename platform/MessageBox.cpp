#include "platform/MessageBox.h"

#include "platform/Platform.h"
#include "platform/TextCodec.h"

#include <SDL.h>

#include <mutex>

namespace platform {
namespace {
std::mutex gBoxMutex;
std::vector<RecordedMessageBox> gRecorded;
std::function<int(const RecordedMessageBox&)> gAnswerRule;
void* gParentWindow = nullptr;
}  // namespace

int ShowMessageBox(const std::string& textCp932, const std::string& captionCp932, uint32_t flags) {
    if (IsHeadless()) {
        RecordedMessageBox box{textCp932, captionCp932, flags};
        std::function<int(const RecordedMessageBox&)> rule;
        {
            std::lock_guard<std::mutex> lock(gBoxMutex);
            gRecorded.push_back(box);
            rule = gAnswerRule;
        }
        return rule ? rule(box) : kIdOk;
    }

    std::string text = Cp932ToUtf8(textCp932);
    std::string caption = Cp932ToUtf8(captionCp932);
    uint32_t sdlFlags = SDL_MESSAGEBOX_INFORMATION;
    switch (flags & 0xF0) {
        case kMbIconError: sdlFlags = SDL_MESSAGEBOX_ERROR; break;
        case kMbIconWarning: sdlFlags = SDL_MESSAGEBOX_WARNING; break;
        default: break;
    }
    SDL_MessageBoxButtonData buttons[2];
    int buttonCount = 0;
    buttons[buttonCount++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kIdOk, "OK"};
    if ((flags & 0xF) == kMbOkCancel)
        buttons[buttonCount++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kIdCancel, "Cancel"};
    SDL_MessageBoxData data{};
    data.flags = sdlFlags;
    data.window = static_cast<SDL_Window*>(gParentWindow);
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = buttonCount;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        // No way to show a box (no display): print it instead and take OK.
        SDL_Log("%s: %s", caption.c_str(), text.c_str());
        return kIdOk;
    }
    if (pressed < 0) return (flags & 0xF) == kMbOkCancel ? kIdCancel : kIdOk;
    return pressed;
}

std::vector<RecordedMessageBox> RecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    return gRecorded;
}

void ClearRecordedMessageBoxes() {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    gRecorded.clear();
}

void SetMessageBoxAnswer(std::function<int(const RecordedMessageBox&)> rule) {
    std::lock_guard<std::mutex> lock(gBoxMutex);
    gAnswerRule = std::move(rule);
}

void SetMessageBoxParent(void* sdlWindow) { gParentWindow = sdlWindow; }

}  // namespace platform
