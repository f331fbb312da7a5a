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

namespace kit {
namespace {

std::string utf8(const Text& t) { return cp1251::toUtf8(t); }

bool endsWithIgnoringCase(const std::string& name, const char* tail)
{
    const std::string t(tail);
    return name.size() > t.size() && cp1251::equalsIgnoreCase(name.substr(name.size() - t.size()), t);
}

std::string modeName(int mode)
{
    TWorkMode m;
    return workModeFromStored(mode, &m) ? utf8(workModeCaption(m)) : std::to_string(mode);
}

// The code field keeps the password digits of monitoring runs scrambled.
std::string plainCode(const Text& code)
{
    const std::size_t dash = code.find('-');
    if (dash == Text::npos) return utf8(code);
    return utf8(code.substr(0, dash + 1) + unscramble(code.substr(dash + 1)));
}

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

const files::ReadRules kRecordFiles{fileLimits::kRecordFile, false};

// A reader stops where the whole groups end; what lies behind is said, not guessed at.
void reportTail(const std::string& file, std::size_t wholeBytes, std::size_t size, std::FILE* err)
{
    if (wholeBytes < size)
        std::fprintf(err, "%s: %zu bytes after the last whole group (at byte %zu) are not read\n", file.c_str(),
                     size - wholeBytes, wholeBytes);
}

void generalRows(const fs::path& programFolder, std::vector<ExportRow>& rows, std::FILE* err)
{
    const auto folder = files::findIgnoringCase(programFolder, "REZULT");
    if (!folder) return;
    for (const std::string& name : files::regularFiles(*folder)) {
        if (!endsWithIgnoringCase(name, ".db")) continue;
        const std::string file = folder->filename().string() + "/" + name;
        const auto bytes = files::read(*folder / name, kRecordFiles);
        if (!bytes) {
            std::fprintf(err, "%s: cannot be read\n", file.c_str());
            continue;
        }
        const GeneralResultsReading reading = readGeneralResultsFile(*bytes);
        for (const auto& g : reading.groups) rows.push_back(generalRow(file, g));
        reportTail(file, reading.wholeBytes, bytes->size(), err);
    }
}

void monitoringRows(const fs::path& programFolder, std::vector<ExportRow>& rows, std::FILE* err)
{
    const fs::path base = baseFolder(programFolder);
    for (const std::string& set : listSets(base)) {
        for (const std::string& test : files::subfolders(base / set)) {
            const fs::path folder = base / set / test;
            const auto monitor = files::findIgnoringCase(folder, "Monitor.dm");
            if (!monitor) continue;
            const std::string file = std::string(kBaseFolderName) + "/" + set + "/" + test + "/" +
                                     monitor->filename().string();
            TTest loaded;
            Random random(1);
            if (!loadTest(folder, loaded, random, nullptr, LoadOptions{false}).loaded()) {
                // Without its test the file cannot be split into runs.
                std::fprintf(err, "%s: the test cannot be loaded; its monitoring file is left out\n", file.c_str());
                continue;
            }
            const auto bytes = files::read(*monitor, kRecordFiles);
            if (!bytes) {
                std::fprintf(err, "%s: cannot be read\n", file.c_str());
                continue;
            }
            const MonitorReading reading = readMonitorFile(*bytes, loaded.taskCount);
            reportTail(file, reading.wholeBytes, bytes->size(), err);
            for (const auto& g : reading.groups) {
                ExportRow r;
                r.file = file;
                r.kind = "monitoring";
                r.test = test;
                r.result = utf8(g.resultName);
                r.pupil = g.pupilName == g.resultName ? "" : utf8(g.pupilName);
                for (std::size_t t = 0; t < g.tasks.size(); ++t) {
                    TaskCounts c;
                    c.items = loaded.tasks[t + 1].items;
                    c.errors = g.tasks[t].errors;
                    c.countedItems = g.tasks[t].countedItems;
                    r.percents.push_back(taskPercent(c));
                }
                rows.push_back(std::move(r));
            }
        }
    }
}

std::size_t widestTaskCount(const std::vector<ExportRow>& rows)
{
    std::size_t n = 0;
    for (const auto& r : rows) n = std::max({n, r.percents.size(), r.answers.size()});
    return n;
}

std::string numberOrNull(const std::string& s) { return s.empty() ? "null" : s; }

} // namespace

std::vector<ExportRow> exportRows(const std::filesystem::path& programFolder, std::FILE* err)
{
    std::vector<ExportRow> rows;
    generalRows(programFolder, rows, err);
    monitoringRows(programFolder, rows, err);
    return rows;
}

std::string exportCsv(const std::vector<ExportRow>& rows)
{
    const std::size_t n = widestTaskCount(rows);
    std::vector<std::string> heads = {"file", "kind", "test", "result", "subject", "mode", "pupil",
                                      "class", "date", "time", "seconds", "success %", "score", "tasks"};
    for (std::size_t t = 1; t <= n; ++t) heads.push_back("task " + std::to_string(t) + " %");
    for (std::size_t t = 1; t <= n; ++t) heads.push_back("task " + std::to_string(t) + " answer");
    std::string csv = csvRow(heads);
    for (const ExportRow& r : rows) {
        std::vector<std::string> f = {r.file, r.kind, r.test, r.result, r.subject, r.mode, r.pupil,
                                      r.pupilClass, r.date, r.time, r.seconds, r.success, r.score,
                                      std::to_string(r.percents.size())};
        for (std::size_t t = 0; t < n; ++t) f.push_back(t < r.percents.size() ? std::to_string(r.percents[t]) : "");
        for (std::size_t t = 0; t < n; ++t) f.push_back(t < r.answers.size() ? r.answers[t] : "");
        csv += csvRow(f);
    }
    return csv;
}

std::string exportJson(const std::vector<ExportRow>& rows)
{
    std::string json = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ExportRow& r = rows[i];
        json += i == 0 ? "\n" : ",\n";
        json += "  {\"file\": " + jsonString(r.file) + ", \"kind\": " + jsonString(r.kind) +
                ", \"test\": " + jsonString(r.test) + ", \"result\": " + jsonString(r.result) +
                ", \"subject\": " + jsonString(r.subject) + ", \"mode\": " + jsonString(r.mode) +
                ", \"pupil\": " + jsonString(r.pupil) + ", \"class\": " + jsonString(r.pupilClass) +
                ", \"date\": " + jsonString(r.date) + ", \"time\": " + jsonString(r.time) +
                ", \"seconds\": " + numberOrNull(r.seconds) + ", \"success\": " + numberOrNull(r.success) +
                ", \"score\": " + numberOrNull(r.score) + ", \"percents\": [";
        for (std::size_t t = 0; t < r.percents.size(); ++t) json += (t ? ", " : "") + std::to_string(r.percents[t]);
        json += "], \"answers\": [";
        for (std::size_t t = 0; t < r.answers.size(); ++t) json += (t ? ", " : "") + jsonString(r.answers[t]);
        json += "]}";
    }
    return json + (rows.empty() ? "]\n" : "\n]\n");
}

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
    const auto rows = exportRows(folder, err);
    const bool json = args.size() == 2 && args[1] == "--json";
    return writeOutput(json ? exportJson(rows) : exportCsv(rows), out, err);
}

} // namespace kit
