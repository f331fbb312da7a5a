/*
 * Calls upward from bottom into top, whose topValue() calls back down.
 */
#include "top/top.h"
int reachesUp() { return topValue(); }
