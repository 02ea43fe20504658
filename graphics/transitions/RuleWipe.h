#pragma once
// The rule-image wipes and the soft-edged gradient wipes of the transitions.

#include "graphics/transitions/Transition.h"

class Image;

// The rule picture of the mask wipes: only the blue byte of each pixel is
// read (the rule value, 0-255; higher values change earlier), at the same
// coordinates as dst. Owned by the script engine, which deletes it.
extern Image* gRuleImage;

// The rule picture a transition type loads before its first frame:
// "bmp\\mask01.bmp" ... "bmp\\mask20.bmp" for 40-59, "bmp\\mask30.bmp" for 69,
// "bmp\\mask31.bmp" for 70; null for every other type (32 keeps the rule
// image loaded last).
const char* RuleMaskFileForTransition(int type);

// The rule picture of a sprite reveal's mask number: 1-20 give
// "bmp\\mask01.bmp" ... "bmp\\mask20.bmp", 21-28 give "bmp\\mask30.bmp" ...
// "bmp\\mask37.bmp"; null otherwise.
const char* RuleMaskFileForSprite(int number);
