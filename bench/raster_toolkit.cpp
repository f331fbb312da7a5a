// The raster toolkit against the plain memory operations it is bound by, and
// the 3 x 3 reduction against Qt's own smooth scaling. Pictures are kept in
// QImage::Format_RGB32, as everywhere in the program. Qt scales large
// pictures on several threads and so does the reduction; both are timed by
// the wall clock, and the reduction is timed on one thread as well.
#include "presentation/raster_toolkit.h"
#include "ratio_report.h"

#include <QImage>

#include <cstring>
#include <vector>

namespace {

// A 1080p screen at triple size, with some content so nothing is uniform.
const QImage& tripleScreen()
{
    static const QImage image = [] {
        QImage p(5760, 3240, QImage::Format_RGB32);
        for (int y = 0; y < p.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
            for (int x = 0; x < p.width(); ++x) row[x] = qRgb(x * 7 & 255, y * 3 & 255, (x ^ y) & 255);
        }
        return p;
    }();
    return image;
}

void Reduce3x3(benchmark::State& state)
{
    const QImage& source = tripleScreen();
    QImage out(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        raster::reduce3x3(raster::rowsOf(source), raster::rowsOf(out));
        benchmark::DoNotOptimize(out.constBits());
    }
}

void Reduce3x3OneThread(benchmark::State& state)
{
    const QImage& source = tripleScreen();
    QImage out(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        raster::reduce3x3(raster::rowsOf(source), raster::rowsOf(out), 1);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void MemcpyOfTheSource(benchmark::State& state)
{
    const QImage& source = tripleScreen();
    std::vector<unsigned char> copy(source.sizeInBytes());
    for (auto _ : state) {
        std::memcpy(copy.data(), source.constBits(), copy.size());
        benchmark::DoNotOptimize(copy.data());
    }
}

void QtSmoothScaling(benchmark::State& state)
{
    const QImage& source = tripleScreen();
    for (auto _ : state) {
        QImage scaled = source.scaled(1920, 1080, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

// A card-sized region inside a one-pixel frame; every run fills it in the
// other colour, so there is always a whole region to fill.
constexpr int kRegionWidth = 2412, kRegionHeight = 2133;
constexpr QRgb kFrame = 0xFF404080;

QImage framedRegion()
{
    QImage p(kRegionWidth + 2, kRegionHeight + 2, QImage::Format_RGB32);
    p.fill(kFrame);
    for (int y = 1; y <= kRegionHeight; ++y) {
        auto* row = reinterpret_cast<QRgb*>(p.scanLine(y));
        for (int x = 1; x <= kRegionWidth; ++x) row[x] = 0xFFFFFFFF;
    }
    return p;
}

void FloodFill(benchmark::State& state)
{
    QImage p = framedRegion();
    const raster::Rows rows = raster::rowsOf(p);
    bool yellow = false;
    for (auto _ : state) {
        yellow = !yellow;
        raster::floodFill(rows, kRegionWidth / 2, kRegionHeight / 2, kFrame, yellow ? 0xFFFFFF80 : 0xFFFFFFFF);
        benchmark::DoNotOptimize(p.constBits());
    }
}

void MemsetOfTheRegion(benchmark::State& state)
{
    std::vector<std::uint32_t> region(static_cast<std::size_t>(kRegionWidth) * kRegionHeight);
    int value = 0;
    for (auto _ : state) {
        std::memset(region.data(), value++ & 0xFF, region.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(region.data());
    }
}

} // namespace

BENCHMARK(Reduce3x3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reduce3x3OneThread)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyOfTheSource)->Unit(benchmark::kMillisecond);
BENCHMARK(QtSmoothScaling)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloodFill)->Unit(benchmark::kMillisecond);
BENCHMARK(MemsetOfTheRegion)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"Reduce3x3/real_time", "MemcpyOfTheSource"},
                            {"Reduce3x3/real_time", "QtSmoothScaling/real_time"},
                            {"Reduce3x3OneThread", "MemcpyOfTheSource"},
                            {"Reduce3x3OneThread", "QtSmoothScaling/real_time"},
                            {"QtSmoothScaling/real_time", "MemcpyOfTheSource"},
                            {"FloodFill", "MemsetOfTheRegion"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
