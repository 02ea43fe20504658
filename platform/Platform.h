#pragma once
// Choice of the platform back-end. The real back-end (SDL2 window, audio,
// FreeType glyphs, FFmpeg movies) is the default; tests and the recorder
// switch to the headless one before anything else is created: no window, a
// settable clock, scripted input, recorded message boxes and an audio sink
// that is pulled by hand.

namespace platform {

bool IsHeadless();
void SetHeadless(bool headless);

}  // namespace platform
