// Whole-page captures of the web mode: the current tab's page, stitched from
// stripes, leaves the web controller as one picture of the page's contents
// size; the page's scroll is put back; a tab closed or left midway gives none.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqDisplayManager.h"
#include "desktop/VqCustomCaptureWindow.h"
#include "gui/VqWebToolsPalette.h"
#include "app/VqMainWindow.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WebView.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace tst_VqWebPageCaptureHelpers {
// Five bands, each half the view's height: a page 2.5 view heights tall.
const QList<QColor> bandColours{QColor(255, 0, 0), QColor(0, 160, 0), QColor(0, 0, 255), QColor(255, 200, 0),
                                QColor(160, 0, 160)};

// bandHeight is any CSS length. Colours repeat after the fifth band, so the 20 bands of /tall run
// through them four times.
QByteArray bandsPage(int bandCount, const char *bandHeight)
{
    QByteArray body = "<html><body style='margin:0'>";
    for (int i = 0; i < bandCount; ++i) {
        const QColor colour = bandColours.at(i % bandColours.size());
        body += "<div style='height:" + QByteArray(bandHeight) + ";background:" + colour.name().toLatin1()
            + "'></div>";
    }
    return body + "</body></html>";
}

VqLoopbackHttpServer::Reply html(const QByteArray &body)
{
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = body;
    return reply;
}

// Allows a difference of 8 per channel, so a green of 168 still passes for 160 and 169 does not.
// Any two band colours differ by at least 160 in some channel, so the tolerance cannot mix them
// up.
bool isNear(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
        && std::abs(a.blue() - b.blue()) <= 8;
}
} // namespace tst_VqWebPageCaptureHelpers

namespace capture = tst_VqWebPageCaptureHelpers;

// Captures web pages through the main window's actions and reads the result from the controller's
// imageCaptured signal: the picture, a flag that is true for a whole page and false for an area,
// and the page's URL. Each test begins with showPage(), which builds the window and controller and
// returns once the page has its full length. Whole-page captures proceed through the event loop,
// so those tests wait or interrupt midway, whereas an area capture is over when its action
// returns.
class tst_VqWebPageCapture final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void wholePage_isOnePictureOfTheBandsAndTheScrollComesBack_data();
    void wholePage_isOnePictureOfTheBandsAndTheScrollComesBack();
    void wholePage_endsWithoutPictureWhenItsTabGoes_data();
    void wholePage_endsWithoutPictureWhenItsTabGoes();
    void area_isTheDraggedPartOrNothing_data();
    void area_isTheDraggedPartOrNothing();

private:
    /// The web mode in a real main window, its current tab showing path at
    /// zoom once the page is laid out; null on failure.
    WebView *showPage(const QString &path, qreal zoom);

    std::unique_ptr<VqLoopbackHttpServer> m_site;
    std::unique_ptr<VqTestMainWindow> m_window;
    // Built on the main window and therefore destroyed before it in cleanup().
    std::unique_ptr<VqWebController> m_controller;
    std::unique_ptr<VqAnswerProvider> m_answers;
};

void tst_VqWebPageCapture::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqWebPageCapture::init()
{
    // The browser raises its windows, which the offscreen platform only notes.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_site = std::make_unique<VqLoopbackHttpServer>();
    m_site->setDefaultReply(capture::html("<html><body>home</body></html>"));
    // Heights in vh follow the view: five bands of half a view make 2.5 view heights, and the 20
    // bands of /tall make ten, long enough to interrupt a capture.
    m_site->setReply(QStringLiteral("/bands"), capture::html(capture::bandsPage(5, "50vh")));
    m_site->setReply(QStringLiteral("/tall"), capture::html(capture::bandsPage(20, "50vh")));
    VqSettings::instance()->webHomepage->set(m_site->url(QStringLiteral("/home")).toString());
    m_answers = std::make_unique<VqAnswerProvider>(true);
}

void tst_VqWebPageCapture::cleanup()
{
    m_controller.reset();
    VqApplication::mainWindow = nullptr;
    m_window.reset();
    m_answers.reset();
    m_site.reset();
    VqSettings::instance()->webHomepage->reset();
}

WebView *tst_VqWebPageCapture::showPage(const QString &path, qreal zoom)
{
    m_window = std::make_unique<VqTestMainWindow>();
    m_window->window()->resize(1280, 800);
    m_window->window()->show();
    // The web tools palette takes the application's main window's actions.
    VqApplication::mainWindow = m_window->window();
    m_controller = std::make_unique<VqWebController>(m_window->window());
    m_controller->show();
    WebView *view = m_controller->browserWindow() ? m_controller->browserWindow()->currentWebView() : nullptr;
    if (!view)
        return nullptr;
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // Set before the load, so the page is laid out at its final zoom from the start.
    view->setZoomFactor(zoom);
    view->load(m_site->url(path));
    if (!loaded.wait(10000) || !loaded.last().first().toBool())
        return nullptr;
    // Laid out when its bands (half a view height each) make the page long.
    const auto laidOut = [view] {
        // A finished load does not mean that the contents size is up to date. Both pages are at
        // least 2.5 view heights long, so 1.2 tells them clearly from a page that merely fills the
        // view.
        return view->page()->contentsSize().height() > view->height() * 1.2;
    };
    if (!QTest::qWaitFor(laidOut, 10000))
        return nullptr;
    return view;
}

void tst_VqWebPageCapture::wholePage_isOnePictureOfTheBandsAndTheScrollComesBack_data()
{
    QTest::addColumn<qreal>("zoom");

    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
}

void tst_VqWebPageCapture::wholePage_isOnePictureOfTheBandsAndTheScrollComesBack()
{
    QFETCH(qreal, zoom);
    WebView *view = showPage(QStringLiteral("/bands"), zoom);
    QVERIFY(view);
    QWebEnginePage *page = view->page();
    // Starts away from the top, because a capture that simply ended at 0 would otherwise pass as
    // having restored the scroll.
    page->runJavaScript(QStringLiteral("window.scrollTo(0, 70)"));
    QTRY_VERIFY_WITH_TIMEOUT(page->scrollPosition().y() > 0, 5000);
    // Takes the position the page reports and not the 70 asked for, as the two need not agree once
    // the page is zoomed.
    const QPointF scrollBefore = page->scrollPosition();
    const QSize contents = page->contentsSize().toSize();
    QSignalSpy captured(m_controller.get(), &VqWebController::imageCaptured);

    m_window->window()->actionWebWindowCapture->trigger();

    QTRY_COMPARE_WITH_TIMEOUT(captured.count(), 1, 10000);
    const QPixmap picture = captured.first().at(0).value<QPixmap>();
    QCOMPARE(captured.first().at(1).toBool(), true);
    QCOMPARE(captured.first().at(2).toUrl(), m_site->url(QStringLiteral("/bands")));
    // The stitched picture must match the page's contents exactly, with no stripe too many and
    // none cut short.
    QCOMPARE(picture.size(), contents);
    const QImage image = picture.toImage();
    const qreal bandHeight = contents.height() / 5.0;
    for (int band = 0; band < 5; ++band) {
        for (const qreal within : {0.2, 0.5, 0.8}) {
            // Samples at 20, 50 and 80 percent of each band keep off the edges but still notice a
            // repeated, missing or shifted stripe. In a page 1000 pixels high a band is 200, so
            // band 1 is read at 240, 300 and 360.
            const QPoint sample(10, int((band + within) * bandHeight));
            QVERIFY2(capture::isNear(image.pixelColor(sample), capture::bandColours.at(band)),
                     qPrintable(QStringLiteral("band %1 at y %2 is %3")
                                    .arg(band)
                                    .arg(sample.y())
                                    .arg(image.pixelColor(sample).name())));
        }
    }
    // Retried because scroll positions reach the page object asynchronously.
    QTRY_COMPARE_WITH_TIMEOUT(page->scrollPosition(), scrollBefore, 5000);
    // This page takes three stripes of 100 ms, so with 500 ms to spare a second, unwanted picture
    // would have shown up by now.
    QVERIFY(!captured.wait(3 * 100 + 500));
}

void tst_VqWebPageCapture::wholePage_endsWithoutPictureWhenItsTabGoes_data()
{
    QTest::addColumn<bool>("closed");

    QTest::newRow("tab closed") << true;
    QTest::newRow("another tab in front") << false;
}

void tst_VqWebPageCapture::wholePage_endsWithoutPictureWhenItsTabGoes()
{
    QFETCH(bool, closed);
    WebView *view = showPage(QStringLiteral("/tall"), 1.0);
    QVERIFY(view);
    TabWidget *tabs = m_controller->browserWindow()->tabWidget();
    // Loaded ahead of the capture, so that this tab is ready for the second capture at the end.
    WebView *other = tabs->createBackgroundTab();
    QSignalSpy otherLoaded(other, &QWebEngineView::loadFinished);
    other->load(m_site->url(QStringLiteral("/home")));
    QVERIFY(otherLoaded.wait(10000));
    QSignalSpy captured(m_controller.get(), &VqWebController::imageCaptured);

    m_window->window()->actionWebWindowCapture->trigger();
    // Midway: the capture has moved on from the first stripe.
    QTRY_VERIFY_WITH_TIMEOUT(view->page()->scrollPosition().y() > view->height(), 10000);
    // Both ways take the page from the front, but closing also ends the view, which is therefore
    // not used again below.
    if (closed)
        tabs->closeTab(tabs->indexOf(view));
    else
        tabs->setCurrentWidget(other);

    // The whole page would take ten stripes of 100 ms each.
    QVERIFY(!captured.wait(2500));
    // A new capture may start: the ended one no longer blocks it.
    m_window->window()->actionWebWindowCapture->trigger();
    // The count starts from zero, so this one picture can only come from the second capture.
    QTRY_COMPARE_WITH_TIMEOUT(captured.count(), 1, 10000);
    // The path shows that the picture is of the tab now in front and not a late result of the
    // interrupted page.
    QCOMPARE(captured.first().at(2).toUrl().path(), QStringLiteral("/home"));
}

void tst_VqWebPageCapture::area_isTheDraggedPartOrNothing_data()
{
    QTest::addColumn<bool>("dragged");

    QTest::newRow("dragged") << true;
    QTest::newRow("cancelled") << false;
}

void tst_VqWebPageCapture::area_isTheDraggedPartOrNothing()
{
    QFETCH(bool, dragged);
    WebView *view = showPage(QStringLiteral("/bands"), 1.0);
    QVERIFY(view);
    // The still image is of the control screen, the main window's.
    VqDisplayManager displays;
    displays.setControlWidget(m_window->window());
    displays.assignDefaultRoles();
    VqApplication::displayManager = &displays;
    // The display manager lives on the stack. Declared after it, this guard clears the global
    // pointer first, even when a check returns early.
    const auto noDisplays = qScopeGuard([] { VqApplication::displayManager = nullptr; });
    auto *palette = m_window->window()->findChild<VqWebToolsPalette *>();
    QVERIFY(palette && palette->isVisible());
    QSignalSpy captured(m_controller.get(), &VqWebController::imageCaptured);
    bool paletteHiddenMeanwhile = false;
    // The user acts once the capture window runs.
    QTimer user;
    // Triggering the capture does not return until the capture window is done, so the user's part
    // has to run from a timer inside that call. It looks every 10 ms until the window is visible.
    connect(&user, &QTimer::timeout, this, [&] {
        VqCustomCaptureWindow *window = nullptr;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *candidate : windows) {
            if (auto *capture = qobject_cast<VqCustomCaptureWindow *>(candidate); capture && capture->isVisible())
                window = capture;
        }
        if (!window)
            return;
        // Stopped before acting, so that events processed during the clicks cannot start a second
        // round.
        user.stop();
        // Has to be read now, while the capture window is open, because the palette is back by the
        // time the action returns.
        paletteHiddenMeanwhile = !palette->isVisible();
        if (dragged) {
            // Both corners belong to the area: 299 - 100 + 1 = 200 wide and 199 - 50 + 1 = 150
            // high, the size expected below.
            QTest::mousePress(window, Qt::LeftButton, {}, QPoint(100, 50));
            QTest::mouseMove(window, QPoint(200, 125));
            QTest::mouseMove(window, QPoint(299, 199));
            QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(299, 199));
        } else {
            QTest::keyClick(window, Qt::Key_Escape);
        }
    });
    user.start(10);

    // The capture window makes itself opaque, which the offscreen platform only notes.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support setting window opacity");
    // Blocks until the area is dragged or cancelled, which is why the checks after it need no
    // waiting.
    m_window->window()->actionWebCustomCapture->trigger();

    QVERIFY(paletteHiddenMeanwhile);
    // The palette has to come back after a cancelled capture as well as after a completed one.
    QVERIFY(palette->isVisible());
    QCOMPARE(captured.count(), dragged ? 1 : 0);
    if (dragged) {
        QCOMPARE(captured.first().at(0).value<QPixmap>().size(), QSize(200, 150));
        QCOMPARE(captured.first().at(1).toBool(), false);
        QCOMPARE(captured.first().at(2).toUrl(), m_site->url(QStringLiteral("/bands")));
    }
}

VQ_TEST_CLASS(tst_VqWebPageCapture)
#include "tst_VqWebPageCapture.moc"
