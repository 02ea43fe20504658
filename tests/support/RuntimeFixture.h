#pragma once
// A headless runtime in a fresh temporary game folder: the window and every
// long-lived object exist, as after start-up.

#include "app/Entry.h"
#include "frame/SceneManager.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "resource/ResourceFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

class TempFolder {
public:
    TempFolder() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("sorvane-app-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_.path());
        platform::ResetWindowSystemForTests();
        platform::ClearRecordedMessageBoxes();
        platform::SetMessageBoxAnswer(nullptr);
        // Relative names resolve against the folder a loaded script set as the
        // base; a fresh program has none yet.
        gBaseDirectory.clear();
        int code = -1;
        ASSERT_TRUE(StartRuntime(nullptr, 1, code));
        ASSERT_NE(gSceneManager, nullptr);
        platform::ClearRecordedMessageBoxes();
    }

    void TearDown() override {
        // Shut down through the destroy message when the test left the
        // program running.
        if (platform::MainWindow()) {
            platform::DestroyWindow(platform::MainWindow());
            int code = 0;
            for (int i = 0; i < 100 && RunFrameStep(code); ++i) {
            }
        }
        platform::ResetWindowSystemForTests();
        platform::SetMessageBoxAnswer(nullptr);
        std::filesystem::current_path(oldCwd_);
    }

    // Dispatches every waiting message without running a frame. False once
    // the quit message arrived.
    bool Pump(int* exitCode = nullptr) {
        platform::Message m;
        while (platform::PeekMessage(m)) {
            if (m.id == platform::kMsgQuit) {
                if (exitCode) *exitCode = static_cast<int>(m.wParam);
                return false;
            }
            platform::DispatchMessage(m);
        }
        return true;
    }

    platform::Window* window() { return platform::MainWindow(); }

    TempFolder folder_;
    std::filesystem::path oldCwd_;
};
