#include "platform/Memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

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

}  // namespace

void* AllocateBlock(size_t bytes, bool cleared) {
    if (bytes > SIZE_MAX / 2) return nullptr;
#if !defined(SORVANE_HEAP_ONLY)
    if (bytes >= kMappedFrom) {
        // Room to start the block on a large-page boundary with its header
        // in front; the pages not used are never touched and cost nothing.
        const size_t length = sizeof(BlockHeader) + kLargePage + bytes;
        void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED) {
            const uintptr_t b = reinterpret_cast<uintptr_t>(base);
            const uintptr_t data = (b + sizeof(BlockHeader) + kLargePage - 1) & ~uintptr_t{kLargePage - 1};
            // The rest of the mapping from the block's start, a whole number
            // of small pages; a mapping is cleared already.
            (void)madvise(reinterpret_cast<void*>(data), b + length - data, MADV_HUGEPAGE);
            BlockHeader* h = reinterpret_cast<BlockHeader*>(data) - 1;
            h->tag = kMappedTag;
            h->base = base;
            h->length = length;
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
        munmap(h->base, h->length);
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

}  // namespace platform
