// The picture of the counterparts window "Відповідники": one row per shown
// counterpart, its row letter in the strip left of a vertical rule, a
// 4-pixel rule between rows, the counterpart's text rendered beside it.
#pragma once
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

class FontCatalogue;

inline const QColor kCounterpartsBackground{144, 192, 255};

struct CounterpartsGeometry {
    int ruleX = 0;           // the vertical rule, at 1/12 of the width
    int rowHeight = 0;       // h div r
    int letterPoints = 1;    // the row letters' size: the text column's width div 16
    std::vector<QRect> text; // [j - 1]: where row j's counterpart is drawn
    std::vector<QPoint> letter; // [j - 1]: the top left of row j's letter
};

// The rows of a window width x height showing `rows` counterparts.
CounterpartsGeometry counterpartsGeometry(int width, int height, int rows);

struct CounterpartsContent {
    std::vector<QString> letters; // row letters in row order
    std::vector<QImage> texts;    // each row's rendered counterpart, its text rectangle's size
    std::vector<bool> given;      // [j - 1]: the letter is some concept's (bold and underlined)
};

QImage paintCounterparts(QSize size, const CounterpartsGeometry& geometry, const CounterpartsContent& content,
                         const FontCatalogue& fonts);
