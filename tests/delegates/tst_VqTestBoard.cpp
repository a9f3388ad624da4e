// The delegate tests' board (the view's geometry at each zoom, mouse events reaching items, menus run)
// and the pictures of the item controls.
#include "support/VqTestBoard.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsScene.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>

namespace {

/// Records the scene positions and held buttons of the mouse events it gets.
class RecordingItem final : public QGraphicsRectItem
{
public:
    // The handlers below don't call the base class. An item that is neither movable nor selectable
    // would have its press ignored there, and Qt would then not make it the mouse grabber.
    explicit RecordingItem(const QRectF &rect)
        : QGraphicsRectItem(rect)
    {
    }

    // Values are copied, since Qt's event object must not be used once the handler has returned.
    struct Event
    {
        QEvent::Type type;
        QPointF scenePos;
        QPointF lastScenePos;
        Qt::MouseButtons buttons;
    };
    QList<Event> events;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override { record(event); }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override { record(event); }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override { record(event); }

private:
    void record(QGraphicsSceneMouseEvent *event)
    {
        events.append({event->type(), event->scenePos(), event->lastScenePos(), event->buttons()});
    }
};

} // namespace

// These tests check the board itself, so that a failure in a delegate test can be told from a
// failure of its tools.
class tst_VqTestBoard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void sceneOriginStaysAtViewCentre_data();
    void sceneOriginStaysAtViewCentre();
    void dragReachesTheGrabbingItem();
    void menuRunsInsideItsLoop();
    void controlPicturesLoad_data();
    void controlPicturesLoad();

private:
    std::unique_ptr<VqTestBoard> m_board;
};

void tst_VqTestBoard::init()
{
    QTest::failOnWarning(VqTestBoard::unexpectedWarning());
    m_board = std::make_unique<VqTestBoard>();
}

void tst_VqTestBoard::cleanup()
{
    // No selection has to be cleared first, as no test here selects anything.
    m_board.reset();
}

void tst_VqTestBoard::sceneOriginStaysAtViewCentre_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("systemScaleFactor");
    QTest::addColumn<QPoint>("pixelOf_10_minus20");
    // The view's centre is pixel (500, 400), and the scene point (10, -20) is added to it times
    // zoom and scale factor: (510, 380) at 1, (520, 360) at 2, (505, 390) at 0.5.
    QTest::newRow("zoom 1") << 1.0 << 1.0 << QPoint(510, 380);
    QTest::newRow("zoom 2") << 2.0 << 1.0 << QPoint(520, 360);
    QTest::newRow("zoom 1, scale factor 2") << 1.0 << 2.0 << QPoint(520, 360);
    QTest::newRow("zoom 0.5") << 0.5 << 1.0 << QPoint(505, 390);
}

void tst_VqTestBoard::sceneOriginStaysAtViewCentre()
{
    QFETCH(double, zoom);
    QFETCH(double, systemScaleFactor);
    QFETCH(QPoint, pixelOf_10_minus20);
    QVERIFY(m_board->isExposed());
    // The spy starts before setZoom(), or the signal would be missed.
    QSignalSpy zoomSignals(&m_board->page(), &VqGraphicsScene::zoomChanged);

    m_board->setZoom(zoom, systemScaleFactor);

    QCOMPARE(m_board->viewPoint(QPointF(0, 0)), QPoint(500, 400));
    QCOMPARE(m_board->viewPoint(QPointF(10, -20)), pixelOf_10_minus20);
    // The view scales by the product of both factors, while the context keeps the zoom alone.
    QCOMPARE(m_board->view().transform().m11(), zoom * systemScaleFactor);
    QCOMPARE(m_board->context().currentZoom(), zoom);
    // Setting the values the board already has must send no signal; each of the other rows sends
    // exactly one.
    QCOMPARE(zoomSignals.count(), zoom == 1.0 && systemScaleFactor == 1.0 ? 0 : 1);
}

void tst_VqTestBoard::dragReachesTheGrabbingItem()
{
    auto *item = new RecordingItem(QRectF(-50, -50, 100, 100));
    // The page owns the item from here on, so the test doesn't delete it.
    m_board->page().addItem(item);
    QCOMPARE(m_board->itemAt(QPointF(0, 0)), item);

    // Two steps from (-10, 0) to (90, 40) put the moves at (40, 20) and (90, 40). With press and
    // release that makes four events.
    m_board->drag(QPointF(-10, 0), QPointF(90, 40), 2);

    QCOMPARE(item->events.size(), 4);
    const auto &press = item->events.at(0);
    QCOMPARE(press.type, QEvent::GraphicsSceneMousePress);
    QCOMPARE(press.scenePos, QPointF(-10, 0));
    QCOMPARE(press.buttons, Qt::MouseButtons(Qt::LeftButton));
    // Moves go to the grabber even outside its rectangle, with the button held.
    const auto &lastMove = item->events.at(2);
    QCOMPARE(lastMove.type, QEvent::GraphicsSceneMouseMove);
    QCOMPARE(lastMove.scenePos, QPointF(90, 40));
    // The position of the first move, halfway along the drag.
    QCOMPARE(lastMove.lastScenePos, QPointF(40, 20));
    QCOMPARE(lastMove.buttons, Qt::MouseButtons(Qt::LeftButton));
    const auto &release = item->events.at(3);
    QCOMPARE(release.type, QEvent::GraphicsSceneMouseRelease);
    // buttons() tells what is still held after the event, so the released button is no longer in
    // it.
    QCOMPARE(release.buttons, Qt::MouseButtons(Qt::NoButton));
}

void tst_VqTestBoard::menuRunsInsideItsLoop()
{
    QMenu menu(&m_board->view());
    menu.addAction(QStringLiteral("first"));
    QAction *second = menu.addAction(QStringLiteral("second"));
    QSignalSpy triggered(second, &QAction::triggered);
    // Set up before exec(), which blocks until the menu closes; nothing in this function could
    // reach the menu in between.
    m_board->whenMenuOpens([](QMenu *shown) { shown->actions().at(1)->trigger(); });

    menu.exec(m_board->view().mapToGlobal(QPoint(10, 10)));

    QCOMPARE(triggered.count(), 1);
    QVERIFY(!menu.isVisible());
}

void tst_VqTestBoard::controlPicturesLoad_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("size");
    // Controls are drawn 42 units square, icons and cursors 32.
    const QSize control(42, 42);
    const QSize icon(32, 32);
    for (const char *name : {"close", "duplicate", "menu", "z_layer_up", "z_layer_down", "groupItems",
                             "ungroupItems", "rotate", "resize", "resizeTop", "resizeBottom", "resizeLeft",
                             "resizeRight"})
        QTest::newRow(name) << QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)) << control;
    for (const char *name : {"locked", "unlocked", "eyeOpened", "eyeClosed", "setAsBackground"})
        QTest::newRow(name) << QStringLiteral(":/images/%1.svg").arg(QLatin1String(name)) << icon;
    // Pictures asked for as PNG are SVG drawings; the image reader finds out from the content.
    for (const char *name : {"cursors/rotate", "cursors/resize", "libpalette/miniSearch"})
        QTest::newRow(name) << QStringLiteral(":/images/%1.png").arg(QLatin1String(name)) << icon;
}

void tst_VqTestBoard::controlPicturesLoad()
{
    QFETCH(QString, path);
    QFETCH(QSize, size);

    if (path.endsWith(QLatin1String(".svg"))) {
        // For a drawing the view box is compared, the size it is designed in, independent of any
        // rendering.
        const QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox().size(), size);
    } else {
        // A picture that fails to load gives a null pixmap of size 0 x 0, so this check covers
        // loading as well.
        QCOMPARE(QPixmap(path).size(), size);
    }
}

VQ_TEST_CLASS(tst_VqTestBoard)
#include "tst_VqTestBoard.moc"
