/*
 * Stores appearance settings and derives the run's own values from them; readAppearanceInForce
 * passes the current settings to the read and its result to takeAppearance.
 */
#include "session/appearance_in_force.h"

#include <algorithm>

void takeAppearance(Program& program, const AppearanceSettings& values)
{
    program.appearanceSettings = values;
    RunAppearance& run = program.appearance;
    run.effect = parseTransitionEffect(values.effect);
    // A speed outside 0..3 moves to the nearer end.
    run.pointerSpeed = std::clamp(values.pointerSpeed, 0, 3);
    run.keyboardAccess = values.keyboard;
    run.sound = values.sound;
    run.byList = values.byList;
}

void readAppearanceInForce(Program& program, bool adoptProgramBackground)
{
    takeAppearance(program, ReadAppearance(program.programFolder, program.appearanceSettings, adoptProgramBackground));
}
