#pragma once
// The long-lived objects of a running game, for tests and benchmarks that
// drive the script engine without a window: default settings, the scene and
// back-surface image slots, the input records, SceneManager and
// SceneEngine, on the headless clock set to 100000 ms.

// Builds them into their globals.
void CreateEngineWorld();
// Deletes them again with every sound player, the screen snapshot and the
// sound device, leaving every global null.
void DestroyEngineWorld();
