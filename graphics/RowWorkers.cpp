#include "graphics/RowWorkers.h"

#include "platform/Processors.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace rowworkers {

namespace {

constexpr int kMaxWorkers = 4;
// Bands per participating thread: a thread that wakes late or is preempted
// leaves its bands to the others instead of holding up the whole step.
constexpr int kBandsPerThread = 3;

// A step is offered to the workers only when the caller alone would take
// at least this long over it: below it, waking them and waiting for their
// last bands costs more than they save, even on a quiet machine.
constexpr auto kMinSharedTime = std::chrono::microseconds(300);

// The caller waits this long for the last bands in progress before it
// sleeps: a thread woken from sleep may take far longer than that to run
// again on a busy machine.
constexpr auto kSpinTime = std::chrono::microseconds(200);

thread_local bool tInBand = false;
std::atomic<uint64_t> gSharedSteps{0};

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until ready() or kSpinTime has passed; true when ready.
template <typename Ready>
bool SpinUntil(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= until) return ready();
    }
}
std::atomic<int> gForcedBands{0};

using Clock = std::chrono::steady_clock;

// The policies of the kinds of step (one band function, one place in the
// code), in a fixed table searched from a place that the function's address
// picks. A kind claims the first free slot from there on and keeps it for
// the process's life, so kinds whose addresses pick the same place each keep
// a policy of their own (a game has a few dozen kinds at most).
struct KindSlot {
    std::atomic<BandFunction> band{nullptr};  // set once, by the kind that claims the slot
    std::mutex mutex;                         // guards the policy
    SharePolicy policy;
};
constexpr int kKinds = 64;
KindSlot gKinds[kKinds];
std::atomic<int> gForcedKindPlace{-1};

size_t HomePlace(BandFunction band) {
    const int forced = gForcedKindPlace.load(std::memory_order_relaxed);
    if (forced >= 0) return size_t(forced) % kKinds;
    return size_t((uint64_t(reinterpret_cast<uintptr_t>(band)) >> 4) * 0x9E3779B97F4A7C15ull >> 58) % kKinds;
}

// The kind's slot, looked for from its home place on: the slot it holds,
// or, when `claim`, the first free one, which it takes. Null when it holds
// none (without `claim`) or every slot is held by another kind.
KindSlot* SlotOf(BandFunction band, bool claim) {
    const size_t home = HomePlace(band);
    for (size_t k = 0; k < size_t(kKinds); ++k) {
        KindSlot& slot = gKinds[(home + k) % kKinds];
        BandFunction held = slot.band.load(std::memory_order_acquire);
        // Slots are never given up, so a kind's slot comes before any free
        // one on its search.
        if (held == nullptr) {
            if (!claim) return nullptr;
            if (slot.band.compare_exchange_strong(held, band, std::memory_order_acq_rel)) return &slot;
            // Another thread's kind took it just now (held is that kind).
        }
        if (held == band) return &slot;
    }
    return nullptr;
}

double Nanoseconds(Clock::duration d) { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()); }

int PlannedWorkers() {
    static const int workers = std::clamp(platform::UsableProcessorCount() - 1, 0, kMaxWorkers);
    return workers;
}

// One step: bands are claimed through `next`; `users` counts the workers
// inside it (raised under the pool's mutex while the job is offered, so that
// none joins after the caller has withdrawn it), so the caller knows when no
// thread touches it any more.
struct Job {
    BandFunction band;
    void* context;
    int64_t begin, rows;
    int bands;
    std::atomic<int> next{0};
    std::atomic<int> users{0};

    void Work() {
        for (;;) {
            const int i = next.fetch_add(1, std::memory_order_relaxed);
            if (i >= bands) return;
            const int64_t first = begin + rows * i / bands, last = begin + rows * (i + 1) / bands;
            if (first < last) band(context, first, last);
        }
    }
};

class Pool {
public:
    static Pool& Get() {
        static Pool pool;
        return pool;
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_.store(true, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Runs the job's bands on the workers and the caller; false (nothing
    // run) when another thread's job holds the pool.
    bool Run(Job& job) {
        std::unique_lock<std::mutex> running(runMutex_, std::try_to_lock);
        if (!running.owns_lock()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            generation_.fetch_add(1, std::memory_order_release);
        }
        wake_.notify_all();
        tInBand = true;
        job.Work();
        tInBand = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = nullptr;  // a worker looking from now on finds nothing to do
        }
        // The bands still running on workers are short: wait for them awake.
        auto idle = [&] { return job.users.load(std::memory_order_acquire) == 0; };
        if (SpinUntil(idle)) return true;
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, idle);
        return true;
    }

private:
    Pool() {
        const int workers = PlannedWorkers();
        threads_.reserve(size_t(workers));
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { Serve(); });
    }

    void Serve() {
        tInBand = true;
        uint64_t seen = 0;
        for (;;) {
            auto offered = [&] {
                return stop_.load(std::memory_order_acquire) || generation_.load(std::memory_order_acquire) != seen;
            };
            Job* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, offered);
                if (stop_.load(std::memory_order_relaxed)) return;
                seen = generation_.load(std::memory_order_relaxed);
                job = job_;
                if (job == nullptr) continue;
                job->users.fetch_add(1, std::memory_order_relaxed);
            }
            job->Work();
            // The job may be gone once users drops: only the pool is touched
            // after it.
            if (job->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
                std::lock_guard<std::mutex> lock(mutex_);
                finished_.notify_all();
            }
        }
    }

    std::mutex runMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    Job* job_ = nullptr;  // guarded by mutex_
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace

bool SharePolicy::NextShared() {
    ++steps_;
    if (alone_ == 0) return false;
    if (shared_ == 0) return true;
    if (probeLeft_ == 0 && steps_ >= nextProbe_) probeLeft_ = kProbeSteps;
    return probeLeft_ > 0 ? !sharing_ : sharing_;
}

void SharePolicy::Record(bool shared, float nanosecondsPerUnit) {
    const bool probe = probeLeft_ > 0 && shared != sharing_;
    // A probe's first step finds the caches as the other way left them
    // (the rows in other cores' caches, or in none of the workers'): only
    // its second counts.
    if (probe && --probeLeft_ > 0) return;
    float& mean = shared ? shared_ : alone_;
    const bool first = mean == 0;
    if (first || probe) {
        // The other way's figure is old, from before the machine may have
        // changed: the probe's step stands for it.
        mean = nanosecondsPerUnit;
    } else {
        mean += (nanosecondsPerUnit - mean) / 4;
    }
    if (alone_ == 0 || shared_ == 0) return;
    // Sharing has to win clearly to be taken up, and keeps going while it
    // does not lose: steps alternating between the two ways would pay for
    // the caches each way leaves cold for the other.
    bool share = sharing_ ? shared_ < kKeepSharing * alone_ : shared_ < kStartSharing * alone_;
    if (!sharing_) {
        // One look that finds sharing cheaper may have met a quiet moment of
        // a busy machine: sharing is taken up once kConfirmingLooks looks in
        // a row found it clearly cheaper, the next look kConfirmInterval steps
        // after a win.
        if (!(probe || first)) return;
        winningLooks_ = share ? winningLooks_ + 1 : 0;
        if (share && winningLooks_ < kConfirmingLooks) {
            share = false;
            nextProbe_ = steps_ + kConfirmInterval;
            return;
        }
    }
    if (share != sharing_) {
        winningLooks_ = 0;
        sharing_ = share;
        probeLeft_ = 0;
        interval_ = kFirstProbeInterval;
        nextProbe_ = steps_ + interval_;
    } else if (probe || first) {
        // The way taken held: look the other way again later than last time,
        // and later still when the look found that way far behind: on a
        // machine whose cores are busy a shared step may wait milliseconds
        // for a worker put aside in its band, and each such look costs that.
        if (probe) {
            const float taken = sharing_ ? shared_ : alone_, other = sharing_ ? alone_ : shared_;
            const uint32_t growth = other >= kFarBehind * taken ? 4 : 2;
            interval_ = std::min(interval_ * growth, kLastProbeInterval);
        }
        nextProbe_ = steps_ + interval_;
    }
}

void RunBands(int64_t begin, int64_t end, int64_t costPerRow, BandFunction band, void* context) {
    if (begin >= end) return;
    const int64_t rows = end - begin;
    if (tInBand) {
        band(context, begin, end);
        return;
    }
    // One band on the caller; a step inside it is serial too.
    auto whole = [&] {
        tInBand = true;
        band(context, begin, end);
        tInBand = false;
    };
    const int forced = gForcedBands.load(std::memory_order_relaxed);
    const int workers = PlannedWorkers();
    Job job;
    job.band = band;
    job.context = context;
    job.begin = begin;
    job.rows = rows;
    if (forced > 0) {
        job.bands = int(std::min<int64_t>(forced, rows));
        if (job.bands > 1 && workers > 0 && Pool::Get().Run(job)) return;
        // Without workers (or with the pool busy), band by band on the caller.
        tInBand = true;
        job.Work();
        tInBand = false;
        return;
    }
    if (workers == 0 || costPerRow <= 0 || rows < 2 || rows * costPerRow < kMinSharedCost) {
        whole();
        return;
    }
    job.bands = int(std::min<int64_t>((workers + 1) * kBandsPerThread, rows));
    // The kind's policy decides; a step that the caller alone would finish
    // sooner than the workers could help runs in one band untimed.
    const double units = double(rows) * double(costPerRow);
    KindSlot* slot = SlotOf(band, true);
    if (!slot) {
        // Every slot holds another kind: this one runs in one band, untimed.
        whole();
        return;
    }
    bool small, share;
    {
        std::lock_guard<std::mutex> lock(slot->mutex);
        const float alone = slot->policy.AloneCost();
        small = alone > 0 && double(alone) * units < Nanoseconds(kMinSharedTime);
        share = !small && slot->policy.NextShared();
    }
    if (small) {
        whole();
        return;
    }
    if (share) Pool::Get();  // started before the clock runs
    const Clock::time_point start = Clock::now();
    bool shared = false;
    if (share) shared = Pool::Get().Run(job);
    if (shared) gSharedSteps.fetch_add(1, std::memory_order_relaxed);
    if (!shared) whole();
    const float cost = float(Nanoseconds(Clock::now() - start) / units);
    // A step meant for the workers that found the pool busy says nothing of
    // either way.
    if (share != shared) return;
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->policy.Record(shared, cost);
}

bool SplitsStep(int64_t rows, int64_t costPerRow) {
    if (rows < 1 || tInBand) return false;
    const int forced = gForcedBands.load(std::memory_order_relaxed);
    if (forced > 0) return forced > 1 && rows > 1;
    return PlannedWorkers() > 0 && costPerRow > 0 && rows >= 2 && rows * costPerRow >= kMinSharedCost;
}

int WorkerCount() { return PlannedWorkers(); }

uint64_t SharedStepCount() { return gSharedSteps.load(std::memory_order_relaxed); }

bool InBand() { return tInBand; }

void ForceBandsForTesting(int bands) { gForcedBands.store(std::max(bands, 0), std::memory_order_relaxed); }

void ForceKindPlaceForTesting(int place) { gForcedKindPlace.store(place, std::memory_order_relaxed); }

bool KindPolicyForTesting(BandFunction band, SharePolicy* policy) {
    KindSlot* slot = SlotOf(band, false);
    if (!slot) return false;
    std::lock_guard<std::mutex> lock(slot->mutex);
    *policy = slot->policy;
    return true;
}

}  // namespace rowworkers
