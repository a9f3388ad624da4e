/*
 * Drives pages through their tools and checks what the board then shows on its views. A test hands
 * views to the environment's board, calls the page or emits a magnifier signal, then reads back
 * widget geometry, the cursor or the page's modified flag. The views have to reach the board
 * before the page is asked for a magnifier, an angle or a snap, as that is where the results
 * appear. Pages are declared before the views that show them, so the views go first when a test
 * ends. The stylus tool and the main window pointer are program-wide, so init() and cleanup()
 * reset them.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqSceneTestEnvironment.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsCache.h"

#include "gui/VqMagnifier.h"

#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"

#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "foundation/VqPageBackground.h"
#include "foundation/VqStylusTool.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

using VqTestPages::itemsOfType;
using VqTestPages::newGridPage;
using VqTestPages::newPage;

namespace {

// The result is in the parent's coordinates, as pos() is. The integer halves are exact for the 200
// and 320 pixel magnifiers checked with it.
QPoint centreOf(const QWidget *widget)
{
    return widget->pos() + QPoint(widget->width() / 2, widget->height() / 2);
}

// The board's widgets for the magnifier: a control container of 1000 x 800
// holding the control view at (100, 50), 800 x 600, and a display view twice
// as large as the control view.
struct MagnifierBoard
{
    // Sizes and positions are fixed before the board gets the views, because magnifier sizes and
    // mirrored positions are derived from them. The views do not own the page, which has to
    // outlive this object.
    MagnifierBoard(VqBoardController &board, QGraphicsScene *page)
    {
        container.resize(1000, 800);
        controlView = new VqBoardView(&container);
        controlView->setObjectName(QStringLiteral("ControlView"));
        controlView->setGeometry(100, 50, 800, 600);
        controlView->setScene(page);
        displayView.resize(1600, 1200);
        displayView.setScene(page);
        board.setControlContainer(&container);
        board.setControlView(controlView);
        board.setDisplayView(&displayView);
    }

    // Searches all descendants of the container; null while no magnifier is open.
    VqMagnifier *interactive() const { return container.findChild<VqMagnifier *>(); }
    VqMagnifier *display() const { return displayView.findChild<VqMagnifier *>(); }

    // Members are destroyed in reverse order: the display view first, then the container, which
    // deletes the control view with it.
    QWidget container;
    VqBoardView *controlView; // a child of container
    QGraphicsView displayView;
};

} // namespace

// What the board does for the tools of its pages: the cache's signal, the
// magnifier on its views, the line tool's angle cursor, the snap indicator and
// the main window's snap state.
class tst_VqBoardPageTools final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void addCache_twice_addsOnce();

    void addMagnifier_opensMirroredPairOnce();
    void magnifierSignals_moveAndChangeMode();
    void closeMagnifier_deletesBothWindows();
    void closeMagnifier_withoutMagnifier_changesNothing();
    void magnifierZoom_data();
    void magnifierZoom();
    void magnifierResize_data();
    void magnifierResize();

    void lineTool_showsAngleBeyondItsEnd_data();
    void lineTool_showsAngleBeyondItsEnd();

    void isSnapping_followsMainWindowAction();
    void snapRect_onGrid_showsNoIndicator();
    void snapRect_offGrid_showsIndicatorAtSnappedCorner();
    void snapRect_pageNotShown_showsNoIndicator();

private:
    std::unique_ptr<VqSceneTestEnvironment> m_env;
    std::unique_ptr<VqMainWindow> m_mainWindow;
};

// Runs before each data row. The warning filter lasts for one test function only, so it is set
// again here. The tool goes back to the selector because the drawing controller is shared and the
// line test leaves it on the line tool.
void tst_VqBoardPageTools::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
    m_env = std::make_unique<VqSceneTestEnvironment>();
}

// Also runs after a failed check has left a test early, which is why the main window is a member
// and not a local of the one test that makes it. The global pointer is cleared before its window
// is deleted.
void tst_VqBoardPageTools::cleanup()
{
    VqApplication::mainWindow = nullptr;
    m_mainWindow.reset();
    m_env.reset();
}

void tst_VqBoardPageTools::addCache_twice_addsOnce()
{
    const auto page = newPage();
    QSignalSpy cacheEnabled(&m_env->board(), &VqBoardController::cacheEnabled);
    QSignalSpy activeSceneChanged(&m_env->board(), &VqBoardController::activeSceneChanged);
    // Asking for the cache makes it without placing it on the page, hence the null scene; asking
    // again gives the same item.
    VqGraphicsCache *cache = page->cacheInstance();
    QCOMPARE(page->cacheInstance(), cache);
    QCOMPARE(cache->scene(), nullptr);

    // The second call has to find the cache in place: one item and one emission of each signal are
    // expected. The spies are attached earlier because they count only what is emitted after their
    // creation.
    page->addCache();
    page->addCache();

    QCOMPARE(itemsOfType<QGraphicsItem>(*page, VqItemType::Cache), QList<QGraphicsItem *>{cache});
    QCOMPARE(page->cacheInstance(), cache);
    QVERIFY(cache->isVisible());
    QCOMPARE(cache->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    // Lying on the tool layer does not make the cache a tool item, so the layer alone does not
    // decide isToolItem().
    QVERIFY(!page->isToolItem(cache));
    QVERIFY(page->isModified());
    QVERIFY(m_env->board().isCacheEnabled());
    QCOMPARE(cacheEnabled.count(), 1);
    QCOMPARE(activeSceneChanged.count(), 1);
}

void tst_VqBoardPageTools::addMagnifier_opensMirroredPairOnce()
{
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->setModified(false);

    page->addMagnifier({500, 400, 2.0, 20.0});
    VqMagnifier *interactive = board.interactive();
    VqMagnifier *display = board.display();
    QVERIFY(interactive && display);
    // Differs from the first call in every value, so the zoom of 2.0 and the 20 percent checked
    // below show that it was ignored while a pair is open.
    page->addMagnifier({100, 100, 4.0, 40.0});

    QCOMPARE(board.container.findChildren<VqMagnifier *>(), QList<VqMagnifier *>{interactive});
    QCOMPARE(board.displayView.findChildren<VqMagnifier *>(), QList<VqMagnifier *>{display});
    QVERIFY(interactive->isInteractive());
    QVERIFY(!display->isInteractive());
    for (const VqMagnifier *magnifier : {interactive, display}) {
        QCOMPARE(magnifier->zoom(), 2.0);
        QCOMPARE(magnifier->sizePercent(), 20.0);
        QVERIFY(magnifier->isVisibleTo(magnifier->parentWidget()));
    }
    // The size is a percentage of the parent's width, for both sides of the square: 20 percent of
    // the container's 1000 is 200, and of the display view's 1600 is 320.
    QCOMPARE(interactive->size(), QSize(200, 200));
    QCOMPARE(display->size(), QSize(320, 320));
    QCOMPARE(centreOf(interactive), QPoint(500, 400));
    // (500, 400) of the container is (400, 350) of the control view, shown at twice that on the display.
    QCOMPARE(centreOf(display), QPoint(800, 700));
    QVERIFY(page->isModified());
}

void tst_VqBoardPageTools::magnifierSignals_moveAndChangeMode()
{
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->addMagnifier({500, 400, 2.0, 20.0});
    VqMagnifier *interactive = board.interactive();
    VqMagnifier *display = board.display();
    QVERIFY(interactive && display);
    page->setModified(false);

    // The signal's position is in container coordinates and moves only the display's window: (300,
    // 200) less the control view's origin (100, 50) is (200, 150), doubled (400, 300).
    emit interactive->magnifierMoved_Signal(QPoint(300, 200));
    QCOMPARE(centreOf(interactive), QPoint(500, 400));
    QCOMPARE(centreOf(display), QPoint(400, 300));
    QVERIFY(page->isModified());

    // Takes the position from the interactive window, still centred at (500, 400), so the
    // display's window returns to where it opened.
    page->moveMagnifier();
    QCOMPARE(centreOf(display), QPoint(800, 700));

    emit interactive->magnifierDrawingModeChange_Signal(1);
    QCOMPARE(interactive->drawingMode(), 1);
    QCOMPARE(display->drawingMode(), 1);
}

void tst_VqBoardPageTools::closeMagnifier_deletesBothWindows()
{
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->addMagnifier({500, 400, 2.0, 20.0});
    // A QPointer turns null when its window is deleted, so the checks below see the deletion
    // without touching freed memory.
    const QPointer<VqMagnifier> interactive = board.interactive();
    const QPointer<VqMagnifier> display = board.display();
    QVERIFY(interactive && display);
    // Override cursors form an application-wide stack. Closing has to take this one entry off, or
    // overrideCursor() would not be null afterwards.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    page->setModified(false);

    emit interactive->magnifierClose_Signal();

    // Closed once the close button's handler has returned.
    QVERIFY(interactive);
    // The wait runs the event loop, which the deferred deletion needs. The display's window is
    // then checked without a wait: it must be gone no later than the interactive one.
    QTRY_VERIFY(!interactive);
    QVERIFY(!display);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(page->isModified());

    // Opening again has to give a new pair, so closing must also end the state in which a further
    // addMagnifier() is ignored.
    page->addMagnifier({500, 400, 2.0, 20.0});
    QVERIFY(board.interactive());
    QVERIFY(board.display());
}

// The views are set and only the magnifier is lacking, so each of the three calls has to cope with
// its absence and leave the page unmarked.
void tst_VqBoardPageTools::closeMagnifier_withoutMagnifier_changesNothing()
{
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->setModified(false);

    page->closeMagnifier();
    page->moveMagnifier();
    page->changeMagnifierMode(1);

    QVERIFY(!page->isModified());
}

// The rows step by 0.5 at the ends of the range 1.0 to 8.0. The modified flag has its own column
// because it does not simply follow the zoom: the step up to 8.0 leaves it clear, the step down to
// 1.0 sets it.
void tst_VqBoardPageTools::magnifierZoom_data()
{
    QTest::addColumn<double>("startZoom");
    QTest::addColumn<bool>("zoomIn");
    QTest::addColumn<double>("expectedZoom");
    QTest::addColumn<bool>("modified");

    QTest::newRow("in from 7.5") << 7.5 << true << 8.0 << false;
    QTest::newRow("in from 8.0: no change") << 8.0 << true << 8.0 << false;
    QTest::newRow("out from 1.5") << 1.5 << false << 1.0 << true;
    QTest::newRow("out from 1.0: no change") << 1.0 << false << 1.0 << false;
}

void tst_VqBoardPageTools::magnifierZoom()
{
    QFETCH(double, startZoom);
    QFETCH(bool, zoomIn);
    QFETCH(double, expectedZoom);
    QFETCH(bool, modified);
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->addMagnifier({500, 400, startZoom, 20.0});
    VqMagnifier *interactive = board.interactive();
    QVERIFY(interactive);
    // Opening the magnifier marked the page, so the flag is cleared to show the effect of the zoom
    // signal alone.
    page->setModified(false);

    if (zoomIn)
        emit interactive->magnifierZoomIn_Signal();
    else
        emit interactive->magnifierZoomOut_Signal();

    QCOMPARE(interactive->zoom(), expectedZoom);
    QCOMPARE(board.display()->zoom(), expectedZoom);
    QCOMPARE(page->isModified(), modified);
}

// Both limits are exclusive: 18 and 50 are refused, while 18.5 and 49.5 are taken.
void tst_VqBoardPageTools::magnifierResize_data()
{
    QTest::addColumn<double>("newPercent");
    QTest::addColumn<bool>("applied");

    QTest::newRow("18: ignored") << 18.0 << false;
    QTest::newRow("just above 18") << 18.5 << true;
    QTest::newRow("30") << 30.0 << true;
    QTest::newRow("just below 50") << 49.5 << true;
    QTest::newRow("50: ignored") << 50.0 << false;
}

void tst_VqBoardPageTools::magnifierResize()
{
    QFETCH(double, newPercent);
    QFETCH(bool, applied);
    const auto page = newPage();
    MagnifierBoard board(m_env->board(), page.get());
    page->addMagnifier({500, 400, 2.0, 20.0});
    VqMagnifier *interactive = board.interactive();
    QVERIFY(interactive);
    page->setModified(false);

    emit interactive->magnifierResized_Signal(newPercent);

    // A refused size leaves the opening 20 percent. An accepted one reaches both windows, each
    // measured against its own parent: 18.5 percent gives 185 of 1000 and 296 of 1600.
    const double expectedPercent = applied ? newPercent : 20.0;
    QCOMPARE(interactive->sizePercent(), expectedPercent);
    QCOMPARE(board.display()->sizePercent(), expectedPercent);
    QCOMPARE(interactive->width(), qRound(1000 * expectedPercent / 100));
    QCOMPARE(board.display()->width(), qRound(1600 * expectedPercent / 100));
    QCOMPARE(page->isModified(), applied);
}

void tst_VqBoardPageTools::lineTool_showsAngleBeyondItsEnd_data()
{
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<QSize>("cursorSize");
    QTest::addColumn<QPoint>("hotSpot");
    // The 45 x 30 angle box sits 30 view pixels beyond the line's end, centred in a cursor at
    // least twice that distance across, the pointer being the hot spot (kept on the cursor).
    QTest::newRow("rightwards") << QPointF(100, 0) << QSize(60, 30) << QPoint(0, 15);
    // The cursor's centre (22, 30) plus 30 downwards would be row 60, one past the last of 60
    // rows, so the hot spot is held at 59.
    QTest::newRow("upwards") << QPointF(0, -100) << QSize(45, 60) << QPoint(22, 59);
}

void tst_VqBoardPageTools::lineTool_showsAngleBeyondItsEnd()
{
    QFETCH(QPointF, end);
    QFETCH(QSize, cursorSize);
    QFETCH(QPoint, hotSpot);
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Line));
    const auto page = VqGraphicsScene::create(nullptr, true);
    QGraphicsView view(page.get());
    m_env->board().setControlView(&view);

    page->inputDevicePress(QPointF(0, 0));
    page->inputDeviceMove(end);

    // Read between move and release, while the line is still being drawn. The cursor is set on the
    // viewport, not on the view around it.
    const QCursor cursor = view.viewport()->cursor();
    QCOMPARE(cursor.pixmap().size(), cursorSize);
    QCOMPARE(cursor.hotSpot(), hotSpot);
    page->inputDeviceRelease();
}

// The first check runs without a main window, where even a page with a grid does not snap.
void tst_VqBoardPageTools::isSnapping_followsMainWindowAction()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    QVERIFY(!page->isSnapping());

    m_mainWindow = std::make_unique<VqMainWindow>();
    VqApplication::mainWindow = m_mainWindow.get();
    // Set both ways explicitly, so the result does not hang on the action's initial state.
    m_mainWindow->actionSnap->setChecked(false);
    QVERIFY(!page->isSnapping());
    m_mainWindow->actionSnap->setChecked(true);
    QVERIFY(page->isSnapping());
}

void tst_VqBoardPageTools::snapRect_onGrid_showsNoIndicator()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);

    // Starts as a corner other than the expected one, to show that snapRect() writes it. All four
    // corners, from (24, 48) to (72, 72), lie on grid points, and the tie goes to the top left.
    Qt::Corner corner = Qt::BottomRightCorner;
    QCOMPARE(page->snapRect(QRectF(24, 48, 48, 24), &corner), QPointF(0, 0));
    QCOMPARE(corner, Qt::TopLeftCorner);
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("SnapIndicator")));
}

void tst_VqBoardPageTools::snapRect_offGrid_showsIndicatorAtSnappedCorner()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    view.resize(400, 300);
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);

    // The bottom-right corner (71.5, 71.5) lies nearest to a grid point.
    Qt::Corner corner = Qt::TopLeftCorner;
    // The top-left corner is 1 off its grid point (24, 48) in both directions, the bottom-right
    // only 0.5 off (72, 72). The result is the offset that brings the nearest corner onto the
    // grid.
    QCOMPARE(page->snapRect(QRectF(25, 47, 46.5, 24.5), &corner), QPointF(0.5, 0.5));
    QCOMPARE(corner, Qt::BottomRightCorner);

    const auto *indicator = view.findChild<QWidget *>(QStringLiteral("SnapIndicator"));
    QVERIFY(indicator);
    QVERIFY(indicator->isVisibleTo(&view));
    // The indicator is a child of the view, so the grid point is taken from scene to viewport and
    // on to view coordinates, which differ by the view's frame.
    QCOMPARE(indicator->pos() + QPoint(indicator->width() / 2, indicator->height() / 2),
             view.viewport()->mapTo(&view, view.mapFromScene(QPointF(72, 72))));
}

void tst_VqBoardPageTools::snapRect_pageNotShown_showsNoIndicator()
{
    const auto page = newGridPage(VqPageBackground::Crossed);
    VqBoardView view;
    view.setScene(page.get());
    m_env->board().setControlView(&view);
    m_env->board().setActiveScene(page);
    // Another page becomes the active one while the view still shows the first. The offset is
    // computed as before, but the indicator needs the page to be the board's active one.
    m_env->board().setActiveScene(newGridPage(VqPageBackground::Crossed));

    QCOMPARE(page->snapRect(QRectF(25, 47, 46.5, 24.5)), QPointF(0.5, 0.5));
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("SnapIndicator")));
}

VQ_TEST_CLASS(tst_VqBoardPageTools)
#include "tst_VqBoardPageTools.moc"
