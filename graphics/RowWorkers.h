#pragma once
// Splits the rows of one drawing step over a small pool of worker threads.
//
// ForEachRowBand(begin, end, costPerRow, f) calls f(first, last) on bands of
// rows that together cover [begin, end) exactly once, and returns when every
// band has run. The calling thread takes bands too. A band must write only
// the output of its own rows and read nothing another band writes; then the
// result is the same as one serial call, whatever the split. Work that is
// not per row (a picture's write record, per-frame tables, counters) belongs
// to the caller, before or after the bands.
//
// The pool holds min(4, usable processors - 1) threads and starts them on
// the first step worth sharing. The steps run serially, as one call f(begin,
// end), when there are no workers, when the step is small (costPerRow x rows
// below kMinSharedCost), or when called from inside a band. A larger step
// goes as its kind (the same f, one place in the code) has lately gone
// fastest: shared with the workers, cut into bands that the caller takes
// too, or as one call on the caller, which is also how a kind whose steps
// take the caller alone less than a few tenths of a millisecond runs (the
// workers could not save what waking them costs). Both ways are timed per
// unit of work (rows x cost per row), and now and then a step goes the
// other way, less often the longer the way taken keeps winning (see
// SharePolicy). So a step handed to the workers is one of a kind that has
// been drawing clearly faster with them, on a quiet machine as on a busy
// one whose workers wake late, and a kind that never gains from them draws
// in one band. While another thread's step holds the pool, the caller runs
// its step itself. A worker sleeps as soon as it finds no band left: steps
// come once or twice a paced frame, milliseconds apart, so waiting awake
// for the next one would only burn a core. The caller waits awake for a
// fraction of a millisecond for the last bands in progress before it
// sleeps, since a thread woken from sleep may take much longer than a band
// to run again on a busy machine. The threads are stopped and joined at
// exit.

#include <cstdint>
#include <type_traits>

namespace rowworkers {

// Below this much work (about a pixel a unit) a step runs serially: waking
// the workers would cost more than it saves.
inline constexpr int64_t kMinSharedCost = 64 * 1024;

using BandFunction = void (*)(void* context, int64_t first, int64_t end);

void RunBands(int64_t begin, int64_t end, int64_t costPerRow, BandFunction band, void* context);

template <typename F>
void ForEachRowBand(int64_t begin, int64_t end, int64_t costPerRow, F&& f) {
    using Fn = std::remove_reference_t<F>;
    RunBands(
        begin, end, costPerRow, [](void* c, int64_t first, int64_t last) { (*static_cast<Fn*>(c))(first, last); },
        const_cast<void*>(static_cast<const void*>(&f)));
}

// False when a step of `rows` rows at costPerRow runs as one serial call
// whatever the kind's policy says; true when it may be cut into bands (when
// it goes to the workers, or always when the test hook splits it into two or
// more). Lets a caller pick a one-pass form of its own for the serial case.
bool SplitsStep(int64_t rows, int64_t costPerRow);

// Which way the steps of one kind go, from what each way has cost lately
// per unit of work (running means; 0 while not yet seen). The first step
// runs alone and the second shared; after that the steps go the way taken
// (sharing is taken up when kConfirmingLooks looks in a row found it below
// kStartSharing of alone, the next look kConfirmInterval steps after a
// win, and kept while below kKeepSharing), and now and then kProbeSteps
// steps go the other way, of which the last counts: kFirstProbeInterval steps after the
// way changed, then each time twice as many steps later while the way
// taken holds (four times as many when the look found the other way at
// kFarBehind of the way taken or more), up to kLastProbeInterval. Not
// thread-safe: the caller holds a lock.
class SharePolicy {
public:
    static constexpr float kStartSharing = 0.8f, kKeepSharing = 0.95f, kFarBehind = 1.5f;
    static constexpr uint32_t kFirstProbeInterval = 16, kLastProbeInterval = 1024, kProbeSteps = 2;
    static constexpr uint32_t kConfirmingLooks = 2, kConfirmInterval = 4;

    // True when the next step goes to the workers.
    bool NextShared();
    // The cost of the step NextShared chose, in nanoseconds per unit, and
    // whether it was shared.
    void Record(bool shared, float nanosecondsPerUnit);
    float AloneCost() const { return alone_; }
    // The steps NextShared has chosen a way for.
    uint32_t Steps() const { return steps_; }
    float SharedCost() const { return shared_; }
    bool Sharing() const { return sharing_; }

private:
    float alone_ = 0, shared_ = 0;
    bool sharing_ = false;
    uint32_t probeLeft_ = 0;
    uint32_t winningLooks_ = 0;  // looks in a row that found sharing clearly cheaper
    uint32_t steps_ = 0, interval_ = kFirstProbeInterval, nextProbe_ = 0;
};

// The number of worker threads the pool has or would start (0: every step
// runs serially). Does not start them.
int WorkerCount();

// How many steps have gone to the workers so far (for benchmarks).
uint64_t SharedStepCount();

// True on a worker thread and on the calling thread while it runs a band.
bool InBand();

// Test hook: every step is cut into exactly `bands` bands (fewer when it has
// fewer rows), whatever its size, and they run on the pool or, without
// workers, one after the other on the caller. 0 restores the normal split.
void ForceBandsForTesting(int bands);

// Test hooks for the kinds' policies. ForceKindPlaceForTesting makes every
// kind's search of the policy table start at `place` (as if all their
// addresses picked it; -1 restores the addresses' places), so that kinds
// can be made to meet there. KindPolicyForTesting copies the policy of the
// band function's kind, false when it has none yet.
void ForceKindPlaceForTesting(int place);
bool KindPolicyForTesting(BandFunction band, SharePolicy* policy);

}  // namespace rowworkers
