/*
 * Adds 1 to bottomValue(), giving 2; bottomValue() arrives through top.h.
 */
#include "top/top.h"
int topValue() { return bottomValue() + 1; }
