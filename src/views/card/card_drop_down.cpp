/*
 * A drop-down field made of a painted panel and a popup list that take no keyboard focus. A left
 * press on the arrow square opens the list under the panel; a click on a line goes through
 * choose(), which closes the list, puts the text on the panel and emits chosen. startRow_ links
 * the openings: setItems() sets it, choose() moves it to the picked row, and openList() selects
 * and scrolls to it. The list's size is fixed in setItems(), so the panel needs its width before
 * that call.
 */
#include "views/card/card_drop_down.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// Lines a list shows before it scrolls.
constexpr int kVisibleLines = 8;

} // namespace

CardDropDown::CardDropDown(QWidget* parent) : QWidget(parent), list_(new QListWidget(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // As a popup the list is a window of its own: the panel's edges don't clip it, and a press
    // outside closes it.
    list_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, &CardDropDown::choose);
    hide();
}

// A startRow outside the list, such as -1, opens it with no row selected here. The panel's text is
// left as it was.
void CardDropDown::setItems(const QStringList& items, const QFont& listFont, int listWidth, int startRow)
{
    list_->clear();
    list_->addItems(items);
    list_->setFont(listFont);
    startRow_ = startRow;
    const int line = QFontMetrics(listFont).height() + 2;
    // Between 1 and 8 lines: no items give 1, 5 give 5, 20 give 8 and a scroll bar, whose width is
    // added below.
    const int lines = std::min<int>(std::max<int>(1, static_cast<int>(items.size())), kVisibleLines);
    // The list opens wide enough for its longest line.
    int widest = 0;
    for (const QString& item : items) widest = std::max(widest, QFontMetrics(listFont).horizontalAdvance(item));
    const int scrollBar = static_cast<int>(items.size()) > kVisibleLines ? list_->verticalScrollBar()->sizeHint().width() : 0;
    const int wide = widest + 12 + scrollBar + 2 * list_->frameWidth();
    list_->setFixedSize(std::max({listWidth, width(), wide}), lines * line + 2 * list_->frameWidth());
}

void CardDropDown::setPanelFont(const QFont& font)
{
    setFont(font);
    update();
}

void CardDropDown::setColours(QColor panel, QColor text)
{
    panel_ = panel;
    textColour_ = text;
    QPalette p = list_->palette();
    p.setColor(QPalette::Base, panel);
    p.setColor(QPalette::Text, text);
    list_->setPalette(p);
    update();
}

void CardDropDown::setText(const QString& text)
{
    text_ = text;
    update();
}

void CardDropDown::setArrowEnabled(bool enabled)
{
    arrowEnabled_ = enabled;
    if (!enabled) hideList();
    update();
}

QRect CardDropDown::arrowRect() const
{
    // Three quarters of the height, at least 12, but always 2 pixels clear of top and bottom:
    // height 30 gives 22, height 14 gives 10.
    const int side = std::min(height() - 4, std::max(12, height() * 3 / 4));
    return {width() - side - 2, (height() - side) / 2, side, side};
}

bool CardDropDown::listOpen() const { return list_->isVisible(); }

void CardDropDown::openList()
{
    if (!arrowEnabled_ || list_->count() == 0) return;
    // A popup is placed in screen coordinates, hence the mapping.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    list_->move(below);
    if (startRow_ >= 0 && startRow_ < list_->count()) {
        list_->setCurrentRow(startRow_);
        list_->scrollToItem(list_->item(startRow_));
    }
    list_->show();
    list_->raise();
}

void CardDropDown::hideList() { list_->hide(); }

void CardDropDown::choose(QListWidgetItem* item)
{
    hideList();
    if (!item) return;
    const int row = list_->row(item);
    startRow_ = row;
    // The blank entry of the letters empties the panel.
    setText(item->text().trimmed());
    // Sent last, when panel and startRow_ already hold the choice; the text goes out untrimmed,
    // unlike the panel's.
    emit chosen(row, item->text());
}

void CardDropDown::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), panel_);
    p.setPen(QColor(96, 96, 96));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QRect arrow = arrowRect();
    p.setPen(textColour_);
    p.setFont(font());
    p.drawText(rect().adjusted(4, 0, -arrow.width() - 4, 0), Qt::AlignVCenter | Qt::AlignLeft, text_);
    // The arrow: a raised square with a triangle, grey when disabled.
    p.fillRect(arrow, panel_.lighter(112));
    p.setPen(QColor(96, 96, 96));
    p.drawRect(arrow.adjusted(0, 0, -1, -1));
    const QColor mark = arrowEnabled_ ? QColor(40, 40, 40) : QColor(160, 160, 160);
    // A side of 22 gives w 11 and h 5: the base runs 5 pixels either side of the centre, the tip
    // lies 3 below it.
    const int w = arrow.width() / 2, h = std::max(3, arrow.height() / 4);
    const QPoint c = arrow.center();
    const QPoint tri[3] = {QPoint(c.x() - w / 2, c.y() - h / 2), QPoint(c.x() + w / 2, c.y() - h / 2),
                           QPoint(c.x(), c.y() + h / 2 + 1)};
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(mark);
    p.drawPolygon(tri, 3);
}

void CardDropDown::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && arrowRect().contains(event->position().toPoint())) openList();
}

// Accepted so that the key does not travel on to the parent.
void CardDropDown::keyPressEvent(QKeyEvent* event) { event->accept(); }

// The list is used with the mouse only.
bool CardDropDown::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Accepting this makes Qt deliver the key as a plain press instead of firing a shortcut, and
    // the filter then swallows that press, Escape included.
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    default:
        return false;
    }
}
