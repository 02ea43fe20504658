#include "platform/Clock.h"

#include "platform/Backend.h"

namespace platform {

uint32_t TimeGetTime() { return CurrentBackend().clock.Now(); }

void SleepMs(uint32_t ms) {
    if (ms == 0) return;
    CurrentBackend().clock.Sleep(ms);
}

}  // namespace platform
