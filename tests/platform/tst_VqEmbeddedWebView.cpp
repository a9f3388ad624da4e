// A web widget on the page renders into its item. Under X11 the engine gives
// the embedded view a window of its own that the window system shows: it must
// stand on no screen, or it covers the program.
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWebEngine.h"

#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

class tst_VqEmbeddedWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VqTestWebEngine::start();
    }

    void webWidgetLeavesNoWindowOnTheScreens()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString package = folder.filePath(QStringLiteral("clock.wgt"));
        QVERIFY(VqTestFiles::writeFile(package + QStringLiteral("/config.xml"),
                                       "<widget xmlns='http://www.w3.org/ns/widgets' width='300' height='200'>"
                                       "<name>Clock</name><content src='index.html'/></widget>"));
        QVERIFY(VqTestFiles::writeFile(package + QStringLiteral("/index.html"),
                                       "<html><body style='background:#8c8'>clock</body></html>"));
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(package));
        scene.addItem(widget);
        QTRY_VERIFY_WITH_TIMEOUT(widget->loadSucceeded(), 20000);

        const QList<QWindow *> windows = QGuiApplication::topLevelWindows();
        for (const QWindow *window : windows) {
            if (!window->isVisible() || window == view.windowHandle())
                continue;
            for (const QScreen *screen : QGuiApplication::screens())
                QVERIFY2(!screen->geometry().intersects(window->geometry()), qPrintable(window->objectName()));
        }
    }
};

VQ_TEST_CLASS(tst_VqEmbeddedWebView)
#include "tst_VqEmbeddedWebView.moc"
