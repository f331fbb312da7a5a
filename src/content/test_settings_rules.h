// What the settings dialog checks before the settings file may be written:
// the reordering ranges as the teacher typed them, the linking of tasks into
// groups, a new password, the weights and the time keys.
#pragma once
#include "content/test_settings.h"

#include <optional>
#include <string>
#include <vector>

// The range grid's cells, (from, to) per row, as typed.
using RangeCells = std::vector<std::pair<std::string, std::string>>;

// The ranges when the cells are valid: every cell a number, the first range
// from "1", the last one to n (compared as text, so "010" is not 10), every
// range at least two tasks, each next one starting where the one before ended
// plus one. Nothing otherwise.
std::optional<std::vector<TaskRange>> checkRanges(const RangeCells& cells, int n);

// The range that holds task t, or nothing.
const TaskRange* rangeOf(const std::vector<TaskRange>& ranges, int t);

// Links tasks p..q into one group (places 1, 2, ...) when p < q, the group
// has at most kMaxLinkedGroup tasks, lies inside one range and holds no task
// of another group; false leaves the links as they were.
bool linkGroup(std::array<int, kMaxTasks + 1>& links, const std::vector<TaskRange>& ranges, int p, int q);

// A new password as typed: valid when it has digits, does not begin with
// "0" and is at least 1.
bool newPasswordValid(const std::string& digits);

// The weights of the grid: every row a number above 0, else none at all (all 0).
std::array<int, kMaxTasks + 1> weightsOfCells(const std::vector<std::string>& cells);

// The time track bar's keys: "0" one minute, "1" to "9" ten to ninety.
int minutesOfTimeKey(int digit);
// Where the label " хв." stands beside the thumb.
int timeLabelLeft(int minutes);

// The grading system as saved: 5 to 120, anything else 12.
int clampedGradingSystem(int value);
