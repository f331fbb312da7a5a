/*
 * Supplies the constant 1 that topValue() in top/top.cpp builds on.
 */
#include "bottom/bottom.h"
int bottomValue() { return 1; }
