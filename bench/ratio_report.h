// Google Benchmark reporting for the ratio figures: the usual console table,
// then each measured case divided by its reference from the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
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
        // With repetitions the median stands for the case.
        for (const auto& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            if (!aggregate && nanoseconds_.count(run.run_name.str()) && medians_.count(run.run_name.str())) continue;
            if (aggregate) medians_.insert(run.run_name.str());
            nanoseconds_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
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
    std::set<std::string> medians_;
};
