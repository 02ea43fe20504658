#pragma once
// Whole-file writes done on a thread of their own, so that the caller does
// not wait on the disk: a write that flushes to the disk can take a tenth of
// a second on a busy machine, several display frames. Each write is
// WriteFileAtomically's (a temporary file in the target's folder, flushed,
// renamed over the target), so the target is always either its old bytes or
// the whole new ones; a write that fails leaves the old file and no
// temporary one, and nobody hears of it.
//
// Readers see the latest bytes asked for: HostFile::Open and FindHostFile
// wait for a write pending to the path they look at, and the program waits
// for every write before it ends.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace platform {

// Takes a copy of the bytes and returns at once; the writer thread writes
// them to the target. Writes to one target are done in the order asked,
// and a write asked while an earlier one to the same target has not started
// replaces it, so only the latest bytes are written and never an older copy
// after a newer one. A write asked while one to the same target runs
// follows it.
void WriteFileInBackground(const std::filesystem::path& target, const void* data, size_t size);

// Returns when every write asked for before the call is done (written or
// failed). The program calls it before it ends; exit() calls it too.
void WaitForBackgroundWrites();

// Returns when no write to the target asked for before the call waits or
// runs. Costs one atomic load while no write is pending at all.
void WaitForBackgroundWrite(const std::filesystem::path& target);

// Returns when no write to a file in the folder asked for before the call
// waits or runs: for a lookup whose host name is not known before the file
// is there (names match without regard to case).
void WaitForBackgroundWritesIn(const std::filesystem::path& folder);

// True while any write waits or runs (one atomic load).
bool AnyBackgroundWritePending();

// True while a write to the target waits or runs.
bool BackgroundWritePending(const std::filesystem::path& target);

// For tests: writes asked for from now on wait, unstarted, until a wait
// that waits for them (WaitForBackgroundWrites, or a wait for their path or
// folder, as a reader's) lets the writer go on and ends the hold, so a test
// can see that the caller returned before the disk was touched.
void HoldBackgroundWritesUntilWait();

// The count of writes the writer has done since the process started (each
// one WriteFileAtomically, successful or not).
uint64_t BackgroundWritesDone();

}  // namespace platform
