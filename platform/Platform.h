#pragma once
// Choice of the platform back-end, made once at start before anything else
// is created. The real back-end (platform/sdl/: SDL2 window, renderer and
// audio, the monotonic clock and a timer thread) is the default; tests and
// the recorder choose the headless one (platform/headless/): no window, a
// settable clock, scripted input, recorded message boxes and an audio sink
// that is pulled by hand and records what was played. Glyphs (FreeType) and
// movies (FFmpeg) need no display and serve both.

namespace platform {

bool IsHeadless();
void SetHeadless(bool headless);

}  // namespace platform
