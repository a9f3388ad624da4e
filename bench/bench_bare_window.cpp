// The baseline of bench_startup: a bare main window that appends the line
// "main window shown" to the file named by its first argument on the event
// loop's first turn, exactly when the program logs the same line.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString markerPath = QString::fromLocal8Bit(argv[1]);
    QMainWindow window;
    window.showFullScreen();
    QTimer::singleShot(0, &app, [&markerPath] {
        QFile marker(markerPath);
        if (marker.open(QIODevice::WriteOnly | QIODevice::Append))
            marker.write("main window shown\n");
    });
    return app.exec();
}
