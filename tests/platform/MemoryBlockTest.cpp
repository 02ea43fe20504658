// Blocks for pictures and decoded resources: small ones from the heap, large
// ones mapped on their own; either kind is aligned, cleared when asked and
// writable over its whole size, and one kind can be freed after the other.

#include "platform/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(MemoryBlock, EverySizeIsAlignedClearedAndWritableToItsLastByte) {
    // Around the size from which blocks are mapped (4 MiB), and a large
    // picture's pixels (2048 x 2048 x 4 + 7 bytes).
    const size_t sizes[] = {1, 17, 4096, (size_t{4} << 20) - 1, size_t{4} << 20, (size_t{4} << 20) + 1,
                            size_t{2048} * 2048 * 4 + 7};
    std::vector<void*> blocks;
    for (size_t size : sizes) {
        auto* p = static_cast<uint8_t*>(platform::AllocateBlock(size, true));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << size;
        bool zero = true;
        for (size_t i = 0; i < size; i += 4093) zero = zero && p[i] == 0;
        EXPECT_TRUE(zero && p[size - 1] == 0) << size;
        std::memset(p, 0xA5, size);
        blocks.push_back(p);
    }
    // Each block still holds its own bytes after the others were written.
    for (size_t i = 0; i < blocks.size(); ++i) {
        const auto* p = static_cast<const uint8_t*>(blocks[i]);
        EXPECT_EQ(p[0], 0xA5);
        EXPECT_EQ(p[sizes[i] - 1], 0xA5);
    }
    // Freed out of order, large and small mixed.
    for (size_t i = 0; i < blocks.size(); i += 2) platform::FreeBlock(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2) platform::FreeBlock(blocks[i]);
    platform::FreeBlock(nullptr);
}

TEST(MemoryBlock, AClearedBlockIsClearedWhereAnEarlierBlockWasWritten) {
    // Large blocks given back are kept for later ones of about their size,
    // more of them than are kept, of sizes that fit one another or not.
    const size_t sizes[] = {size_t{9} << 20, (size_t{9} << 20) + 5, size_t{5} << 20, size_t{20} << 20,
                            size_t{9} << 20, size_t{40} << 20, size_t{80} << 20, size_t{5} << 20};
    for (int round = 0; round < 3; ++round) {
        std::vector<uint8_t*> blocks;
        for (size_t size : sizes) {
            auto* p = static_cast<uint8_t*>(platform::AllocateBlock(size, true));
            ASSERT_NE(p, nullptr) << size;
            bool zero = p[0] == 0 && p[size - 1] == 0;
            for (size_t i = 0; i < size; i += 4096) zero = zero && p[i] == 0;
            ASSERT_TRUE(zero) << "round " << round << " size " << size;
            std::memset(p, 0xA5, size);
            blocks.push_back(p);
        }
        for (uint8_t* p : blocks) platform::FreeBlock(p);
    }
}

TEST(MemoryBlock, AnUnclearedBlockIsUsableAndASizeBeyondReachIsRefused) {
    auto* p = static_cast<uint8_t*>(platform::AllocateBlock(size_t{6} << 20, false));
    ASSERT_NE(p, nullptr);
    p[0] = 1;
    p[(size_t{6} << 20) - 1] = 2;
    platform::FreeBlock(p);
    EXPECT_EQ(platform::AllocateBlock(SIZE_MAX - 8, false), nullptr);
}

}  // namespace
