#pragma once
// Steps shared by the message handlers.

class SceneEngine;
class Image;

// Replaces the speaker name with the bytes of a speaker line after its mark.
void SetSpeakerFromLine(SceneEngine& e, const char* text);

// Redraws the window area (x, y, w, h) of the back surface without
// highlights: the scene, the window base at the window opacity and the empty
// text layer.
void RedrawWindowArea(int x, int y, int w, int h);

// Replaces gScreenSnapshot with a new 800 x 600 image (black).
Image* NewScreenSnapshot();
