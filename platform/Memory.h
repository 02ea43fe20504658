#pragma once
// Memory for pictures and decoded resources, and how the process's heap keeps
// the memory it is given back.

#include <cstddef>

namespace platform {

// A block of at least bytes bytes, 16-byte aligned, cleared to 0 when asked;
// null when it cannot be made. Blocks of several megabytes are mapped on
// their own with large pages where the system offers them: a fresh block of
// small pages costs a fault (and a cleared page) every 4 KiB when it is first
// written, which for a large picture takes longer than decoding it. A few
// freed mappings are kept for the next blocks of about their size, so an
// uncleared large block may hold what an earlier one left: ask for a
// cleared block wherever a byte may be read before it is written.
void* AllocateBlock(size_t bytes, bool cleared);
// Gives back a block from AllocateBlock; null is ignored. A large block's
// mapping may be kept for a later block (at most a few, 64 MiB in all).
void FreeBlock(void* block);

// Freed blocks of the C library's heap stay there for the next ones instead
// of going back to the system (see Memory.cpp). Called once at start, before
// the window.
void KeepFreedMemoryForReuse();

// Makes memory for the first pictures ahead, its pages faulted in on a thread
// of its own: the main thread's heap grows by heapBytes, left free there,
// and `large` mappings of largeBytes each are kept for the first large
// blocks (at most kKeptBlocks, together within the kept bytes). The pictures
// and decoded members the first frames make then write into pages the
// system has cleared and mapped already, instead of faulting each in (or
// clearing a large page) inside a frame. Once per process, after
// KeepFreedMemoryForReuse, on the main thread; the heap part does nothing
// where the heap gives freed memory back, and nothing is done under a
// sanitizer, which owns the heap.
void PrepareMemoryInBackground(size_t heapBytes, int large, size_t largeBytes);

// The same for the main thread's heap alone, at any time: it grows by
// `bytes`, left free there, their pages faulted in on a thread of its own,
// ahead of work that will soon hold that much more than the heap has held
// (a save's proof builds a second scene beside the running one). On the main
// thread; a call while the last one's thread still runs waits for it.
// Nothing is done under a sanitizer or where the heap gives freed memory
// back.
void PrepareHeapAhead(size_t bytes);

}  // namespace platform
