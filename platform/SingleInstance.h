#pragma once
// Single instance: an abstract-namespace Unix socket named from a text (the
// window title) and the user id. Binding it is the lock, released by the
// kernel when the process ends; a second copy connects, asks the first to
// raise its window, and leaves.

#include <string>

namespace platform {

enum class InstanceResult {
    Owner,         // this process holds the name now
    OtherRunning,  // another process holds it; it was asked to come to the front
};

InstanceResult AcquireSingleInstance(const std::string& name);
void ReleaseSingleInstance();
bool HoldsSingleInstance();
// Accepts waiting connections of later copies; true when one asked for the
// window to be raised. The window layer turns that into kMsgRaise.
bool PollSingleInstanceRequests();

}  // namespace platform
