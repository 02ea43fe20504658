#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under AddressSanitizer every block comes from the heap, where the
// sanitizer checks its bounds.
#if defined(__SANITIZE_ADDRESS__)
#define SORVANE_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define SORVANE_HEAP_ONLY 1
#endif
#endif

namespace platform {

namespace {

#if !defined(SORVANE_HEAP_ONLY)
constexpr size_t kLargePage = size_t{2} << 20;
// Blocks from this size on are mapped on their own. A picture of 800 x 600
// (1.9 MB) stays in the heap, where freed pictures' pages are reused.
constexpr size_t kMappedFrom = size_t{4} << 20;
// Freed mappings kept for the next blocks of their size: a picture of the
// game that is loaded again (and the buffers its decoding passes through)
// then writes into pages that are mapped already instead of new ones, which
// the system clears and maps one at a time. At most kKeptBlocks mappings
// and kKeptBytes bytes are kept; the oldest go back to the system first.
constexpr int kKeptBlocks = 6;
constexpr size_t kKeptBytes = size_t{64} << 20;
#endif

// In front of every block: where it came from, and for a mapped one the
// mapping to give back.
struct alignas(16) BlockHeader {
    uint64_t tag;
    void* base;
    size_t length;
};
constexpr uint64_t kHeapTag = 0x50414548'4B434C42u;
constexpr uint64_t kMappedTag = 0x50414D4D'4B434C42u;

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

#if !defined(SORVANE_HEAP_ONLY)
struct Mapping {
    void* base = nullptr;
    size_t length = 0;
};

// The kept mappings, oldest first. Blocks are made and freed on the main
// thread and on the loaders' and row workers' threads alike.
class KeptMappings {
public:
    // The smallest kept mapping of at least length bytes, taken out of the
    // list; an empty Mapping when none is that large. One more than twice as
    // large as asked is left for a block of its own size.
    //
    // When none fits, the kept mappings smaller than asked go back to the
    // system first: the new mapping is then made of the pages they held,
    // which the system has at hand, rather than of pages that have long
    // been free, whose first writes can cost several times as much.
    Mapping Take(size_t length) {
        Mapping released[kKeptBlocks];
        int n = 0;
        Mapping m;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            int best = -1;
            for (int i = 0; i < count_; ++i) {
                const size_t l = kept_[i].length;
                if (l >= length && l / 2 <= length && (best < 0 || l < kept_[best].length)) best = i;
            }
            if (best >= 0) {
                m = kept_[best];
                Remove(best);
                return m;
            }
            for (int i = count_ - 1; i >= 0; --i) {
                if (kept_[i].length >= length) continue;
                released[n++] = kept_[i];
                Remove(i);
            }
        }
        for (int i = 0; i < n; ++i) munmap(released[i].base, released[i].length);
        return m;
    }
    // Keeps m, giving back the oldest mappings while the list would be too
    // long or hold too much; m itself goes back when it alone is too large.
    void Keep(Mapping m) {
        Mapping released[kKeptBlocks + 1];
        int n = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (m.length > kKeptBytes) {
                released[n++] = m;
            } else {
                while (count_ > 0 && (count_ == kKeptBlocks || bytes_ + m.length > kKeptBytes)) {
                    released[n++] = kept_[0];
                    Remove(0);
                }
                kept_[count_++] = m;
                bytes_ += m.length;
            }
        }
        for (int i = 0; i < n; ++i) munmap(released[i].base, released[i].length);
    }

private:
    void Remove(int i) {
        bytes_ -= kept_[i].length;
        for (int j = i + 1; j < count_; ++j) kept_[j - 1] = kept_[j];
        --count_;
    }
    std::mutex mutex_;
    Mapping kept_[kKeptBlocks];
    int count_ = 0;
    size_t bytes_ = 0;
};

KeptMappings& Kept() {
    // Never destroyed: blocks may be freed by objects that outlive the
    // static destructors' turn.
    static KeptMappings* kept = new KeptMappings;
    return *kept;
}
#endif

}  // namespace

void* AllocateBlock(size_t bytes, bool cleared) {
    if (bytes > SIZE_MAX / 2) return nullptr;
#if !defined(SORVANE_HEAP_ONLY)
    if (bytes >= kMappedFrom) {
        // Room to start the block on a large-page boundary with its header
        // in front; the pages not used are never touched and cost nothing.
        const size_t length = sizeof(BlockHeader) + kLargePage + bytes;
        Mapping m = Kept().Take(length);
        const bool reused = m.base != nullptr;
        if (!reused) {
            void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (base != MAP_FAILED) m = Mapping{base, length};
        }
        if (m.base != nullptr) {
            const uintptr_t b = reinterpret_cast<uintptr_t>(m.base);
            const uintptr_t data = (b + sizeof(BlockHeader) + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
            // The rest of the mapping from the block's start, a whole number
            // of small pages. A new mapping is cleared already; a kept one
            // holds what its last block left.
            if (!reused) (void)madvise(reinterpret_cast<void*>(data), b + m.length - data, MADV_HUGEPAGE);
            else if (cleared) std::memset(reinterpret_cast<void*>(data), 0, bytes);
            BlockHeader* h = reinterpret_cast<BlockHeader*>(data) - 1;
            h->tag = kMappedTag;
            h->base = m.base;
            h->length = m.length;
            return reinterpret_cast<void*>(data);
        }
    }
#endif
    const size_t total = sizeof(BlockHeader) + bytes;
    void* p = cleared ? std::calloc(total, 1) : std::malloc(total);
    if (!p) return nullptr;
    BlockHeader* h = static_cast<BlockHeader*>(p);
    h->tag = kHeapTag;
    h->base = p;
    h->length = total;
    return h + 1;
}

void FreeBlock(void* block) {
    if (!block) return;
    BlockHeader* h = HeaderOf(block);
    if (h->tag == kMappedTag) {
        h->tag = 0;
#if !defined(SORVANE_HEAP_ONLY)
        Kept().Keep(Mapping{h->base, h->length});
#endif
        return;
    }
    h->tag = 0;
    std::free(h->base);
}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // Pictures of a megabyte or two are decoded and freed as the screens
    // change. By default the C library maps each block that large afresh and
    // gives it back when it is freed, so every load touches new pages, which
    // the system clears and maps one at a time: about as long as decoding the
    // picture. Taken from the heap and kept there once freed, the pages of one
    // picture serve the next. 32 MiB is the largest threshold the library
    // takes on 64-bit systems.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
}

#if !defined(SORVANE_HEAP_ONLY)
namespace {

// The thread that faults in the prepared memory; joined when the program ends.
struct MemoryPreparer {
    std::once_flag once;
    std::thread thread;
    ~MemoryPreparer() {
        if (thread.joinable()) thread.join();
    }
};

MemoryPreparer gMemoryPreparer;
MemoryPreparer gHeapPreparer;

void FaultIn(void* block, size_t bytes) {
    auto* p = static_cast<volatile unsigned char*>(block);
    for (size_t i = 0; i < bytes; i += 4096) p[i] = 0;
}

}  // namespace
#endif

void PrepareMemoryInBackground(size_t heapBytes, int large, size_t largeBytes) {
#if !defined(SORVANE_HEAP_ONLY)
    std::call_once(gMemoryPreparer.once, [=] {
#if defined(__GLIBC__)
        // Taken here, so that it comes from the main thread's heap (a block
        // below the mapping threshold set above): another thread's would be
        // its own arena. Freed from the other thread, it goes back to this
        // heap, which keeps it (the trim threshold).
        void* heap = heapBytes ? std::malloc(heapBytes) : nullptr;
#else
        void* heap = nullptr;
#endif
        try {
            gMemoryPreparer.thread = std::thread([=] {
                if (heap) {
                    FaultIn(heap, heapBytes);
                    std::free(heap);
                }
                // Each made as AllocateBlock makes a large block, written
                // once a page, and kept as a freed one is (all made before
                // any is freed, or each would take the last one's mapping).
                void* blocks[kKeptBlocks] = {};
                int made = 0;
                for (; made < large && made < kKeptBlocks; ++made) {
                    blocks[made] = AllocateBlock(largeBytes, false);
                    if (!blocks[made]) break;
                    FaultIn(blocks[made], largeBytes);
                }
                for (int i = 0; i < made; ++i) FreeBlock(blocks[i]);
            });
        } catch (const std::system_error&) {
            std::free(heap);
        }
    });
#else
    (void)heapBytes;
    (void)large;
    (void)largeBytes;
#endif
}

void PrepareHeapAhead(size_t bytes) {
#if !defined(SORVANE_HEAP_ONLY) && defined(__GLIBC__)
    if (bytes == 0 || bytes >= (size_t{32} << 20)) return;  // below the mapping threshold: from the heap
    if (gHeapPreparer.thread.joinable()) gHeapPreparer.thread.join();
    // Taken here, from the main thread's heap (see PrepareMemoryInBackground).
    void* heap = std::malloc(bytes);
    if (!heap) return;
    try {
        gHeapPreparer.thread = std::thread([=] {
            FaultIn(heap, bytes);
            std::free(heap);
        });
    } catch (const std::system_error&) {
        std::free(heap);
    }
#else
    (void)bytes;
#endif
}

}  // namespace platform
