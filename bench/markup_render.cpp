// The mark-up layout and the question slot at 1080p with a task text of 300
// characters holding two fractions and a root, and the slot with a text of
// 3,000 characters. The goals are absolute (layout under 50 us, slot under
// 1 ms for 300 characters and under 3 ms for 3,000); a plain copy of the
// slot's bytes is measured beside them as the machine's reference.
#include "core/cp1251.h"
#include "markup/layout_markup.h"
#include "platform/font_catalogue.h"
#include "presentation/text_slots.h"
#include "ratio_report.h"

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
    // Longer texts repeat the sentence, so they keep its words and constructs.
    const Text sentence = t;
    while (t.size() < length) t += " " + sentence;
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

void RenderQuestionSlot(benchmark::State& state)
{
    static const FontCatalogue fonts;
    TextSlots textSlots(fonts);
    SlotBackgrounds b;
    b.questionBackground = QImage(kWidth, kHeight, QImage::Format_RGB32);
    b.questionBackground.fill(Qt::white);
    textSlots.setBackgrounds(b);
    RenderRequest r;
    r.text = taskText(static_cast<std::size_t>(state.range(0)));
    r.width = kWidth;
    r.height = kHeight;
    r.colour = QColor(8, 8, 8);
    for (auto _ : state) benchmark::DoNotOptimize(textSlots.RenderSlot(r));
    state.counters["cell"] = textSlots.RenderSlot(r);
}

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
BENCHMARK(RenderQuestionSlot)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyOfTheSlotBytes)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"LayoutFromSize64", "CopyOfTheSlotBytes"}, {"RenderQuestionSlot/300", "CopyOfTheSlotBytes"}, {"RenderQuestionSlot/3000", "CopyOfTheSlotBytes"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
