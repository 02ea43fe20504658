#pragma once
// What the town map, the hot-spot investigation and the inference choice
// show until the player acts, as each tells it after its frame (the frame's
// pacing asks the current mode's screen). Each is busy outside its choosing
// step, while an animation of its own runs, and in the frame after one whose
// input changed what it shows (a hover, a page, a selection), since some of
// those changes are drawn one frame later; once a frame changed nothing, the
// next one with the same input would draw the same picture, and the screen
// is still until input (or until the side menu's marker steps).

#include "frame/ScreenStillness.h"

class SceneEngine;

namespace investigation {

// Each takes input in its choosing step (the map and the search not while
// the side menu slides out).
ScreenWait MapMoveWait(const SceneEngine& e);
ScreenWait SearchWait(const SceneEngine& e);
ScreenWait InferenceChoiceWait(const SceneEngine& e);

// Sets *settled, when the guard ends, to whether the listed fields kept the
// values they had when it began: the frame changed nothing that the next
// frame's drawing depends on.
template <typename Key>
class SettledGuard {
public:
    SettledGuard(bool& settled, Key key) : settled_(settled), key_(key), start_(key_()) {}
    ~SettledGuard() { settled_ = key_() == start_; }
    SettledGuard(const SettledGuard&) = delete;
    SettledGuard& operator=(const SettledGuard&) = delete;

private:
    bool& settled_;
    Key key_;
    decltype(key_()) start_;
};

}  // namespace investigation
