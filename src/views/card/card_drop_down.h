// A display panel with its own drop-down arrow over a list the pupil uses
// with the mouse only: the registration card's class number, class letter
// and pupil list. A click on the enabled arrow opens the list below the
// panel; choosing a line shows it in the panel. Keys never reach either.
#pragma once
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QListWidgetItem;

class CardDropDown : public QWidget {
    Q_OBJECT
public:
    explicit CardDropDown(QWidget* parent);

    // The list's lines, the font it shows them in, how wide it opens and the
    // line it starts on (-1: none).
    void setItems(const QStringList& items, const QFont& listFont, int listWidth, int startRow = -1);
    void setPanelFont(const QFont& font);
    void setColours(QColor panel, QColor text);
    void setText(const QString& text);
    QString text() const { return text_; }
    void setArrowEnabled(bool enabled);
    bool arrowEnabled() const { return arrowEnabled_; }
    // The arrow's area, in the panel's pixels.
    QRect arrowRect() const;

    // The open list and its lines, for the mouse; closes with hideList().
    bool listOpen() const;
    QListWidget* list() const { return list_; }
    void openList();
    void hideList();

signals:
    void chosen(int row, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(QListWidgetItem* item);

    QListWidget* list_;
    QString text_;
    QColor panel_{200, 200, 160};
    QColor textColour_{80, 80, 80};
    int startRow_ = -1;
    bool arrowEnabled_ = true;
};
