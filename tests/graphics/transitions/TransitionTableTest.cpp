/*
 * Checks the shared table of random bytes, cosines and distances, and the dither patterns, against
 * exact values. The table outlives a single test, so tests that need a fresh build reset it first.
 * The generator's state, seeded beforehand, shows whether a build ran.
 */
#include "graphics/DitherTables.h"
#include "graphics/transitions/TransitionTable.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <bit>

TEST(TransitionTable, RandomBytesCosineAndDistanceEntries) {
    ResetTransitionTableForTesting();
    platform::SeedRandom(12345);
    const TransitionTable* table = EnsureTransitionTable();
    ASSERT_NE(table, nullptr);

    // The first step from state 0 gives 2531011, whose bits from 16 up are 38.
    const uint8_t firstBytes[8] = {38, 39, 246, 133, 151, 21, 173, 29};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(table->random[i], firstBytes[i]) << i;

    // The generator was restarted at 0 and advanced 256 times.
    uint32_t state = 0;
    for (int i = 0; i < 256; ++i) state = state * 214013u + 2531011u;
    EXPECT_EQ(platform::RandomState(), state);
    // The last byte is the low byte of the 256th result.
    EXPECT_EQ(table->random[255], ((state >> 16) & 0x7FFF) & 0xFF);

    EXPECT_EQ(table->cosine[0], 65536);
    EXPECT_EQ(table->cosine[128], 0);
    EXPECT_EQ(table->cosine[256], -65536);
    EXPECT_EQ(table->cosine[384], 0);
    EXPECT_EQ(table->cosine[64], 46340);   // cos(pi/4) * 65536 = 46340.95
    EXPECT_EQ(table->cosine[192], -46340); // truncated toward zero
    // Arguments wrap into one turn of 512: -128 matches entry 384, and 768 entry 256.
    EXPECT_EQ(table->Cos(-128), 0);
    EXPECT_EQ(table->Cos(512 + 256), -65536);

    EXPECT_EQ(table->distance[0][0], 0);
    // sqrt(2) * 65536 = 92681.9, truncated.
    EXPECT_EQ(table->distance[1][1], 92681);
    EXPECT_EQ(table->distance[3][4], 5 * 65536);
    EXPECT_EQ(table->distance[0][599], 599 * 65536);
    EXPECT_EQ(table->distance[449][0], 449 * 65536);
    EXPECT_EQ(table->distance[300][400], 500 * 65536);
}

TEST(TransitionTable, BuiltOnceAndKept) {
    ResetTransitionTableForTesting();
    const TransitionTable* first = EnsureTransitionTable();
    ASSERT_NE(first, nullptr);
    platform::SeedRandom(7);
    EXPECT_EQ(EnsureTransitionTable(), first);
    EXPECT_EQ(platform::RandomState(), 7u);  // no second restart
}

TEST(TransitionTable, AllocationFailureLeavesNoTable) {
    ResetTransitionTableForTesting();
    FailTransitionTableAllocationForTesting(true);
    platform::SeedRandom(99);
    EXPECT_EQ(EnsureTransitionTable(), nullptr);
    EXPECT_EQ(CurrentTransitionTable(), nullptr);
    // A failed allocation must leave the seed untouched; only a successful build restarts the
    // generator.
    EXPECT_EQ(platform::RandomState(), 99u);
    FailTransitionTableAllocationForTesting(false);
    // The retry shows that a failure is not remembered.
    EXPECT_NE(EnsureTransitionTable(), nullptr);
}

TEST(DitherTables, PatternsGrowByTwoBitsAndNest) {
    for (int level = 0; level < 8; ++level) {
        // From 2 of the 16 cell pixels at level 0 to all 16 at level 7.
        EXPECT_EQ(std::popcount(static_cast<unsigned>(DitherPatternTable[level])), 2 * level + 2);
        if (level > 0) {
            // A pixel shown at one level stays shown at the higher ones.
            EXPECT_EQ(DitherPatternTable[level] & DitherPatternTable[level - 1],
                      DitherPatternTable[level - 1]);
        }
    }
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Column 2, row 0 gives bit 7.
            EXPECT_EQ(DitherColumnMaskTable[c] & DitherRowMaskTable[r], 1u << (15 - 4 * c - r));
        }
    }
}
