// The program: started in the program folder (the current folder), it shows
// the main window and runs the one event loop until exit.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Система обробки тестiв"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
