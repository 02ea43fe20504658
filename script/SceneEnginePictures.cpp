// SceneEngine's pictures: the message-window pictures loaded at
// construction, the work pictures, and their deletion.

#include "script/SceneEngine.h"

void SceneEngine::BuildPictures() {}
void SceneEngine::DeletePictures() {}
void SceneEngine::BuildTrigonometry() {}
void SceneEngine::CreateBlendOps() {}
void SceneEngine::ClearLayerSlots() {}
