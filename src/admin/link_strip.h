// The strip of task boxes on which the teacher links tasks into groups:
// eight boxes from the scroll position, light yellow free, light green
// linked (a short bar joins each to the next of its group), pink-red the
// first task of a group being made, a thick line after the end of a range.
#pragma once
#include "content/test_settings.h"

#include <QWidget>

#include <array>
#include <vector>

class LinkStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxes = 8;
    static constexpr int kStep = 35;
    static constexpr int kBox = 20;
    static constexpr QSize kDesignSize{kBoxes * kStep + 4, kBox + 10};

    explicit LinkStrip(QWidget* parent);

    void draw(int tasks, const std::array<int, kMaxTasks + 1>& links, const std::vector<TaskRange>& ranges,
              int first, int pending);
    // The task under a point of the strip, or 0.
    int taskAt(QPoint onWidget) const;
    // The centre of task t's box while it is on the strip.
    QPoint boxCentre(int t) const;

signals:
    void taskClicked(int task);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect boxRect(int slot) const; // at the design size
    double scale() const;

    int tasks_ = 0;
    std::array<int, kMaxTasks + 1> links_{};
    std::vector<TaskRange> ranges_;
    int first_ = 1;
    int pending_ = 0;
};
