// The answer windows of the task area: up to seven rectangles stacked by
// the window count, and the tints drawn over them.
#pragma once
#include "presentation/screen_layout.h"
#include "session/stage.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <vector>

// Window k (from 1) of n, in task-area pixels; [0] is unused.
std::vector<QRect> answerWindowRects(int n, const ScreenLayout& layout, int taskAreaWidth);

QColor tintColour(Tint tint);

// Combines the tint with the window's pixels by a pixel-wise AND: a white
// picture holding a rounded rectangle in the tint colour, outlined in the
// frame colour, so the window's text stays readable and takes the tint.
void drawTint(QImage& taskArea, const QRect& window, Tint tint, const QColor& frame);
