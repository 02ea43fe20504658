#pragma once
// How many processors this process may run on.

namespace platform {

// The processors in the process's affinity mask (what taskset or a
// container allows), or the online count where the mask cannot be read;
// at least 1.
int UsableProcessorCount();

}  // namespace platform
