#pragma once
// The event-picture gallery: the mode object of GameMode::CgGallery. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class CgGalleryScreen {
public:
    CgGalleryScreen();
    ~CgGalleryScreen();
    CgGalleryScreen(const CgGalleryScreen&) = delete;
    CgGalleryScreen& operator=(const CgGalleryScreen&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
