#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Placeholder entry until the application shell is built: it only shows a window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationName(QStringLiteral("Veltro"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veltro"));
    auto *label = new QLabel(QObject::tr("Veltro"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
