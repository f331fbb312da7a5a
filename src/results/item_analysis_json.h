// The item analysis as JSON, for the kit and the class board alike:
// {"runs": n, "test": {...}, "tasks": [{..., "variants": [...]}]}, every
// number at full precision and null for a figure that is not there.
#pragma once
#include "results/item_analysis.h"

#include <string>

std::string itemAnalysisJson(const ItemAnalysis& analysis);
// A figure as the shortest text that reads back as the same double; "null".
std::string figureJson(const Figure& figure);
