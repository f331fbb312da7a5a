// The main of a benchmark that draws with Qt: an offscreen application
// unless a platform is given, then the cases, each reported with its ratio
// to its reference from the same run.
#pragma once
#include "ratio_report.h"

#include <QGuiApplication>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

inline int runGuiBenchmarks(int argc, char** argv, std::vector<std::pair<std::string, std::string>> ratios)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
