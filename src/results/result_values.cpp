/*
 * Computes the codes and percentages that go into the results, and shifts text bytes for the
 * journal. codeField builds on subjectCode and scramble, while taskPercents fills one TaskCounts
 * for each task and leaves the rule to taskPercent.
 */
#include "results/result_values.h"
#include "core/cp1251.h"
#include "session/program.h"
#include "scoring/scoring.h"

namespace {

Text shifted(TextView text, int by)
{
    Text out(text);
    // Adding 256 keeps the sum positive before the remainder: with -11, byte 5 becomes 250, and
    // +11 turns 250 back into 5.
    for (char& c : out) c = static_cast<char>((static_cast<unsigned char>(c) + 256 + by) % 256);
    return out;
}

} // namespace

Text scramble(TextView text) { return shifted(text, -kScramblingOffset); }
Text unscramble(TextView text) { return shifted(text, kScramblingOffset); }

Text subjectCode(const InstallationSettings& installation, int subjectIndex)
{
    if (subjectIndex < 0 || subjectIndex > 99) return installation.baseCode;
    const char digits[3] = {static_cast<char>('0' + subjectIndex / 10), static_cast<char>('0' + subjectIndex % 10), 0};
    return installation.subjectLetter + digits;
}

Text codeField(const Program& p, bool scrambled)
{
    Text code = subjectCode(p.installation);
    if (p.run.resultMode != TWorkMode::Monitoring) return code;
    const Text password = std::to_string(p.settings.password);
    return code + "-" + (scrambled ? scramble(password) : password);
}

// The division drops the fraction, so 1 error in 3 items gives 33 and a success of 67; with 0
// items the two are 100 and 0.
int errorPercent(int items, int errors) { return items > 0 ? errors * 100 / items : 100; }
int successPercent(int items, int errors) { return 100 - errorPercent(items, errors); }

std::vector<int> taskPercents(const Program& p)
{
    std::vector<int> out;
    for (int t = 1; t <= p.taskCount(); ++t) {
        TaskCounts c;
        c.items = p.task(t).items;
        c.errors = p.outcome(t).errors;
        c.countedItems = p.outcome(t).countedItems;
        out.push_back(taskPercent(c));
    }
    return out;
}

Text testNameText(const Program& p) { return cp1251::fromUtf8(p.sets.testName); }
