/*
 * Draws three charts as SVG text from ready figures. Each chart starts with opening, which leaves
 * the svg element open for the caller to close. The two bar charts then add axis and bars, which
 * must be given the same top so that the bars agree with the grid lines; the pie works out its own
 * geometry. Coordinates are in the 640 by 360 view box, where y grows downwards, and text from the
 * figures passes through htmlEscaped on its way into a bar or label.
 */
#include "chart_svg.h"
#include "board_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kWidth = 640, kHeight = 360;
// Margins round the plot, which is left 576 wide and 228 high. The bottom one is the deepest
// because it holds the slanted names and the line with the mean.
constexpr int kLeft = 48, kRight = 16, kTop = 48, kBottom = 84;

std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The charts' common frame: the yellow-to-orange background and the bold title.
std::string opening(const char* id, const std::string& title)
{
    // The gradient's id is built from the chart's id, so charts placed in one page don't pick up
    // each other's background. The id goes in unescaped and has to be a plain literal.
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" id=\"") + id +
           "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
           "\" role=\"img\"><defs><linearGradient id=\"bg-" + id +
           "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"rgb(255,255,128)\"/>"
           "<stop offset=\"1\" stop-color=\"rgb(255,128,0)\"/></linearGradient></defs>"
           "<rect width=\"100%\" height=\"100%\" fill=\"url(#bg-" + id + ")\"/>"
           "<text class=\"title\" x=\"" + std::to_string(kWidth / 2) +
           "\" y=\"26\" text-anchor=\"middle\" font-weight=\"bold\" font-size=\"19\">" + htmlEscaped(title) + "</text>";
}

// Left axis from 0 to top, with a few labelled steps.
std::string axis(int top)
{
    const int plot = kHeight - kTop - kBottom;
    std::string s = "<g class=\"axis\" font-size=\"13\" fill=\"#333\">";
    // Rounds top / 5 up, which keeps the axis to about five steps: top 100 gives 20, top 12 gives
    // 3 (0, 3, 6, 9, 12) and top 5 gives 1. `top` must be above 0, as the heights are divided by
    // it.
    const int step = std::max(1, (top + 4) / 5);
    for (int v = 0; v <= top; v += step) {
        const double y = kTop + plot - plot * static_cast<double>(v) / top;
        s += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + std::to_string(kWidth - kRight) + "\" y1=\"" + num(y) +
             "\" y2=\"" + num(y) + "\" stroke=\"#a0600020\" stroke-width=\"1\"/>";
        s += "<text x=\"" + std::to_string(kLeft - 6) + "\" y=\"" + num(y + 4) + "\" text-anchor=\"end\">" +
             std::to_string(v) + "</text>";
    }
    return s + "</g>";
}

struct Bar {
    std::string label;
    int value = 0;
};

std::string bars(const std::vector<Bar>& items, int top, const char* colour, bool slantedLabels)
{
    const int plot = kHeight - kTop - kBottom;
    // The plot is shared equally among the bars; counting at least one slot avoids a division by
    // zero when there are none.
    const double slot = static_cast<double>(kWidth - kLeft - kRight) / std::max<std::size_t>(items.size(), 1);
    // Six bars have slots of 96, where 70% would be 67.2, so the cap of 48 applies; twelve have
    // slots of 48 and bars of 33.6.
    const double width = std::min(slot * 0.7, 48.0);
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the drawn height is clamped, to keep the bar inside the plot; the mark and
        // data-value show the value as it came.
        const int v = std::clamp(items[i].value, 0, top);
        const double h = plot * static_cast<double>(v) / top;
        const double x = kLeft + slot * static_cast<double>(i) + (slot - width) / 2;
        // A rect is placed by its top edge, so the height is taken off the base line: 9 of 12 is
        // 171 high and starts at 48 + 228 - 171 = 105.
        const double y = kTop + plot - h;
        const double mid = x + width / 2;
        s += "<g class=\"bar\" data-label=\"" + htmlEscaped(items[i].label) + "\" data-value=\"" +
             std::to_string(items[i].value) + "\"><rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(width) +
             "\" height=\"" + num(h) + "\" fill=\"" + colour + "\" stroke=\"#444\" stroke-width=\"0.5\"/>";
        s += "<text class=\"mark\" x=\"" + num(mid) + "\" y=\"" + num(y - 4) +
             "\" text-anchor=\"middle\" font-size=\"13\">" + std::to_string(items[i].value) + "</text>";
        const std::string ly = num(kTop + plot + 14);
        // A slanted label ends under the middle of its bar and runs down to the left, so long
        // names overlap less than they would side by side.
        if (slantedLabels)
            s += "<text class=\"label\" x=\"" + num(mid) + "\" y=\"" + ly + "\" font-size=\"13\" text-anchor=\"end\" "
                 "transform=\"rotate(-35 " + num(mid) + " " + ly + ")\">" + htmlEscaped(items[i].label) + "</text>";
        else
            s += "<text class=\"label\" x=\"" + num(mid) + "\" y=\"" + ly + "\" font-size=\"13\" text-anchor=\"middle\">" +
                 htmlEscaped(items[i].label) + "</text>";
        s += "</g>";
    }
    return s;
}

} // namespace

std::string resultChartSvg(const ChartFigures& f)
{
    std::vector<Bar> items;
    for (std::size_t t = 0; t < f.tasks.size(); ++t) items.push_back({std::to_string(t + 1), f.tasks[t]});
    return opening("result", "Середній результат тесту (%)") + axis(100) + bars(items, 100, "rgb(0,255,0)", false) +
           "</svg>";
}

std::string achievementChartSvg(const ChartFigures& f)
{
    // One bar for each run, so a pupil with two runs appears twice. The axis ends at the highest
    // scale among the runs.
    std::vector<Bar> items;
    for (const auto& r : f.runs) items.push_back({r.name, r.grade});
    const std::string mean = "Середня успішність: " + meanText(f.mean) + " бал";
    return opening("achievement", "Досягнення користувачів (в балах)") + axis(f.scale) +
           bars(items, f.scale, "rgb(0,50,255)", true) + "<text class=\"mean\" x=\"" + std::to_string(kWidth / 2) +
           "\" y=\"" + std::to_string(kHeight - 8) + "\" text-anchor=\"middle\" font-size=\"13\">" + htmlEscaped(mean) +
           "</text></svg>";
}

std::string successChartSvg(const ChartFigures& f)
{
    static const char* const colours[] = {"rgb(255,0,0)", "rgb(0,50,255)", "rgb(255,255,0)", "rgb(0,255,0)"};
    std::string s = opening("success", "Успішність користувачів");
    int total = 0;
    for (int n : f.levels) total += n;
    // Without runs there is nothing to divide by, so the chart is only its background and title.
    if (total == 0) return s + "</svg>";
    // On a tie max_element returns the first, so the lower level is the one pulled out.
    const std::size_t biggest =
        static_cast<std::size_t>(std::max_element(f.levels.begin(), f.levels.end()) - f.levels.begin());
    const double cx = kWidth / 2.0, cy = kTop + (kHeight - kTop) / 2.0 - 6, radius = 110;
    // Starts at twelve o'clock; as y grows downwards, growing angles go clockwise.
    double start = -std::numbers::pi / 2;
    for (std::size_t k = 0; k < 4; ++k) {
        if (f.levels[k] == 0) continue;
        const double share = static_cast<double>(f.levels[k]) / total;
        const double sweep = 2 * std::numbers::pi * share;
        const double middle = start + sweep / 2;
        const double out = k == biggest ? 12 : 0;
        // The slice's tip and both ends of its arc are shifted by the same amount along its
        // middle, so it moves out without changing shape.
        const double ox = cx + out * std::cos(middle), oy = cy + out * std::sin(middle);
        // Each share is rounded on its own, so the labels need not add up to 100: three equal
        // levels show 33% each.
        const std::string pct = std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
        const std::string label = std::string(levelNames()[k]) + " " + pct;
        s += "<g class=\"slice\" data-label=\"" + std::string(levelNames()[k]) + "\" data-value=\"" +
             std::to_string(f.levels[k]) + "\">";
        // An arc that ends where it starts draws nothing, so a single level holding all the runs
        // needs a circle.
        if (f.levels[k] == total)
            s += "<circle cx=\"" + num(ox) + "\" cy=\"" + num(oy) + "\" r=\"" + num(radius) + "\" fill=\"" + colours[k] +
                 "\" stroke=\"#444\"/>";
        else
            s += "<path d=\"M" + num(ox) + "," + num(oy) + " L" + num(ox + radius * std::cos(start)) + "," +
                 num(oy + radius * std::sin(start)) + " A" + num(radius) + "," + num(radius) + " 0 " +
                 (sweep > std::numbers::pi ? "1" : "0") + " 1 " + num(ox + radius * std::cos(start + sweep)) + "," +
                 num(oy + radius * std::sin(start + sweep)) + " Z\" fill=\"" + colours[k] + "\" stroke=\"#444\"/>";
        // The label stands beyond the 12 units the biggest slice moves out, and its anchor is
        // chosen so that the text grows away from the pie.
        const double lx = cx + (radius + 34) * std::cos(middle), ly = cy + (radius + 22) * std::sin(middle);
        s += "<text class=\"label\" x=\"" + num(lx) + "\" y=\"" + num(ly) + "\" font-size=\"14\" text-anchor=\"" +
             (std::cos(middle) < -0.2 ? "end" : std::cos(middle) > 0.2 ? "start" : "middle") + "\">" +
             htmlEscaped(label) + "</text></g>";
        start += sweep;
    }
    return s + "</svg>";
}
