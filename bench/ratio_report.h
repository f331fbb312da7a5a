// Google Benchmark reporting for the ratio figures: the usual console table,
// then each measured case divided by its reference from the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Each pair: (measured case, reference case), by benchmark name.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
        benchmark::ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        std::printf("\nratios (cores on this machine: %u)\n", std::thread::hardware_concurrency());
        for (const auto& [measured, reference] : ratios_) {
            const auto m = nanoseconds_.find(measured), r = nanoseconds_.find(reference);
            if (m == nanoseconds_.end() || r == nanoseconds_.end() || r->second <= 0) continue;
            std::printf("  %-34s / %-34s = %.2f\n", measured.c_str(), reference.c_str(), m->second / r->second);
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> ratios_;
    std::map<std::string, double> nanoseconds_;
};
