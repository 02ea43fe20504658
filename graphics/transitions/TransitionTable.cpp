/*
 * Fills one shared lookup table on first demand and hands out read-only pointers to it.
 * gTransitionTable is the single owner, so a pointer handed out earlier dangles once
 * DropTransitionTable has run.
 */
#include "graphics/transitions/TransitionTable.h"

#include "platform/Random.h"

#include <cmath>
#include <memory>
#include <new>

namespace {
// The owning pointer; its destructor frees the table at program exit.
std::unique_ptr<TransitionTable> gTransitionTable;
bool gFailAllocation = false;
}  // namespace

void BuildTransitionTable(TransitionTable& table) {
    platform::SeedRandom(0);
    for (int i = 0; i < TransitionTable::kRandomCount; ++i) {
        table.random[i] = static_cast<uint8_t>(platform::NextRandom() & 0xFF);
    }
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < TransitionTable::kCosineCount; ++i) {
        // Truncation toward zero keeps entries 128 and 384 at exactly 0.
        table.cosine[i] = static_cast<int32_t>(std::cos(i * pi / 256.0) * 65536.0);
    }
    for (int r = 0; r < TransitionTable::kDistanceRows; ++r) {
        for (int c = 0; c < TransitionTable::kDistanceColumns; ++c) {
            // The largest entry, at r 449 and c 599, is about 748.6, near 49 million in 16.16, so
            // it fits int32_t. For r 3 and c 4 the entry is 5 * 65536 = 327680.
            double d = std::sqrt(static_cast<double>(r * r + c * c));
            table.distance[r][c] = static_cast<int32_t>(d * 65536.0);
        }
    }
}

const TransitionTable* EnsureTransitionTable() {
    if (!gTransitionTable) {
        if (gFailAllocation) return nullptr;
        std::unique_ptr<TransitionTable> table(new (std::nothrow) TransitionTable);
        if (!table) return nullptr;
        BuildTransitionTable(*table);
        // Ownership moves here after the table is filled, so gTransitionTable never points to a
        // half-built one.
        gTransitionTable = std::move(table);
    }
    return gTransitionTable.get();
}

const TransitionTable* CurrentTransitionTable() { return gTransitionTable.get(); }

void DropTransitionTable() { gTransitionTable.reset(); }

void ResetTransitionTableForTesting() { DropTransitionTable(); }

void FailTransitionTableAllocationForTesting(bool fail) { gFailAllocation = fail; }
