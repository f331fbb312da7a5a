/*
 * Writes a finished run as a journal message and checks such a message on arrival. Both sides
 * share one layout of lines ending in CR LF: 14 fixed lines, the last of them the task count, then
 * one percentage per task, then one answer record per task. buildJournalMessage and
 * checkJournalMessage address these lines by position, so a change to the order or number of lines
 * must be made in both.
 */
#include "results/journal_message.h"
#include "results/result_values.h"
#include "session/program.h"

#include <vector>

namespace {

// Each break character becomes one space, so a CR LF inside a value turns into two. Without this a
// name or an answer could add a line and shift all those after it.
Text oneLine(Text value)
{
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    return value;
}

} // namespace

Text buildJournalMessage(Program& p, SendKind kind)
{
    TRunState& run = p.run;
    // This changes the run itself, not just the message: whoever reads the class afterwards finds
    // " -" too.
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
    for (const Text& line : lines) message += oneLine(line) + "\r\n";
    return message;
}

namespace {

bool isNumber(const Text& s)
{
    std::size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
    // A minus sign alone is refused. At most 9 digits are accepted, so the largest value,
    // 999999999, fits a 32-bit int and std::stoi cannot overflow.
    if (i >= s.size() || s.size() - i > 9) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

ReceivedMessage faulty(ReceivedMessage m, std::string fault)
{
    m.wellFormed = false;
    m.fault = std::move(fault);
    return m;
}

} // namespace

ReceivedMessage checkJournalMessage(const Text& bytes)
{
    ReceivedMessage m;
    // The size is checked before anything is split, which bounds the work and memory spent on one
    // message.
    if (bytes.size() > kMaxJournalMessage) return faulty(std::move(m), "longer than a message can be");
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == Text::npos) return faulty(std::move(m), "the last line has no CR LF");
        m.lines.push_back(bytes.substr(at, end - at));
        if (m.lines.back().find_first_of("\r\n") != Text::npos)
            return faulty(std::move(m), "line " + std::to_string(m.lines.size()) + " holds a lone line break");
        at = end + 2;
    }
    const auto& l = m.lines;
    if (l.size() < 14) return faulty(std::move(m), "fewer than 14 lines");
    // isNumber has to come first, because std::stoi throws on text that is no number.
    if (!isNumber(l[13]) || std::stoi(l[13]) < 0 || std::stoi(l[13]) > kMaxTasks)
        return faulty(std::move(m), "line 14 is no task count");
    m.taskCount = std::stoi(l[13]);
    // 3 tasks need 14 + 6 = 20 lines, and a test without tasks exactly 14. Once this holds, the
    // indexes used below exist.
    const std::size_t expected = 14 + 2 * static_cast<std::size_t>(m.taskCount);
    if (l.size() != expected)
        return faulty(std::move(m), std::to_string(m.taskCount) + " tasks need " + std::to_string(expected) +
                                        " lines, the message has " + std::to_string(l.size()));
    // The comparison is with the exact text, so "01" is refused although its value is 1.
    if (l[4] != "1" && l[4] != "2" && l[4] != "4") return faulty(std::move(m), "line 5 is no work mode");
    if ((l[5] != "0" && l[5] != "1") || (l[6] != "0" && l[6] != "1"))
        return faulty(std::move(m), "line 6 or 7 is no flag");
    for (std::size_t i : {2, 11, 12})
        if (!isNumber(l[i])) return faulty(std::move(m), "line " + std::to_string(i + 1) + " is no number");
    for (int t = 0; t < m.taskCount; ++t)
        if (!isNumber(l[static_cast<std::size_t>(14 + t)]))
            return faulty(std::move(m), "the percentage of task " + std::to_string(t + 1) + " is no number");
    // Numbers no run can have: kept, they would be graded and charted as if real.
    const auto outOfRange = [&](std::size_t i, const char* what, int low, int high) {
        // The conversion relies on the isNumber checks above, so the ranges must be tested after
        // them. Both bounds are allowed values.
        const int v = std::stoi(l[i]);
        if (v >= low && v <= high) return false;
        m.fault = "line " + std::to_string(i + 1) + ": " + what + " " + std::to_string(v) + " is out of range (" +
                  std::to_string(low) + " to " + std::to_string(high) + ")";
        return true;
    };
    // The score has a higher ceiling than the percentages: 105 passes as a score but not as a
    // success percentage.
    if (outOfRange(2, "the elapsed time", 0, kMaxRunSeconds) ||
        outOfRange(11, "the success percentage", kMinPercent, 100) ||
        outOfRange(12, "the score", kMinPercent, 120))
        return faulty(std::move(m), m.fault);
    for (int t = 0; t < m.taskCount; ++t)
        if (outOfRange(static_cast<std::size_t>(14 + t), "the percentage of a task", kMinPercent, 100))
            return faulty(std::move(m), m.fault);
    // Reached only when every check has passed. The answer records have been checked for line
    // breaks and number, not for content.
    m.wellFormed = true;
    return m;
}
