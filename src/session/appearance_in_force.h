// The appearance values the program works with, taken from the settings
// file: what a run reads of them follows the file at once.
#pragma once
#include "session/program.h"

// Takes the values as the ones in force; the test that is open keeps its own
// settings (its password included).
void takeAppearance(Program& program, const AppearanceSettings& values);

// Reads the settings file of the installation over the values in force.
void readAppearanceInForce(Program& program, bool adoptProgramBackground);
