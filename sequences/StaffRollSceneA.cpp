#include "sequences/StaffRollSceneA.h"

StaffRollSceneA::StaffRollSceneA() {}

StaffRollSceneA::~StaffRollSceneA() {}

bool StaffRollSceneA::Update(platform::Window* hwnd) { return true; }
