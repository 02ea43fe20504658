#include "graphics/Trig.h"

#include <cmath>

double gSinTable[180];
double gTanTable[180];

void BuildTrigTables() {
    const long double pi = 3.141592653589793238462643383279502884L;
    for (int i = 0; i < 180; ++i) {
        long double radians = static_cast<long double>(i) * pi * (1.0L / 180.0L);
        gSinTable[i] = static_cast<double>(std::sin(radians));
        gTanTable[i] = static_cast<double>(std::tan(radians));
    }
}

namespace {
// The table index of an angle: the angle modulo 180 taken into 0..179 also
// for negative angles, so the sine table reads |sin| and the tangent table
// the tangent of any angle.
int TableIndex(int degrees) {
    int i = degrees % 180;
    return i < 0 ? i + 180 : i;
}
}  // namespace

double LookupSin(int degrees) { return gSinTable[TableIndex(degrees)]; }
double LookupTan(int degrees) { return gTanTable[TableIndex(degrees)]; }
