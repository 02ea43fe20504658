#pragma once
// MoviePlayer: the mode object of GameMode::OpeningMovie and
// GameMode::StaffRollMovie. SceneManager creates it with the main window, the
// module instance, the movie's file name and the start position 0.
//
// The movie is looked up in the game folder (never in an archive), shown at
// 100% at the top left of the window while its mode runs, and its sound goes
// through the mixer. It ends near its end (16 ms before), or at once on the
// cancel input or the Ctrl skip key; the script mode then goes on. A missing
// or undecodable file has length 0 and so ends at the first check.

#include <cstdint>
#include <string>

namespace platform {
class Movie;
class Window;
}  // namespace platform

class MoviePlayer {
public:
    MoviePlayer(platform::Window* parentWindow, void* instance, const char* fileName, int32_t startPosition);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // Once per frame while the movie mode is current; returns true.
    bool Update(platform::Window* hwnd);
    bool CreateMovieWindow(platform::Window* hwnd);
    bool CheckEnd(platform::Window* hwnd);

    uint8_t state = 0;  // 0 open the movie, 1 start playing, 2 playing
    std::string path;   // the movie's full path; emptied when the movie ends
    platform::Window* parentWindow = nullptr;
    void* instance = nullptr;
    platform::Movie* movieWindow = nullptr;  // the playing movie, null when none
    int32_t length = 0;                      // ms
    int32_t startPosition = 0;               // ms

private:
    void Finish(platform::Window* hwnd);
    void CloseMovie();
};

// When the game folder (the working directory) holds one of the game's
// movies, starts opening the movie decoding libraries in the background, so
// that no frame spends the tens of milliseconds this takes when the movie
// comes. A game without movies never loads them.
void PrepareMoviePlayback();

// The window that the movie's input belongs to while a movie plays.
extern platform::Window* gMovieTargetWindow;
