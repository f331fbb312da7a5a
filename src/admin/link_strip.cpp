/*
 * Paints a run of consecutive tasks as numbered boxes and turns a mouse release into the number of
 * the task under it. The owner hands over the whole state through draw(), which keeps copies and
 * schedules a repaint; a click changes nothing here and is just signalled. Painting and hit
 * testing share boxRect() in design pixels, so both have to convert with the same scale().
 */
#include "admin/link_strip.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QColor kFree(255, 255, 192);
const QColor kLinked(192, 255, 192);
const QColor kPending(255, 96, 96);

} // namespace

LinkStrip::LinkStrip(QWidget* parent) : QWidget(parent)
{
    setObjectName("LinkStrip");
    setFixedSize(kDesignSize);
}

// The strip is drawn at its design size and stretched with its widget, which
// grows with the dialog on a large screen.
double LinkStrip::scale() const { return static_cast<double>(width()) / kDesignSize.width(); }

void LinkStrip::draw(int tasks, const std::array<int, kMaxTasks + 1>& links, const std::vector<TaskRange>& ranges,
                     int first, int pending)
{
    tasks_ = tasks;
    links_ = links;
    ranges_ = ranges;
    // Task numbers start at 1; 0 stands for no task.
    first_ = first < 1 ? 1 : first;
    pending_ = pending;
    update();
}

QRect LinkStrip::boxRect(int slot) const { return {6 + slot * kStep, 5, kBox, kBox}; }

int LinkStrip::taskAt(QPoint onWidget) const
{
    // The point is brought back to design pixels first. At scale 2 the point (160, 30) becomes
    // (80, 15), inside slot 2, which spans 76 to 95: task first_ + 2.
    const QPoint at(static_cast<int>(onWidget.x() / scale()), static_cast<int>(onWidget.y() / scale()));
    for (int slot = 0; slot < kBoxes; ++slot) {
        const int t = first_ + slot;
        if (t <= tasks_ && boxRect(slot).contains(at)) return t;
    }
    return 0;
}

QPoint LinkStrip::boxCentre(int t) const
{
    const QPoint c = boxRect(t - first_).center();
    return {static_cast<int>(c.x() * scale()), static_cast<int>(c.y() * scale())};
}

void LinkStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.scale(scale(), scale());
    QFont f = font();
    f.setPointSize(7);
    p.setFont(f);
    for (int slot = 0; slot < kBoxes; ++slot) {
        const int t = first_ + slot;
        if (t > tasks_) break;
        const QRect r = boxRect(slot);
        // The bar looks one task ahead; past the last task this yields 0, so links_ is not read
        // beyond the test's tasks.
        const auto link = [this](int task) { return task <= tasks_ ? links_[static_cast<std::size_t>(task)] : 0; };
        const bool linked = link(t) != 0;
        // The bar to the next task of the same group.
        if (linked && link(t + 1) == link(t) + 1 && slot + 1 < kBoxes)
            p.fillRect(QRect(r.right() + 1, r.center().y() - 2, kStep - kBox, 4), QColor(0, 128, 0));
        p.fillRect(r, t == pending_ ? kPending : linked ? kLinked : kFree);
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawText(r, Qt::AlignCenter, QString::number(t));
        for (const TaskRange& range : ranges_)
            if (range.last == t && t < tasks_) {
                // The gap between boxes is 15 pixels, so its middle lies 8 past the box's right
                // edge; the line covers one pixel to either side.
                const int x = r.right() + (kStep - kBox) / 2 + 1;
                p.fillRect(QRect(x - 1, 0, 3, kDesignSize.height()), Qt::black);
            }
    }
}

void LinkStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (const int t = taskAt(event->position().toPoint())) emit taskClicked(t);
}
