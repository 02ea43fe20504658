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
// below kMinSharedCost), or when called from inside a band. A larger step is
// cut into bands and its first band runs alone on the caller, timed: the
// rest goes to the workers only when it would take the caller alone at
// least a few tenths of a millisecond, and only for a kind of step (the
// same f) whose shared steps have lately taken less time per unit of work
// than its first bands alone (every 64th step of a kind that does not pay
// is shared again, to notice when it pays once more). Otherwise, and while
// another thread's step holds the pool, the caller runs the other bands
// itself, one after the other. So a step handed to the workers is one that
// has been drawing faster with them, on a quiet machine as on a busy one
// whose workers wake late. A worker sleeps as
// soon as it finds no band left: steps come once or twice a paced frame,
// milliseconds apart, so waiting awake for the next one would only burn a
// core. The caller waits awake for a fraction of a millisecond for the last
// bands in progress before it sleeps, since a thread woken from sleep may
// take much longer than a band to run again on a busy machine. The threads
// are stopped and joined at exit.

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

// True when a step of `rows` rows at costPerRow would be cut into bands
// (shared with the workers, or split by the test hook into two or more),
// false when it would run as one serial call. Lets a caller pick a one-pass
// form of its own for the serial case.
bool SplitsStep(int64_t rows, int64_t costPerRow);

// The number of worker threads the pool has or would start (0: every step
// runs serially). Does not start them.
int WorkerCount();

// True on a worker thread and on the calling thread while it runs a band.
bool InBand();

// Test hook: every step is cut into exactly `bands` bands (fewer when it has
// fewer rows), whatever its size, and they run on the pool or, without
// workers, one after the other on the caller. 0 restores the normal split.
void ForceBandsForTesting(int bands);

}  // namespace rowworkers
