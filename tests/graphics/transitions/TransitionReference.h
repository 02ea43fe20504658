#pragma once
// The transition effects in their first, straightforward form, kept as the
// reference of the differential tests.

#include "graphics/transitions/Transition.h"

namespace reference {

// The reference of effect `index`, or null for an effect without one.
TransitionEffect Effect(int index);

}  // namespace reference
