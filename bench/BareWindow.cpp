// The yardstick of the window program's start: a bare Qt Widgets window that quits at its first
// paint.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    struct Window : QWidget
    {
        void paintEvent(QPaintEvent*) override { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
    } window;
    window.show();
    return QApplication::exec();
}
