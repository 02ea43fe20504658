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

// A step is offered to the workers only when what is left of it after its
// first band would take the caller at least this long: below it, waking
// them and waiting for their last bands costs more than they save, even on
// a quiet machine.
constexpr auto kMinSharedTime = std::chrono::microseconds(300);
// A kind of step whose shared steps took longer per unit of work than its
// steps alone (a busy machine, whose workers wake late) runs on the caller;
// every kProbeInterval-th of its steps is shared again, to notice when the
// workers pay once more (and the other way round).
constexpr uint32_t kProbeInterval = 64;

// The caller waits this long for the last bands in progress before it
// sleeps: a thread woken from sleep may take far longer than that to run
// again on a busy machine.
constexpr auto kSpinTime = std::chrono::microseconds(200);

thread_local bool tInBand = false;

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

// What the steps of one kind (one band function, one place in the code)
// have cost lately, in nanoseconds per unit of work (rows x cost per row),
// from the first band to the last: run alone on the caller and shared with
// the workers. Kept as running means, read and written without a lock: a
// race costs at most one step a worse choice.
struct KindCost {
    std::atomic<BandFunction> band{nullptr};
    std::atomic<float> alone{0}, shared{0};
    std::atomic<uint32_t> steps{0};
};
constexpr int kKinds = 64;
KindCost gKinds[kKinds];

KindCost& CostOf(BandFunction band) {
    const size_t h = size_t((uint64_t(reinterpret_cast<uintptr_t>(band)) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
    KindCost& k = gKinds[h % kKinds];
    if (k.band.load(std::memory_order_relaxed) != band) {
        // A new kind takes the slot over and starts afresh.
        k.band.store(band, std::memory_order_relaxed);
        k.alone.store(0, std::memory_order_relaxed);
        k.shared.store(0, std::memory_order_relaxed);
        k.steps.store(0, std::memory_order_relaxed);
    }
    return k;
}

void Average(std::atomic<float>& mean, float sample) {
    const float old = mean.load(std::memory_order_relaxed);
    mean.store(old == 0 ? sample : old + (sample - old) / 4, std::memory_order_relaxed);
}

// Whether a step of this kind goes to the workers: the first one runs
// alone and the second shared, then each step goes the way that has lately
// been faster, and every kProbeInterval-th the other way.
bool ShareStep(KindCost& k) {
    const uint32_t step = k.steps.fetch_add(1, std::memory_order_relaxed);
    const float alone = k.alone.load(std::memory_order_relaxed), shared = k.shared.load(std::memory_order_relaxed);
    if (alone == 0) return false;
    if (shared == 0) return true;
    return (shared < alone) != (step % kProbeInterval == 0);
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
    int bands;
    if (forced > 0) {
        bands = int(std::min<int64_t>(forced, rows));
    } else {
        if (workers == 0 || costPerRow <= 0 || rows < 2 || rows * costPerRow < kMinSharedCost) {
            whole();
            return;
        }
        bands = int(std::min<int64_t>((workers + 1) * kBandsPerThread, rows));
    }
    Job job;
    job.band = band;
    job.context = context;
    job.begin = begin;
    job.rows = rows;
    job.bands = bands;
    if (forced == 0 && bands > 1) {
        // The first band alone on the caller, timed: what the rest would cost
        // the caller alone decides whether the workers are woken at all.
        const Clock::time_point start = Clock::now();
        const int64_t firstEnd = begin + rows / bands;
        job.next.store(1, std::memory_order_relaxed);
        tInBand = true;
        band(context, begin, firstEnd);
        tInBand = false;
        const Clock::duration first = Clock::now() - start;
        if (first * (bands - 1) >= kMinSharedTime) {
            KindCost& kind = CostOf(band);
            const double units = double(rows) * double(costPerRow);
            const bool share = ShareStep(kind);
            if (share && Pool::Get().Run(job)) {
                Average(kind.shared, float(Nanoseconds(Clock::now() - start) / units));
                return;
            }
            tInBand = true;
            job.Work();
            tInBand = false;
            if (!share) Average(kind.alone, float(Nanoseconds(Clock::now() - start) / units));
            return;
        }
    } else if (bands > 1 && workers > 0 && Pool::Get().Run(job)) {
        return;
    }
    // Serially, band by band (a forced split without workers, a step that
    // does not pay for the hand-off, or the pool busy with another thread's
    // step).
    tInBand = true;
    job.Work();
    tInBand = false;
}

bool SplitsStep(int64_t rows, int64_t costPerRow) {
    if (rows < 1 || tInBand) return false;
    const int forced = gForcedBands.load(std::memory_order_relaxed);
    if (forced > 0) return forced > 1 && rows > 1;
    return PlannedWorkers() > 0 && costPerRow > 0 && rows >= 2 && rows * costPerRow >= kMinSharedCost;
}

int WorkerCount() { return PlannedWorkers(); }

bool InBand() { return tInBand; }

void ForceBandsForTesting(int bands) { gForcedBands.store(std::max(bands, 0), std::memory_order_relaxed); }

}  // namespace rowworkers
