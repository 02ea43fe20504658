// Empty bodies of the SceneEngine members that the frame calls before the
// script engine implements them. Delete each stub here as its real member
// lands.

#include "script/SceneEngine.h"
