// A verb of sot-kit run in the test program, as a teacher runs it: its exit
// status and what it printed on its output and its error output.
#pragma once
#include "kit/verbs.h"

#include <string>

struct KitRun {
    int status = 0;
    std::string out, err;
};

KitRun runKit(const kit::Args& args);
