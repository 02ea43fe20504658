#pragma once
// The day card's picture of a day.

#include <cstdint>
#include <string>

// "system\\daydisp_NN.bmp" with the day printed as a signed byte ("%02d"):
// day 7 is daydisp_07.bmp, day 200 daydisp_-56.bmp.
std::string DayPictureName(uint8_t day);
