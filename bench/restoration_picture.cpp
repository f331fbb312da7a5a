// The per-tick work of a restoration task at 1920 x 1080: one step of the
// travelling pointer and one redraw of the symbol keyboard, each against a
// plain copy of the task area's pixels.
#include "formats/restoration/restoration_board.h"
#include "platform/font_catalogue.h"
#include "platform/picture_library.h"
#include "presentation/main_screen_look.h"
#include "presentation/restoration_picture.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Everything the two picture benchmarks share. The picture is built from the fonts and the picture
// list, so it is declared after both and destroyed before them.
struct Task {
    PictureList pictures;
    std::unique_ptr<FontCatalogue> fonts;
    MainScreenLook look;
    std::unique_ptr<RestorationPicture> picture;
    RestorationScale scale;
};

// Makes a six-row task in memory, with no test file. The packed string holds 90 grid cells, 90
// zeros, a dash and seven gap groups of three characters, 202 in all.
RestorationBoard board()
{
    TTestTask t;
    t.format = TTaskFormat::Restoration;
    Text grid(90, ' ');
    const Text row = "The quick brown";
    for (int r = 0; r < 6; ++r) grid.replace(static_cast<std::size_t>(15 * r), row.size(), row);
    Text gaps;
    // Cells count from 1, the string from 0. Cell 20 is index 19, the 'q' of the second row, and
    // gives the group "<q0" because 20 + 40 is the code of '<'. The letter has to be copied before
    // code 20 overwrites it.
    for (int cell : {3, 20, 38, 51, 67, 85}) {
        gaps += static_cast<char>(cell + 40);
        gaps += grid[static_cast<std::size_t>(cell - 1)];
        gaps += '0';
        grid[static_cast<std::size_t>(cell - 1)] = 20;
    }
    gaps += static_cast<char>(90 + 40);
    gaps += ' ';
    gaps += '0';
    grid[89] = 20;
    t.variants[2] = grid + Text(90, '0') + "-" + gaps;
    // Seventeen letters and one extra character make 18, the number of keys the keyboard benchmark
    // steps through.
    t.counterparts[1] = "abcdefghijklmnopq" + Text(1, static_cast<char>(176));
    return restorationBoard(t);
}

// Built on the first call and then reused, so loading pictures and applying the theme stay outside
// the timed loops.
Task& task()
{
    static Task s = [] {
        Task made;
        GetPicturesList(made.pictures);
        made.fonts = std::make_unique<FontCatalogue>();
        const ScreenLayout layout = layoutFor(1920, 1080, {true, false});
        made.look = ApplyTheme(made.pictures, layout, LookChoice{});
        made.scale = {layout.s, layout.sx, layout.sy, made.look.pieces.taskArea.width()};
        made.picture = std::make_unique<RestorationPicture>(*made.fonts, made.pictures);
        RestorationLook look;
        look.taskArea = made.look.pieces.taskArea;
        look.areaBackground = made.look.answersBackground;
        look.keyboardPanel = &made.look.theme->face;
        made.picture->showBoard(look, made.scale, board());
        return made;
    }();
    return s;
}

void BM_PointerTick(benchmark::State& state)
{
    RestorationPicture& p = *task().picture;
    const RestorationGeometry& g = p.geometry();
    PointerPose pose;
    pose.y = g.pointerTop(20);
    const int from = g.targetX(16, 0), to = g.targetX(30, 0);
    pose.x = from;
    for (auto _ : state) {
        // Once x has reached or passed the end, the next tick goes back to the start. From 100 to
        // 110 it runs 103, 106, 109, 112, 100.
        pose.x = pose.x >= to ? from : pose.x + 3;
        pose.angle += 0.1;
        pose.frame = (pose.frame + 1) % kPointerFrames;
        benchmark::DoNotOptimize(p.showPointer(pose));
    }
}

void BM_KeyboardRedraw(benchmark::State& state)
{
    RestorationPicture& p = *task().picture;
    int key = 0;
    for (auto _ : state) {
        // Cycles through 1 to 18 and never gives 0: 17 leads to 18, and 18 back to 1.
        key = key % 18 + 1;
        benchmark::DoNotOptimize(p.redrawKeyboard(key));
    }
}

void BM_CopyTaskArea(benchmark::State& state)
{
    const QImage& source = task().picture->picture();
    // The same size and format give both images equal byte counts, which the copy relies on.
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_PointerTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeyboardRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyTaskArea)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, {{"BM_PointerTick", "BM_CopyTaskArea"}, {"BM_KeyboardRedraw", "BM_CopyTaskArea"}});
}
