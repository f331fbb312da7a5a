/*
 * Builds the text of a run's interactive result file and writes it into the test folder.
 * serializeResult puts out the header, then, in modes that keep them, one block per task, whose
 * last part comes from the task's format. The line order is the file's layout, so a reader must
 * follow any change to it.
 */
#include "results/interactive_result.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/registry.h"
#include "formats/result_block.h"
#include "session/program.h"

namespace {

// The name's letter as is, each digit as its value (0x00 .. 0x09).
Text rawResultName(const std::string& name)
{
    Text raw = name;
    // Starts at 1 to leave the letter alone: "a123" becomes 'a' followed by the bytes 1, 2 and 3.
    for (std::size_t i = 1; i < raw.size(); ++i)
        if (raw[i] >= '0' && raw[i] <= '9') raw[i] = static_cast<char>(raw[i] - '0');
    return raw;
}

void header(ResultLinesOut& out, const Program& p)
{
    const TRunState& run = p.run;
    const bool credit = p.settings.mode == TWorkMode::Credit;
    out.line(rawResultName(run.resultName));
    out.line(Text(1, static_cast<char>(static_cast<int>(p.settings.mode))));
    out.number(p.taskCount());
    out.number(run.completedCount);
    Text done;
    // One raw byte per task by position. Zero bytes are part of the line, so it cannot be handled
    // as a zero-terminated string.
    for (int t = 1; t <= p.taskCount(); ++t) done.push_back(p.outcome(t).done ? '\x01' : '\x00');
    out.line(done);
    out.number(run.itemsCounted);
    // Outside credit mode the two lines hold the constants 0 and 1, which keeps the header's
    // length the same.
    out.number(credit ? run.attempts : 0);
    out.number(credit ? run.bestCorrect : 1);
    out.number(run.errorTotal);
    out.number(run.elapsedSeconds);
    out.line(run.sorted ? "1" : "0");
    out.line(run.pupilName);
    out.line(run.pupilClass);
    out.line(run.savedDate);
    out.line(run.savedTime);
}

void taskBlock(ResultLinesOut& out, Program& p, int position)
{
    const TTestTask& task = p.task(position);
    TTaskOutcome& o = p.outcome(position);
    out.number(p.order[static_cast<std::size_t>(position)]);
    out.number(static_cast<int>(task.format));
    out.line(task.text);
    out.number(o.guessableErrors);
    out.number(o.errors);
    out.line(o.answerRecord);
    // A format that findFormat does not know adds nothing to the common lines above.
    if (const FormatDefinition* format = findFormat(task.format)) format->writeResult(out, task, o);
}

} // namespace

bool keepsTaskBlocks(int mode)
{
    return mode == static_cast<int>(TWorkMode::Training) || mode == static_cast<int>(TWorkMode::ControlWork) ||
           mode == static_cast<int>(TWorkMode::Monitoring);
}

Text serializeResult(Program& p)
{
    ResultLinesOut out;
    header(out, p);
    if (keepsTaskBlocks(static_cast<int>(p.settings.mode)))
        for (int position = 1; position <= p.taskCount(); ++position) taskBlock(out, p, position);
    return out.bytes();
}

std::filesystem::path resultFilePath(const Program& p)
{
    return p.sets.testFolder / (p.run.resultName + ".rez");
}

files::NewFile writeResultFile(Program& p)
{
    // Both checks come before serializeResult, which may change the run state. An empty folder
    // would otherwise leave a path relative to the current directory.
    if (p.sets.testFolder.empty() || !files::isPlainFileName(p.run.resultName)) return files::NewFile::Failed;
    return files::writeNew(resultFilePath(p), serializeResult(p));
}
