/*
 * Declares the base value; top/top.h includes this header, passing it on.
 */
#pragma once
int bottomValue();
