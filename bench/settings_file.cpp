// Reading a settings file: parsing "decorU.ini" of n sections against
// splitting the same bytes into lines, at 1,000 and 10,000 sections (the
// size bound of the file lies near 2,800). The ratio stays the same at both
// sizes when reading is linear in the file's size.
#include "core/cp1251.h"
#include "core/ini_file.h"
#include "core/line_reader.h"
#include "ratio_report.h"

#include <string>

namespace {

Text sections(int n)
{
    Text bytes;
    for (int i = 0; i < n; ++i) bytes += cpText("[розділ ") + std::to_string(i) + "]\r\nComboBox1=" + std::to_string(i) + "\r\n";
    return bytes;
}

void ParseSettings(benchmark::State& state)
{
    const Text bytes = sections(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(IniFile::parse(bytes));
}

void SplitLines(benchmark::State& state)
{
    const Text bytes = sections(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(splitLines(bytes));
}

BENCHMARK(ParseSettings)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SplitLines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"ParseSettings/1000", "SplitLines/1000"}, {"ParseSettings/10000", "SplitLines/10000"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
