/*
 * Stacks the answer windows by the design row for their count, and tints one by combining a drawn
 * sheet with the task area's pixels.
 */
#include "shell/answer_windows.h"
#include "core/rounding.h"
#include "presentation/slot_backgrounds.h"

#include <QPainter>

#include <algorithm>

std::vector<QRect> answerWindowRects(int n, const ScreenLayout& layout, int taskAreaWidth)
{
    // The empty first entry lets window numbers index directly; a count below 1 returns it alone.
    std::vector<QRect> rects(1);
    if (n < 1) return rects;
    // A count above kMaxWindows uses the last row's measures but still yields n rectangles.
    const AnswerWindowRow& row = designAnswerWindows()[static_cast<std::size_t>(std::min(n, kMaxWindows) - 1)];
    const int top = layout.y(row.top), height = layout.y(row.height), step = layout.y(row.step);
    const int left = layout.x(30);
    const int width = taskAreaWidth - layout.x(30) - layout.x(40);
    for (int k = 1; k <= n; ++k) rects.emplace_back(left, top + (k - 1) * step, width, height);
    return rects;
}

QColor tintColour(Tint tint)
{
    switch (tint) {
    case Tint::Selected: return {255, 255, 0};
    case Tint::CorrectSelected: return {0, 255, 0};
    case Tint::WrongSelected: return {255, 100, 255};
    case Tint::Hint: return {0, 255, 255};
    case Tint::Wrong: return {255, 128, 80};
    }
    return Qt::white;
}

void drawTint(QImage& taskArea, const QRect& window, Tint tint, const QColor& frame)
{
    const QRect r = window.intersected(taskArea.rect());
    if (r.isEmpty()) return;
    QImage sheet(window.size(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        // The inner scope ends the painter before the sheet's pixels are read.
        QPainter p(&sheet);
        p.setPen(QPen(frame, 1));
        p.setBrush(tintColour(tint));
        p.drawRoundedRect(QRect(1, 1, window.width() - 2, window.height() - 2), 15, 15);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        // The cast needs a task area image with 32-bit pixels.
        auto* out = reinterpret_cast<QRgb*>(taskArea.scanLine(y));
        const auto* in = reinterpret_cast<const QRgb*>(sheet.constScanLine(y - window.top()));
        // White keeps the other operand and black stays black, so dark text survives while a white
        // ground takes the tint.
        for (int x = r.left(); x <= r.right(); ++x) out[x] &= in[x - window.left()];
    }
}
