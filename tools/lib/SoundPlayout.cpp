#include "tools/lib/SoundPlayout.h"

#include "platform/Audio.h"

#include <algorithm>

namespace tooling {

// A block of a stream buffer lasts 3/16 s of its own sound, which the device
// plays in 3/16 s of output: a pull must stay below that.
static_assert(SoundPlayout::kPullFrames * 16 < platform::kDeviceRate * 3);

bool SoundPlayout::Advance(uint32_t ms) {
    due_ += uint64_t{ms} * platform::kDeviceRate;
    size_t frames = static_cast<size_t>(due_ / 1000);
    due_ %= 1000;
    bool settled = true;
    samples_.resize(std::min(frames, kPullFrames) * platform::kDeviceChannels);
    while (frames > 0) {
        const size_t piece = std::min(frames, kPullFrames);
        platform::PullAudio(samples_.data(), piece);
        frames -= piece;
        settled = platform::AudioSignal::WaitUntilSettled(kSettleMs) && settled;
    }
    return settled;
}

}  // namespace tooling
