#include "sequences/StaffRollSceneC.h"

StaffRollSceneC::StaffRollSceneC() {}

StaffRollSceneC::~StaffRollSceneC() {}

bool StaffRollSceneC::Update(platform::Window* hwnd) { return true; }
