// Values the general results file and the journal message share: the
// scrambling the journal program undoes, the subject code, the success
// percentage and the per-task percentages in the order of the test file.
#pragma once
#include "content/installation_settings.h"
#include "content/test_settings.h"
#include "core/text.h"
#include <vector>

struct Program;

// The journal program undoes the scrambling with the same offset.
constexpr int kScramblingOffset = 11;

Text scramble(TextView text);
Text unscramble(TextView text);

// The installation's letter and the two-digit index of a chosen subject;
// the installation's base code while no subject is chosen (index < 0).
Text subjectCode(const InstallationSettings& installation, int subjectIndex = -1);
// Monitoring runs carry "-" and the settings password after the subject
// code; the general results file scrambles only the password digits.
Text codeField(const Program& program, bool scrambled);

// errors x 100 div items; a run without counted items has no success.
int errorPercent(int items, int errors);
int successPercent(int items, int errors);

// Percentage of each task 1..N; the per-task values must already stand in
// the order of the test file.
std::vector<int> taskPercents(const Program& program);

// The open test's name as the results carry it (cp1251, hot-key marks removed).
Text testNameText(const Program& program);
