/*
 * Counts usable processors from the affinity mask, falling back to the online count.
 */
#include "platform/Processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace platform {

int UsableProcessorCount() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    // hardware_concurrency may return 0 when the count is unknown, hence the 1.
    const unsigned online = std::thread::hardware_concurrency();
    return online > 0 ? int(online) : 1;
}

}  // namespace platform
