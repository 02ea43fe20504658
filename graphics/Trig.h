#pragma once
// Sines and tangents of whole degrees, read from tables instead of calling
// the floating-point functions in the motion code.

// Entry i: the sine (tangent) of i degrees, i = 0..179, computed in extended
// precision and stored as double. Filled by BuildTrigTables.
extern double gSinTable[180];
extern double gTanTable[180];

void BuildTrigTables();

// gSinTable[degrees mod 180]: the table holds half a turn, so angles from 180
// on repeat the first half-wave with a positive sign (270 reads 1). The
// modulo is taken into 0..179 for negative angles too (-30 reads entry 150).
double LookupSin(int degrees);
double LookupTan(int degrees);
