#include "results/journal_message.h"
#include "results/result_values.h"
#include "run/program.h"

#include <vector>

Text buildJournalMessage(Program& p, SendKind kind)
{
    TRunState& run = p.run;
    if (run.pupilClass.empty()) run.pupilClass = " -";
    const auto number = [](long long n) { return Text(std::to_string(n)); };
    std::vector<Text> lines = {
        run.resultName,
        codeField(p, false),
        number(run.elapsedSeconds),
        run.savedTime,
        number(static_cast<int>(run.resultMode)),
        run.sorted ? "1" : "0",
        number(static_cast<int>(kind)),
        run.pupilName,
        run.pupilClass,
        run.savedDate,
        testNameText(p),
        number(successPercent(run.itemsCounted, run.errorTotal)),
        number(p.score.score),
        number(p.taskCount()),
    };
    for (int percent : taskPercents(p)) lines.push_back(number(percent));
    for (int t = 1; t <= p.taskCount(); ++t) lines.push_back(p.outcome(t).answerRecord);
    Text message;
    for (const Text& line : lines) message += line + "\r\n";
    return message;
}
