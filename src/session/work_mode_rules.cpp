/*
 * Answers both questions from the mode alone; Training is the one mode with both feedback and free
 * navigation.
 */
#include "session/work_mode_rules.h"

bool feedbackShown(TWorkMode mode) { return mode != TWorkMode::ControlWork && mode != TWorkMode::Monitoring; }

bool freeNavigationMode(TWorkMode mode)
{
    return mode == TWorkMode::Training || mode == TWorkMode::ControlWork || mode == TWorkMode::Monitoring;
}
