/*
 * Tests the compass by dragging its parts with mouse events on a real view and comparing its
 * geometry, its angle, the strokes it draws and the area it repaints. Before each test init()
 * builds a new board and places one compass on its page; cleanup() takes both away. Drag targets
 * are worked out in scene coordinates from the compass's own rectangles, so they follow its
 * placing. The repaint test watches the viewport's paint events through an event filter instead of
 * dragging.
 */
#include "support/VqTestPageContext.h"
#include "support/VqTestRunner.h"

#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsCompass.h"

#include "foundation/VqStylusTool.h"

#include <QLineF>
#include <QRegularExpression>
#include <QPaintEvent>
#include <QWidget>
#include <QTest>

#include <memory>

namespace {

// The page may hold other items, so the compass is looked up by type; null when none was added.
// The page keeps ownership.
VqGraphicsCompass *placedCompass(VqGraphicsScene &page)
{
    page.addCompass(QPointF(-100, 0));
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Compass)
            return static_cast<VqGraphicsCompass *>(item);
    }
    return nullptr;
}

// point turned counter-clockwise on screen about centre.
QPointF pointTurnedAbout(const QPointF &centre, const QPointF &point, double counterClockwiseDeg)
{
    // QLineF measures angles counter-clockwise on screen, and setAngle() keeps the length, so the
    // point stays on its circle about centre: (10, 0) turned by 90 about the origin gives (0,
    // -10).
    QLineF arm(centre, point);
    arm.setAngle(arm.angle() + counterClockwiseDeg);
    return arm.p2();
}

} // namespace

namespace tst_VqCompassHelpers {
// The area of the widget's paint events since the last reset, in widget pixels.
class PaintedArea final : public QObject
{
public:
    // The widget must outlive this object, whose destructor still takes the filter off it.
    explicit PaintedArea(QWidget *widget)
        : m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    ~PaintedArea() override { m_widget->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintedArea)

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Areas are joined as bounding rectangles, so two distant repaints also count the space
        // between them.
        if (watched == m_widget && event->type() == QEvent::Paint)
            area |= static_cast<QPaintEvent *>(event)->region().boundingRect();
        // The event goes on to the widget, which paints as usual.
        return false;
    }

    QRect area;

private:
    QWidget *m_widget;
};
} // namespace tst_VqCompassHelpers

// The compass on a page: its hinge, opening, turning and drawing.
class tst_VqCompass final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newCompass_hingeInTheMiddle();
    void placedCompass_isToolOnDrawingToolLayer();
    void resizeHandleDrag_stopsAtMinimumRadius_data();
    void resizeHandleDrag_stopsAtMinimumRadius();
    void hingeDrag_snapsToStep_data();
    void hingeDrag_snapsToStep();
    void pencilDrag_drawsOneStrokesGroupWithCentreCross();
    void penChange_repaintsPencilStripOnly_data();
    void penChange_repaintsPencilStripOnly();

private:
    // Mapped anew on each call, because the compass may have moved or turned since the last one.
    QPointF sceneNeedle() const { return m_compass->mapToScene(m_compass->needlePosition()); }

    std::unique_ptr<VqInstrumentBoard> m_board;
    // Owned by the board's page; valid from init() to cleanup().
    VqGraphicsCompass *m_compass = nullptr;
};

void tst_VqCompass::init()
{
    // The pattern matches any text, so a single warning fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_board = std::make_unique<VqInstrumentBoard>();
    QVERIFY(m_board->isReady());
    m_compass = placedCompass(m_board->page());
    QVERIFY(m_compass);
}

void tst_VqCompass::cleanup()
{
    m_compass = nullptr;
    m_board.reset();
}

// The needle and pencil ends lie on the middle line of the rectangle, y = -20 + 36 / 2 = -2. The
// 36 wide hinge starts at (300 - 36) / 2 = 132, and the two 42 wide buttons sit 25 in from either
// end: 300 - 25 - 42 = 233.
void tst_VqCompass::newCompass_hingeInTheMiddle()
{
    const VqGraphicsCompass compass;
    QCOMPARE(compass.rect(), QRectF(0, -20, 300, 36));
    QCOMPARE(compass.hingeRect(), QRectF(132, -20, 36, 36));
    QCOMPARE(compass.needlePosition(), QPointF(0, -2));
    QCOMPARE(compass.pencilPosition(), QPointF(300, -2));
    QCOMPARE(compass.closeButtonRect(), QRectF(25, -23, 42, 42));
    QCOMPARE(compass.resizeButtonRect(), QRectF(233, -23, 42, 42));
}

void tst_VqCompass::placedCompass_isToolOnDrawingToolLayer()
{
    QCOMPARE(m_compass->type(), VqItemType::Compass);
    QCOMPARE(m_compass->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QCOMPARE(m_compass->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::DrawingTool));
    QVERIFY(m_board->page().isToolItem(m_compass));
}

void tst_VqCompass::resizeHandleDrag_stopsAtMinimumRadius_data()
{
    QTest::addColumn<double>("pull");
    QTest::addColumn<double>("radius");

    // The new compass is 300 wide: a pull of 50 gives 350, and -174 gives exactly the minimum,
    // 126. A pull of -250 would give 50 and must stop at 126.
    QTest::newRow("opened") << 50.0 << 350.0;
    QTest::newRow("closed to the minimum") << -174.0 << 126.0;
    QTest::newRow("closed past the minimum") << -250.0 << 126.0;
}

void tst_VqCompass::resizeHandleDrag_stopsAtMinimumRadius()
{
    QFETCH(double, pull);
    QFETCH(double, radius);
    const QPointF press = m_compass->mapToScene(m_compass->resizeButtonRect().center());

    // Two moves, so the width also has to come out right when the drag arrives in steps.
    m_board->drag(press, {press + QPointF(pull / 2, 0), press + QPointF(pull, 0)});

    QCOMPARE(m_compass->rect().width(), radius);
}

void tst_VqCompass::hingeDrag_snapsToStep_data()
{
    QTest::addColumn<double>("stepDeg");
    QTest::addColumn<double>("angle");

    // A turn of 23 degrees lies nearer to 25 than to 20. With step 0 there is nothing to snap to,
    // and 23 stays.
    QTest::newRow("step 5") << 5.0 << 25.0;
    QTest::newRow("step 0 leaves the angle") << 0.0 << 23.0;
}

void tst_VqCompass::hingeDrag_snapsToStep()
{
    QFETCH(double, stepDeg);
    QFETCH(double, angle);
    m_board->snapRotationsTo(stepDeg);
    const QPointF press = m_compass->mapToScene(m_compass->hingeRect().center());

    // Both targets are computed before the drag starts, about the needle, which is the pivot of
    // the turn.
    m_board->drag(press, {pointTurnedAbout(sceneNeedle(), press, 10), pointTurnedAbout(sceneNeedle(), press, 23)});

    // A snapped angle is exact but for rounding. A free one comes from whole mouse pixels: at the
    // hinge, 150 from the needle, half a pixel is about 0.19 degrees.
    QVERIFY2(qAbs(m_compass->angleInDegrees() - angle) < (stepDeg > 0 ? 1e-6 : 0.2),
             qPrintable(QString::number(m_compass->angleInDegrees())));
}

void tst_VqCompass::pencilDrag_drawsOneStrokesGroupWithCentreCross()
{
    VqGraphicsScene &page = m_board->page();
    const QPointF needle = sceneNeedle();
    // 15 inside the pencil end, so that the press lands on the compass and not on its edge.
    const QPointF press = m_compass->mapToScene(m_compass->pencilPosition() - QPointF(15, 0));

    // Negative angles turn clockwise on screen, here a quarter circle from the needle's right to
    // straight below it.
    m_board->drag(press, {pointTurnedAbout(needle, press, -30), pointTurnedAbout(needle, press, -60),
                          pointTurnedAbout(needle, press, -90)});
    page.inputDeviceRelease();

    QList<VqGraphicsStrokesGroup *> groups;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::StrokesGroup)
            groups.append(static_cast<VqGraphicsStrokesGroup *>(item));
    }
    // The three moves must share one group, not start one each.
    QCOMPARE(groups.size(), 1);
    // The two strokes of the cross and the arc.
    QCOMPARE(groups.first()->childItems().size(), 3);
    const QRectF crossAndArc = groups.first()->sceneBoundingRect();
    // The arc stays to the right of and below the needle, so it is the cross that brings this
    // point, 5 to the left, into the bounds.
    QVERIFY(crossAndArc.contains(needle - QPointF(5, 0)));
    // Mapped after the drag, so this is the pencil's place at the end of the arc.
    QVERIFY(crossAndArc.contains(m_compass->mapToScene(m_compass->pencilPosition())));
}

void tst_VqCompass::penChange_repaintsPencilStripOnly_data()
{
    QTest::addColumn<bool>("colour");

    QTest::newRow("pen colour chosen") << true;
    QTest::newRow("line width chosen") << false;
}

void tst_VqCompass::penChange_repaintsPencilStripOnly()
{
    QFETCH(bool, colour);
    m_board->context().setStylusTool(int(VqStylusTool::Pen));
    QWidget *viewport = m_board->view().viewport();
    // Taken in viewport pixels, the coordinates the paint events use.
    const QRect compassOnView = m_board->view().mapFromScene(m_compass->sceneBoundingRect()).boundingRect();
    tst_VqCompassHelpers::PaintedArea painted(viewport);
    // The placing's own repaint first.
    QTRY_VERIFY(painted.area.contains(compassOnView));
    // Without this reset the first repaint, which covers the whole compass, would break the upper
    // bound checked below.
    painted.area = QRect();

    if (colour)
        m_board->context().setPenColorOnLightBackground(Qt::red);
    else
        m_board->context().setLineWidthIndex(2);

    // The repaint comes through the event loop, so the check is retried until a paint event
    // arrives.
    QTRY_VERIFY(!painted.area.isEmpty());
    const QRect strip =
        m_board->view().mapFromScene(m_compass->mapToScene(QRectF(m_compass->pencilStripRect()))).boundingRect();
    // The view pads each update by a few pixels for antialiasing.
    QVERIFY2(painted.area.contains(strip) && strip.adjusted(-3, -3, 3, 3).contains(painted.area),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                            .arg(painted.area.x())
                            .arg(painted.area.y())
                            .arg(painted.area.width())
                            .arg(painted.area.height())));
}

// The moc include after this is needed because a class with Q_OBJECT is defined in a source file.
VQ_TEST_CLASS(tst_VqCompass)
#include "tst_VqCompass.moc"
