#pragma once
// Pictures read ahead. A frame that knows which pictures a later frame will
// load (a card or a staff roll about to start, the notebook about to open)
// asks for them here, and a loader thread (ImageLoaderThread) reads and
// converts them meanwhile, decoding and faulting in their memory off the
// frame. The later frame's Image::LoadFile of an image still as made, with
// the same path from the same current directory, then takes the picture read
// ahead, waiting for the loader if it has not finished: the very pixels its
// own load would have read, in the frame it would have read them.
//
// A picture that could not be read ahead is read again by the load that asks
// for it. A picture read ahead that no load takes is dropped some seconds of
// the clock later, and the oldest go when too many wait. Everything here
// runs on the main thread.

#include <string>
#include <vector>

class Image;

// Starts reading the picture at path (as Image::Load takes it, resolved now).
// A path read ahead already and not taken yet is not read again.
void PrefetchPicture(const std::string& path);
// Starts reading each picture of paths as many times as paths lists it
// (counting those read ahead already and not taken yet), for the loads of
// a piece of work that reads some pictures more than once; in the order
// given, as far as there is room.
void PrefetchPictures(const std::vector<std::string>& paths);
// Moves the picture read ahead for path into target (an image as made) and
// returns true; false, leaving target alone, when none was asked for or
// target is not as made.
bool TakePrefetchedPicture(Image& target, const std::string& path);
// Waits until every picture asked for has been read.
void WaitForPrefetchedPictures();
// Drops every picture read ahead, waiting for the one being read. Called
// before the pictures' folders or the process go away.
void DropPrefetchedPictures();
