// The reference of the start-up benchmark: the barest window a Qt Widgets
// program can show, a frameless window over the whole 1920 x 1080 screen
// that paints itself white, started the way the program is and watched on
// the X server the same way. It links Qt Widgets and nothing of ours but the
// heartbeat both programs carry for the benchmark.
#include "platform/ui_heartbeat.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 1080);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto heartbeat = UiHeartbeat::fromEnvironment();
    BareWindow window;
    window.show();
    return app.exec();
}
