#pragma once
// Program entry and the main loop.

#include <string>

// The whole program: single instance, the window, the save folder, the loop.
// Returns the exit code.
int WinMain(void* instance, void* prevInstance, const char* commandLine, int showCommand);

// The steps of WinMain before the loop. False when the program must end at
// once (another copy runs, or no window could be made); exitCode says how.
bool StartRuntime(void* instance, int showCommand, int& exitCode);
// Dispatches every waiting message (paints included), then runs one frame
// when the SceneManager exists. False once the quit message has arrived;
// exitCode is then its code.
bool RunFrameStep(int& exitCode);
// The loop of WinMain until the quit message; returns its code.
int RunMainLoop();

// Creates every missing directory along the path (backslashes or slashes
// separate the components; a backslash right after a colon belongs to the
// drive prefix). 1 when every directory exists at the end, 0 on the first
// failure. There is no length limit.
int MakeDirectories(const std::string& path);

// The save folder below the working directory.
std::string SaveFolderPath();
