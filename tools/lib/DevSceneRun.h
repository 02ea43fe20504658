#pragma once
// The host of the developer test scenes. Nothing in the game opens them, so
// for `sorvane-tool devscene`, the recorder and the tests the host runs one
// of them once per frame in place of a mode handler: the runtime is put in
// a game mode that has no handler of its own, and that mode's frame calls
// the current scene with the main window. Space moves on to the next scene
// of the list (after the last, the first) within the same run; every scene
// keeps its state, so the transition bench's run count keeps growing in the
// point field's title. The host loads the 16 x 16 particle picture with
// alpha, "bmp\\particle.bmp", which the point field draws its points with.

#include <string_view>

namespace tooling {

inline constexpr int kDevSceneCount = 9;

// The command-line names, in the order Space steps through them: bench,
// rain, rain-faces, points, quad, blit, blur, swing, effects.
const char* DevSceneName(int index);
// The index of a name, or -1.
int DevSceneIndex(std::string_view name);

// Starts scene `index` from the next frame (false for an unknown index or
// before the runtime has started). The game mode becomes the scenes' mode.
// The effect sequence about to build reads its pictures ahead and starts a
// frame later; so it does when Space moves on to it.
bool StartDevScene(int index);
// The scene running, or -1.
int CurrentDevScene();
// Ends the hosting: the scenes' mode gets no handler again.
void StopDevScene();

}  // namespace tooling
