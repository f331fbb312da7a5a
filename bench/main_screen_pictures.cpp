// The per-frame work of the main screen's pictures at 1920 x 1080: composing
// the flower diagram, one frame of the result reveal and one clock tick,
// each against a plain copy of the picture it produces or reads.
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/clock_picture.h"
#include "presentation/flower_diagram.h"
#include "presentation/main_screen_look.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The diagram and the clock are built from the font catalogue, so it is declared before them and
// destroyed after them. Holding it by pointer keeps its address the same when the Screen itself is
// moved.
struct Screen {
    PictureList pictures;
    std::unique_ptr<FontCatalogue> fonts;
    MainScreenLook look;
    std::unique_ptr<FlowerDiagram> diagram;
    std::unique_ptr<ClockPicture> clock;
};

// Everything is built once, on the first call, which must come after the QGuiApplication exists;
// the cases meet this because runGuiBenchmarks creates the application before running them.
// Inside, the order matters too: the look needs the picture list, and the diagram and the clock
// get their look before anything is drawn on them.
Screen& screen()
{
    static Screen s = [] {
        Screen made;
        GetPicturesList(made.pictures);
        made.fonts = std::make_unique<FontCatalogue>();
        made.look = ApplyTheme(made.pictures, layoutFor(1920, 1080, {true, false}), LookChoice{});
        made.diagram = std::make_unique<FlowerDiagram>(*made.fonts);
        made.diagram->setLook(made.look);
        made.diagram->DrawFlower(60, 0, false);
        for (int p = 1; p <= 40; ++p) made.diagram->MarkPetal(p, PetalColour::Done);
        made.diagram->ShowProgress(120, 30, "75%");
        made.diagram->DrawModeIcon(TWorkMode::Training, 0);
        made.diagram->ShowTaskNumber(41);
        made.clock = std::make_unique<ClockPicture>(*made.fonts);
        made.clock->setLook(made.look);
        made.clock->showClock(545, 600, true);
        return made;
    }();
    return s;
}

// The source is read through constBits, which never detaches, so no hidden deep copy of it enters
// the timing. ClobberMemory makes the compiler treat the copied bytes as used, so the memcpy
// cannot be dropped.
void copyPicture(benchmark::State& state, const QImage& source)
{
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

// Nothing is marked between passes, so each one composes the same state again, with petals 1 to 40
// done as screen() left them.
void BM_ComposeDiagram(benchmark::State& state)
{
    FlowerDiagram& d = *screen().diagram;
    for (auto _ : state) {
        d.ComposeDiagram();
        benchmark::DoNotOptimize(d.picture().constBits());
    }
}
// The composition reads the whole triple-size flower layer.
void BM_CopyFlowerLayer(benchmark::State& state) { copyPicture(state, screen().diagram->flowerLayer()); }

void BM_RevealFrame(benchmark::State& state)
{
    FlowerDiagram& d = *screen().diagram;
    const FinalResult result{TWorkMode::Training, 12, 10, true, 0};
    // Frame 0 is drawn before the timing starts, and the loop never comes back to it.
    d.RevealResult(0, result);
    int frame = 1;
    for (auto _ : state) {
        d.RevealResult(frame, result);
        benchmark::DoNotOptimize(d.picture().constBits());
        // The frames run from 1 to 68 and start over: 67 gives 68, and 68 gives 68 % 68 + 1 = 1.
        // The reported time is thus a mean over the whole reveal and not the cost of one frame.
        frame = frame % 68 + 1;
    }
}
// A reveal frame starts with a copy of the kept composed picture.
void BM_CopyComposedDiagram(benchmark::State& state) { copyPicture(state, screen().diagram->picture()); }

void BM_TickClock(benchmark::State& state)
{
    ClockPicture& c = *screen().clock;
    int elapsed = 541;
    for (auto _ : state) {
        c.TickClock(elapsed, 600, true);
        benchmark::DoNotOptimize(c.picture().constBits());
        // The elapsed value goes from 541 to 599 and back to 541, so it stays below the total of
        // 600 and differs from the one before it on every pass.
        elapsed = elapsed == 599 ? 541 : elapsed + 1;
    }
}
void BM_CopyClockPicture(benchmark::State& state) { copyPicture(state, screen().clock->picture()); }

// The cases run in the order registered here and share one screen, so each works on the diagram or
// clock as the case before left it.
BENCHMARK(BM_ComposeDiagram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyFlowerLayer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyComposedDiagram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickClock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyClockPicture)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Each pair is a case and its reference, and both must be spelt exactly as the registered
    // function names.
    return runGuiBenchmarks(argc, argv, {{"BM_ComposeDiagram", "BM_CopyFlowerLayer"},
                            {"BM_RevealFrame", "BM_CopyComposedDiagram"},
                            {"BM_TickClock", "BM_CopyClockPicture"}});
}
