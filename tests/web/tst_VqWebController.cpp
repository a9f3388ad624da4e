// The web mode's controller: how typed home-page text becomes the URL opened,
// and the browser it builds in a real main window: home page, navigation bar,
// tool bar width, history menus, new tabs and the system browser.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestMainWindow.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WebPopupWindow.h"
#include "web/WebView.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineHistory>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <memory>

// Checks the web controller against a loopback server whose replies are set up in init(). The
// address rules are tested through a static function and need no window, while the browser tests
// start with showWebMode(), which builds the main window, publishes it, creates the controller and
// waits for the home page. URLs meant for the system browser end up in the answer provider, where
// a test can read them. The settings are shared by the whole process, so cleanup() puts them back
// after it has taken down the controller, the window and the server in that order.
class tst_VqWebController final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void homePageText_becomesUrl_data();
    void homePageText_becomesUrl();
    void homePageText_namingAnExistingFile_becomesItsFileUrl();
    void webMode_showsTheHomePageUnderItsNavigationBar();
    void toolBar_showsReloadAndStopOnlyWiderThan1024_data();
    void toolBar_showsReloadAndStopOnlyWiderThan1024();
    void backMenu_listsTheNearestEntriesUpToTheLimit();
    void loadUrl_opensANewTabEachTime();
    void embeddedContent_ofTheActiveTabOnly_enablesTheEmbedAction();
    void teardown_takesTheBrowsersPopupsWithIt();
    void externalBrowser_getsWebUrlsOnly_data();
    void externalBrowser_getsWebUrlsOnly();

private:
    /// Shows the web mode in a real main window; the home page has loaded.
    bool showWebMode();
    // Returns false when the view is null, when ten seconds pass or when the load reports failure.
    static bool waitForLoad(WebView *view);

    std::unique_ptr<VqLoopbackHttpServer> m_site;
    std::unique_ptr<VqTestMainWindow> m_window;
    // Built on the main window, so it has to be destroyed before m_window.
    std::unique_ptr<VqWebController> m_controller;
    std::unique_ptr<VqAnswerProvider> m_answers;
};

namespace {
// Two bands a grab of the page can be sampled for.
const QByteArray bandsPage = "<html><body style='margin:0'>"
                             "<div style='height:200px;background:rgb(255,0,0)'></div>"
                             "<div style='height:200px;background:rgb(0,0,255)'></div></body></html>";

// States the content type explicitly, so that the engine renders the body as a page.
VqLoopbackHttpServer::Reply html(const QByteArray &body)
{
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "text/html"}};
    reply.body = body;
    return reply;
}
} // namespace

void tst_VqWebController::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqWebController::init()
{
    // The browser raises its windows, which the offscreen platform only notes.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_site = std::make_unique<VqLoopbackHttpServer>();
    // Answers every path without a reply of its own, such as /page1, /a, /frame and /dialog in the
    // tests below.
    m_site->setDefaultReply(html("<html><head><title>page</title></head><body>page</body></html>"));
    m_site->setReply(QStringLiteral("/home"), html(bandsPage));
    VqSettings *settings = VqSettings::instance();
    // Has to be set before a controller is shown, because showing it opens this page. The server
    // must exist by then too, since the URL comes from it.
    settings->webHomepage->set(m_site->url(QStringLiteral("/home")).toString());
    m_answers = std::make_unique<VqAnswerProvider>(true);
}

void tst_VqWebController::cleanup()
{
    // Goes first because it was given the window. In the popup test it is already null here, and
    // resetting it again does nothing.
    m_controller.reset();
    VqApplication::mainWindow = nullptr;
    m_window.reset();
    m_answers.reset();
    m_site.reset();
    VqSettings *settings = VqSettings::instance();
    // These values would otherwise carry over. An external browser left switched on, for example,
    // would keep the next test's loadUrl() from opening a tab.
    settings->webHomepage->reset();
    settings->webUseExternalBrowser->reset();
    settings->webHistoryLimit->reset();
}

bool tst_VqWebController::waitForLoad(WebView *view)
{
    // A load that finished before this spy was connected goes unnoticed, so call this right after
    // starting the load and before events are processed.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    return view && loaded.wait(10000) && loaded.last().first().toBool();
}

bool tst_VqWebController::showWebMode()
{
    m_window = std::make_unique<VqTestMainWindow>();
    m_window->window()->resize(1280, 800);
    m_window->window()->show();
    // The web tools palette takes the application's main window's actions.
    VqApplication::mainWindow = m_window->window();
    m_controller = std::make_unique<VqWebController>(m_window->window());
    m_controller->show();
    BrowserWindow *browser = m_controller->browserWindow();
    // The chain stops at the first missing piece, so a browser that was not built gives false and
    // not a crash. The load awaited is that of the home page, started by show().
    return browser && browser->currentWebView() && waitForLoad(browser->currentWebView());
}

void tst_VqWebController::homePageText_becomesUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QUrl>("url");

    QTest::newRow("a bare word gets http and .com") << "intranet" << QUrl("http://intranet.com");
    QTest::newRow("a name with a dot gets http only") << "example.test" << QUrl("http://example.test");
    QTest::newRow("blanks around are dropped") << "  www.example.test " << QUrl("http://www.example.test");
    QTest::newRow("a scheme opens as typed") << "http://intranet" << QUrl("http://intranet");
    // There is no "//" in this one, yet it still counts as having a scheme.
    QTest::newRow("about:blank opens as typed") << "about:blank" << QUrl("about:blank");
    QTest::newRow("https with a path") << "https://example.test/a?b=c" << QUrl("https://example.test/a?b=c");
}

void tst_VqWebController::homePageText_becomesUrl()
{
    QFETCH(QString, text);
    QFETCH(QUrl, url);

    QCOMPARE(VqWebController::urlFromUserText(text), url);
}

void tst_VqWebController::homePageText_namingAnExistingFile_becomesItsFileUrl()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("home.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file stays empty, since its existence is what decides.
    file.close();

    QCOMPARE(VqWebController::urlFromUserText(path), QUrl::fromLocalFile(path));
    const QString workingFolder = QDir::currentPath();
    // The working folder belongs to the whole process, and a failing QCOMPARE returns early, so a
    // guard restores it. Declared after the temporary folder, it runs before that folder is
    // deleted.
    const auto restore = qScopeGuard([&workingFolder] { QDir::setCurrent(workingFolder); });
    QVERIFY(QDir::setCurrent(folder.path()));
    QCOMPARE(VqWebController::urlFromUserText(QStringLiteral("home.html")), QUrl::fromLocalFile(path));
}

void tst_VqWebController::webMode_showsTheHomePageUnderItsNavigationBar()
{
    QVERIFY(showWebMode());
    BrowserWindow *browser = m_controller->browserWindow();
    WebView *view = browser->currentWebView();
    QCOMPARE(view->url(), m_site->url(QStringLiteral("/home")));
    QVERIFY(browser->isVisible());
    QToolBar *webToolBar = m_window->window()->webToolBar;
    auto *addressLine = webToolBar->findChild<QLineEdit *>();
    QVERIFY(addressLine);
    // Asks whether the line would show along with the window, so a hidden parent in between counts
    // as hidden.
    QVERIFY(addressLine->isVisibleTo(m_window->window()));

    // The page itself reaches the screen: its two bands, top and bottom.
    QTRY_VERIFY_WITH_TIMEOUT(view->grab().toImage().pixelColor(10, 100) == QColor(255, 0, 0), 10000);
    // The red band covers rows 0 to 199 and the blue one 200 to 399, so rows 100 and 300 lie in
    // their middles. The first sample is retried because painting lags behind loading; once red is
    // there, blue can be read directly.
    QCOMPARE(view->grab().toImage().pixelColor(10, 300), QColor(0, 0, 255));
}

void tst_VqWebController::toolBar_showsReloadAndStopOnlyWiderThan1024_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("shown");
    // The limit is exclusive: a window of exactly 1024 pixels still hides both actions.
    QTest::newRow("1024 hides them") << 1024 << false;
    QTest::newRow("1025 shows them") << 1025 << true;
}

void tst_VqWebController::toolBar_showsReloadAndStopOnlyWiderThan1024()
{
    QFETCH(int, width);
    QFETCH(bool, shown);
    QVERIFY(showWebMode());
    VqMainWindow *window = m_window->window();
    // Lifts the window's own minimum, which could otherwise keep the resize from reaching the
    // tested width.
    window->setMinimumWidth(0);
    window->resize(width, 700);
    QTRY_COMPARE(window->width(), width);

    m_controller->adaptToolBar();

    QCOMPARE(window->actionWebReload->isVisible(), shown);
    QCOMPARE(window->actionStopLoading->isVisible(), shown);
}

void tst_VqWebController::backMenu_listsTheNearestEntriesUpToTheLimit()
{
    VqSettings::instance()->webHistoryLimit->set(15);
    QVERIFY(showWebMode());
    WebView *view = m_controller->browserWindow()->currentWebView();
    // Each load is awaited before the next begins, so that every page gets its own history entry.
    for (int i = 1; i <= 20; ++i) {
        view->load(m_site->url(QStringLiteral("/page%1").arg(i)));
        QVERIFY(waitForLoad(view));
    }
    // The home page is entry 0 and page20, the current one, entry 20. Behind it lie the home page
    // and page1 to page19, which makes 20 entries, more than the limit of 15.
    QCOMPARE(view->history()->backItems(100).size(), 20);
    const QList<QObject *> shownBy = m_window->window()->actionWebBack->associatedObjects();
    // The action may be shown by several objects; the one wanted is the tool button that carries a
    // drop-down menu.
    const auto button = std::find_if(shownBy.cbegin(), shownBy.cend(), [](QObject *object) {
        return qobject_cast<QToolButton *>(object) && static_cast<QToolButton *>(object)->menu();
    });
    QVERIFY(button != shownBy.cend());
    QMenu *backMenu = static_cast<QToolButton *>(*button)->menu();

    // Fills the menu as opening it would, without popping it up.
    m_controller->aboutToShowBackMenu();
    const QList<QAction *> entries = backMenu->actions();

    QCOMPARE(entries.size(), 15);
    // Each entry carries its distance from the current page, with the nearest first: -1 stands for
    // page19.
    QCOMPARE(entries.first()->data().toInt(), -1);
    // The third entry means -3, so the history moves from index 20 to 17. As the home page has
    // index 0, that is page17.
    m_controller->openActionUrl(entries.at(2));
    QTRY_COMPARE(view->history()->currentItemIndex(), 20 - 3);
    // The load may already have finished while the line above was processing events. The wait then
    // times out, and the URL decides instead.
    QVERIFY(waitForLoad(view) || view->url().path() == QStringLiteral("/page17"));
    QCOMPARE(view->url().path(), QStringLiteral("/page17"));
}

void tst_VqWebController::loadUrl_opensANewTabEachTime()
{
    QVERIFY(showWebMode());
    TabWidget *tabs = m_controller->browserWindow()->tabWidget();
    // The tab with the home page is already open, so the test counts what is added and not the
    // total.
    const int before = tabs->count();

    m_controller->loadUrl(m_site->url(QStringLiteral("/a")));
    m_controller->loadUrl(m_site->url(QStringLiteral("/b")));

    QCOMPARE(tabs->count(), before + 2);
    // The tab opened last is the one in front. Its URL changes only once the load gets going,
    // hence the retry.
    QTRY_COMPARE(tabs->currentWebView()->url().path(), QStringLiteral("/b"));
}

void tst_VqWebController::embeddedContent_ofTheActiveTabOnly_enablesTheEmbedAction()
{
    m_site->setReply(QStringLiteral("/embedding"), html("<html><body><iframe src='" + m_site->url("/frame").toEncoded()
                                                        + "' width='400' height='300'></iframe></body></html>"));
    QVERIFY(showWebMode());
    QAction *embed = m_window->window()->actionWebOEmbed;
    // The home page embeds nothing, which gives the disabled state the rest of the test starts
    // from.
    QTRY_VERIFY(!embed->isEnabled());
    TabWidget *tabs = m_controller->browserWindow()->tabWidget();

    WebView *background = tabs->createBackgroundTab();
    QSignalSpy backgroundLoaded(background, &QWebEngineView::loadFinished);
    background->load(m_site->url(QStringLiteral("/embedding")));
    QVERIFY(backgroundLoaded.wait(10000));
    auto *backgroundParser = background->findChild<QObject *>(QStringLiteral("VqEmbedParser"));
    QVERIFY(backgroundParser);
    // The parser is known here just as a QObject found by name, so its signal is given as text.
    // Results can arrive more than once, and the last one counts.
    QSignalSpy backgroundParsed(backgroundParser, SIGNAL(parseResult(bool)));
    QTRY_VERIFY_WITH_TIMEOUT(!backgroundParsed.isEmpty() && backgroundParsed.last().first().toBool(), 10000);
    // Meaningful only after the wait above: the background tab is known to have found its embedded
    // content, and the action still stays off because that tab is not in front.
    QVERIFY(!embed->isEnabled());

    WebView *active = tabs->currentWebView();
    // The same page in the front tab must switch the action on, which shows that the tab made the
    // difference and not the content.
    active->load(m_site->url(QStringLiteral("/embedding")));
    QTRY_VERIFY_WITH_TIMEOUT(embed->isEnabled(), 10000);
}

void tst_VqWebController::teardown_takesTheBrowsersPopupsWithIt()
{
    const auto popups = [] {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        return std::count_if(windows.cbegin(), windows.cend(),
                             [](QWidget *window) { return qobject_cast<WebPopupWindow *>(window) != nullptr; });
    };
    QVERIFY(showWebMode());
    // Giving a size makes the script ask for a separate window instead of a tab. It runs
    // asynchronously, so the count below is retried.
    m_controller->browserWindow()->currentWebView()->page()->runJavaScript(
        QStringLiteral("window.open('/dialog', '', 'width=300,height=200')"));
    QTRY_COMPARE_WITH_TIMEOUT(popups(), 1, 10000);

    // Its pages must go before the profile, which the application deletes next.
    m_controller.reset();

    // No events are processed in between, so the popups have to be destroyed together with the
    // controller and not later through deleteLater().
    QCOMPARE(popups(), 0);
}

void tst_VqWebController::externalBrowser_getsWebUrlsOnly_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("handedOver");
    QTest::newRow("http") << QUrl("http://example.test/lesson") << true;
    QTest::newRow("https") << QUrl("https://example.test/lesson") << true;
    // Refused addresses are not opened inside either: the last check of the test requires that no
    // browser window was built in any row.
    QTest::newRow("a local file") << QUrl("file:///etc/passwd") << false;
    QTest::newRow("a custom scheme") << QUrl("veltro-test:open") << false;
}

void tst_VqWebController::externalBrowser_getsWebUrlsOnly()
{
    QFETCH(QUrl, url);
    QFETCH(bool, handedOver);
    VqSettings::instance()->webUseExternalBrowser->set(true);
    // No main window is needed, because with the external browser switched on the controller
    // builds no browser of its own.
    VqWebController controller(nullptr);

    controller.loadUrl(url);

    const QList<VqAnswerProvider::AskedBox> boxes = m_answers->askedBoxes();
    // Both the kind of box and the exact text have to match, so another box or an altered address
    // does not count as handed over.
    const bool reached = std::any_of(boxes.cbegin(), boxes.cend(), [&url](const VqAnswerProvider::AskedBox &box) {
        return box.kind == VqAnswerProvider::BoxKind::SystemBrowser && box.text == url.toString();
    });
    QCOMPARE(reached, handedOver);
    QVERIFY(!controller.browserWindow());
}

VQ_TEST_CLASS(tst_VqWebController)
#include "tst_VqWebController.moc"
