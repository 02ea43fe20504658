#pragma once
// The shared lookup table of the swirl, block, wave and ripple transitions:
// 256 pseudo-random bytes, a 16.16 cosine of one full turn in 512 steps and a
// 16.16 distance table sqrt(r^2 + c^2) for r < 450, c < 600. Built once, on
// first use, and kept until the program ends.

#include <cstddef>
#include <cstdint>

struct TransitionTable {
    static constexpr int kRandomCount = 256;
    static constexpr int kCosineCount = 512;
    static constexpr int kDistanceRows = 450;
    static constexpr int kDistanceColumns = 600;

    uint8_t random[kRandomCount];
    int32_t cosine[kCosineCount];
    int32_t distance[kDistanceRows][kDistanceColumns];

    // cos(k * pi / 256) in 16.16, k taken modulo 512 (negative k too).
    int32_t Cos(int64_t k) const { return cosine[static_cast<uint64_t>(k) & 511]; }
    // True when dist[row][column] exists.
    static bool CoversDistance(int64_t row, int64_t column) {
        return row >= 0 && row < kDistanceRows && column >= 0 && column < kDistanceColumns;
    }
};
static_assert(sizeof(TransitionTable) == 1082304, "the table is one block of 1,082,304 bytes");

// Fills a table: restarts the process-wide generator with seed 0 and takes the
// low byte of its first 256 results, then the cosine and distance entries.
void BuildTransitionTable(TransitionTable& table);

// The table, built the first time it is asked for; null when it could not be
// allocated (the effects that need it then draw nothing; a later call tries
// again).
const TransitionTable* EnsureTransitionTable();

// The table if it exists, without building it.
const TransitionTable* CurrentTransitionTable();

// Drops the table: the next use builds it again, and so starts the
// process-wide generator again, as in a process that has not built it yet.
void DropTransitionTable();

// Test hooks: drop the table so the next use builds it again, and make the
// allocation fail to exercise the no-table path.
void ResetTransitionTableForTesting();
void FailTransitionTableAllocationForTesting(bool fail);
