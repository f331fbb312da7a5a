// TForm5, "Про програму": the picture of the picture library's about art
// beside the four lines that say what the program is for and its version.
// A click or any key closes it.
#pragma once
#include <QImage>
#include <QWidget>

class FontCatalogue;

class TForm5 : public QWidget {
    Q_OBJECT
public:
    TForm5(const QImage& art, const FontCatalogue& fonts, double s, QWidget* owner);

    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QImage art_;
    QFont font_;
    double s_;
};
