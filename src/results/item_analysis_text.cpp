/*
 * Turns the computed figures into the strings that the views show. Numbers pass through
 * analysisFigureText, which settles rounding, sign and decimal comma in one place, while the run
 * count and the variant counts are written as whole numbers. analysisSummary covers the whole
 * test, and analysisTable gives one row per task whose figures line up with analysisColumns.
 */
#include "results/item_analysis_text.h"
#include "core/cp1251.h"

#include <cmath>
#include <cstdio>

// The sign is judged after rounding and before the comma goes in, since the search looks for a
// point. With one decimal, -0.04 becomes "-0.0", loses its sign and ends as "0,0"; -0.31 becomes
// "-0,3" and keeps it.
Text analysisFigureText(const Figure& figure, int decimals)
{
    if (!figure) return cpText("—");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, *figure);
    Text t = buf;
    // A figure that rounds to zero shows no sign.
    if (t.find_first_not_of("-0.") == Text::npos && t[0] == '-') t.erase(0, 1);
    for (char& c : t)
        if (c == '.') c = ',';
    return t;
}

std::vector<AnalysisSummaryItem> analysisSummary(const ItemAnalysis& a)
{
    const TestFigures& t = a.test;
    return {
        {cpText("Робіт"), std::to_string(a.runs)},
        {cpText("Середній бал, %"), analysisFigureText(t.mean)},
        {cpText("Медіана, %"), analysisFigureText(t.median)},
        {cpText("СВ, %"), analysisFigureText(t.sd)},
        {cpText("Асиметрія"), analysisFigureText(t.skewness, 2)},
        {cpText("Ексцес"), analysisFigureText(t.kurtosis, 2)},
        {cpText("Альфа"), analysisFigureText(t.alpha)},
        {cpText("Частка похибки"), analysisFigureText(t.errorRatio)},
        {cpText("Стандартна похибка, %"), analysisFigureText(t.standardError)},
    };
}

// The order must match the figures filled in by analysisTable: they are paired by position alone,
// so a new column has to be added in both places.
std::vector<Text> analysisColumns()
{
    return {cpText("Легкість"),    cpText("СВ"),           cpText("Розрізнення"),
            cpText("Ефективність"), cpText("Вага задана"), cpText("Вага фактична")};
}

namespace {

Text counts(const VariantFigures& v)
{
    // A missing chosen count means there is nothing to show, whereas a count of 0 is still written
    // out. A missing group count next to it reads as 0.
    if (!v.chosen) return cpText("—");
    return std::to_string(*v.chosen) + ": " + std::to_string(v.upper.value_or(0)) + "/" +
           std::to_string(v.lower.value_or(0));
}

} // namespace

std::vector<AnalysisTableRow> analysisTable(const ItemAnalysis& a)
{
    std::vector<AnalysisTableRow> rows;
    for (const TaskFigures& t : a.tasks) {
        AnalysisTableRow r;
        r.task = std::to_string(t.task);
        r.figures = {analysisFigureText(t.facility),       analysisFigureText(t.sd),
                     analysisFigureText(t.discrimination), analysisFigureText(t.efficiency),
                     analysisFigureText(t.intendedWeight), analysisFigureText(t.effectiveWeight)};
        r.flags = t.flags;
        // The separator is left out while the text is still empty, so it stands only between
        // names.
        for (TaskFlag f : t.flags) r.flagText += (r.flagText.empty() ? "" : ", ") + flagName(f);
        for (const VariantFigures& v : t.variants) r.variants.push_back({v.letter, v.correct, counts(v), v.flags});
        rows.push_back(std::move(r));
    }
    return rows;
}

Text analysisTitle() { return cpText("Аналіз завдань"); }
Text facilityCaption() { return cpText("Легкість"); }
Text discriminationCaption() { return cpText("Розрізнення"); }

Text analysisVariantsCaption(const ItemAnalysis& a)
{
    // The group size is derived again from the run count, so it follows the rule of
    // extremeGroupSize.
    return cpText("Варіанти — обрали: з них сильні/слабкі (групи по ") + std::to_string(extremeGroupSize(a.runs)) +
           cpText(")");
}

Text analysisNoRunsText() { return cpText("Немає результатів для аналізу"); }
