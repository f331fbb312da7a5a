#include "kit/export.h"
#include "content/test_sets.h"
#include "core/cp1251.h"
#include "core/files.h"
#include "formats/test_file.h"
#include "results/general_results_file.h"
#include "results/monitor_file.h"
#include "results/result_values.h"
#include "results/table_text.h"
#include "scoring/scoring.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>

namespace kit {
namespace {

std::string utf8(const Text& t) { return cp1251::toUtf8(t); }

// The name must be longer than the tail, so a file called just ".db" is not taken.
bool endsWithIgnoringCase(const std::string& name, const char* tail)
{
    const std::string t(tail);
    return name.size() > t.size() && cp1251::equalsIgnoreCase(name.substr(name.size() - t.size()), t);
}

// A stored number that workModeFromStored does not accept is printed as it is; m is read only when
// the call succeeds.
std::string modeName(int mode)
{
    TWorkMode m;
    return workModeFromStored(mode, &m) ? utf8(workModeCaption(m)) : std::to_string(mode);
}

// The code field keeps the password digits of monitoring runs scrambled.
std::string plainCode(const Text& code)
{
    // The part up to and including the first dash stays as stored and the rest is unscrambled; a
    // code without a dash comes back whole.
    const std::size_t dash = code.find('-');
    if (dash == Text::npos) return utf8(code);
    return utf8(code.substr(0, dash + 1) + unscramble(code.substr(dash + 1)));
}

// Only the result name and the end of the code are unscrambled; the other texts just change their
// encoding.
ExportRow generalRow(const std::string& file, const GeneralResultGroup& g)
{
    const TGeneralResultRecord& s = g.summary;
    ExportRow r;
    r.file = file;
    r.kind = "general";
    r.test = utf8(s.testName);
    r.result = utf8(unscramble(s.resultName));
    r.subject = plainCode(s.code);
    r.mode = modeName(s.mode);
    r.pupil = utf8(s.pupilName);
    r.pupilClass = utf8(s.pupilClass);
    r.date = utf8(s.date);
    r.time = utf8(s.time);
    r.seconds = std::to_string(s.elapsedSeconds);
    r.success = std::to_string(s.success);
    r.score = std::to_string(s.score);
    r.percents = g.taskPercents;
    for (const Text& a : g.answers) r.answers.push_back(utf8(a));
    return r;
}

// A reader stops where the whole groups end; what lies behind is said, not guessed at.
void reportTail(const std::string& file, std::uint64_t wholeBytes, std::uint64_t size, std::FILE* err)
{
    if (wholeBytes < size)
        std::fprintf(err, "%s: %llu bytes after the last whole group (at byte %llu) are not read\n", file.c_str(),
                     static_cast<unsigned long long>(size - wholeBytes), static_cast<unsigned long long>(wholeBytes));
}

// A results file to export: a general results file, or the monitoring file
// of a test with its tasks' items.
struct Source {
    std::string file; // relative to the program folder
    fs::path path;
    bool monitoring = false;
    std::string test;
    std::vector<int> items;            // tasks 1..N of the monitoring file's test
    std::uint64_t whole = UINT64_MAX;  // where its whole groups ended when first read
    bool readable = true;
};

std::vector<Source> sources(const fs::path& programFolder, std::FILE* err)
{
    std::vector<Source> all;
    if (const auto folder = files::findIgnoringCase(programFolder, "REZULT"))
        for (const std::string& name : files::regularFiles(*folder)) {
            if (!endsWithIgnoringCase(name, ".db")) continue;
            Source s;
            s.file = folder->filename().string() + "/" + name;
            s.path = *folder / name;
            all.push_back(std::move(s));
        }
    const fs::path base = baseFolder(programFolder);
    for (const std::string& set : listSets(base))
        for (const std::string& test : files::subfolders(base / set)) {
            const fs::path folder = base / set / test;
            const auto monitor = files::findIgnoringCase(folder, "Monitor.dm");
            if (!monitor) continue;
            Source s;
            s.file = std::string(kBaseFolderName) + "/" + set + "/" + test + "/" + monitor->filename().string();
            s.path = *monitor;
            s.monitoring = true;
            s.test = test;
            auto loaded = std::make_unique<TTest>();
            Random random(1);
            if (!loadTest(folder, *loaded, random, nullptr, LoadOptions{false}).loaded()) {
                // Without its test the file cannot be split into runs.
                std::fprintf(err, "%s: the test cannot be loaded; its monitoring file is left out\n", s.file.c_str());
                continue;
            }
            for (int t = 1; t <= loaded->taskCount; ++t) s.items.push_back(loaded->tasks[static_cast<std::size_t>(t)].items);
            all.push_back(std::move(s));
        }
    return all;
}

ExportRow monitoringRow(const Source& s, const MonitorGroup& g)
{
    ExportRow r;
    r.file = s.file;
    r.kind = "monitoring";
    r.test = s.test;
    r.result = utf8(g.resultName);
    r.pupil = g.pupilName == g.resultName ? "" : utf8(g.pupilName);
    for (std::size_t t = 0; t < g.tasks.size() && t < s.items.size(); ++t) {
        TaskCounts c;
        c.items = s.items[t];
        c.errors = g.tasks[t].errors;
        c.countedItems = g.tasks[t].countedItems;
        r.percents.push_back(taskPercent(c));
    }
    return r;
}

// The rows of a source, a run at a time, as far as its whole groups went
// when it was first read; its faults and torn tail said on err (when given).
void readRows(Source& s, const std::function<void(const ExportRow&)>& each, std::FILE* err)
{
    if (!s.readable) return;
    files::ReadFault fault;
    std::uint64_t whole = 0, size = 0;
    if (s.monitoring) {
        const MonitorScan scan = scanMonitorFile(
            s.path, static_cast<int>(s.items.size()), [&](const MonitorGroup& g) { each(monitoringRow(s, g)); }, s.whole);
        fault = scan.fault;
        whole = scan.wholeBytes;
        size = scan.size;
    } else {
        const GeneralResultsScan scan = scanGeneralResultsFile(
            s.path, [&](const GeneralResultGroup& g) { each(generalRow(s.file, g)); }, s.whole);
        fault = scan.fault;
        whole = scan.wholeBytes;
        size = scan.size;
    }
    if (fault != files::ReadFault::None) {
        s.readable = false;
        if (err) std::fprintf(err, "%s: cannot be read\n", s.file.c_str());
        return;
    }
    if (err) reportTail(s.file, whole, size, err);
    s.whole = whole;
}

// JSON has no empty number, so an empty field becomes null; monitoring rows set no seconds,
// success or score.
std::string numberOrNull(const std::string& s) { return s.empty() ? "null" : s; }

std::string csvLine(const ExportRow& r, std::size_t n)
{
    std::vector<std::string> f = {r.file, r.kind, r.test, r.result, r.subject, r.mode, r.pupil,
                                  r.pupilClass, r.date, r.time, r.seconds, r.success, r.score,
                                  std::to_string(r.percents.size())};
    for (std::size_t t = 0; t < n; ++t) f.push_back(t < r.percents.size() ? std::to_string(r.percents[t]) : "");
    for (std::size_t t = 0; t < n; ++t) f.push_back(t < r.answers.size() ? r.answers[t] : "");
    return csvRow(f);
}

std::string jsonObject(const ExportRow& r)
{
    std::string json = "  {\"file\": " + jsonString(r.file) + ", \"kind\": " + jsonString(r.kind) +
                       ", \"test\": " + jsonString(r.test) + ", \"result\": " + jsonString(r.result) +
                       ", \"subject\": " + jsonString(r.subject) + ", \"mode\": " + jsonString(r.mode) +
                       ", \"pupil\": " + jsonString(r.pupil) + ", \"class\": " + jsonString(r.pupilClass) +
                       ", \"date\": " + jsonString(r.date) + ", \"time\": " + jsonString(r.time) +
                       ", \"seconds\": " + numberOrNull(r.seconds) + ", \"success\": " + numberOrNull(r.success) +
                       ", \"score\": " + numberOrNull(r.score) + ", \"percents\": [";
    for (std::size_t t = 0; t < r.percents.size(); ++t) json += (t ? ", " : "") + std::to_string(r.percents[t]);
    json += "], \"answers\": [";
    for (std::size_t t = 0; t < r.answers.size(); ++t) json += (t ? ", " : "") + jsonString(r.answers[t]);
    return json + "]}";
}

// Text to the output as it is made; a failed write is told once, at the end.
class Output {
public:
    explicit Output(std::FILE* out) : out_(out) {}
    void write(const std::string& text) { ok_ = ok_ && std::fwrite(text.data(), 1, text.size(), out_) == text.size(); }
    int finish(std::FILE* err)
    {
        if (ok_ && std::fflush(out_) == 0) return 0;
        std::fprintf(err, "the output could not be written\n");
        return 1;
    }

private:
    std::FILE* out_;
    bool ok_ = true;
};

// The CSV's columns follow the test with the most tasks: the files are read
// once to find it, then again for the rows, each as far as the first time.
int writeCsv(std::vector<Source>& all, std::FILE* out, std::FILE* err)
{
    std::size_t n = 0;
    for (Source& s : all)
        readRows(s, [&n](const ExportRow& r) { n = std::max({n, r.percents.size(), r.answers.size()}); }, err);
    Output o(out);
    std::vector<std::string> heads = {"file", "kind", "test", "result", "subject", "mode", "pupil",
                                      "class", "date", "time", "seconds", "success %", "score", "tasks"};
    for (std::size_t t = 1; t <= n; ++t) heads.push_back("task " + std::to_string(t) + " %");
    for (std::size_t t = 1; t <= n; ++t) heads.push_back("task " + std::to_string(t) + " answer");
    o.write(csvRow(heads));
    for (Source& s : all) readRows(s, [&](const ExportRow& r) { o.write(csvLine(r, n)); }, nullptr);
    return o.finish(err);
}

int writeJson(std::vector<Source>& all, std::FILE* out, std::FILE* err)
{
    Output o(out);
    bool first = true;
    o.write("[");
    for (Source& s : all)
        readRows(s, [&](const ExportRow& r) {
            o.write((first ? "\n" : ",\n") + jsonObject(r));
            first = false;
        }, err);
    o.write(first ? "]\n" : "\n]\n");
    return o.finish(err);
}

} // namespace

int exportVerb(const Args& args, std::FILE* out, std::FILE* err)
{
    if (args.empty() || args.size() > 2 || (args.size() == 2 && args[1] != "--csv" && args[1] != "--json")) {
        std::fprintf(err, "usage: sot-kit export PROGRAM_FOLDER [--csv|--json]\n");
        return 2;
    }
    const fs::path folder = args[0];
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(err, "%s: no such folder\n", folder.c_str());
        return 1;
    }
    // The files are read a run at a time and the rows written as they come:
    // years of results take no more memory than one run.
    std::vector<Source> all = sources(folder, err);
    const bool json = args.size() == 2 && args[1] == "--json";
    return json ? writeJson(all, out, err) : writeCsv(all, out, err);
}

} // namespace kit
