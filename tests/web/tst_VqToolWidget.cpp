// A web widget pinned over the control view: a frame round the widget's page
// with close and unpin buttons, a page that keeps to its package, and a board
// API that follows the page shown.
#include "support/VqTestWebEngine.h"
#include "support/VqLoopbackHttpServer.h"
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestFiles.h"
#include "support/VqTestRunner.h"
#include "support/VqTestWarnings.h"
#include "web/VqTestWebPackage.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "board/VqBoardController.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"
#include "gui/VqToolWidget.h"
#include "web/VqWebController.h"
#include "widgets/VqGraphicsW3CWidgetItem.h"
#include "widgets/VqW3CWidgetAPI.h"
#include "widgets/VqWebEngineView.h"
#include "widgets/VqWidgetOrbelleAPI.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QEnterEvent>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>

#include <algorithm>
#include <memory>

// Pins a web widget over the control view, sends it synthetic events and compares geometry,
// ownership and signals afterwards. init() builds a fresh package folder, scene environment, web
// controller, page and view, and pinWidget() then lifts an item off the page into a tool window
// parented to the view. The tests reach the window's inner parts by type through findChild(). The
// guarded m_item links the helpers: it tells a closed widget from one that is merely off the page,
// and cleanup() relies on it to decide who deletes the item. Teardown follows the dependencies,
// with the view and its pages before the controller.
class tst_VqToolWidget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void frameWrapsTheWidget();
    void releaseOnTheButtons_data();
    void releaseOnTheButtons();
    void pageKeepsToItsPackage_data();
    void pageKeepsToItsPackage();
    void boardApiFollowsThePageShown();
    void dragOnTheMarginMovesTheWindow_data();
    void pointerEntersAndLeavesTheWidget_data();
    void pointerEntersAndLeavesTheWidget();
    void dragOnTheMarginMovesTheWindow();
    void pinningAndUnpinningLeavesOneWidgetAtTheWindowsCentre();
    void duplicateComesFromTheDocumentsCopyOfThePackage();

private:
    /// Pins a 300 x 200 widget of the package that stood on the page.
    VqToolWidget *pinWidget(bool canBeContent = true);
    QWebEnginePage *widgetPage(VqToolWidget *tool) const;

    // Holds clock.wgt and, in the tests that need one, a document folder beside it. It is removed
    // last, after whatever was loaded from it.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    // Also reachable through VqApplication::webController, so that pointer has to be set and
    // cleared together with this one.
    std::unique_ptr<VqWebController> m_webController;
    std::shared_ptr<VqGraphicsScene> m_page;
    std::unique_ptr<QGraphicsView> m_controlView;
    // Not an owner. It turns null when the item is destroyed, which is how releaseOnTheButtons()
    // recognises a closed widget. Tests that build their own item leave it null.
    QPointer<VqGraphicsW3CWidgetItem> m_item;
};

void tst_VqToolWidget::initTestCase()
{
    // Runs once for the class, ahead of the first init(), which already creates a web controller.
    VqTestWebEngine::start();
}

void tst_VqToolWidget::init()
{
    // QTest forgets this setting after each test function, hence its place in init(). A test that
    // provokes a warning on purpose must announce it with ignoreMessage() first.
    QTest::failOnWarning(VqTestWarnings::anyButThePlatforms());
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // Only the manifest is written here. The index.html it names stays absent unless a test writes
    // it, as pageKeepsToItsPackage() does, because the other tests need no page content.
    QVERIFY(VqTestFiles::writeFile(m_folder->filePath(QStringLiteral("clock.wgt/config.xml")),
                                   "<widget><name>Clock</name><content src='index.html'/></widget>"));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_webController = std::make_unique<VqWebController>(nullptr);
    VqApplication::webController = m_webController.get();
    m_page = VqGraphicsScene::create(nullptr, true);
    m_controlView = std::make_unique<QGraphicsView>(m_page.get());
    // At this size (500, 400) is the middle of the view, the point pinWidget() centres its window
    // on.
    m_controlView->resize(1000, 800);
    m_controlView->show();
    m_environment->board().setControlView(m_controlView.get());
    m_environment->board().setActiveScene(m_page);
}

void tst_VqToolWidget::cleanup()
{
    // Pages on the web controller's profile go before it.
    m_controlView.reset();
    // No event loop runs between here and the resets below, so objects waiting in deleteLater()
    // would outlive the web controller unless they are flushed now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_item && !m_item->scene())
        delete m_item; // pinned: no page owns it
    m_environment.reset();
    m_page.reset();
    // Cleared ahead of the reset, so code running during the controller's destruction finds null
    // and not a half-destroyed object.
    VqApplication::webController = nullptr;
    m_webController.reset();
    m_folder.reset();
}

VqToolWidget *tst_VqToolWidget::pinWidget(bool canBeContent)
{
    // The manifest is rewritten ahead of the item's construction, so whichever step reads the role
    // finds "tool" in it.
    if (!canBeContent) {
        VqTestFiles::writeFile(m_folder->filePath(QStringLiteral("clock.wgt/config.xml")),
                               "<widget vq:roles='tool'><name>Clock</name><content src='index.html'/></widget>");
    }
    // The item spends a moment on the page, as a widget placed by a user would. Building the tool
    // window around it takes it off again, after which no scene owns it.
    m_item = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("clock.wgt"))));
    m_item->resize(300, 200);
    m_page->addItem(m_item);
    auto *tool = new VqToolWidget(m_item, m_controlView.get());
    tool->centerOn(QPoint(500, 400));
    tool->show();
    return tool;
}

// Needs a tool window that already holds its web view: the result of findChild() is used without a
// check.
QWebEnginePage *tst_VqToolWidget::widgetPage(VqToolWidget *tool) const
{
    return tool->findChild<VqWebEngineView *>()->page();
}

void tst_VqToolWidget::frameWrapsTheWidget()
{
    VqToolWidget *tool = pinWidget();

    // The frame adds 41 pixels on every side: 41 + 300 + 41 = 382 wide and 41 + 200 + 41 = 282
    // high. The page therefore starts at (41, 41).
    QCOMPARE(tool->size(), QSize(382, 282));
    QCOMPARE(tool->findChild<VqWebEngineView *>()->geometry(), QRect(41, 41, 300, 200));
    // centerOn() takes the centre in the view's coordinates. Half of 382 x 282 is 191 x 141, so
    // the top left corner lands on (309, 259).
    QCOMPARE(tool->pos(), QPoint(500 - 191, 400 - 141));
    QVERIFY(!m_item->scene());
}

void tst_VqToolWidget::releaseOnTheButtons_data()
{
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("canBeContent");
    // "closed" means window and item are both gone, "unpinned" that the window is gone and the
    // item lives on, "pinned" that both are still there.
    QTest::addColumn<QString>("outcome");

    // QTest reads (0, 0) as the widget's centre.
    QTest::newRow("close, top edge") << QPoint(1, 0) << true << "closed";
    // The rows probe both sides of each border: x from 0 to 41 closes, 42 to 82 unpins and 83 does
    // nothing, while y counts up to 41 and no longer at 42.
    QTest::newRow("close, last pixel") << QPoint(41, 41) << true << "closed";
    QTest::newRow("column shared by both buttons") << QPoint(41, 0) << true << "closed";
    QTest::newRow("unpin, first column") << QPoint(42, 0) << true << "unpinned";
    QTest::newRow("unpin, last pixel") << QPoint(82, 41) << true << "unpinned";
    QTest::newRow("right of the unpin button") << QPoint(83, 10) << true << "pinned";
    QTest::newRow("below the buttons") << QPoint(60, 42) << true << "pinned";
    // The same spot lies inside the unpin button for a widget that can be content. With the tool
    // role in the manifest a release there must change nothing.
    QTest::newRow("no unpin button for a tool") << QPoint(60, 10) << false << "pinned";
    QTest::newRow("a tool still closes") << QPoint(10, 10) << false << "closed";
}

void tst_VqToolWidget::releaseOnTheButtons()
{
    QFETCH(QPoint, release);
    QFETCH(bool, canBeContent);
    QFETCH(QString, outcome);
    // Guarded, because the release may delete the window and the checks below ask whether it did.
    QPointer<VqToolWidget> tool = pinWidget(canBeContent);
    // A release that hits no button is left unaccepted, and QTest warns about that. Without this
    // line the warning would fail the test through init(); and since an announced message must
    // also arrive, the line proves that the frame ignored the event.
    if (outcome == QLatin1String("pinned"))
        QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MouseRelease\" not accepted by receiving widget");

    // No press comes first, so the outcome depends on where the button is released and nothing
    // else.
    QTest::mouseRelease(tool, Qt::LeftButton, Qt::NoModifier, release);
    // Carries out pending deleteLater() calls, so that the guarded pointers below show the final
    // state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(tool.isNull(), outcome != QLatin1String("pinned"));
    QCOMPARE(m_item.isNull(), outcome == QLatin1String("closed"));
    if (outcome == QLatin1String("unpinned")) {
        // Back on the page shown, centred where the window stood.
        QCOMPARE(m_item->scene(), m_page.get());
        // mapToScene() expects viewport coordinates, while the window was centred in those of the
        // view itself. The two differ by the view's frame.
        const QPoint windowCentre = m_controlView->viewport()->mapFrom(m_controlView.get(), QPoint(500, 400));
        QCOMPARE(m_item->sceneBoundingRect().center(), QPointF(m_controlView->mapToScene(windowCentre)));
    }
}

void tst_VqToolWidget::pageKeepsToItsPackage_data()
{
    QTest::addColumn<QString>("target"); // "@" stands for the folder holding the package
    QTest::addColumn<QWebEngineLoadingInfo::LoadStatus>("status");
    QTest::addColumn<bool>("toBrowser");

    // The targets are templates because the folder and the server's port are known only at run
    // time.
    QTest::newRow("page of the package") << "file://@/clock.wgt/settings.html"
                                         << QWebEngineLoadingInfo::LoadSucceededStatus << false;
    // This page exists and is local, but lies one level above the package. It is refused and,
    // unlike the web page, not handed to the browser either.
    QTest::newRow("page beside the package") << "file://@/notes.html" << QWebEngineLoadingInfo::LoadStoppedStatus
                                             << false;
    QTest::newRow("web page") << "http://127.0.0.1:%1/clock.html" << QWebEngineLoadingInfo::LoadStoppedStatus
                              << true;
}

void tst_VqToolWidget::pageKeepsToItsPackage()
{
    QFETCH(QString, target);
    QFETCH(QWebEngineLoadingInfo::LoadStatus, status);
    QFETCH(bool, toBrowser);
    VqLoopbackHttpServer site;
    // Each replacement does nothing in a row that lacks its placeholder, so one line serves all
    // three rows.
    target.replace(QLatin1Char('@'), m_folder->path()).replace(QStringLiteral("%1"), QString::number(site.port()));
    const QUrl link(target);
    const QString index = m_folder->filePath(QStringLiteral("clock.wgt/index.html"));
    // The pages have to be on disk before the widget is pinned, since pinning starts loading the
    // index page. The key "link" is the name followLink() is given further down.
    QVERIFY(VqTestWebPackage::writePage(index, {{QStringLiteral("link"), link.toString()}}));
    QVERIFY(VqTestWebPackage::writePage(m_folder->filePath(QStringLiteral("clock.wgt/settings.html"))));
    QVERIFY(VqTestWebPackage::writePage(m_folder->filePath(QStringLiteral("notes.html"))));
    // Created before the widget, so that it is in place to record an address passed to the system
    // browser.
    VqAnswerProvider answers;
    VqToolWidget *tool = pinWidget();
    // The load completes through the event loop, so a spy connected right after pinning still sees
    // it finish.
    QSignalSpy loaded(widgetPage(tool), &QWebEnginePage::loadFinished);
    QVERIFY(loaded.wait(20000));

    QCOMPARE(VqTestWebPackage::followLink(widgetPage(tool), QStringLiteral("link"), link), status);

    const bool followed = status == QWebEngineLoadingInfo::LoadSucceededStatus;
    // A refused link must leave the widget on its index page, not on a blank or error page.
    QCOMPARE(widgetPage(tool)->url(), followed ? link : QUrl::fromLocalFile(index));
    // Holds for the web row too: the address goes to the browser without the widget having asked
    // the server for anything.
    QVERIFY(site.requests().isEmpty());
    const QList<VqAnswerProvider::AskedBox> opened = answers.askedBoxes();
    QCOMPARE(opened.size(), toBrowser ? 1 : 0);
    if (toBrowser)
        QCOMPARE(opened.constFirst().text, link.toString());
}

void tst_VqToolWidget::boardApiFollowsThePageShown()
{
    VqToolWidget *tool = pinWidget();
    auto *pellam = tool->findChild<VqWidgetOrbelleAPI *>();
    // The pinned item has no scene of its own any more, so the API cannot get its page from the
    // item and has to follow the board's active scene.
    QCOMPARE(pellam->scene(), m_page);
    const auto nextPage = VqGraphicsScene::create(nullptr, true);

    m_environment->board().setActiveScene(nextPage, 1);

    QCOMPARE(pellam->scene(), nextPage);
}

namespace VqToolWidgetDrag {
/// Sends a mouse event of type at position (receiver coordinates) with the left button held.
void sendLeftButton(QWidget *receiver, QEvent::Type type, const QPoint &position)
{
    // Left is passed both as the button and as the set of held buttons, so a move sent this way
    // also counts as a drag.
    QMouseEvent event(type, position, receiver->mapToGlobal(position), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Delivery is direct and synchronous: the caller decides which widget gets the event, and its
    // effect can be checked on the next line.
    QCoreApplication::sendEvent(receiver, &event);
}
} // namespace VqToolWidgetDrag

void tst_VqToolWidget::dragOnTheMarginMovesTheWindow_data()
{
    QTest::addColumn<bool>("pressOnMargin");
    QTest::addColumn<bool>("moveOverPage");
    QTest::addColumn<QPoint>("moved");

    QTest::newRow("move over the margin") << true << false << QPoint(50, 20);
    QTest::newRow("move over the page") << true << true << QPoint(50, 20);
    // Without a press on the margin no drag has begun, so a move that belongs to the page must
    // leave the window where it is.
    QTest::newRow("page's own move, no drag") << false << true << QPoint(0, 0);
}

void tst_VqToolWidget::dragOnTheMarginMovesTheWindow()
{
    using VqToolWidgetDrag::sendLeftButton;
    QFETCH(bool, pressOnMargin);
    QFETCH(bool, moveOverPage);
    QFETCH(QPoint, moved);
    VqToolWidget *tool = pinWidget();
    auto *view = tool->findChild<VqWebEngineView *>();
    const QPoint start = tool->pos();
    // Row 10 lies in the 41 pixel margin above the page, and column 200 is well right of the
    // buttons, which end at 82.
    const QPoint press(200, 10);

    if (pressOnMargin)
        sendLeftButton(tool, QEvent::MouseButtonPress, press);
    // The target is (250, 30) in the window. With the page at (41, 41) the view receives it as
    // (209, -11), which suits a drag that began outside it.
    const QPoint to = press + QPoint(50, 20);
    if (moveOverPage)
        sendLeftButton(view, QEvent::MouseMove, view->mapFrom(tool, to));
    else
        sendLeftButton(tool, QEvent::MouseMove, to);

    QCOMPARE(tool->pos(), start + moved);
}

void tst_VqToolWidget::pointerEntersAndLeavesTheWidget_data()
{
    QTest::addColumn<int>("stylusTool");
    QTest::addColumn<int>("enters");

    // The pen is the one tool here that keeps onenter from being emitted. The leave is expected
    // with every tool, which is why it has no column.
    QTest::newRow("pen") << int(VqStylusTool::Pen) << 0;
    QTest::newRow("selector") << int(VqStylusTool::Selector) << 1;
    QTest::newRow("play") << int(VqStylusTool::Play) << 1;
}

void tst_VqToolWidget::pointerEntersAndLeavesTheWidget()
{
    QFETCH(int, stylusTool);
    QFETCH(int, enters);
    // Chosen before the widget is pinned, so the tool is already current when the pointer enters.
    VqDrawingController::instance()->setStylusTool(stylusTool);
    VqToolWidget *tool = pinWidget();
    auto *widgetApi = tool->findChild<VqW3CWidgetAPI *>();
    QSignalSpy entered(widgetApi, &VqW3CWidgetAPI::onenter);
    QSignalSpy left(widgetApi, &VqW3CWidgetAPI::onleave);

    QEnterEvent enter(QPointF(100, 100), QPointF(100, 100), tool->mapToGlobal(QPointF(100, 100)));
    QCoreApplication::sendEvent(tool, &enter);
    // A leave event carries no position. The cursor itself is moved outside the window as well,
    // for code that looks up where the pointer is.
    QCursor::setPos(tool->mapToGlobal(QPoint(-10, -10)));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tool, &leave);

    QCOMPARE(entered.size(), enters);
    QCOMPARE(left.size(), 1);
}

void tst_VqToolWidget::pinningAndUnpinningLeavesOneWidgetAtTheWindowsCentre()
{
    VqBoardController &board = m_environment->board();
    const QString documentFolder = m_folder->filePath(QStringLiteral("document"));
    QVERIFY(QDir().mkpath(documentFolder));
    board.setDocument(VqSceneTestEnvironment::makeDocument(documentFolder));
    const QUrl package = QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("clock.wgt")));
    // Owned by the page from first to last.
    auto *widget = new VqGraphicsW3CWidgetItem(package);
    widget->setSourceUrl(package);
    widget->resize(300, 200);
    m_page->addItem(widget);
    widget->setPos(-120, 40);
    // The offset and the rotation give the later checks something to detect: the widget has to
    // come back upright and at the window's centre, not at its old place.
    widget->setTransform(QTransform().rotate(20));

    board.moveGraphicsWidgetToControlView(widget);

    auto *tool = m_controlView->findChild<VqToolWidget *>();
    QVERIFY(tool);
    QVERIFY(!widget->scene());
    QVERIFY(tool->isVisible());
    // The board puts a different item into the window than the one it took off the page.
    QVERIFY(tool->graphicsWidget() != widget);
    // Moves the window away from where it was pinned, so a widget put back at its former position
    // would miss the expected centre.
    tool->move(tool->pos() + QPoint(37, -23));
    const QPoint windowCentre(tool->x() + tool->width() / 2, tool->y() + tool->height() / 2);
    const QPointF sceneCentre =
        m_controlView->mapToScene(m_controlView->viewport()->mapFrom(m_controlView.get(), windowCentre));

    board.moveToolWidgetToScene(tool);

    // Exactly one widget may be left: none would mean it was lost on the way, two that the
    // original came back beside the pinned one.
    QList<QGraphicsItem *> widgets;
    const QList<QGraphicsItem *> items = m_page->items();
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(widgets),
                 [](const QGraphicsItem *item) { return item->type() == VqItemType::Widget; });
    QCOMPARE(widgets.size(), 1);
    QVERIFY(widgets.constFirst()->transform().isIdentity());
    const QPointF offCentre = widgets.constFirst()->sceneBoundingRect().center() - sceneCentre;
    // Centres pass through whole pixels on the way, so an offset such as (0.5, 0.5), which adds up
    // to 1.0, is still accepted.
    QVERIFY2(offCentre.manhattanLength() <= 1.0, qPrintable(QStringLiteral("%1 %2").arg(offCentre.x()).arg(offCentre.y())));
}

void tst_VqToolWidget::duplicateComesFromTheDocumentsCopyOfThePackage()
{
    VqBoardController &board = m_environment->board();
    const QString documentFolder = m_folder->filePath(QStringLiteral("document"));
    QVERIFY(QDir().mkpath(documentFolder));
    board.setDocument(VqSceneTestEnvironment::makeDocument(documentFolder));
    const QString copiedPackage = documentFolder + QStringLiteral("/widgets/copied.wgt");
    QVERIFY(QDir().mkpath(copiedPackage));
    // Has to happen before the original package is deleted below, as the manifest is taken from
    // there.
    QVERIFY(QFile::copy(m_folder->filePath(QStringLiteral("clock.wgt/config.xml")), copiedPackage + QStringLiteral("/config.xml")));
    auto *widget = new VqGraphicsW3CWidgetItem(QUrl::fromLocalFile(copiedPackage));
    // The package it was first added from is gone since.
    const QUrl original = QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("clock.wgt")));
    // The item now has two addresses: the document's copy it was built from, and the original it
    // reports as its source.
    widget->setSourceUrl(original);
    m_page->addItem(widget);
    // With the original gone, a duplicate that tried to read its files from the source URL would
    // find nothing.
    QVERIFY(QDir(original.toLocalFile()).removeRecursively());

    VqItem *copy = board.duplicateItem(widget);

    QVERIFY(copy);
    // The duplicate keeps naming the original as its source, even though that folder no longer
    // exists.
    QCOMPARE(copy->sourceUrl(), original);
    // Counting instead of searching also catches a duplicate added twice. The cast crosses from
    // the VqItem interface to the graphics item behind it.
    QCOMPARE(m_page->items().count(dynamic_cast<QGraphicsItem *>(copy)), 1);
}

VQ_TEST_CLASS(tst_VqToolWidget)
#include "tst_VqToolWidget.moc"
