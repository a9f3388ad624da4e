// The web view of widgets: one inspector window at most, a context menu that
// offers it and nothing that opens links or sources elsewhere, and new tabs
// that open in the view itself, as links of its page.
#include "support/VqLoopbackHttpServer.h"
#include "support/VqTestWebEngine.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "web/VqTestWebPackage.h"

#include "widgets/VqWebEngineView.h"

#include "web/WebPage.h"

#include "app/VqAnswerProvider.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEngineProfile>

#include <algorithm>
#include <memory>

namespace VqWebEngineViewTest {

// Counts top-level main windows of the whole application, hidden ones included, and not just
// inspectors. The tests therefore compare with a count taken beforehand instead of with a fixed
// number.
int inspectorWindowCount()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return int(std::count_if(windows.cbegin(), windows.cend(),
                             [](const QWidget *window) { return qobject_cast<const QMainWindow *>(window); }));
}

} // namespace VqWebEngineViewTest

// Tests of the view by itself, without a board or scene. Those that need a page write the
// package's files first and then call loadedView; the inspector tests use a bare view with nothing
// loaded. Whichever way it was made, the view sits in m_view, so cleanup can take it down in the
// right order even after a failed check.
class tst_VqWebEngineView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void inspectPageTwiceOpensOneWindow();
    void closeInspector_data();
    void closeInspector();
    void contextMenuOffersTheInspectorOnly();
    void newTabOpensInTheViewAsALink_data();
    void newTabOpensInTheViewAsALink();

private:
    /// A shown view of 400 x 300 that has loaded the package's index.html, on
    /// a page kept to the package folder or on the view's own page.
    VqWebEngineView *loadedView(bool keptToFolder);

    std::unique_ptr<QTemporaryDir> m_folder;
    // Used by the pages that loadedView creates when keptToFolder is set.
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<VqWebEngineView> m_view; // goes before the profile
};

void tst_VqWebEngineView::initTestCase()
{
    VqTestWebEngine::start();
}

void tst_VqWebEngineView::init()
{
    QTest::failOnWarning(VqTestWarnings::anyButThePlatformsOrPopups());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_profile = std::make_unique<QWebEngineProfile>();
}

void tst_VqWebEngineView::cleanup()
{
    // The view is null when a test ended before creating one. An open inspector is closed while
    // its view still exists, so no window is left over to disturb the count of the next test.
    if (m_view)
        m_view->closeInspector();
    m_view.reset();
    // Has to run before the profile goes, as a web engine profile must outlive the pages that use
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_profile.reset();
    m_folder.reset();
}

// Expects package/index.html to exist in the temporary folder. Returns null if the load fails or
// takes longer than 20 seconds. The view stays owned by m_view, so callers must not delete the
// returned pointer.
VqWebEngineView *tst_VqWebEngineView::loadedView(bool keptToFolder)
{
    m_view = std::make_unique<VqWebEngineView>();
    if (keptToFolder) {
        // The view is the parent of the page, so the page goes with it and ahead of the profile.
        auto *page = new WebPage(m_profile.get(), m_view.get());
        // Set before the page is put to use, so that the first load is already subject to the
        // folder.
        page->setLocalFolder(m_folder->filePath(QStringLiteral("package")));
        m_view->setPage(page);
    }
    m_view->resize(400, 300);
    m_view->show();
    // Created before the load starts, so the signal can't be missed. Its first argument tells
    // success, so a finished load that failed gives null as well.
    QSignalSpy loaded(m_view.get(), &QWebEngineView::loadFinished);
    m_view->load(QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("package/index.html"))));
    if (!loaded.wait(20000) || !loaded.constFirst().constFirst().toBool())
        return nullptr;
    return m_view.get();
}

// The second call must bring back the same window: the pointer is unchanged and the count grows by
// one, not two.
void tst_VqWebEngineView::inspectPageTwiceOpensOneWindow()
{
    m_view = std::make_unique<VqWebEngineView>();
    const int windowsBefore = VqWebEngineViewTest::inspectorWindowCount();

    m_view->inspectPage();
    QMainWindow *first = m_view->inspector();
    m_view->inspectPage();

    QVERIFY(first);
    QCOMPARE(m_view->inspector(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(VqWebEngineViewTest::inspectorWindowCount(), windowsBefore + 1);
    QVERIFY(m_view->page()->devToolsPage());
}

// The three states in which closeInspector can be called: with a window, without one ever made,
// and after the user has closed it.
void tst_VqWebEngineView::closeInspector_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("open") << QStringLiteral("open");
    QTest::newRow("never opened") << QStringLiteral("never");
    QTest::newRow("closed by the user") << QStringLiteral("closed by hand");
}

void tst_VqWebEngineView::closeInspector()
{
    QFETCH(QString, before);
    m_view = std::make_unique<VqWebEngineView>();
    const int windowsBefore = VqWebEngineViewTest::inspectorWindowCount();
    if (before != QLatin1String("never"))
        m_view->inspectPage();
    // Null from the start in the "never" row. There the test shows that closing without an
    // inspector does no harm and leaves the window count as it was.
    QPointer<QMainWindow> inspector = m_view->inspector();
    if (before == QLatin1String("closed by hand")) {
        inspector->close();
        // Closing by hand must delete the window, not just hide it, and the view must forget it.
        // Both show only once the deletion is delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!inspector);
        QVERIFY(!m_view->inspector());
    }

    m_view->closeInspector();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!inspector);
    QVERIFY(!m_view->inspector());
    QVERIFY(!m_view->page()->devToolsPage());
    QCOMPARE(VqWebEngineViewTest::inspectorWindowCount(), windowsBefore);
    // Opening again after any of these gives a working inspection.
    m_view->inspectPage();
    // Any deletion still pending from the earlier inspector is delivered now, so the checks below
    // would catch it taking the new inspector or its page along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_view->inspector());
    QVERIFY(m_view->page()->devToolsPage());
}

// Opens the menu with a real right click instead of calling a handler, so what is checked is the
// menu the user gets, with the engine's entries for a link in it.
void tst_VqWebEngineView::contextMenuOffersTheInspectorOnly()
{
    const QString index = m_folder->filePath(QStringLiteral("package/index.html"));
    // A link over the whole page: the engine's menu for it offers new windows and tabs.
    QVERIFY(VqTestFiles::writeFile(index, "<html><body style='margin:0'><a href='other.html' "
                                          "style='display:block;width:100%;height:300px'>other</a></body></html>"));
    VqWebEngineView *view = loadedView(false);
    QVERIFY(view);

    // The engine's input goes to the focus proxy, an inner widget of the view. A click sent to the
    // view itself would not reach the page.
    QWidget *surface = view->focusProxy();
    QVERIFY(surface);
    // The link fills the width and is 300 high, as is the view, so the point (100, 100) lies on
    // it.
    QTest::mouseClick(surface, Qt::RightButton, Qt::NoModifier, QPoint(100, 100));
    // The menu appears only after the page has reported what lies under the mouse, so it has to be
    // waited for.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QMenu *>(QApplication::activePopupWidget()), 10000);
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());

    const QList<QAction *> actions = menu->actions();
    // The page hands out one action object for each web action, so looking for the pointer in the
    // menu is enough and doesn't depend on translated texts.
    for (const QWebEnginePage::WebAction removed :
         {QWebEnginePage::OpenLinkInNewWindow, QWebEnginePage::OpenLinkInNewTab,
          QWebEnginePage::OpenLinkInNewBackgroundTab, QWebEnginePage::InspectElement, QWebEnginePage::ViewSource})
        QVERIFY2(!actions.contains(view->page()->action(removed)), qPrintable(view->page()->action(removed)->text()));
    // The engine's own entries for the link stay.
    QVERIFY(actions.contains(view->page()->action(QWebEnginePage::CopyLinkToClipboard)));
    // Guards the index below and makes sure that something of the engine's precedes the separator.
    // With five entries, the separator is at index 3 and the inspector entry at index 4.
    QVERIFY(actions.size() >= 3);
    QVERIFY(actions.at(actions.size() - 2)->isSeparator());
    QCOMPARE(actions.constLast()->text(), QStringLiteral("Open Web Inspector"));
    QCOMPARE(menu->palette().brush(QPalette::Window).color(), QColor(Qt::white));
    QVERIFY(menu->autoFillBackground());

    actions.constLast()->trigger();
    // Triggering an action from code doesn't close its menu, so the popup has to be closed
    // explicitly.
    menu->close();
    QVERIFY(view->inspector());
}

void tst_VqWebEngineView::newTabOpensInTheViewAsALink_data()
{
    QTest::addColumn<bool>("keptToFolder");
    QTest::addColumn<QString>("request"); // "script": window.open; "link": a target=_blank link; "popup"
    QTest::addColumn<QString>("target");  // "@" stands for the temporary folder, %1 for the server's port
    QTest::addColumn<QString>("outcome"); // "here", "system browser" or "nowhere"

    QTest::newRow("script, web page") << false << "script" << "http://127.0.0.1:%1/next.html" << "here";
    QTest::newRow("link, local page") << false << "link" << "file://@/outside.html" << "here";
    // The same file as in the row before, but asked for as a window with a size of its own. This
    // request must not replace the page in the view.
    QTest::newRow("popup window") << false << "popup" << "file://@/outside.html" << "nowhere";
    QTest::newRow("kept, script, page of the folder") << true << "script" << "file://@/package/next.html"
                                                      << "here";
    // The same address that the first row shows in the view. On a kept page it has to end in a
    // question about the system browser instead.
    QTest::newRow("kept, link, web page") << true << "link" << "http://127.0.0.1:%1/next.html"
                                          << "system browser";
    QTest::newRow("kept, script, web page") << true << "script" << "http://127.0.0.1:%1/next.html"
                                            << "system browser";
    // A local file beyond the folder is dropped without a question, unlike a web link.
    QTest::newRow("kept, link, file outside") << true << "link" << "file://@/outside.html" << "nowhere";
}

void tst_VqWebEngineView::newTabOpensInTheViewAsALink()
{
    QFETCH(bool, keptToFolder);
    QFETCH(QString, request);
    QFETCH(QString, target);
    QFETCH(QString, outcome);
    VqLoopbackHttpServer site;
    site.setReply(QStringLiteral("/next.html"), {200, {{"Content-Type", "text/html"}}, "<html>next</html>"});
    target.replace(QLatin1Char('@'), m_folder->path()).replace(QStringLiteral("%1"), QString::number(site.port()));
    const QUrl link(target);
    // A page of the folder that every row opens last: once it shows, the request before it was judged.
    const QUrl last = QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("package/last.html")));
    QVERIFY(VqTestWebPackage::writePage(m_folder->filePath(QStringLiteral("package/index.html"))));
    QVERIFY(VqTestWebPackage::writePage(m_folder->filePath(QStringLiteral("package/next.html"))));
    QVERIFY(VqTestWebPackage::writePage(last.toLocalFile()));
    QVERIFY(VqTestWebPackage::writePage(m_folder->filePath(QStringLiteral("outside.html"))));
    // Exists before the request is made, so its record of asked boxes covers the whole run. That
    // record is how the test sees a link being passed to the system browser.
    VqAnswerProvider answers;
    VqWebEngineView *view = loadedView(keptToFolder);
    QVERIFY(view);
    QList<QUrl> shown;
    // Connected after index.html has loaded, so the list holds just the addresses that follow from
    // the request.
    connect(view, &QWebEngineView::urlChanged, this, [&shown](const QUrl &url) { shown.append(url); });

    // Three ways for a page to ask for a new view: a plain window.open, one with a size, which
    // asks for a window instead of a tab, and a click on a link with the target _blank.
    QString script;
    if (request == QLatin1String("script"))
        script = QStringLiteral("window.open('%1');").arg(link.toString());
    else if (request == QLatin1String("popup"))
        script = QStringLiteral("window.open('%1', 'popup', 'width=200,height=100');").arg(link.toString());
    else
        script = QStringLiteral("const a = document.createElement('a'); a.href = '%1'; a.target = '_blank';"
                                "document.body.appendChild(a); a.click();")
                     .arg(link.toString());
    // The script runs asynchronously in the page, so each outcome below is waited for rather than
    // checked at once.
    view->page()->runJavaScript(script);
    if (outcome == QLatin1String("here")) {
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), link, 10000);
    } else if (outcome == QLatin1String("system browser")) {
        QTRY_COMPARE_WITH_TIMEOUT(answers.askedBoxes().size(), 1, 10000);
    } else {
        // That nothing happens can't be waited for, so a second request is made that is allowed on
        // either kind of page. When last.html shows and the link is not in the list, the first
        // request led nowhere.
        view->page()->runJavaScript(QStringLiteral("window.open('%1');").arg(last.toString()));
        QTRY_COMPARE_WITH_TIMEOUT(view->url(), last, 10000);
    }

    // Looks through all addresses since the request, not just the current one, so a link that
    // showed briefly and was then replaced is noticed too.
    QCOMPARE(shown.contains(link), outcome == QLatin1String("here"));
    const QList<VqAnswerProvider::AskedBox> asked = answers.askedBoxes();
    QCOMPARE(asked.size(), outcome == QLatin1String("system browser") ? 1 : 0);
    if (!asked.isEmpty()) {
        QCOMPARE(asked.constFirst().kind, VqAnswerProvider::BoxKind::SystemBrowser);
        QCOMPARE(asked.constFirst().text, link.toString());
    }
    // The tab the engine asked for never loads anything itself.
    const bool fromSite = link.scheme() == QLatin1String("http") && outcome == QLatin1String("here");
    // One request is expected for the first row alone. A second one would mean that the page was
    // fetched twice, and any request in the kept rows that the link was loaded despite the
    // question.
    QCOMPARE(site.requestedPaths().count(QStringLiteral("/next.html")), fromSite ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Whatever view served the request for a new tab must be gone once deletions are delivered, or
    // such views would pile up with each link opened.
    QCOMPARE(view->findChildren<QWebEngineView *>().size(), 0);
}

// The class is declared in a source file, so its moc output has to be included after it for the
// signals and slots to link.
VQ_TEST_CLASS(tst_VqWebEngineView)
#include "tst_VqWebEngineView.moc"
