/*
 * Holds the process's back-end choice in one atomic pointer, where null means SDL.
 */
#include "platform/Platform.h"

#include "platform/Backend.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<const Backend*> gBackend{nullptr};
}

const Backend& CurrentBackend() {
    const Backend* b = gBackend.load(std::memory_order_acquire);
    return b ? *b : SdlBackend();
}

// Compares addresses, so HeadlessBackend must return the same object each time.
bool IsHeadless() { return &CurrentBackend() == &HeadlessBackend(); }

void SetHeadless(bool headless) {
    gBackend.store(headless ? &HeadlessBackend() : &SdlBackend(), std::memory_order_release);
}

}  // namespace platform
