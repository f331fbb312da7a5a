// The pupil's name banner at 1920 x 1080: the strip blown up to triple size,
// the name drawn twice on it and the 3 x 3 mean back to the strip's size,
// against Qt's own smooth scaling of the same triple-size picture.
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/main_screen_look.h"
#include "presentation/pupil_banner.h"
#include "presentation/triple_layer.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

struct Screen {
    PictureList pictures;
    std::unique_ptr<FontCatalogue> fonts;
    MainScreenLook look;
};

Screen& screen()
{
    static Screen s = [] {
        Screen made;
        GetPicturesList(made.pictures);
        made.fonts = std::make_unique<FontCatalogue>();
        made.look = ApplyTheme(made.pictures, layoutFor(1920, 1080, {true, false}), LookChoice{});
        return made;
    }();
    return s;
}

// Every length class of the names: up to 14, 15 to 17, and longer.
const char* const kNames[] = {"Іваненко Петро", "Коваленко Оксана", "Шевченко-Петренко Олександра"};

void BM_PupilBanner(benchmark::State& state)
{
    const Screen& s = screen();
    const QString name = QString::fromUtf8(kNames[state.range(0)]);
    for (auto _ : state) {
        QImage banner = BuildPupilBanner(s.look.pieces.banner, name, *s.fonts, s.look.layout.s, s.look.layout.sy);
        benchmark::DoNotOptimize(banner.constBits());
    }
}

void BM_QtSmoothScalingOfTheTripleStrip(benchmark::State& state)
{
    const QImage& strip = screen().look.pieces.banner;
    const QImage big = tripled(strip);
    for (auto _ : state) {
        QImage scaled = big.scaled(strip.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}

BENCHMARK(BM_PupilBanner)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QtSmoothScalingOfTheTripleStrip)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, {{"BM_PupilBanner/0", "BM_QtSmoothScalingOfTheTripleStrip"},
                            {"BM_PupilBanner/1", "BM_QtSmoothScalingOfTheTripleStrip"},
                            {"BM_PupilBanner/2", "BM_QtSmoothScalingOfTheTripleStrip"}});
}
