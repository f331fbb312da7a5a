/*
 * Draws a small drop-down box by hand and opens a popup list of letters beside it. A left press
 * opens the list; a release over a row makes the list emit picked, and the box closes the list and
 * passes its concept and the row to the chooser. A pick does not change the box itself: its letter
 * changes only through showRow. Rows count from 1, with 0 for none, so letters are read at row -
 * 1.
 */
#include "views/matching/letter_box.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

const QColor kNavy(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kGray(128, 128, 128);
const QColor kCorrected(160, 160, 255);
const QColor kLight(255, 255, 255);
const QColor kShadow(128, 128, 128);
const QColor kDark(64, 64, 64);

// A two-pixel bevel: raised lights the top and left edges, lowered the
// bottom and right ones.
void drawBevel(QPainter& p, const QRect& r, bool raised)
{
    const QColor first = raised ? kLight : kDark;
    const QColor second = raised ? kDark : kLight;
    const QColor innerFirst = raised ? QColor(223, 223, 223) : kShadow;
    const QColor innerSecond = raised ? kShadow : QColor(223, 223, 223);
    auto frame = [&p](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(f.topLeft(), f.topRight());
        p.drawLine(f.topLeft(), f.bottomLeft());
        // Drawn second, these lines take the two corners they share with the first pair.
        p.setPen(bottomRight);
        p.drawLine(f.bottomLeft(), f.bottomRight());
        p.drawLine(f.topRight(), f.bottomRight());
    };
    frame(r, first, second);
    frame(r.adjusted(1, 1, -1, -1), innerFirst, innerSecond);
}

} // namespace

LetterBox::LetterBox(int conceptIndex, QWidget* parent) : QWidget(parent), concept_(conceptIndex)
{
    setObjectName(QStringLiteral("LetterBox%1").arg(conceptIndex));
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LetterBox::setLetterFont(const QFont& font) { setFont(font); }

void LetterBox::showRow(int row, LetterBoxLook look)
{
    row_ = row;
    look_ = look;
    update();
}

void LetterBox::setArrowEnabled(bool enabled)
{
    arrowEnabled_ = enabled;
    // An open list would still accept a pick, so it goes when the arrow is disabled.
    if (!enabled) closeList();
    update();
}

QRect LetterBox::arrowRect() const
{
    // Two fifths of the width, at least 8: a box 36 wide gets an arrow of 14 starting at x 20.
    const int w = std::max(8, width() * 2 / 5);
    return {width() - w - 2, 2, w, height() - 4};
}

QColor LetterBox::arrowColour() const
{
    if (!arrowEnabled_) return kGray;
    return hover_ == Hover::Arrow ? kBlue : kNavy;
}

void LetterBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    p.fillRect(all, look_ == LetterBoxLook::Corrected ? kCorrected : QColor(Qt::white));
    drawBevel(p, all, look_ == LetterBoxLook::Empty);

    const QRect arrow = arrowRect();
    p.fillRect(arrow.adjusted(0, 0, 0, 0), QColor(212, 208, 200));
    drawBevel(p, arrow, true);
    const QPoint c = arrow.center();
    // The triangle points down. For an arrow 14 wide half is 3, so it runs from 3 left of the
    // centre to 4 right, and from 1 above to 2 below.
    const int half = std::max(2, arrow.width() / 4);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(arrowColour());
    p.drawPolygon(QPolygon({{c.x() - half, c.y() - half / 2}, {c.x() + half + 1, c.y() - half / 2},
                            {c.x(), c.y() + half / 2 + 1}}));
    p.setRenderHint(QPainter::Antialiasing, false);

    // Row 0, or a row past the current letters, leaves the box blank.
    if (row_ >= 1 && row_ <= letters_.size()) {
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(QRect(2, 0, arrow.left() - 2, height()), Qt::AlignCenter, letters_[row_ - 1]);
    }
}

void LetterBox::setHover(Hover hover)
{
    // Mouse moves come in a stream; only a real change repaints, and then just the arrow.
    if (hover == hover_) return;
    hover_ = hover;
    update(arrowRect());
}

void LetterBox::mouseMoveEvent(QMouseEvent* event)
{
    setHover(arrowRect().contains(event->position().toPoint()) ? Hover::Arrow : Hover::Box);
}

void LetterBox::leaveEvent(QEvent*) { setHover(Hover::None); }

void LetterBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (list_) {
        closeList();
        return;
    }
    if (arrowEnabled_ && !letters_.isEmpty()) openList();
}

// The box takes no focus; a key that still arrives here is swallowed.
void LetterBox::keyPressEvent(QKeyEvent* event) { event->accept(); }

void LetterBox::openList()
{
    const int rowHeight = std::max(12, height());
    list_ = new LetterList(letters_, font(), rowHeight, this);
    list_->setAttribute(Qt::WA_DeleteOnClose);
    // Escape or a click elsewhere closes the list without closeList; as closing deletes it, this
    // keeps list_ from pointing at a dead widget.
    connect(list_, &QObject::destroyed, this, [this] { list_ = nullptr; });
    connect(list_, &LetterList::picked, this, [this](int row) {
        // Closing only schedules the deletion, so the list can still finish the mouse handler that
        // emitted the signal.
        closeList();
        if (chooser_) chooser_(concept_, row);
    });
    // Below the box, or above it where the screen ends first.
    const QPoint below = mapToGlobal(QPoint(0, height()));
    // The extra 2 pixels are the border above and below the rows: five rows of 24 need 122.
    const int listHeight = rowHeight * static_cast<int>(letters_.size()) + 2;
    const QRect screen = this->screen() ? this->screen()->geometry() : QRect();
    const QPoint at = screen.isValid() && below.y() + listHeight > screen.bottom()
                          ? mapToGlobal(QPoint(0, -listHeight))
                          : below;
    list_->setGeometry(at.x(), at.y(), width(), listHeight);
    list_->show();
}

void LetterBox::closeList()
{
    if (!list_) return;
    LetterList* l = list_;
    // Cleared before the close, so code that runs during it finds no list to close again.
    list_ = nullptr;
    l->close();
}

// As a Qt popup the list receives the keys while it is open, although its box takes no focus.
LetterList::LetterList(const QStringList& letters, const QFont& font, int rowHeight, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), letters_(letters), rowHeight_(rowHeight)
{
    setObjectName(QStringLiteral("LetterList"));
    setFont(font);
    setMouseTracking(true);
}

// Row 1 starts below the one-pixel border; with rows of 24, row 3 starts at y 49. Painting and hit
// testing both use this, so the highlighted row is the one picked.
QRect LetterList::rowRect(int row) const { return {1, 1 + (row - 1) * rowHeight_, width() - 2, rowHeight_}; }

int LetterList::rowAt(QPoint at) const
{
    for (int j = 1; j <= letters_.size(); ++j)
        if (rowRect(j).contains(at)) return j;
    return 0;
}

void LetterList::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // The outline is drawn one pixel past the rectangle's size, hence the -1 to keep it inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(font());
    for (int j = 1; j <= letters_.size(); ++j) {
        const QRect r = rowRect(j);
        const bool hovered = j == hovered_;
        if (hovered) p.fillRect(r, kNavy);
        p.setPen(hovered ? Qt::white : Qt::black);
        p.drawText(r, Qt::AlignCenter, letters_[j - 1]);
    }
}

void LetterList::mouseMoveEvent(QMouseEvent* event)
{
    const int row = rowAt(event->position().toPoint());
    // Over the border the row is 0, which removes the highlight.
    if (row == hovered_) return;
    hovered_ = row;
    update();
}

void LetterList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const int row = rowAt(event->position().toPoint());
    // A release outside the rows gives 0 and leaves the list open.
    if (row > 0) emit picked(row);
}

void LetterList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) close();
    event->accept();
}
