// The web mode's browser on a plain parent: tabs that never run out, windows
// pages open, failed loads and ended render processes, and the history of visits.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "support/VqTestWebEngine.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "web/BrowserWindow.h"
#include "web/TabWidget.h"
#include "web/VqWebController.h"
#include "web/WBHistoryManager.h"
#include "web/WebPopupWindow.h"
#include "web/WebView.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <algorithm>
#include <memory>

#include <signal.h>

// Each test function gets a controller, a parent and a browser of its own, while the server lives
// for the whole class. Replies set and paths requested therefore carry over from one test to the
// next, and a test that sets a reply or counts requests uses a path no other test loads.
class tst_BrowserWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void closingTheOnlyTabLeavesAnUntitledTab();
    void closeOtherTabsLeavesTheChosenTab_data();
    void closeOtherTabsLeavesTheChosenTab();
    void dialogPopupShowsItsPageUnderAReadOnlyAddress();
    void newBrowserWindowGoesToTheSystemBrowser();
    void refusedPortLeavesTheTabOnItsErrorIcon();
    void killedRenderProcessAsksToReload();
    void tabKeysWorkWhereverTheBrowserHasTheFocus_data();
    void tabKeysWorkWhereverTheBrowserHasTheFocus();
    void linkStatusShowsOnlyWhileTheBrowserShows();
    void visitedPagesReachTheHistory();
    void visitsAreSavedInTheHistoryFileUnlessPrivate_data();
    void visitsAreSavedInTheHistoryFileUnlessPrivate();
    void addToBoardOffersThePdfOrImage_data();
    void addToBoardOffersThePdfOrImage();

private:
    /// Loads path of the server in the current tab and waits for the end of the load.
    bool load(const QString &path);
    static QImage iconImage(const QIcon &icon);
    static WebPopupWindow *visiblePopup();

    VqLoopbackHttpServer m_server;
    // The members from here on are declared in the order they are built. Should cleanup() not have
    // run, they are destroyed in reverse: the tool bar, then the parent with its browser, and the
    // controller last.
    std::unique_ptr<VqWebController> m_webController;
    std::unique_ptr<QWidget> m_parent;
    // Owned by m_parent; the pointer clears itself when the parent deletes the browser.
    QPointer<BrowserWindow> m_browser;
    std::unique_ptr<QToolBar> m_toolBar;
};

namespace {

// The default title is what the tests expect as tab text and popup title when they load a path
// without a reply of its own.
VqLoopbackHttpServer::Reply browserPage(const QByteArray &body, const QByteArray &title = "Page")
{
    VqLoopbackHttpServer::Reply reply;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    reply.body = "<!DOCTYPE html><html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
    return reply;
}

} // namespace

void tst_BrowserWindow::initTestCase()
{
    VqTestWebEngine::start();
    // A QSignalSpy can record an argument only if the meta-type system knows its type; this makes
    // the pointer known for signals that carry a view.
    qRegisterMetaType<WebView *>();
    m_server.setDefaultReply(browserPage("<p>a page</p>"));
}

void tst_BrowserWindow::init()
{
    // The engine's own error page writes a notice of its scripts.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOr(
        QStringLiteral("This plugin does not support (raise\\(\\)|grabbing the (keyboard|mouse))"
                       "|crbug/1173575, non-JS module files deprecated\\.")));
    // The controller is made and published first, because widgetProfile() below is static and gets
    // no controller passed to it.
    m_webController = std::make_unique<VqWebController>(nullptr);
    VqApplication::webController = m_webController.get();
    m_parent = std::make_unique<QWidget>();
    m_parent->resize(800, 600);
    m_browser = new BrowserWindow(m_parent.get(), VqWebController::widgetProfile());
    m_toolBar.reset(m_browser->createToolBar(m_parent.get()));
    m_browser->init();
    m_browser->resize(m_parent->size());
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent.get()));
}

void tst_BrowserWindow::cleanup()
{
    // Every page on the controller's profile goes before the profile.
    m_toolBar.reset();
    // Deletes the browser and its tabs as well. The tool bar has to be gone by now: the tab key
    // test makes it a child of m_parent, which would delete it here and leave the unique_ptr to
    // delete it a second time.
    m_parent.reset();
    // Popups are windows of their own and outlive m_parent; the dialog test leaves one open. The
    // loop runs over a list returned by value, so deleting a window does not disturb it.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qobject_cast<WebPopupWindow *>(window))
            delete window;
    }
    // Objects given to deleteLater() would otherwise wait for the event loop and could outlive the
    // profile deleted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    VqApplication::webController = nullptr;
    m_webController.reset();
}

// False both when the load fails and when it has not ended within ten seconds. The view is taken
// once at the start, so the tab to load in must be current before the call.
bool tst_BrowserWindow::load(const QString &path)
{
    WebView *view = m_browser->currentWebView();
    // The spy exists before the address is set, so even a load that ends at once is counted.
    QSignalSpy finished(view, &QWebEngineView::loadFinished);
    m_browser->tabWidget()->setUrl(m_server.url(path));
    return finished.wait(10000) && finished.first().first().toBool();
}

QImage tst_BrowserWindow::iconImage(const QIcon &icon)
{
    // QIcon has no comparison of its own; drawing both icons at the same size lets a test compare
    // their pixels.
    return icon.pixmap(16, 16).toImage();
}

WebPopupWindow *tst_BrowserWindow::visiblePopup()
{
    // A popup that exists but is hidden counts as none, and the result is null then. A test that
    // must rule out hidden ones too has to go through the windows itself.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *popup = qobject_cast<WebPopupWindow *>(window); popup && popup->isVisible())
            return popup;
    }
    return nullptr;
}

void tst_BrowserWindow::closingTheOnlyTabLeavesAnUntitledTab()
{
    QVERIFY(load(QStringLiteral("/first.html")));
    TabWidget *tabs = m_browser->tabWidget();
    // A guarded pointer, as the test goes on to watch the view's deletion; a plain one would
    // dangle by then.
    QPointer<WebView> closed = tabs->currentWebView();
    QCOMPARE(tabs->tabText(0), QStringLiteral("Page"));

    QWidget *closeButton = tabs->tabBar()->tabButton(0, QTabBar::RightSide);
    QVERIFY(closeButton);
    QTest::mouseClick(closeButton, Qt::LeftButton);

    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("(Untitled)"));
    // Holds whether or not the old view is already deleted: a cleared pointer also differs from
    // the new view.
    QVERIFY(tabs->currentWebView() != closed);
    QVERIFY(tabs->currentWebView()->url().isEmpty());
    // The deletion may be deferred, so the check keeps the event loop running until it has
    // happened.
    QTRY_VERIFY(!closed);
}

void tst_BrowserWindow::closeOtherTabsLeavesTheChosenTab_data()
{
    QTest::addColumn<int>("chosen");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

void tst_BrowserWindow::closeOtherTabsLeavesTheChosenTab()
{
    QFETCH(int, chosen);
    TabWidget *tabs = m_browser->tabWidget();
    // With the tab that init() leaves open this makes three, at the indexes 0 to 2 that the rows
    // choose from.
    tabs->createTab();
    tabs->createTab();
    QCOMPARE(tabs->count(), 3);
    WebView *kept = tabs->webView(chosen);
    QSignalSpy closing(tabs, &TabWidget::tabClosing);

    // The menu runs modally: its entry is chosen once it is open.
    QTimer::singleShot(0, this, [] {
        // Runs inside the menu's own event loop, where the menu is the active popup. A failing
        // QVERIFY here leaves only the lambda, not the test function.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction *action : menu->actions()) {
            // The text is compared as it is stored, with the ampersand that marks the shortcut
            // letter.
            if (action->text() == QStringLiteral("Close &Other Tabs"))
                action->trigger();
        }
        // Triggering an action from code does not close the menu. Without this the modal menu
        // would stay open and sendEvent() below would not return.
        menu->close();
    });
    QTabBar *bar = tabs->tabBar();
    const QPoint onTab = bar->tabRect(chosen).center();
    // The event needs both positions: the one within the bar tells which tab is meant, the global
    // one is the same point on the screen. sendEvent() delivers it directly, so the menu has come
    // and gone when the call returns and the checks need no waiting.
    QContextMenuEvent event(QContextMenuEvent::Mouse, onTab, bar->mapToGlobal(onTab));
    QCoreApplication::sendEvent(bar, &event);

    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentWebView(), kept);
    // Three tabs less the kept one: the signal comes once for each tab closed.
    QCOMPARE(closing.count(), 2);
}

void tst_BrowserWindow::newBrowserWindowGoesToTheSystemBrowser()
{
    VqAnswerProvider answers(true);
    QVERIFY(load(QStringLiteral("/opener.html")));
    const int tabsBefore = m_browser->tabWidget()->count();
    const QUrl target = m_server.url(QStringLiteral("/elsewhere.html"));

    // A shift-click asks for a new browser window.
    m_browser->currentWebView()->page()->runJavaScript(
        QStringLiteral("const a = document.createElement('a'); a.href = '%1'; document.body.appendChild(a);"
                       "a.dispatchEvent(new MouseEvent('click', {shiftKey: true, bubbles: true, cancelable: true}));")
            .arg(target.toString()));

    // The script runs in the render process, so the question comes some time after runJavaScript()
    // has returned.
    QTRY_VERIFY_WITH_TIMEOUT(!answers.askedBoxes().isEmpty(), 10000);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::SystemBrowser);
    QCOMPARE(answers.askedBoxes().first().text, target.toString());
    // Lets a popup window that was already given to deleteLater() go now, before the search for
    // leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(!visiblePopup());
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    // visiblePopup() skips hidden windows, so this looks for a popup that was made for the request
    // and never shown.
    QVERIFY(std::none_of(windows.cbegin(), windows.cend(),
                         [](QWidget *window) { return qobject_cast<WebPopupWindow *>(window); }));
    QCOMPARE(m_browser->tabWidget()->count(), tabsBefore);
}

void tst_BrowserWindow::dialogPopupShowsItsPageUnderAReadOnlyAddress()
{
    // The opener has to be loaded from the server first, because the script opens a relative
    // address that is resolved against it.
    QVERIFY(load(QStringLiteral("/opener.html")));
    m_browser->currentWebView()->page()->runJavaScript(
        QStringLiteral("window.open('/dialog.html', '', 'width=300,height=200')"));

    QTRY_VERIFY(visiblePopup());
    WebPopupWindow *popup = visiblePopup();
    const QUrl dialog = m_server.url(QStringLiteral("/dialog.html"));
    auto *address = popup->findChild<QLineEdit *>();
    QVERIFY(address->isReadOnly());
    // The popup may show before its navigation has got anywhere, so address and title are waited
    // for.
    QTRY_COMPARE(address->text(), dialog.toDisplayString());
    QTRY_COMPARE(popup->view()->title(), QStringLiteral("Page"));
    // The page went to a window and not also to a tab: there is still only the one from init().
    QCOMPARE(m_browser->tabWidget()->count(), 1);
}

void tst_BrowserWindow::refusedPortLeavesTheTabOnItsErrorIcon()
{
    // Listening without naming a port makes the system pick a free one. Closing the socket again
    // leaves a port number that nobody listens on, so the connection is refused at once instead of
    // timing out.
    QTcpServer closedPort;
    QVERIFY(closedPort.listen(QHostAddress::LocalHost));
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort.serverPort()));
    closedPort.close();
    WebView *view = m_browser->currentWebView();
    QSignalSpy finished(view, &QWebEngineView::loadFinished);

    m_browser->tabWidget()->setUrl(refused);

    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toBool(), false);
    // After a failed load the progress is -1, which sets it apart from every percentage from 0 to
    // 100.
    QCOMPARE(view->loadProgress(), -1);
    QCOMPARE(iconImage(m_browser->tabWidget()->tabIcon(0)), iconImage(QIcon(QStringLiteral(":dialog-error.png"))));
}

void tst_BrowserWindow::killedRenderProcessAsksToReload()
{
    QVERIFY(load(QStringLiteral("/crashing.html")));
    WebView *view = m_browser->currentWebView();
    const qint64 pid = view->page()->renderProcessPid();
    // This check must stand before kill(): a pid of 0 would send the signal to the whole process
    // group, the test itself included.
    QVERIFY(pid > 0);
    VqAnswerProvider answers(true);
    // Created after the first load has ended, so the first entry it records belongs to the reload.
    QSignalSpy finished(view, &QWebEngineView::loadFinished);

    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);

    // The end of the process is noticed asynchronously. The count must be exactly one, so a
    // repeated question fails the test.
    QTRY_COMPARE(answers.askedBoxes().count(), 1);
    QCOMPARE(answers.askedBoxes().first().kind, VqAnswerProvider::BoxKind::Question);
    QCOMPARE(answers.askedBoxes().first().title, QStringLiteral("Render process killed"));
    QVERIFY(answers.askedBoxes().first().text.endsWith(QStringLiteral("Do you want to reload the page ?")));
    QTRY_VERIFY(!finished.isEmpty());
    QVERIFY(finished.first().first().toBool());
    // One request from load() and one from the reload, which shows that the page was really
    // fetched again.
    QCOMPARE(m_server.requestedPaths().count(QStringLiteral("/crashing.html")), 2);
}

void tst_BrowserWindow::tabKeysWorkWhereverTheBrowserHasTheFocus_data()
{
    // The test starts from two tabs: Ctrl+T makes them three, Ctrl+W leaves one.
    QTest::addColumn<bool>("inAddressLine");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("tabsAfter");
    QTest::newRow("Ctrl+T in the page") << false << int(Qt::Key_T) << 3;
    QTest::newRow("Ctrl+T in the address line") << true << int(Qt::Key_T) << 3;
    QTest::newRow("Ctrl+W in the page") << false << int(Qt::Key_W) << 1;
}

void tst_BrowserWindow::tabKeysWorkWhereverTheBrowserHasTheFocus()
{
    QFETCH(bool, inAddressLine);
    QFETCH(int, key);
    QFETCH(int, tabsAfter);
    TabWidget *tabs = m_browser->tabWidget();
    // A second tab is needed for Ctrl+W: closing the only tab puts an untitled one in its place,
    // so the count would be 1 before and after.
    tabs->createTab();
    QVERIFY(load(QStringLiteral("/keys.html")));
    // The address line stands in the browser's window, as in the web mode's tool bar.
    m_toolBar->setParent(m_parent.get());
    // setParent() hides a widget, and a hidden address line could not take the focus.
    m_toolBar->show();
    QApplication::setActiveWindow(m_parent.get());
    // hasFocus() is true only in the active window, so the wait below depends on this one.
    QVERIFY(QTest::qWaitForWindowActive(m_parent.get()));
    WebView *view = tabs->currentWebView();
    // The web view hands its focus to an inner widget, its focus proxy, so the keys have to be
    // sent there and not to the view.
    QWidget *focus = inAddressLine ? m_toolBar->findChild<QLineEdit *>() : view->focusProxy();
    QVERIFY(focus);
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());

    QTest::keyClick(focus, Qt::Key(key), Qt::ControlModifier);

    QCOMPARE(tabs->count(), tabsAfter);
}

void tst_BrowserWindow::linkStatusShowsOnlyWhileTheBrowserShows()
{
    auto *status = m_browser->findChild<QStatusBar *>();
    QVERIFY(status);
    QVERIFY(!status->isVisible());
    QWebEnginePage *page = m_browser->currentWebView()->page();
    const QString link = m_server.url(QStringLiteral("/linked.html")).toString();

    // The signal is emitted by hand, so the test needs neither a mouse nor a loaded page with a
    // link.
    Q_EMIT page->linkHovered(link);
    QVERIFY(status->isVisible());
    QCOMPARE(status->currentMessage(), link);

    // Leaving the web mode hides the browser; a hover reported late must not bring the status back.
    m_browser->hide();
    QVERIFY(!status->isVisible());
    Q_EMIT page->linkHovered(link);
    QVERIFY(!status->isVisible());

    m_browser->show();
    // Showing the browser does not bring back the old message; it takes a new hover.
    QVERIFY(!status->isVisible());
}

void tst_BrowserWindow::visitedPagesReachTheHistory()
{
    // The title differs from the default one, so the check of the newest entry cannot pass on the
    // first page's title.
    m_server.setReply(QStringLiteral("/two.html"), browserPage("<p>two</p>", "Second"));
    QVERIFY(load(QStringLiteral("/one.html")));
    QVERIFY(load(QStringLiteral("/two.html")));

    const WBHistoryManager *history = m_browser->historyManager();
    QVERIFY(history->containsUrl(m_server.url(QStringLiteral("/one.html")).toString()));
    QVERIFY(history->containsUrl(m_server.url(QStringLiteral("/two.html")).toString()));
    // The newest visit comes first. Its address is there when the load has ended, but the title
    // may follow later, so only the title is waited for.
    QTRY_COMPARE(history->entries().first().title, QStringLiteral("Second"));
}

void tst_BrowserWindow::visitsAreSavedInTheHistoryFileUnlessPrivate_data()
{
    QTest::addColumn<bool>("privateBrowsing");
    QTest::addColumn<int>("records");
    QTest::newRow("two visits, two records") << false << 2;
    QTest::newRow("private browsing, none") << true << 0;
}

void tst_BrowserWindow::visitsAreSavedInTheHistoryFileUnlessPrivate()
{
    QFETCH(bool, privateBrowsing);
    QFETCH(int, records);
    // The record count serves as a mark in the names: /saved-2-a.html in the first row,
    // /saved-0-a.html in the second. Without it the private row would find the visits the other
    // row has left in the history file.
    const QStringList paths{QStringLiteral("/saved-%1-a.html").arg(records),
                            QStringLiteral("/saved-%1-b.html").arg(records)};
    // A QVERIFY in here returns from the lambda only, so the test function asks
    // currentTestFailed() afterwards before it goes on. The spy is made anew for each path and
    // tells just that the load ended.
    const auto visitAndSave = [&](BrowserWindow *browser) {
        for (const QString &path : paths) {
            WebView *view = browser->currentWebView();
            QSignalSpy finished(view, &QWebEngineView::loadFinished);
            browser->tabWidget()->setUrl(m_server.url(path));
            QVERIFY(finished.wait(10000));
        }
        browser->historyManager()->save();
    };
    if (privateBrowsing) {
        // The profile is made from the settings of the moment: a controller of its own.
        VqSetting *privateSetting = VqSettings::instance()->webPrivateBrowsing;
        privateSetting->set(true);
        // The setting is put back on every way out of the block, so the tests that follow do not
        // run in private browsing.
        const auto restore = qScopeGuard([privateSetting] { privateSetting->reset(); });
        // Declared before the parent and the tool bar, hence destroyed after them: the pages go
        // before the profile they use, the same order as in cleanup().
        VqWebController controller(nullptr);
        QWidget parent;
        parent.resize(800, 600);
        auto *browser = new BrowserWindow(&parent, controller.webProfile());
        const std::unique_ptr<QToolBar> toolBar(browser->createToolBar(&parent));
        browser->init();
        parent.show();
        visitAndSave(browser);
    } else {
        visitAndSave(m_browser);
    }
    if (QTest::currentTestFailed())
        return;

    // A manager made anew does not share the browser's list in memory, so what it knows comes from
    // the saved file.
    const WBHistoryManager reread;
    const int found = int(std::count_if(paths.cbegin(), paths.cend(), [&](const QString &path) {
        return reread.containsUrl(m_server.url(path).toString());
    }));
    QCOMPARE(found, records);
}

void tst_BrowserWindow::addToBoardOffersThePdfOrImage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("image"); // empty: the pointer is not on an image
    QTest::addColumn<QString>("offered"); // empty: no entry

    const QString html = QStringLiteral("http://a.test/page.html");
    // The viewer's address carries that of the PDF after the question mark, and only that part is
    // offered.
    QTest::newRow("PDF in a viewer page") << "chrome-extension://viewer/index.html?http://a.test/b.pdf"
                                          << QString() << QString() << "http://a.test/b.pdf";
    // The ending is recognised whatever its case, and the address keeps its capitals.
    QTest::newRow("link to a PDF in capitals") << html << "http://a.test/DOC.PDF" << QString()
                                               << "http://a.test/DOC.PDF";
    // Page and link are both given here; the page wins because it is the PDF.
    QTest::newRow("PDF page before its link") << "http://a.test/doc.pdf" << html << QString()
                                              << "http://a.test/doc.pdf";
    QTest::newRow("image") << html << QString() << "http://a.test/image.png" << "http://a.test/image.png";
    QTest::newRow("plain text") << html << QString() << QString() << QString();
}

void tst_BrowserWindow::addToBoardOffersThePdfOrImage()
{
    QFETCH(QString, page);
    QFETCH(QString, link);
    QFETCH(QString, image);
    QFETCH(QString, offered);

    // The function is static and works on addresses alone, so nothing is loaded. Whether the
    // pointer is on an image follows from the image column: empty means no.
    const QUrl address = WebView::boardAddress(QUrl(page), QUrl(link), !image.isEmpty(), QUrl(image));

    // An invalid address stands for "no entry", as in the plain text row.
    QCOMPARE(address.isValid(), !offered.isEmpty());
    if (!offered.isEmpty())
        QCOMPARE(address, QUrl(offered));
}

VQ_TEST_CLASS(tst_BrowserWindow)
#include "tst_BrowserWindow.moc"
