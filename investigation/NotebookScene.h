#pragma once
// The notebook: the mode object of GameMode::Notebook. SceneManager creates it at the
// start of the first frame of its mode and deletes it at the end of the first
// frame that ends in another mode.

namespace platform {
class Window;
}

class NotebookScene {
public:
    NotebookScene();
    ~NotebookScene();
    NotebookScene(const NotebookScene&) = delete;
    NotebookScene& operator=(const NotebookScene&) = delete;

    // Once per frame while the mode is current; the result is not read.
    bool Update(platform::Window* hwnd);
};
