// A web widget on the page renders into its item. Under X11 the engine gives
// the embedded view a window of its own that the window system shows: it must
// stand on no screen, or it covers the program. A window manager moves the
// windows it manages back onto a screen, where nothing paints them: that
// window must stay off the screens by itself. Run under an X server without
// a window manager, where every window stands where it was put.
#include "board/VqRunningBoard.h"

#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "web/VqEmbedController.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QList>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace tst_VqEmbeddedWebViewDetail {
/// A child of the root window as the X server has it.
struct TopLevelWindow
{
    quint64 id = 0;
    QRect geometry; // on the root window
    bool mapped = false;
    bool overrideRedirect = false; // left alone by every window manager
};

/// The root window's children, once the server has done all the program asked.
QList<TopLevelWindow> topLevelWindows();

/// The mapped top-level windows other than those allowed that a window manager
/// may move, or that stand on a screen; empty when there are none.
QString windowsAWindowManagerCouldBringOnScreen(const QList<WId> &allowed)
{
    QString found;
    const QList<TopLevelWindow> windows = topLevelWindows();
    for (const TopLevelWindow &window : windows) {
        if (!window.mapped || allowed.contains(WId(window.id)))
            continue;
        const QList<QScreen *> screens = QGuiApplication::screens();
        const bool onAScreen = std::any_of(screens.cbegin(), screens.cend(), [&window](const QScreen *screen) {
            return screen->geometry().intersects(window.geometry);
        });
        if (onAScreen || !window.overrideRedirect) {
            found += QStringLiteral("window 0x%1 at (%2, %3)%4; ")
                         .arg(window.id, 0, 16)
                         .arg(window.geometry.x())
                         .arg(window.geometry.y())
                         .arg(window.overrideRedirect ? QString() : QStringLiteral(" managed"));
        }
    }
    return found;
}
} // namespace tst_VqEmbeddedWebViewDetail

class tst_VqEmbeddedWebView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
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

        const QString found = tst_VqEmbeddedWebViewDetail::windowsAWindowManagerCouldBringOnScreen({view.winId()});
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void applicationMadeOfWebContentLeavesOnlyTheMainWindowOnTheScreens()
    {
        VqLoopbackHttpServer site;
        VqLoopbackHttpServer::Reply page;
        page.headers = {{"Content-Type", "text/html"}};
        page.body = "<html><head><title>Planets</title></head><body style='background:rgb(0,128,0)'></body></html>";
        site.setDefaultReply(page);
        const VqAnswerProvider answers(true);
        VqRunningBoard running;
        QVERIFY(running.isReady());
        // Its application controller has no main window to switch to the board
        // with; the board is shown already.
        VqApplication::applicationController = nullptr;
        auto *capture = new VqEmbedController(&running.window());
        capture->pageTitleChanged(QStringLiteral("Planets"));
        capture->pageUrlChanged(site.url(QStringLiteral("/planets.html")));
        capture->showEmbedDialog();
        capture->updateEmbeddedContentList({});

        QTest::mouseClick(capture->dialog()->findChild<QPushButton *>(QStringLiteral("createWidgetButton")),
                          Qt::LeftButton);

        const QList<VqGraphicsW3CWidgetItem *> widgets = running.widgetsOnThePage();
        QCOMPARE(widgets.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(widgets.first()->loadSucceeded(), 20000);
        const QString found
            = tst_VqEmbeddedWebViewDetail::windowsAWindowManagerCouldBringOnScreen({running.window().winId()});
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }
};

VQ_TEST_SCENARIO(tst_VqEmbeddedWebView)
#include "tst_VqEmbeddedWebView.moc"

// Xlib's macros (None, Bool…) clash with Qt's names: included after all Qt code.
#include <qguiapplication_platform.h>
#include <X11/Xlib.h>

QList<tst_VqEmbeddedWebViewDetail::TopLevelWindow> tst_VqEmbeddedWebViewDetail::topLevelWindows()
{
    QList<TopLevelWindow> windows;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return windows;
    XSync(display, False);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return windows;
    for (unsigned int index = 0; index < count; ++index) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[index], &attributes))
            continue;
        TopLevelWindow window;
        window.id = children[index];
        window.geometry = QRect(attributes.x, attributes.y, attributes.width, attributes.height);
        window.mapped = attributes.map_state != IsUnmapped;
        window.overrideRedirect = attributes.override_redirect;
        windows << window;
    }
    XFree(children);
    return windows;
}
