// One tick of every transition effect of the question window at 1920 x 1080
// (a step every 15 ms, each far below the 8 ms a tick may take), and one cross-fade
// frame, each against a plain copy of the question window's picture.
#include "presentation/question_transition.h"
#include "presentation/screen_layout.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

namespace {

struct Window {
    TransitionSize size;
    QImage old, content;
};

// Built on the first call and kept, so the benchmarks share one read-only pair of pictures. The
// callers fetch it before their timed loop, which keeps the pixel-by-pixel fill out of the
// figures.
const Window& window()
{
    static const Window w = [] {
        const ScreenLayout layout = layoutFor(1920, 1080, {true, false});
        const PixelRect r = mainScreenRects(layout).question;
        const QRect q(r.left, r.top, r.width, r.height);
        Window made;
        made.size = {q.width(), q.height(), layout.sx, layout.sy};
        made.old = QImage(q.size(), QImage::Format_RGB32);
        made.content = QImage(q.size(), QImage::Format_RGB32);
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x) {
                // The two pictures differ at every pixel, since blue is 90 in one and 200 in the
                // other. At x = 300, y = 10 the old one holds (44, 10, 90) and the new one (250,
                // 54, 200).
                made.old.setPixel(x, y, qRgb(x % 256, y % 256, 90));
                made.content.setPixel(x, y, qRgb(250, (x + y) % 256, 200));
            }
        return made;
    }();
    return w;
}

// The yardstick the other figures are divided by. Source and target have the same size and format,
// hence the same bytes per line, so one memcpy of the whole buffer is enough.
void BM_CopyQuestionPicture(benchmark::State& state)
{
    const QImage& source = window().old;
    QImage target(source.size(), source.format());
    for (auto _ : state) {
        std::memcpy(target.bits(), source.constBits(), static_cast<std::size_t>(source.sizeInBytes()));
        // The two calls make the compiler treat the copied pixels as used; without them it could
        // drop the copy and time an empty loop.
        benchmark::DoNotOptimize(target.bits());
        benchmark::ClobberMemory();
    }
}

// Every tick of the effect in turn; a new transition starts, untimed, when one ends.
void transitionTicks(benchmark::State& state, TransitionEffect effect)
{
    const Window& w = window();
    // A constant seed starts every run from the same random state, so repeated runs can be
    // compared.
    Random random(1);
    QuestionTransition t;
    // A deep copy. A plain assignment would share the pixels with the window's picture, and the
    // first write would then duplicate the whole image inside the timed step.
    QImage shown = w.old.copy();
    t.start(shown, w.content, effect, w.size, {}, random);
    for (auto _ : state) {
        // Checked before the step, so step() is called only while a transition is pending, however
        // few or many ticks the effect takes.
        if (!t.pending()) {
            state.PauseTiming();
            shown = w.old.copy();
            t.start(shown, w.content, effect, w.size, {}, random);
            state.ResumeTiming();
        }
        t.step(shown);
        benchmark::DoNotOptimize(shown.constBits());
        benchmark::ClobberMemory();
    }
}

void BM_StepNone(benchmark::State& s) { transitionTicks(s, TransitionEffect::None); }
void BM_StepTearOff(benchmark::State& s) { transitionTicks(s, TransitionEffect::TearOff); }
void BM_StepDissolve(benchmark::State& s) { transitionTicks(s, TransitionEffect::Dissolve); }
void BM_StepBlinds(benchmark::State& s) { transitionTicks(s, TransitionEffect::Blinds); }
void BM_StepDriveIn(benchmark::State& s) { transitionTicks(s, TransitionEffect::DriveIn); }
void BM_StepFall(benchmark::State& s) { transitionTicks(s, TransitionEffect::Fall); }
void BM_StepAppear(benchmark::State& s) { transitionTicks(s, TransitionEffect::Appear); }
void BM_CrossFadeFrame(benchmark::State& s) { transitionTicks(s, TransitionEffect::Emerge); }

// Building the framed picture (and the target picture) when a transition starts.
void BM_StartTransition(benchmark::State& state)
{
    const Window& w = window();
    Random random(1);
    QuestionTransition t;
    QImage shown = w.old.copy();
    for (auto _ : state) {
        // Starts again on the same object each time with no step between, so the loop times the
        // starting alone.
        t.start(shown, w.content, TransitionEffect::Blinds, w.size, {}, random);
        benchmark::DoNotOptimize(t.framed().constBits());
    }
}

BENCHMARK(BM_CopyQuestionPicture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepNone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepTearOff)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepDissolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBlinds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepDriveIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepFall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepAppear)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrossFadeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StartTransition)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::pair<std::string, std::string>> ratios;
    // These strings must equal the function names given to BENCHMARK above. A new or renamed
    // benchmark has to be changed in both places to keep its ratio to the plain copy.
    for (const char* step : {"BM_StepNone", "BM_StepTearOff", "BM_StepDissolve", "BM_StepBlinds", "BM_StepDriveIn",
                             "BM_StepFall", "BM_StepAppear", "BM_CrossFadeFrame", "BM_StartTransition"})
        ratios.emplace_back(step, "BM_CopyQuestionPicture");
    return runGuiBenchmarks(argc, argv, ratios);
}
