// The numbers of the three monitoring charts for the runs of one test, as the
// program's monitoring window shows them: the average success per task, the
// grade of each run with the mean grade, and the runs per level.
#pragma once
#include "board_run.h"

#include <array>
#include <string>
#include <vector>

struct ChartFigures {
    struct Row {
        std::string result, name;
        int grade = 0;
    };
    std::vector<int> tasks; // average success per task, integer division by the runs
    std::vector<Row> runs;
    double mean = 0;        // mean grade
    int scale = 12;         // the highest grading system among the runs
    // Runs at "Низький", "Середній", "Достатній", "Високий".
    std::array<int, 4> levels{};
};

ChartFigures chartFiguresOf(const std::vector<BoardRun>& runs);

// The level names in chart order, UTF-8.
const std::array<const char*, 4>& levelNames();
