// A letter box of a matching task: a small drop-down list over the left edge
// of a concept window. Only the mouse chooses; the box never takes the
// keyboard focus, so typing cannot reach it. Empty it stands raised, filled
// it is lowered; its arrow is blue under the mouse and navy while the mouse
// is over the rest of the box.
#pragma once
#include "formats/matching/matching_view.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>

class LetterList;

class LetterBox : public QWidget {
    Q_OBJECT
public:
    LetterBox(int conceptIndex, QWidget* parent);

    // The row letters offered, in row order.
    void setLetters(const QStringList& letters) { letters_ = letters; }
    void setLetterFont(const QFont& font);
    // Row (from 1; 0 none) shown in the box, and how.
    void showRow(int row, LetterBoxLook look);
    void setArrowEnabled(bool enabled);
    // Called with (concept, row) when the pupil picks a letter from the list.
    void setChooser(std::function<void(int, int)> chooser) { chooser_ = std::move(chooser); }

    int row() const { return row_; }
    LetterBoxLook look() const { return look_; }
    bool arrowEnabled() const { return arrowEnabled_; }
    QRect arrowRect() const;
    // The colour the arrow is drawn in now.
    QColor arrowColour() const;
    // The open list of letters, or none.
    LetterList* list() const { return list_; }
    void closeList();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Hover { None, Box, Arrow };
    void openList();
    void setHover(Hover hover);

    int concept_;
    QStringList letters_;
    int row_ = 0;
    LetterBoxLook look_ = LetterBoxLook::Empty;
    bool arrowEnabled_ = true;
    Hover hover_ = Hover::None;
    LetterList* list_ = nullptr;
    std::function<void(int, int)> chooser_;
};

// The opened list of a letter box: the row letters one under another; the
// row under the mouse is highlighted, a click picks it, Escape or a click
// elsewhere closes the list, every other key is swallowed.
class LetterList : public QWidget {
    Q_OBJECT
public:
    LetterList(const QStringList& letters, const QFont& font, int rowHeight, QWidget* owner);

    // Where row j (from 1) lies in the list.
    QRect rowRect(int row) const;

signals:
    void picked(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowAt(QPoint at) const;

    QStringList letters_;
    int rowHeight_;
    int hovered_ = 0;
};
