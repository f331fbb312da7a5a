// The mark-up layout and the question slot at 1080p with a task text of 300
// characters holding two fractions and a root, and one ten times as long. The
// goals are absolute (layout under 50 us, the slot under 1 ms, the long one
// under 3 ms); a plain copy of the slot's bytes is measured beside them as the
// machine's reference.
#include "core/cp1251.h"
#include "markup/layout_markup.h"
#include "platform/font_catalogue.h"
#include "presentation/text_slots.h"
#include "gui_bench_main.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

Text taskText(std::size_t length = 300)
{
    Text t = cpText("Обчисліть значення виразу {a+b\\2} + {3\\x-1} - #3x+1# при a = 2, b = 4 та x = 7. "
                    "Запишіть відповідь десятковим дробом з точністю до сотих, поясніть, чому знаменник "
                    "другого дробу не може дорівнювати нулю, і перевірте результат підстановкою значень "
                    "у початковий вираз; порівняйте його з наближеним значенням кореня.");
    if (length > t.size()) {
        const Text sentence = t;
        while (t.size() < length) t += " " + sentence;
    }
    t.resize(length, '.');
    return t;
}

constexpr int kWidth = 845, kHeight = 346; // the question window on a 1080p screen

void LayoutFromSize64(benchmark::State& state)
{
    const Text text = taskText();
    markup::LayoutRequest r;
    r.text = text;
    r.width = kWidth;
    r.height = kHeight;
    for (auto _ : state) {
        const markup::DisplayList dl = markup::LayoutMarkup(r);
        benchmark::DoNotOptimize(dl.cell);
    }
    state.counters["cell"] = markup::LayoutMarkup(r).cell;
}

void renderSlot(benchmark::State& state, std::size_t length)
{
    static const FontCatalogue fonts;
    TextSlots textSlots(fonts);
    SlotBackgrounds b;
    b.questionBackground = QImage(kWidth, kHeight, QImage::Format_RGB32);
    b.questionBackground.fill(Qt::white);
    textSlots.setBackgrounds(b);
    RenderRequest r;
    r.text = taskText(length);
    r.width = kWidth;
    r.height = kHeight;
    r.colour = QColor(8, 8, 8);
    for (auto _ : state) benchmark::DoNotOptimize(textSlots.RenderSlot(r));
}

void RenderQuestionSlot(benchmark::State& state) { renderSlot(state, 300); }
void RenderQuestionSlot3000(benchmark::State& state) { renderSlot(state, 3000); }

void CopyOfTheSlotBytes(benchmark::State& state)
{
    std::vector<unsigned char> from(static_cast<std::size_t>(kWidth) * kHeight * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
}

} // namespace

BENCHMARK(LayoutFromSize64)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderQuestionSlot)->Unit(benchmark::kMicrosecond);
BENCHMARK(RenderQuestionSlot3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyOfTheSlotBytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv, {{"LayoutFromSize64", "CopyOfTheSlotBytes"}, {"RenderQuestionSlot", "CopyOfTheSlotBytes"},
                            {"RenderQuestionSlot3000", "CopyOfTheSlotBytes"}});
}
