#include "platform/Platform.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<bool> gHeadless{false};
}

bool IsHeadless() { return gHeadless.load(std::memory_order_relaxed); }
void SetHeadless(bool headless) { gHeadless.store(headless, std::memory_order_relaxed); }

}  // namespace platform
