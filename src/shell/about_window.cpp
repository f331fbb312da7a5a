/*
 * Sizes a frameless window once from its font and art, then paints it from the same measures, so
 * the padding and art size in the constructor and paintEvent must agree. A click or key press only
 * hides it, which lets open() show the same object again.
 */
#include "shell/about_window.h"
#include "core/rounding.h"
#include "platform/font_catalogue.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

namespace {

const char* const kLines[] = {
    "    Програма  призначена ",
    "для використання тестових",
    "технологій в системі освіти",
    "  Версiя 6.75, 20.02.2016",
};

const QColor kFrame(96, 96, 96);
const QColor kFace(240, 216, 96);
const QColor kNavy(0, 0, 128);

} // namespace

TForm5::TForm5(const QImage& art, const FontCatalogue& fonts, double s, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      art_(art), font_(fonts.font("Courier New", R(10 * s), true)), s_(s)
{
    setObjectName("TForm5");
    setWindowTitle(QString::fromUtf8("Про програму"));
    const QFontMetrics m(font_);
    int textWidth = 0;
    for (const char* line : kLines) textWidth = std::max(textWidth, m.horizontalAdvance(QString::fromUtf8(line)));
    const int pad = R(12 * s);
    const int artWidth = R(80 * s), artHeight = R(110 * s);
    // The taller of art and text decides the height. The 4 stands for the entries of kLines, here
    // and in paintEvent, and must change with them.
    resize(pad + artWidth + pad + textWidth + pad, pad + std::max(artHeight, 4 * m.lineSpacing()) + pad);
}

void TForm5::open()
{
    // Subtracting the window's own centre turns the owner's centre into a top-left position.
    if (parentWidget()) move(parentWidget()->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
}

void TForm5::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kFace);
    p.setPen(QPen(kFrame, 2));
    // The two-pixel pen straddles its path, so the one-pixel inset keeps the line inside the
    // window.
    p.drawRect(rect().adjusted(1, 1, -1, -1));
    const int pad = R(12 * s_);
    const QRect artRect(pad, pad, R(80 * s_), R(110 * s_));
    p.drawImage(artRect, art_);
    p.setFont(font_);
    p.setPen(kNavy);
    const QFontMetrics m(font_);
    // QRect::right() is the last column inside, hence the +1: at scale 1 the art ends at 91 and
    // the text starts at 104.
    const int left = artRect.right() + 1 + pad;
    int top = pad + (height() - 2 * pad - 4 * m.lineSpacing()) / 2;
    for (const char* line : kLines) {
        // drawText takes the baseline, so the ascent is added to the line's top.
        p.drawText(left, top + m.ascent(), QString::fromUtf8(line));
        top += m.lineSpacing();
    }
}

void TForm5::mousePressEvent(QMouseEvent*) { hide(); }

void TForm5::keyPressEvent(QKeyEvent*) { hide(); }
