#include "sequences/StaffRollSceneD.h"

StaffRollSceneD::StaffRollSceneD() {}

StaffRollSceneD::~StaffRollSceneD() {}

bool StaffRollSceneD::Update(platform::Window* hwnd) { return true; }
