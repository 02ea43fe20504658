#pragma once
// The recorder's sound time: what the settable clock's milliseconds hold is
// mixed out of the headless sound device, and the feeder threads of the
// streaming buffers handle what it passed (a block played, a sound at its
// end) before the next frame looks at them.
//
// The mix is pulled in pieces shorter than a stream buffer's block (3/16 s,
// whatever the sound's rate), and after each piece the feeders are waited
// for. So a piece moves a buffer's play cursor past one of its notifications
// at most, and each notification is handled on its own: two raised within
// one pull would fall on the same auto-reset bit and count once, or twice
// when the feeder happened to wake in between, and a voice would then end
// at a time that depends on how the threads were scheduled. The real
// device's callback mixes a few milliseconds at a time, so it never meets
// this.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tooling {

class SoundPlayout {
public:
    // Output frames mixed at most per pull: 100 ms.
    static constexpr size_t kPullFrames = 4410;
    // Real time a pull waits for the feeders before it gives up.
    static constexpr uint32_t kSettleMs = 30000;

    // Plays out ms milliseconds of output (the fraction of a frame that a
    // step leaves is carried into the next). False when the feeders had not
    // handled a pull's notifications within kSettleMs; what follows may then
    // differ from run to run.
    bool Advance(uint32_t ms);

private:
    uint64_t due_ = 0;  // output frames owed to the mixer, times 1000
    std::vector<int16_t> samples_;  // the played-out output, discarded
};

}  // namespace tooling
