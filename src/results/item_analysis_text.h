// The item analysis as a teacher reads it: the same texts in the monitoring
// window, the kit's pictures and the class board, so that all three show
// the same figures rounded the same way (cp1251; the board turns them into
// UTF-8). Percent figures have one decimal, skewness and kurtosis two, a
// comma for the decimal point, and "—" where a figure is not there.
#pragma once
#include "core/text.h"
#include "results/item_analysis.h"

#include <optional>
#include <vector>

// "63,2", "-0,31", "—".
Text analysisFigureText(const Figure& figure, int decimals = 1);

// One figure of the whole test under its caption: "Середній бал, %" "63,2".
struct AnalysisSummaryItem {
    Text caption;
    Text value;
};
std::vector<AnalysisSummaryItem> analysisSummary(const ItemAnalysis& analysis);

struct AnalysisVariantCell {
    char letter = 'A';
    std::optional<bool> correct; // the board may not know the key
    Text counts; // "5: 3/1": chosen, of them in the upper / the lower group; "—" without runs
    std::vector<VariantFlag> flags;
};

// One line of the table per task.
struct AnalysisTableRow {
    Text task;
    std::vector<Text> figures; // as analysisColumns() names them
    std::vector<TaskFlag> flags;
    Text flagText;             // the flags' names joined by ", "
    std::vector<AnalysisVariantCell> variants;
};

// The headings of the figure columns: "Легкість", "СВ", "Розрізнення", ...
std::vector<Text> analysisColumns();
std::vector<AnalysisTableRow> analysisTable(const ItemAnalysis& analysis);

// Captions of the view and of its parts.
Text analysisTitle();           // "Аналіз завдань"
Text facilityCaption();         // "Легкість" (bars)
Text discriminationCaption();   // "Розрізнення" (bars)
Text analysisVariantsCaption(const ItemAnalysis& analysis); // "Варіанти: обрали: сильні/слабкі (по 7)"
Text analysisNoRunsText();      // "Немає результатів для аналізу"
