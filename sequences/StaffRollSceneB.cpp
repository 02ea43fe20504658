#include "sequences/StaffRollSceneB.h"

StaffRollSceneB::StaffRollSceneB() {}

StaffRollSceneB::~StaffRollSceneB() {}

bool StaffRollSceneB::Update(platform::Window* hwnd) { return true; }
