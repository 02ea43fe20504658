#pragma once
// The act card's animation state: the scroll offset of its two bands (0 to
// 796, four pixels a tick) and the noise cell on show (0 to 17). Both are 0
// when the card starts and when it ends.

#include <cstdint>
#include <string>

extern int16_t gActCardBandOffset;
extern int16_t gActCardNoiseFrame;

// "system\\maku_t_NN.bmp", the title picture of the act.
std::string ActTitlePictureName(uint8_t act);

// Reads the pictures the card's first frame loads for the act ahead
// (graphics/PicturePrefetch.h), from the frame that switches to it.
void PrefetchActCardPictures(uint8_t act);
