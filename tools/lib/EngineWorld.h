#pragma once
// The long-lived objects of a running game, for tests and benchmarks that
// drive the script engine without a window: default settings, the scene and
// back-surface image slots, the input records, SceneManager and
// SceneEngine, on the headless clock set to 100000 ms.

#include <filesystem>
#include <initializer_list>

// Builds them into their globals.
void CreateEngineWorld();

// Writes a small game into `folder` (the named system pictures, 64 x 16 and
// each of its own colour at half alpha so that blends show; an empty picture
// folder, where the lookup of a layer or sprite picture ends; a script that
// fills layer 1, names a speaker and shows a message), makes it the game
// folder, builds the engine world and runs the script up to its message.
void CreateMessageWorld(const std::filesystem::path& folder, std::initializer_list<const char*> systemPictures);
// Deletes them again with every sound player, the screen snapshot and the
// sound device, leaving every global null.
void DestroyEngineWorld();
