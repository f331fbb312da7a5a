/*
 * Builds the tiled pictures that text slots draw on and finds the part of the main background
 * under a title or answer window. Design coordinates are scaled by sx and sy, then rounded to
 * pixels; the default set keeps both scales so that answerWindowPiece matches its pictures.
 */
#include "presentation/slot_backgrounds.h"

#include "core/rounding.h"
#include "platform/picture_library.h"

#include <QPainter>

#include <algorithm>

const AnswerWindowTable& designAnswerWindows()
{
    static const AnswerWindowTable kTable = {{
        {95, 250, 230},
        {65, 170, 230},
        {30, 140, 175},
        {30, 120, 130},
        {30, 103, 101},
        {25, 87, 85},
        {25, 75, 73},
    }};
    return kTable;
}

QRect titleWindowRect(double sx, double sy) { return {R(408 * sx), R(30 * sy), R(370 * sx), R(140 * sy)}; }

QRect answerWindowPiece(const SlotBackgrounds& b, int slot, int n, bool completion, QSize size)
{
    // A count outside the table takes its nearest row.
    const auto& row = b.answerWindows[static_cast<std::size_t>(std::clamp(n, 1, 7) - 1)];
    const int top = completion && n == 1 ? 35 : row.top;
    // Slot 3 is the first window, so k - 1 counts the steps below it: at scale 1, slot 4 with n =
    // 2 starts at y = 25 + 65 + 230 = 320.
    const int k = slot - 2;
    // The task area lies at (15, 25) and its windows 30 further right.
    return {R(45 * b.sx), R((25 + top) * b.sy) + (k - 1) * R(row.step * b.sy), size.width(), size.height()};
}

QImage tiled(const QImage& tile, QSize size)
{
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    // A null tile has zero width and height, so the loops below would never advance; the picture
    // stays white.
    if (tile.isNull() || out.isNull()) return out;
    QPainter p(&out);
    for (int y = 0; y < size.height(); y += tile.height())
        for (int x = 0; x < size.width(); x += tile.width()) p.drawImage(x, y, tile);
    return out;
}

SlotBackgrounds defaultSlotBackgrounds(const PictureList& pictures, double sx, double sy)
{
    SlotBackgrounds b;
    b.sx = sx;
    b.sy = sy;
    b.mainBackground = tiled(pieceOf(pictures, pictures::kRollTile), QSize(R(800 * sx), R(600 * sy)));
    const QImage parchment = pieceOf(pictures, pictures::kParchmentTile);
    b.questionBackground = tiled(parchment, QSize(R(352 * sx), R(192 * sy)));
    b.answerBackground = tiled(parchment, QSize(R(385 * sx), R(500 * sy)));
    b.titleHighlight = QColor(255, 255, 128);
    return b;
}
