// What the text slots draw behind a text: the pictures of the theme in force
// and the geometry that places answer windows over the main background.
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <optional>

struct PictureList;

// Design values (800 x 600 window) of n stacked answer windows, n = 1..7.
struct AnswerWindowRow {
    int top;
    int height;
    int step;
};
using AnswerWindowTable = std::array<AnswerWindowRow, 7>;
const AnswerWindowTable& designAnswerWindows();

struct SlotBackgrounds {
    QImage mainBackground;                 // the screen background, the main window's size
    QImage questionBackground;             // slot 2, drawn at (0, 0)
    std::optional<QImage> answerBackground; // slots 3..16; none: they show the main background
    double sx = 1.0;
    double sy = 1.0;
    AnswerWindowTable answerWindows = designAnswerWindows();
    QColor titleHighlight{255, 255, 128}; // the light copy of the title's glyphs
};

// The rectangle of the title window on the main window.
QRect titleWindowRect(double sx, double sy);

// The rectangle of the main background under the answer window of slot
// (3..16) when the task shows n windows (completion tasks: one higher window).
QRect answerWindowPiece(const SlotBackgrounds& b, int slot, int n, bool completion, QSize size);

// The backgrounds of the default look: program background "Накат", question
// and answer backgrounds "Пергамент", theme "Гарбуз".
SlotBackgrounds defaultSlotBackgrounds(const PictureList& pictures, double sx, double sy);

// A picture of the given size with the tile repeated from its top-left corner.
QImage tiled(const QImage& tile, QSize size);
