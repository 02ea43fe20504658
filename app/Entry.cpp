#include "app/Entry.h"

#include "app/Diagnostics.h"
#include "app/DisplayDevice.h"
#include "app/MainWindow.h"
#include "app/ReadAhead.h"
#include "frame/SceneManager.h"
#include "platform/Memory.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"
#include "sound/MoviePlayer.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace {

// One level of MakeDirectories: the prefix is a host path.
bool EnsureDirectory(const std::string& prefix) {
    struct stat st;
    if (stat(prefix.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (mkdir(prefix.c_str(), 0777) == 0) return true;
    // Another process may have made it in between.
    return errno == EEXIST && stat(prefix.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int MakeDirectories(const std::string& path) {
    if (path.empty()) return 1;
    std::string prefix;
    prefix.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        bool separator = c == '\\' || c == '/';
        if (!separator) {
            prefix.push_back(c);
            continue;
        }
        if (i > 0 && path[i - 1] == ':') {
            prefix.push_back('/');  // the root of a drive stays with its prefix
            continue;
        }
        if (!prefix.empty() && prefix.back() != '/') {
            if (!EnsureDirectory(prefix)) return 0;
        }
        prefix.push_back('/');
    }
    if (!prefix.empty() && prefix.back() != '/') {
        if (!EnsureDirectory(prefix)) return 0;
    }
    return 1;
}

std::string SaveFolderPath() {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) cwd = std::filesystem::path(".");
    return (cwd / kSaveFolderName).string();
}

bool StartRuntime(void* instance, int showCommand, int& exitCode) {
    exitCode = 0;
    (void)GetCpuInfo();  // identified during static initialisation
    platform::KeepFreedMemoryForReuse();
    // The pages the first frames' pictures are decoded into: the pictures
    // of the window's size and less, and two of up to 2,500,000 pixels.
    platform::PrepareMemoryInBackground(size_t{24} << 20, 2, size_t{10} << 20);
    // The recorder and the tests run headless, several at once: only a real
    // window takes the single-instance lock.
    if (!platform::IsHeadless() &&
        platform::AcquireSingleInstance(kWindowTitle) == platform::InstanceResult::OtherRunning) {
        return false;
    }
    gAppInstance = instance;
    int x = 0, y = 0;
    CentredWindowPosition(x, y);
    platform::WindowDesc desc;
    desc.title = kWindowTitle;
    desc.x = x;
    desc.y = y;
    desc.proc = MainWindowProc;
    platform::Window* window = platform::CreateMainWindow(desc);
    if (!window) {
        std::fprintf(stderr, "%s: the window could not be created\n", kWindowTitle);
        platform::ReleaseSingleInstance();
        exitCode = 1;
        return false;
    }
    (void)showCommand;
    // The first frame's pictures decode while the window comes up.
    if (gSceneManager) ReadAheadForMode(gSceneManager->mode);
    platform::ShowWindow(window);
    platform::UpdateWindow(window);
    MakeDirectories(SaveFolderPath());
    // Once the window shows: the libraries' loading then keeps off the
    // start-up's path.
    PrepareMoviePlayback();
    return true;
}

bool RunFrameStep(int& exitCode) {
    platform::Message message;
    while (platform::PeekMessage(message)) {
        if (message.id == platform::kMsgQuit) {
            exitCode = static_cast<int>(message.wParam);
            return false;
        }
        platform::DispatchMessage(message);
    }
    if (gSceneManager) gSceneManager->Frame();
    return true;
}

int RunMainLoop() {
    platform::Message message;
    for (;;) {
        if (platform::PeekMessage(message)) {
            if (message.id == platform::kMsgQuit) return static_cast<int>(message.wParam);
            platform::DispatchMessage(message);
        } else if (gSceneManager) {
            gSceneManager->Frame();
        }
    }
}

int WinMain(void* instance, void* prevInstance, const char* commandLine, int showCommand) {
    int exitCode = 0;
    if (!StartRuntime(instance, showCommand, exitCode)) return exitCode;
    return RunMainLoop();
}
