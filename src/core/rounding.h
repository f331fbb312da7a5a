// Rounding of scores, grades and geometry: to the nearest integer, halves to
// the even neighbour (so 10.5 gives 10 and 11.5 gives 12).
#pragma once
#include <cmath>

inline int R(double x)
{
    const double f = std::floor(x);
    const double d = x - f;
    double r = f;
    if (d > 0.5 || (d == 0.5 && std::fmod(f, 2.0) != 0.0)) r = f + 1.0;
    return static_cast<int>(r);
}
