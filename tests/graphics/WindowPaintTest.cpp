// The window's create and destroy order builds and removes image slots 0 and
// 64, and the paint shows slot 64's pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/MainWindow.h"
#include "graphics/Image.h"
#include "graphics/ImageSlots.h"
#include "platform/Window.h"

// Drives one window through creation, a forced paint and destruction inside a scratch folder,
// reading the image slots as globals that are filled after creation and null again after the
// destroy message.
TEST(WindowPaint, BackSurfaceSlotIsPaintedAndDestroyed) {
    // The window's objects read and write files below the working folder.
    namespace fs = std::filesystem;
    const fs::path saved = fs::current_path();
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("sorvane-paint-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::current_path(dir);

    platform::WindowDesc desc;
    desc.title = kWindowTitle;
    desc.proc = MainWindowProc;
    platform::Window* window = platform::CreateMainWindow(desc);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(gImageSlots[0], nullptr);
    ASSERT_NE(gImageSlots[64], nullptr);
    EXPECT_EQ(gImageSlots[0]->Width(), 800);
    EXPECT_EQ(gImageSlots[64]->Height(), 600);

    // Covers columns 100 to 102 of rows 200 and 201, so the checks below read its first pixel, its
    // last, and the one just right of it.
    gImageSlots[64]->FillRect(100, 200, 3, 2, 0x00123456);
    platform::InvalidateRect(window, nullptr);
    platform::UpdateWindow(window);
    const uint32_t* contents = platform::WindowContents(window);
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents[200 * 800 + 100] & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(contents[201 * 800 + 102] & 0xFFFFFFu, 0x123456u);
    EXPECT_EQ(contents[201 * 800 + 103] & 0xFFFFFFu, 0u);

    platform::DestroyWindow(window);
    platform::Message m;
    // The destroy message is dispatched before the loop breaks, so its handler has run when the
    // slots are checked.
    while (platform::PeekMessage(m)) {
        platform::DispatchMessage(m);
        if (m.id == platform::kMsgDestroy) break;
    }
    EXPECT_EQ(gImageSlots[0], nullptr);
    EXPECT_EQ(gImageSlots[64], nullptr);

    fs::current_path(saved);
    fs::remove_all(dir);
}
