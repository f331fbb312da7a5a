// One step of the start card's fade-in at 1920 x 1080 as the window's timer
// runs it (the blend of the step and its drawing into the task area),
// against a plain copy of the card's picture. A step is one tick of the
// window: it must stay well under 8 ms.
#include "presentation/screen_layout.h"
#include "presentation/start_card.h"
#include "gui_bench_main.h"

#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

struct Pictures {
    QPoint at;
    QImage area, background, card;
};

const Pictures& pictures()
{
    static const Pictures p = [] {
        const ScreenLayout layout = layoutFor(1920, 1080, {true, false});
        const PixelRect r = mainScreenRects(layout).taskArea;
        Pictures made;
        made.at = QPoint(layout.x(25), layout.y(100));
        made.area = QImage(r.width, r.height, QImage::Format_RGB32);
        made.area.fill(qRgb(200, 190, 170));
        const QSize card(r.width - layout.x(50), r.height - layout.y(150));
        made.background = made.area.copy(QRect(made.at, card));
        made.card = QImage(card, QImage::Format_RGB32);
        for (int y = 0; y < card.height(); ++y)
            for (int x = 0; x < card.width(); ++x) made.card.setPixel(x, y, qRgb(x % 256, y % 256, 90));
        return made;
    }();
    return p;
}

void BM_CopyCardPicture(benchmark::State& state)
{
    const QImage& source = pictures().card;
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

// Every step in turn; a new fade starts, untimed, when one ends.
void BM_CardFadeStep(benchmark::State& state)
{
    const Pictures& p = pictures();
    QImage area = p.area.copy();
    CardFadeIn fade(p.background, p.card);
    fade.prepare();
    for (auto _ : state) {
        if (!fade.next() || fade.finished()) {
            state.PauseTiming();
            fade = CardFadeIn(p.background, p.card);
            fade.prepare();
            state.ResumeTiming();
            continue;
        }
        QPainter painter(&area);
        painter.drawImage(p.at, fade.frame());
        painter.end();
        benchmark::DoNotOptimize(area.constBits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CopyCardPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardFadeStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) { return runGuiBenchmarks(argc, argv, {{"BM_CardFadeStep", "BM_CopyCardPicture"}}); }
