#pragma once
// Movie playback with FFmpeg: the picture is decoded frame by frame up to the
// playing position (taken from the millisecond clock) and handed out as
// 32-bit pixels (0x00RRGGBB, top row first); the sound is decoded to
// 44,100 Hz 16-bit stereo and streamed into a ring buffer of the mixer.
// Positions and the length are in milliseconds.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

class AudioDevice;

// Starts opening the decoding libraries on a thread of their own, once per
// process (later calls do nothing): a movie opened afterwards finds them
// open, or waits only for what that thread has left to do. Without this the
// first movie opens them itself, on the thread that opens the movie.
void OpenMovieLibrariesInBackground();

class Movie {
public:
    // Opens the file; a missing or undecodable file gives a movie that is
    // not open, whose length and position are 0.
    explicit Movie(const std::filesystem::path& hostPath);
    ~Movie();
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    bool IsOpen() const;
    int Width() const;
    int Height() const;
    uint32_t LengthMs() const;

    // Starts playing at fromMs (the sound only when device is not null).
    void Play(uint32_t fromMs, AudioDevice* device);
    void Stop();
    bool IsPlaying() const;
    uint32_t PositionMs() const;

    // Decodes the picture up to the position and keeps the sound's ring
    // filled. Returns the frame to show (Width x Height pixels) or null
    // before the first frame.
    const uint32_t* Update();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
