/*
 * Turns the journal's runs of a test into input for the item analysis, and draws a finished
 * analysis as an SVG chart and an HTML section. boardAnalysisInput first settles which runs count
 * and makes one row of each, then taskOf reads each task's column across the rows to find its
 * letters and key. The two output functions take a ready ItemAnalysis and change nothing in it.
 * Analysis texts pass through utf8 and then htmlEscaped on their way into the markup, and no state
 * is kept between calls.
 */
#include "board_analysis.h"
#include "board_text.h"
#include "core/cp1251.h"
#include "results/item_analysis_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

constexpr std::string_view kLetters = "ABCDEFG"; // a choice task has at most seven variants

std::string utf8(const Text& t) { return cp1251::toUtf8(t); }

// Result names differ from one another in more than letter case.
std::string nameKey(std::string name)
{
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF. Folding goes byte by byte, so in the "C" locale A to Z change and the bytes of
    // Cyrillic letters in UTF-8 stay as they are.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Distinct capitals in alphabetical order, as a choice task records the
// letters of the windows the pupil selected; empty when nothing was.
bool choiceRecord(const std::string& a)
{
    // Strictly rising letters mean no repeats: "ACD" passes, "CA" and "AA" fail against the letter
    // before, "AH" fails on H. An empty record has nothing to reject and passes, so a skipped
    // answer does not rule the task out.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (kLetters.find(a[i]) == std::string_view::npos || (i > 0 && a[i] <= a[i - 1])) return false;
    return true;
}

// Needs answers[t] and percents[t] in every row, which boardAnalysisInput provides. Each early
// return hands back the task without letters or key, so it is not treated as a choice task.
AnalysisTask taskOf(const std::vector<AnalysisRow>& rows, std::size_t t)
{
    AnalysisTask task;
    char highest = 0;
    std::optional<std::string> key;
    for (const AnalysisRow& row : rows) {
        const std::string& a = row.answers[t];
        if (!choiceRecord(a)) return task;
        if (!a.empty()) highest = std::max(highest, a.back());
        // The key can be learned from a full mark with a non-empty record; other rows add just
        // their highest letter. Two full marks with different records contradict each other, and
        // the task is given up below.
        if (row.percents[t] != 100 || a.empty()) continue;
        if (key && *key != a) return task;
        key = a;
    }
    // Nobody chose a letter, so there is no variant to list.
    if (highest == 0) return task;
    // The correct variants carry the first letters.
    if (key && kLetters.substr(0, key->size()) != *key) return task;
    if (key) highest = std::max(highest, key->back());
    // With the records "A" at 100 percent, "C" at 0 and one empty, highest is 'C', the length is
    // 'C' - 'A' + 1 = 3, the letters are "ABC" and the key is "A". When no run got the task right,
    // the letters are still listed but the key stays empty.
    task.letters = std::string(kLetters.substr(0, static_cast<std::size_t>(highest - 'A' + 1)));
    task.correct = key;
    return task;
}

std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

const char* flagClass(const std::vector<TaskFlag>& flags)
{
    // A Key flag decides the class even when other flags stand beside it. The leading space
    // belongs to the result, because the caller appends it straight after "<tr".
    if (std::find(flags.begin(), flags.end(), TaskFlag::Key) != flags.end()) return " class=\"key\"";
    return flags.empty() ? "" : " class=\"note\"";
}

std::string variantHtml(const AnalysisVariantCell& v)
{
    std::string cls = "variant";
    if (v.correct == true) cls += " correct";
    // Every flag other than Unused is shown as strong, so a new VariantFlag would need its own
    // case here.
    for (VariantFlag f : v.flags) cls += f == VariantFlag::Unused ? " unused" : " strong";
    std::string flags;
    for (VariantFlag f : v.flags) flags += (flags.empty() ? "" : " ") + std::string(flagKey(f));
    return "<span class=\"" + cls + "\" data-letter=\"" + std::string(1, v.letter) + "\" data-flags=\"" + flags +
           "\"><b>" + std::string(1, v.letter) + "</b> " + htmlEscaped(utf8(v.counts)) + "</span>";
}

} // namespace

AnalysisInput boardAnalysisInput(const std::vector<BoardRun>& runs)
{
    AnalysisInput in;
    in.weightsKnown = false;
    // Must come before runs.back(), which is undefined on an empty vector.
    if (runs.empty()) return in;
    const std::size_t tasks = runs.back().percents.size();
    // A run resent from a review comes again under its name with its own
    // pupil and saving time; another PC's run may have drawn the same name.
    std::map<std::tuple<std::string, std::string, std::string, std::string>, std::size_t> last;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const BoardRun& r = runs[i];
        // A later run with the same four values overwrites the index, so the last one stays. Runs
        // with another number of tasks never enter the map, which keeps all rows the same width.
        if (r.percents.size() == tasks) last[{nameKey(r.result), r.pupil, r.runDate, r.savedTime}] = i;
    }
    std::vector<std::size_t> chosen;
    for (const auto& [key, i] : last) chosen.push_back(i);
    // The map yields indices in the order of its keys; sorting them brings back the order of the
    // runs.
    std::sort(chosen.begin(), chosen.end());
    for (std::size_t i : chosen) {
        AnalysisRow row;
        row.resultName = runs[i].result;
        for (int p : runs[i].percents) row.percents.push_back(std::clamp(p, 0, 100));
        row.answers = runs[i].answers;
        // Pads a run that has fewer answers than percentages with empty records, so that taskOf
        // can index any task.
        row.answers.resize(tasks);
        in.rows.push_back(std::move(row));
    }
    // Has to wait until all rows are in, since one contradicting answer in the last row can still
    // change what a task is taken for.
    for (std::size_t t = 0; t < tasks; ++t) in.tasks.push_back(taskOf(in.rows, t));
    return in;
}

std::string analysisChartSvg(const ItemAnalysis& a)
{
    constexpr int kWidth = 640, kHeight = 360, kLeft = 48, kRight = 16, kTop = 48, kBottom = 64;
    double lowest = 0;
    for (const TaskFigures& t : a.tasks)
        if (t.discrimination) lowest = std::min(lowest, *t.discrimination);
    // Rounds the lowest discrimination down to a multiple of 20: -35 gives ceil(1.75) = 2 and a
    // bottom of -40. The small 1e-9 keeps an exact -20 from slipping to -40 through rounding
    // error. Without negative values the bottom is 0.
    const int bottom = -20 * static_cast<int>(std::ceil(-lowest / 20 - 1e-9));
    const double plot = kHeight - kTop - kBottom;
    // SVG's y grows downwards, so 100 maps to 48 and the bottom to 296. With a bottom of -40, zero
    // lies at 48 + 248 * 100 / 140, about 225.1. The bottom is never above 0, so the divisor is at
    // least 100.
    const auto yOf = [&](double v) { return kTop + plot * (100 - v) / (100 - bottom); };
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" id=\"analysis-chart\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" role=\"img\"><defs><linearGradient id=\"bg-analysis\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                    "<stop offset=\"0\" stop-color=\"rgb(255,255,128)\"/><stop offset=\"1\" stop-color=\"rgb(255,128,0)\"/>"
                    "</linearGradient></defs><rect width=\"100%\" height=\"100%\" fill=\"url(#bg-analysis)\"/>"
                    "<text class=\"title\" x=\"" + std::to_string(kWidth / 2) +
                    "\" y=\"26\" text-anchor=\"middle\" font-weight=\"bold\" font-size=\"19\">" +
                    htmlEscaped(utf8(analysisTitle())) + "</text><g class=\"axis\" font-size=\"13\" fill=\"#333\">";
    // Starting from a multiple of 20, the steps land exactly on 0, which gets the darker line, and
    // on 100.
    for (int v = bottom; v <= 100; v += 20)
        s += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kWidth - kRight) + "\" y1=\"" +
             num(yOf(v)) + "\" y2=\"" + num(yOf(v)) + "\" stroke=\"" + (v == 0 ? "#604000" : "#a0600040") +
             "\" stroke-width=\"1\"/><text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + num(yOf(v) + 4) +
             "\" text-anchor=\"end\">" + std::to_string(v) + "</text>";
    s += "</g>";
    // The max avoids a division by zero when there are no tasks. Four tasks get slots of 144 and
    // bars capped at 24; twenty get slots of 28.8 and bars of about 11.5.
    const double slot = static_cast<double>(kWidth - kLeft - kRight) / std::max<std::size_t>(a.tasks.size(), 1);
    const double bar = std::min(slot * 0.4, 24.0);
    for (std::size_t i = 0; i < a.tasks.size(); ++i) {
        const TaskFigures& t = a.tasks[i];
        // Left edge of the first bar, chosen so that the pair meets in the middle of the slot. For
        // the first of four tasks it is 48 + 72 - 24 = 96, and the label sits at 120.
        const double x = kLeft + slot * static_cast<double>(i) + slot / 2 - bar;
        s += "<g class=\"pair\" data-task=\"" + std::to_string(t.task) + "\" data-facility=\"" +
             htmlEscaped(utf8(analysisFigureText(t.facility))) + "\" data-discrimination=\"" +
             htmlEscaped(utf8(analysisFigureText(t.discrimination))) + "\">";
        const std::pair<const Figure*, const char*> kinds[] = {{&t.facility, "rgb(0,255,0)"},
                                                              {&t.discrimination, "rgb(0,50,255)"}};
        for (std::size_t k = 0; k < 2; ++k) {
            // A missing figure becomes a bar of no height on the zero line; the data attributes
            // above still carry its own text.
            const double v = kinds[k].first->value_or(0);
            // A rect cannot have a negative height, so a bar below zero starts at the zero line
            // and hangs down by the absolute difference.
            const double top = std::min(yOf(v), yOf(0)), height = std::fabs(yOf(v) - yOf(0));
            s += "<rect x=\"" + num(x + bar * static_cast<double>(k)) + "\" y=\"" + num(top) + "\" width=\"" + num(bar) +
                 "\" height=\"" + num(height) + "\" fill=\"" + kinds[k].second + "\" stroke=\"#444\" stroke-width=\"0.5\"/>";
        }
        s += "<text class=\"label\" x=\"" + num(x + bar) + "\" y=\"" + num(kHeight - kBottom + 16) +
             "\" font-size=\"13\" text-anchor=\"middle\">" + std::to_string(t.task) + "</text></g>";
    }
    // The names of the two kinds of bar.
    const int ly = kHeight - 18;
    // The colours repeat those in kinds above and must change together with them.
    s += "<g class=\"legend\" font-size=\"13\"><rect x=\"" + std::to_string(kWidth / 2 - 130) + "\" y=\"" +
         std::to_string(ly - 10) + "\" width=\"12\" height=\"12\" fill=\"rgb(0,255,0)\" stroke=\"#444\"/><text x=\"" +
         std::to_string(kWidth / 2 - 112) + "\" y=\"" + std::to_string(ly) + "\">" + htmlEscaped(utf8(facilityCaption())) +
         "</text><rect x=\"" + std::to_string(kWidth / 2 + 10) + "\" y=\"" + std::to_string(ly - 10) +
         "\" width=\"12\" height=\"12\" fill=\"rgb(0,50,255)\" stroke=\"#444\"/><text x=\"" +
         std::to_string(kWidth / 2 + 28) + "\" y=\"" + std::to_string(ly) + "\">" +
         htmlEscaped(utf8(discriminationCaption())) + "</text></g>";
    return s + "</svg>";
}

std::string analysisSectionHtml(const ItemAnalysis& a)
{
    std::string s = "<section id=\"analysis\"><h2>" + htmlEscaped(utf8(analysisTitle())) + "</h2><dl class=\"summary\">";
    for (const AnalysisSummaryItem& item : analysisSummary(a))
        s += "<div><dt>" + htmlEscaped(utf8(item.caption)) + "</dt><dd>" + htmlEscaped(utf8(item.value)) + "</dd></div>";
    s += "</dl><table id=\"tasks\"><thead><tr><th>№</th>";
    // CSS class names by position, so their order has to follow that of analysisColumns and of
    // row.figures.
    static const char* const kColumns[] = {"facility", "sd", "discrimination", "efficiency", "intended", "effective"};
    const std::vector<Text> columns = analysisColumns();
    for (const Text& c : columns) s += "<th class=\"figure\">" + htmlEscaped(utf8(c)) + "</th>";
    // These two columns and the number column are the 3 added to the colspan below; a further
    // column must be counted there too.
    s += "<th>Позначки</th><th>Варіанти</th></tr></thead><tbody>";
    if (a.runs == 0)
        s += "<tr><td colspan=\"" + std::to_string(columns.size() + 3) + "\">" + htmlEscaped(utf8(analysisNoRunsText())) +
             "</td></tr>";
    else
        for (const AnalysisTableRow& row : analysisTable(a)) {
            std::string flags;
            for (TaskFlag f : row.flags) flags += (flags.empty() ? "" : " ") + std::string(flagKey(f));
            s += "<tr" + std::string(flagClass(row.flags)) + " data-flags=\"" + flags + "\"><td class=\"task\">" +
                 htmlEscaped(utf8(row.task)) + "</td>";
            // kColumns has six entries, so a row with more figures would read past its end.
            for (std::size_t c = 0; c < row.figures.size(); ++c)
                s += std::string("<td class=\"figure ") + kColumns[c] + "\">" + htmlEscaped(utf8(row.figures[c])) + "</td>";
            s += "<td class=\"flags\">" + htmlEscaped(utf8(row.flagText)) + "</td><td class=\"variants\">";
            for (const AnalysisVariantCell& v : row.variants) s += variantHtml(v);
            s += "</td></tr>";
        }
    s += "</tbody></table><p class=\"legend\">" + htmlEscaped(utf8(analysisVariantsCaption(a))) +
         ". Підкреслено — правильний варіант; червоним — приваблює сильних; сірим — ніхто не обрав. "
         "Повідомлення журналу не несуть ваг завдань, тож задана вага тут не показується.</p></section>";
    return s;
}

// The selectors rely on the ids and classes written by analysisSectionHtml and variantHtml. The
// variant rules have equal weight, so the later one wins: a correct variant that is also strong
// turns red and bold, but keeps the underline on its letter. The extern declaration in the header
// gives this constant external linkage, which a const at namespace scope would otherwise lack.
const char* const kAnalysisStyle = R"(
#analysis { padding: 0 24px 24px; }
#analysis h2 { color: #000080; font-size: 22px; margin: 8px 0; }
#analysis .summary { display: flex; flex-wrap: wrap; gap: 4px 24px; margin: 0 0 10px; font-size: 15px; }
#analysis .summary div { display: flex; gap: 6px; }
#analysis .summary dt::after { content: ":"; }
#analysis .summary dd { margin: 0; font-weight: bold; }
#tasks { font-size: 15px; }
#tasks th { text-align: left; }
#tasks th.figure, #tasks td.figure { text-align: right; white-space: nowrap; }
#tasks td { padding: 4px 8px; }
#tasks td.task { font-weight: bold; }
#tasks tr.key td { background: #ffcdcd; }
#tasks tr.note td { background: #fff0be; }
#tasks td.flags { color: #be0000; }
#tasks .variant { margin-right: 12px; white-space: nowrap; }
#tasks .variant.correct { color: #006e00; }
#tasks .variant.correct b { text-decoration: underline; }
#tasks .variant.unused { color: #828282; }
#tasks .variant.strong { color: #be0000; font-weight: bold; }
#analysis .legend { font-size: 13px; color: #404040; }
)";
