/*
 * Lets number cells be typed in place without the table's own editors: the key handler reads the
 * current cell, appends a digit or drops the last one, writes it back and emits edited(). Filling
 * cells from code goes through setCell(), which emits nothing of the kind, so an owner that fills
 * the grid refreshes whatever depends on it by itself. Row heights follow the font and are set
 * again when it changes.
 */
#include "admin/digit_grid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <QKeyEvent>

DigitGrid::DigitGrid(int columns, int fixedColumns, int maxChars, QWidget* parent)
    : QTableWidget(0, columns, parent), fixed_(fixedColumns), maxChars_(maxChars)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    fitRows();
}

// The rows and the header as high as a line of the grid's font and a little
// air: 18 pixels at the design's size, more where the dialog grows.
void DigitGrid::fitRows()
{
    const int row = std::max(18, QFontMetrics(font()).height() + 4);
    horizontalHeader()->setFont(font());
    verticalHeader()->setDefaultSectionSize(row);
    horizontalHeader()->setFixedHeight(row);
}

void DigitGrid::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitRows();
}

void DigitGrid::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

void DigitGrid::setGreyed(bool grey)
{
    QPalette p = palette();
    p.setColor(QPalette::Text, grey ? QColor(128, 128, 128) : Qt::black);
    setPalette(p);
}

std::string DigitGrid::cell(int row, int column) const
{
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text().toStdString() : std::string();
}

void DigitGrid::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* i = item(row, column);
    // An untouched cell has no item; cell() reads it as empty, and the first write creates one,
    // which the table owns from setItem() on.
    if (!i) {
        i = new QTableWidgetItem;
        i->setTextAlignment(Qt::AlignCenter);
        setItem(row, column, i);
    }
    i->setText(text);
}

void DigitGrid::keyPressEvent(QKeyEvent* event)
{
    const int row = currentRow(), column = currentColumn();
    const QString text = event->text();
    // isDigit() also accepts digits of other scripts, hence the limit to ASCII.
    const bool digit = text.size() == 1 && text[0].isDigit() && text[0].unicode() < 128;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (row + 1 < rowCount()) setCurrentCell(row + 1, column);
        return;
    }
    if (!digit && event->key() != Qt::Key_Backspace) {
        // Moving between cells stays; every other key is not a number's.
        if (event->key() >= Qt::Key_Left && event->key() <= Qt::Key_Down) QTableWidget::keyPressEvent(event);
        return;
    }
    // With no current cell the row is -1. The test comes after the navigation keys, so a read-only
    // grid can still be walked through.
    if (readOnly_ || row < 0 || column < fixed_) return;
    QString value = QString::fromStdString(cell(row, column));
    if (digit) {
        // With two characters allowed, 1 then 2 gives 12 and a further 5 is dropped.
        if (value.size() >= maxChars_) return;
        value += text;
    } else {
        value.chop(1);
    }
    setCell(row, column, value);
    emit edited();
}
