/*
 * Builds JSON, CSV and HTML text by appending to one string, with no document tree in between. The
 * field() and list() helpers place the commas and brackets, while the callers open and close the
 * objects, so the order of the calls is the order of the output and a misplaced call gives broken
 * JSON.
 */
#include "board_text.h"
#include "results/table_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// `first` leaves out the comma for the field that opens an object. The name is written unescaped,
// so it has to be a plain literal; the value goes through jsonString().
void field(std::string& out, const char* name, std::string_view value, bool first = false)
{
    if (!first) out += ',';
    out += '"';
    out += name;
    out += "\":";
    out += jsonString(value);
}

// Starts with a comma in every case, so a number cannot be the first field of an object through
// this overload.
void field(std::string& out, const char* name, long long value)
{
    out += ",\"";
    out += name;
    out += "\":";
    out += std::to_string(value);
}

// `each` appends one item itself and list() only puts commas between them; an empty vector gives
// [].
template <class T, class F>
void list(std::string& out, const std::vector<T>& items, F each)
{
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        each(items[i]);
    }
    out += ']';
}

} // namespace

std::string runsJson(const std::vector<BoardRun>& runs)
{
    std::string out = "{\"runs\":";
    out.reserve(runs.size() * 260);
    list(out, runs, [&](const BoardRun& r) {
        // Written by hand because the id is a number and comes first, where field() would put a
        // comma.
        out += "{\"id\":" + std::to_string(r.id);
        field(out, "received", r.receivedAt);
        field(out, "saved", r.savedAt);
        field(out, "school", r.school);
        field(out, "pupil", r.pupil);
        field(out, "class", r.className);
        field(out, "test", r.test);
        field(out, "result", r.result);
        field(out, "date", r.runDate);
        field(out, "time", r.savedTime);
        field(out, "mode", r.mode);
        field(out, "seconds", r.seconds);
        field(out, "success", r.success);
        field(out, "score", r.score);
        field(out, "grade", r.grade);
        field(out, "scale", r.scale);
        out += ",\"tasks\":";
        list(out, r.percents, [&](int p) { out += std::to_string(p); });
        out += '}';
    });
    return out + "}";
}

std::string runsCsv(const std::vector<BoardRun>& runs)
{
    std::size_t tasks = 0;
    // The run with the most tasks sets the width for all. With runs of 3 and 5 tasks, each row has
    // 14 + 5 + 5 = 24 cells, and the shorter run gets empty ones.
    for (const BoardRun& r : runs) tasks = std::max(tasks, r.percents.size());
    std::vector<std::string> head = {"received", "school", "pupil", "class", "test", "result", "date", "time",
                                     "mode", "seconds", "success %", "score", "grade", "scale"};
    for (std::size_t t = 1; t <= tasks; ++t) head.push_back("task " + std::to_string(t) + " %");
    for (std::size_t t = 1; t <= tasks; ++t) head.push_back("task " + std::to_string(t) + " answer");
    // The UTF-8 byte order mark tells a spreadsheet the encoding, so Cyrillic names open readably.
    std::string out = "\xEF\xBB\xBF" + csvRow(head);
    for (const BoardRun& r : runs) {
        // The order must follow `head` above, as nothing else ties a value to its heading.
        std::vector<std::string> row = {r.receivedAt, r.school, r.pupil, r.className, r.test, r.result,
                                        r.runDate, r.savedTime, std::to_string(r.mode), std::to_string(r.seconds),
                                        std::to_string(r.success), std::to_string(r.score),
                                        std::to_string(r.grade), std::to_string(r.scale)};
        for (std::size_t t = 0; t < tasks; ++t) row.push_back(t < r.percents.size() ? std::to_string(r.percents[t]) : "");
        for (std::size_t t = 0; t < tasks; ++t) row.push_back(t < r.answers.size() ? r.answers[t] : "");
        out += csvRow(row);
    }
    return out;
}

// For reading, not for JSON: 7.46 gives "7,5", while figuresJson() formats the mean itself because
// a JSON number needs a point.
std::string meanText(double mean)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", mean);
    std::string s = buf;
    for (char& c : s)
        if (c == '.') c = ',';
    return s;
}

std::string figuresJson(const ChartFigures& f)
{
    std::string out = "{";
    field(out, "caption", "Моніторинг", true);
    out += ",\"tasks\":";
    list(out, f.tasks, [&](int p) { out += std::to_string(p); });
    out += ",\"runs\":";
    list(out, f.runs, [&](const ChartFigures::Row& r) {
        out += '{';
        field(out, "result", r.result, true);
        field(out, "name", r.name);
        field(out, "grade", r.grade);
        out += '}';
    });
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.1f", f.mean);
    out += ",\"mean\":";
    out += mean;
    out += ",\"levels\":{";
    // The counts and levelNames() share one order, and the index k alone pairs them.
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) out += ',';
        out += jsonString(levelNames()[k]) + ":" + std::to_string(f.levels[k]);
    }
    return out + "}}";
}

// One pass over the bytes, so the & of an inserted "&lt;" is not escaped again. Both kinds of
// quotes are replaced, so the text fits an attribute in either. UTF-8 letters pass unchanged,
// since their bytes never equal these ASCII signs.
std::string htmlEscaped(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}
