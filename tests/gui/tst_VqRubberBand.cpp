/*
 * Drives the rubber band with mouse events and checks the resizing mode, its cursor, the geometry
 * after a corner drag and the items moved by an inside drag. Each test gets a fresh environment,
 * page and shown view, with the selector as the current tool. The hover and corner tests place a
 * band of their own in the view; the last test lets the view create one by dragging on its
 * viewport. Set-up and tear-down run in opposite order, because view, page and board refer to one
 * another.
 */
#include "support/VqSceneTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "gui/VqRubberBand.h"

#include "board/VqBoardView.h"
#include "board/VqDrawingController.h"
#include "foundation/VqStylusTool.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsScene.h"

#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>

#include <memory>

namespace tst_VqRubberBandHelpers {
// Sends straight to the widget, with pos in its own coordinates. The global position is worked out
// at the time of sending, so once a drag has moved the widget the same pos stands for another
// point on the screen.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}
} // namespace tst_VqRubberBandHelpers

using namespace tst_VqRubberBandHelpers;

class tst_VqRubberBand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void hover_choosesModeAndCursor_data();
    void hover_choosesModeAndCursor();
    void topLeftDrag_shrinksFromThatCorner();
    void insideDrag_movesEnclosedItemsBySceneDistance_data();
    void insideDrag_movesEnclosedItemsBySceneDistance();

private:
    // Provides the board and the undo stack, so it is made first and destroyed last.
    std::unique_ptr<VqSceneTestEnvironment> m_environment;
    std::shared_ptr<VqGraphicsScene> m_page;
    // Shows m_page and is known to the board as its control view; both links are undone in
    // cleanup().
    std::unique_ptr<VqBoardView> m_view;
};

void tst_VqRubberBand::init()
{
    // The pattern matches any text, so no warning at all is tolerated here.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_environment = std::make_unique<VqSceneTestEnvironment>();
    m_page = VqGraphicsScene::create(nullptr, true);
    m_view = std::make_unique<VqBoardView>(&m_environment->board(), nullptr, true, false);
    m_view->setInteractive(true);
    // Keeps QGraphicsView from scrolling by itself when a test changes the zoom; centerOn() alone
    // then decides what is visible.
    m_view->setTransformationAnchor(QGraphicsView::NoAnchor);
    m_view->resize(800, 600);
    m_view->setScene(m_page.get());
    m_view->show();
    // The tests convert between scene, view and global positions, so they wait until the window is
    // really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_environment->board().setControlView(m_view.get());
    // With this tool, dragging on the viewport draws the selection band that the last test looks
    // for.
    VqDrawingController::instance()->setStylusTool(int(VqStylusTool::Selector));
}

void tst_VqRubberBand::cleanup()
{
    // The board must let go of the view before the view is destroyed.
    m_environment->board().setControlView(nullptr);
    m_view.reset();
    // Emptied while the page and its items still exist, and while the environment that owns the
    // stack is alive.
    m_environment->undoStack().clear();
    m_page.reset();
    m_environment.reset();
}

void tst_VqRubberBand::hover_choosesModeAndCursor_data()
{
    using Mode = VqRubberBand::ResizingMode;
    // Positions are relative to the band, which is 200 by 100: x = 195 and y = 95 lie 5 pixels
    // from the right and bottom edges.
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<Mode>("mode");
    QTest::newRow("top edge") << QPoint(100, 5) << Mode::Top;
    QTest::newRow("bottom edge") << QPoint(100, 95) << Mode::Bottom;
    QTest::newRow("left edge") << QPoint(5, 50) << Mode::Left;
    QTest::newRow("right edge") << QPoint(195, 50) << Mode::Right;
    // In the corners two strips overlap, and the corner mode wins over both edge modes.
    QTest::newRow("top-left corner") << QPoint(5, 5) << Mode::TopLeft;
    QTest::newRow("top-right corner") << QPoint(195, 5) << Mode::TopRight;
    QTest::newRow("bottom-left corner") << QPoint(5, 95) << Mode::BottomLeft;
    QTest::newRow("bottom-right corner") << QPoint(195, 95) << Mode::BottomRight;
    QTest::newRow("inside") << QPoint(100, 50) << Mode::None;
    // Just inside the top strip's limit: y = 20 no longer counts as the edge, although x = 100 is
    // the same as in the top edge row.
    QTest::newRow("first pixel past the strip") << QPoint(100, 20) << Mode::None;
}

void tst_VqRubberBand::hover_choosesModeAndCursor()
{
    QFETCH(QPoint, pos);
    QFETCH(VqRubberBand::ResizingMode, mode);
    VqRubberBand band(QRubberBand::Rectangle, m_view.get());
    band.setGeometry(50, 50, 200, 100);

    QCOMPARE(band.determineResizingMode(pos), mode);
    // WA_SetCursor tells whether the widget has a cursor of its own. Finding the mode therefore
    // also sets the cursor near an edge, and leaves none set inside.
    QCOMPARE(band.testAttribute(Qt::WA_SetCursor), mode != VqRubberBand::ResizingMode::None);
    if (mode != VqRubberBand::ResizingMode::None)
        QCOMPARE(band.cursor().hotSpot(), QPoint(16, 16));
}

void tst_VqRubberBand::topLeftDrag_shrinksFromThatCorner()
{
    VqRubberBand band(QRubberBand::Rectangle, m_view.get());
    band.setGeometry(50, 50, 200, 100);
    band.show();

    // (5, 5) lies in the corner zone, so the press starts a resize and not a move.
    sendMouse(&band, QEvent::MouseButtonPress, QPoint(5, 5));
    sendMouse(&band, QEvent::MouseMove, QPoint(25, 15));
    sendMouse(&band, QEvent::MouseButtonRelease, QPoint(25, 15));

    // The drag covers (20, 10), so the top-left goes from (50, 50) to (70, 60). The opposite
    // corner stays at 50 + 200 - 1 = 249 and 50 + 100 - 1 = 149.
    QCOMPARE(band.geometry(), QRect(QPoint(70, 60), QPoint(249, 149)));
}

void tst_VqRubberBand::insideDrag_movesEnclosedItemsBySceneDistance_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2") << 2.0;
}

void tst_VqRubberBand::insideDrag_movesEnclosedItemsBySceneDistance()
{
    QFETCH(double, zoom);
    m_view->setTransform(QTransform::fromScale(zoom, zoom));
    m_view->centerOn(0, 0);
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::blue);
    VqGraphicsPixmapItem *picture = m_page->addPixmap(pixmap, nullptr, QPointF(0, 0));
    // Read back instead of assumed to be (0, 0), so the check rests on the distance moved alone.
    const QPointF before = picture->pos();
    // Draw the selection band around the picture and keep the button down.
    QWidget *viewport = m_view->viewport();
    // The band spans 120 scene units each way, which is 120 pixels at zoom 1 and 240 at zoom 2;
    // both fit in the 800 by 600 view.
    const QPoint corner = m_view->mapFromScene(QPointF(-60, -60));
    QTest::mousePress(viewport, Qt::LeftButton, {}, corner);
    QTest::mouseMove(viewport, m_view->mapFromScene(QPointF(60, 60)));
    auto *band = m_view->findChild<VqRubberBand *>();
    QVERIFY(band);
    const QPoint bandPos = band->pos();

    // The centre is well away from the edge strips, so the drag moves the band instead of resizing
    // it.
    const QPoint middle = band->rect().center();
    sendMouse(band, QEvent::MouseButtonPress, middle);
    sendMouse(band, QEvent::MouseMove, middle + QPoint(30, 10));
    sendMouse(band, QEvent::MouseButtonRelease, middle + QPoint(30, 10));

    QCOMPARE(band->pos(), bandPos + QPoint(30, 10));
    // The band moves in pixels but the picture in scene units: 30 by 10 pixels are (30, 10) at
    // zoom 1 and (15, 5) at zoom 2.
    QCOMPARE(picture->pos(), before + QPointF(30, 10) / zoom);
    // Ends the selection drag begun on the viewport, whose button was held down throughout the
    // band's own drag.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, corner);
}

VQ_TEST_CLASS(tst_VqRubberBand)
#include "tst_VqRubberBand.moc"
