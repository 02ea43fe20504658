#pragma once
// Steps shared by the message handlers.

class SceneEngine;
class Image;
namespace platform {
class Window;
}

// Replaces the speaker name with the bytes of a speaker line after its mark.
void SetSpeakerFromLine(SceneEngine& e, const char* text);

// Redraws the window area (x, y, w, h) of the back surface without
// highlights: the scene, the window base at the window opacity and the empty
// text layer.
void RedrawWindowArea(int x, int y, int w, int h);

// In a scene replayed from the gallery: asks whether to end the replay, and
// on OK stops the voice and the sounds and goes back to the replay gallery.
// True when the replay ends.
bool AskToEndReplay(SceneEngine& e);

// Replaces gScreenSnapshot with a new black screen picture.
Image* NewScreenSnapshot();

// The pictures and the font of a window style, as the window style
// instruction loads them (styles 0 and 10 also get a fresh text layer).
void LoadWindowStylePictures(platform::Window* hwnd, int style);
// gTextLayerImage made anew at the window base's size, a copy of the
// bottom window's text layer template.
void ResetBottomTextLayer(platform::Window* hwnd);
