// The order in which a run presents its tasks: the compiled order, or with
// "Сортування" a random order in which no task leaves its range and linked
// tasks stay together in their compiled order. The task data itself moves,
// so position p holds the task order[p] of the test file.
#pragma once
#include "session/program.h"
#include "session/task_format.h"
#include <functional>
#include <vector>

// The builder takes linked groups of up to this many tasks; a longer chain
// of links starts a new group rather than losing a task.
constexpr int kGroupPlaces = kMaxLinkedGroup;

// order[p] = p: the tasks as the loader left them.
void resetTaskOrder(Program& program);

// A permutation of a..b (perm[s - a] is the position whose task goes to s):
// groups of linked tasks are swapped as wholes. linkAt(s) is the link value
// of the task at position s; 2 or more continues the group before it.
std::vector<int> permuteRange(int a, int b, const std::function<int(int)>& linkAt, Random& random);

// At run start: each task arranged by its format for the run (the matching
// counterparts mixed), then the ranges permuted when sorting is on.
void buildTaskOrder(Program& program, FormatLookup& formats);

// A free hint moves the task at position c later: to T - h (h free hints
// taken before), or to a random later place when sorting is on. The tasks
// between move one place up, and the task's format arranges it again for
// when it comes back. Returns the new place of the task.
int relocateHintedTask(Program& program, FormatLookup& formats, int c, int hintsBefore);
