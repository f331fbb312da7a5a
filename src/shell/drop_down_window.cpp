/*
 * Draws a popup list of labels over a vertical gradient and turns a left click on one into a
 * signal. A caller starts with reset, which sets the font and colours that showItems, labelWidth
 * and labelHeight work with; showItems then fills a pool of labels, builds the background and
 * opens the window. What a label may do is kept in its dynamic properties, which hover and
 * eventFilter read back through choosable.
 */
#include "shell/drop_down_window.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

const char* const kNavy = "color: rgb(0, 0, 128); padding-left: 2px;";
// The hovered item turns yellow on a navy bar: yellow alone would not read
// on the light gradients of the themes.
const char* const kHovered = "color: rgb(255, 255, 0); background: rgb(0, 0, 128); padding-left: 2px;";
const char* const kGrey = "color: rgb(128, 128, 128); padding-left: 2px;";

bool choosable(const QLabel* l) { return !l->property("separator").toBool() && l->property("enabled").toBool(); }

// The theme's gradient from top to bottom, row by row.
QImage gradient(QSize size, const QColor& a, const QColor& b)
{
    QImage out(size, QImage::Format_RGB32);
    const int h = std::max(size.height(), 1);
    for (int r = 0; r < size.height(); ++r) {
        // Each row takes its share of the difference in whole numbers: red from 200 to 100 over 4
        // rows gives 200, 175, 150, 125, so the last row stops one step short of b.
        const QRgb c = qRgb(a.red() - r * (a.red() - b.red()) / h, a.green() - r * (a.green() - b.green()) / h,
                            a.blue() - r * (a.blue() - b.blue()) / h);
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(r));
        std::fill(row, row + size.width(), c);
    }
    return out;
}

} // namespace

TForm6::TForm6(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName("TForm6");
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TForm6::reset(const QFont& font, const QColor& panel, const QColor& gradientTop, const QColor& gradientBottom)
{
    hide();
    font_ = font;
    top_ = gradientTop.isValid() ? gradientTop : panel;
    bottom_ = gradientBottom.isValid() ? gradientBottom : panel;
    for (QLabel* l : labels_) l->hide();
}

int TForm6::labelWidth(const QString& caption) const { return QFontMetrics(font_).horizontalAdvance(caption); }

int TForm6::labelHeight() const { return QFontMetrics(font_).height(); }

void TForm6::showItems(const std::vector<Item>& items, QPoint at, QSize size)
{
    // The pool only grows. A later, shorter list reuses the first labels and hides the rest, so
    // each label gets the event filter just once.
    while (labels_.size() < items.size()) {
        auto* l = new QLabel(this);
        l->setMouseTracking(true);
        l->installEventFilter(this);
        labels_.push_back(l);
    }
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        QLabel* l = labels_[i];
        if (i >= items.size()) {
            l->hide();
            continue;
        }
        l->setFont(font_);
        l->setText(items[i].text);
        l->setProperty("caption", items[i].caption);
        l->setProperty("separator", items[i].separator);
        l->setProperty("enabled", items[i].enabled);
        l->setStyleSheet(items[i].enabled ? kNavy : kGrey);
        l->adjustSize();
        // As wide as the window within its margins, so the hover bar spans it.
        l->resize(std::max(l->width(), size.width() - 2 * items[i].at.x()), l->height());
        l->move(items[i].at);
        l->show();
    }
    // The picture has exactly the window's size: the window is marked opaque, and paintEvent has
    // nothing else to cover it with.
    face_ = gradient(size, top_, bottom_);
    setGeometry(QRect(at, size));
    show();
    raise();
}

QLabel* TForm6::itemLabel(const QString& text) const
{
    for (QLabel* l : labels_)
        if (l->isVisible() && l->text() == text) return l;
    return nullptr;
}

void TForm6::hover(QLabel* label)
{
    for (QLabel* l : labels_) {
        // Disabled labels are passed over and stay grey. An enabled separator is not choosable, so
        // pointing at it just turns the other enabled labels back to navy.
        if (!l->property("enabled").toBool()) continue;
        l->setStyleSheet(l == label && choosable(l) ? kHovered : kNavy);
    }
}

bool TForm6::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label) return false;
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        hover(label);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::LeftButton && choosable(label)) {
            chosen_ = label->property("caption").toString();
            // Hidden before the signal goes out, so that a slot which opens the list again is not
            // undone by this hide.
            hide();
            emit chosenItem(chosen_);
            return true;
        }
    }
    return false;
}

void TForm6::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), face_, event->rect());
}
