// Handlers of the instructions whose behaviour is built elsewhere in the
// engine. Until then each one takes its operands (the dispatcher has checked
// them) and moves on to the next instruction in the script mode. Delete a
// stub here when its real handler lands.

#include "script/SceneEngine.h"

