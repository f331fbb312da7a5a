/*
 * Declares topValue() and passes bottom's header on to whoever includes it.
 */
#pragma once
#include "bottom/bottom.h"
int topValue();
