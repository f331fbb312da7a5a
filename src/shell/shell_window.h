// The program's other windows as they stand until their own content comes:
// the settings dialog (TForm2), the appearance dialog (TForm3), the
// attachment window (TForm7), the monitoring window (TForm8) and the help
// window (TForm9). Each is created at
// start-up, hidden, with its caption and nothing else in it; Escape or a
// click closes it.
#pragma once
#include <QWidget>

class ShellWindow : public QWidget {
    Q_OBJECT
public:
    // caption: UTF-8; empty for a window without one.
    ShellWindow(const char* objectName, const char* caption, QWidget* owner);

    // Shows it above the main window.
    void open();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString caption_;
};
