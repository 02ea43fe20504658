#include "graphics/RowWorkers.h"

#include "platform/Processors.h"

#include <algorithm>
#include <atomic>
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

thread_local bool tInBand = false;
std::atomic<int> gForcedBands{0};

int PlannedWorkers() {
    static const int workers = std::clamp(platform::UsableProcessorCount() - 1, 0, kMaxWorkers);
    return workers;
}

// One step: bands are claimed through `next`; `users` counts the workers
// inside it (guarded by the pool's mutex), so the caller knows when no
// thread touches it any more.
struct Job {
    BandFunction band;
    void* context;
    int64_t begin, rows;
    int bands;
    std::atomic<int> next{0};
    int users = 0;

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
            stop_ = true;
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
            ++generation_;
        }
        wake_.notify_all();
        tInBand = true;
        job.Work();
        tInBand = false;
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = nullptr;  // a worker waking from now on finds nothing to do
        finished_.wait(lock, [&] { return job.users == 0; });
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
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            Job* job = job_;
            if (job == nullptr) continue;
            ++job->users;
            lock.unlock();
            job->Work();
            lock.lock();
            if (--job->users == 0) finished_.notify_all();
        }
    }

    std::mutex runMutex_;  // one job at a time
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    Job* job_ = nullptr;
    uint64_t generation_ = 0;
    bool stop_ = false;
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
    const int forced = gForcedBands.load(std::memory_order_relaxed);
    const int workers = PlannedWorkers();
    int bands;
    if (forced > 0) {
        bands = int(std::min<int64_t>(forced, rows));
    } else {
        if (workers == 0 || costPerRow <= 0 || rows < 2 || rows * costPerRow < kMinSharedCost) {
            band(context, begin, end);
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

int WorkerCount() { return PlannedWorkers(); }

bool InBand() { return tInBand; }

void ForceBandsForTesting(int bands) { gForcedBands.store(std::max(bands, 0), std::memory_order_relaxed); }

}  // namespace rowworkers
