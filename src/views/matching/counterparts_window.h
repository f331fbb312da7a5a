// TForm10, the counterparts window "Відповідники": a window of its own, on
// top of the main window, showing the counterparts of a matching task. Its
// width is kept at 9/10 of the task area's whatever is resized; its system
// menu moves it rather than hiding it: minimise lowers it, maximise makes it
// tall, close collapses it to its title strip, so the counterparts can
// always be brought back. The main window covers the screen with no window
// manager's frame around it, so the window draws its own title strip with
// the three commands.
#pragma once
#include <QImage>
#include <QWidget>

#include <functional>

// Where the window goes for its system-menu commands, in screen pixels.
struct CounterpartsPlaces {
    int left = 0;
    int width = 0;
    int openTop = 0;        // main window top + 25 sy
    int minimisedTop = 0;   // main window top + 370 sy
    int minimisedHeight = 0; // 190 sy
    int maximisedTop = 0;   // main window top + 25
    int maximisedHeight = 0; // 7/8 of the main window's height
    int collapsedTop = 0;   // main window top + 25
};

// The title strip at the design's size; a closed window keeps only it.
constexpr int kCollapsedHeight = 20;

enum class WindowCommand { None, Minimise, Maximise, Close };

class TForm10 : public QWidget {
    Q_OBJECT
public:
    // scale: the main window's uniform scale, which the title strip grows by.
    explicit TForm10(QWidget* mainWindow, double scale = 1);

    void setPlaces(const CounterpartsPlaces& places);
    const CounterpartsPlaces& places() const { return places_; }
    // The picture shown from the window's top; a shorter window shows its top part.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    // Called after the height changed by a system-menu command or a resize,
    // so the rows can be laid out for the new height.
    void setHeightChanged(std::function<void(int)> changed) { heightChanged_ = std::move(changed); }
    void setGeometryFromTop(int top, int height);
    // Where the title strip's command buttons are.
    QRect commandRect(WindowCommand command) const;
    // The title strip's height, and below it the picture's height for a
    // window of this height.
    int stripHeight() const { return strip_; }
    int contentHeight(int windowHeight) const { return windowHeight - strip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintTitleStrip(QPainter& p);

    int strip_ = kCollapsedHeight;
    CounterpartsPlaces places_;
    QImage picture_;
    std::function<void(int)> heightChanged_;
};
