#include "platform/Platform.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Every test runs on the headless back-end unless it switches itself.
    platform::SetHeadless(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
