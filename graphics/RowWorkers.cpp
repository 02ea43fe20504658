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
constexpr int kBandsPerThread = 2;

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
    if (bands > 1 && workers > 0 && Pool::Get().Run(job)) return;
    // Serially, band by band (a forced split without workers, or the pool
    // busy with another thread's step).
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
