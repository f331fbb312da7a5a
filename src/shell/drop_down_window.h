// TForm6: the borderless drop-down window under a menu caption. It lists
// the items the shell gives it (tests of the set, then a separator line and
// fixed items), turns the hovered item yellow, and on a click remembers the
// item's caption, hides and reports the choice.
#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QLabel;

class TForm6 : public QWidget {
    Q_OBJECT
public:
    explicit TForm6(QWidget* owner);

    struct Item {
        QString caption;  // what a click chooses (a test's caption keeps its hot-key marks)
        QString text;     // what the label shows
        QPoint at;        // top left of its label
        bool separator = false;
        bool enabled = true; // grey, neither highlighted nor chosen when off
    };

    // Hides every label and the window, sets the item font and the colours.
    void reset(const QFont& font, const QColor& panel, const QColor& gradientTop, const QColor& gradientBottom);
    // Shows the items, the window being width x height at `at` (screen).
    void showItems(const std::vector<Item>& items, QPoint at, QSize size);
    // The width of a label for that caption in the item font.
    int labelWidth(const QString& caption) const;
    int labelHeight() const;

    // The caption of the last chosen item (the hidden chosen-item label).
    const QString& chosen() const { return chosen_; }
    // The label on show with that text, for window tests.
    QLabel* itemLabel(const QString& text) const;

signals:
    void chosenItem(const QString& caption);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void hover(QLabel* label);

    std::vector<QLabel*> labels_;
    QFont font_;
    QImage face_;
    QColor top_, bottom_;
    QString chosen_;
};
