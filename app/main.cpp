#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Velanu");
    // Quitting follows the frame only: it hides itself around some dialogs.
    app.setQuitOnLastWindowClosed(false);
    QMainWindow frame;
    frame.setWindowTitle("Velanu");
    frame.resize(800, 600);
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    frame.show();
    return app.exec();
}
