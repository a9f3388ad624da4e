/*
 * Exercises the set square as a user would, by dragging its handles and drawing along its edge,
 * and checks the resulting geometry. init() builds a board and places one set square at the
 * origin, unturned and 800 by 400, and the expected numbers in the tests rest on that start.
 * Handle positions are given or read in item coordinates and mapped to the scene before the board
 * presses there. turnedAbout() produces pointer positions for the rotation test, and
 * topEdgeAngle() reads the turn back from the item.
 */
#include "support/VqTestPageContext.h"
#include "support/VqTestRunner.h"

#include "tools/VqInstrumentBoard.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItemEnums.h"

#include "tools/VqGraphicsTriangle.h"

#include "foundation/VqStylusTool.h"

#include <QLineF>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTest>
#include <QTransform>

#include <memory>

namespace {

// Returns the set square that the page created, or null if none is found. The page owns it.
VqGraphicsTriangle *placedSetSquare(VqGraphicsScene &page)
{
    page.addTriangle(QPointF(0, 0));
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Triangle)
            return static_cast<VqGraphicsTriangle *>(item);
    }
    return nullptr;
}

// QLineF measures angles counter-clockwise as seen on screen, although y grows downwards, and
// setAngle() keeps the start point and the length. Turning (10, 0) about (0, 0) by 90 degrees
// gives (0, -10).
QPointF turnedAbout(const QPointF &centre, const QPointF &point, double counterClockwiseDeg)
{
    QLineF arm(centre, point);
    arm.setAngle(arm.angle() + counterClockwiseDeg);
    return arm.p2();
}

// Maps the two upper corners of the rectangle to the scene, so the result includes the item's
// whole transform. It is 0 for an unturned set square and 23 after a counter-clockwise turn by 23
// degrees.
double topEdgeAngle(const VqGraphicsTriangle *setSquare)
{
    const QRectF rect = setSquare->rect();
    return QLineF(setSquare->mapToScene(rect.topLeft()), setSquare->mapToScene(rect.topRight())).angle();
}

} // namespace

// The set square on a page: its hole, resize handles, rotation and edge strokes.
class tst_VqSetSquare final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void placedSetSquare_hasHoleLayerAndType();
    void smallSetSquare_hasNoHole();
    void resizeHandleDrag_stopsAtMinimum_data();
    void resizeHandleDrag_stopsAtMinimum();
    void rotateHandleDrag_snapsToStep_data();
    void rotateHandleDrag_snapsToStep();
    void markerAlongHypotenuse_chainsPastC();
    void flipHandle_mirrorsInItsRectangle_data();
    void flipHandle_mirrorsInItsRectangle();

private:
    std::unique_ptr<VqInstrumentBoard> m_board;
    // Not owned: it points into the board's page and is valid from init() until cleanup().
    VqGraphicsTriangle *m_setSquare = nullptr;
};

void tst_VqSetSquare::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_board = std::make_unique<VqInstrumentBoard>();
    QVERIFY(m_board->isReady());
    m_setSquare = placedSetSquare(m_board->page());
    QVERIFY(m_setSquare);
}

void tst_VqSetSquare::cleanup()
{
    // Cleared before the board goes, because the set square disappears with the board's page.
    m_setSquare = nullptr;
    m_board.reset();
}

void tst_VqSetSquare::placedSetSquare_hasHoleLayerAndType()
{
    QCOMPARE(m_setSquare->rect(), QRectF(0, 0, 800, 400));
    QCOMPARE(m_setSquare->orientation(), VqGraphicsTriangle::Orientation::BottomLeft);
    // The shape's first subpath is the outer triangle and the second is the hole, so the count
    // tells whether there is a hole.
    const QList<QPolygonF> outlines = m_setSquare->shape().toSubpathPolygons();
    QCOMPARE(outlines.size(), 2);
    const QPolygonF hole = outlines.at(1);
    // The hole's sides run 70 units inside the outer ones: x = 70 and y = 400 - 70 = 330. The
    // hypotenuse y = x / 2 moves down by 70 * sqrt(1.25) = 78.262, which gives y = 113.262 at x =
    // 70 and x = 2 * (330 - 78.262) = 503.475 at y = 330.
    const QList<QPointF> expected = {QPointF(70, 113.262), QPointF(70, 330), QPointF(503.475, 330)};
    for (int i = 0; i < expected.size(); ++i) {
        // The expected corners are rounded to three decimals, so the distance is compared with a
        // tolerance instead of exactly.
        QVERIFY2(QLineF(hole.at(i), expected.at(i)).length() < 0.001,
                 qPrintable(QStringLiteral("corner %1 of the hole").arg(i)));
    }
    QCOMPARE(m_setSquare->type(), VqItemType::Triangle);
    QCOMPARE(m_setSquare->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Tool));
    QCOMPARE(m_setSquare->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::DrawingTool));
    QVERIFY(m_board->page().isToolItem(m_setSquare));
}

void tst_VqSetSquare::smallSetSquare_hasNoHole()
{
    // At 240 by 120 a border of 70 leaves no room: the lower side would lie at y = 50, above the
    // place where the shifted hypotenuse meets x = 70.
    m_setSquare->setRect(QRectF(0, 0, VqGraphicsTriangle::minimumWidth, VqGraphicsTriangle::minimumHeight),
                         VqGraphicsTriangle::Orientation::TopRight);
    QCOMPARE(m_setSquare->shape().toSubpathPolygons().size(), 1);
}

void tst_VqSetSquare::resizeHandleDrag_stopsAtMinimum_data()
{
    QTest::addColumn<QPointF>("handlePoint"); // item coordinates, inside the handle
    QTest::addColumn<QPointF>("pull");
    QTest::addColumn<QRectF>("rect");

    const QPointF widthHandle(790, 398);
    const QPointF heightHandle(2, 8);
    QTest::newRow("width pulled out") << widthHandle << QPointF(100, 0) << QRectF(0, 0, 900, 400);
    // 800 - 560 = 240 is exactly the smallest width. The next row would give 100 and is held at
    // 240.
    QTest::newRow("width to the minimum") << widthHandle << QPointF(-560, 0) << QRectF(0, 0, 240, 400);
    QTest::newRow("width past the minimum") << widthHandle << QPointF(-700, 0) << QRectF(0, 0, 240, 400);
    // The height handle moves the top edge while the bottom stays at y = 400. Pulled down by 350
    // the height would be 50, so it is held at 120 and the top stops at 400 - 120 = 280.
    QTest::newRow("height pulled out") << heightHandle << QPointF(0, -50) << QRectF(0, -50, 800, 450);
    QTest::newRow("height past the minimum") << heightHandle << QPointF(0, 350) << QRectF(0, 280, 800, 120);
}

void tst_VqSetSquare::resizeHandleDrag_stopsAtMinimum()
{
    QFETCH(QPointF, handlePoint);
    QFETCH(QPointF, pull);
    QFETCH(QRectF, rect);
    // Mapped once before the drag, since both pointer positions are measured from the press point
    // and not from the changing item.
    const QPointF press = m_setSquare->mapToScene(handlePoint);

    m_board->drag(press, {press + pull / 2, press + pull});

    QCOMPARE(m_setSquare->rect(), rect);
}

void tst_VqSetSquare::rotateHandleDrag_snapsToStep_data()
{
    QTest::addColumn<double>("stepDeg");
    QTest::addColumn<double>("angle");

    // 23 degrees snaps to the nearest multiple of 5, which is 25. A step of 0 turns snapping off.
    QTest::newRow("step 5") << 5.0 << 25.0;
    QTest::newRow("step 0 leaves the angle") << 0.0 << 23.0;
}

void tst_VqSetSquare::rotateHandleDrag_snapsToStep()
{
    QFETCH(double, stepDeg);
    QFETCH(double, angle);
    m_board->snapRotationsTo(stepDeg);
    const QPointF corner = m_setSquare->mapToScene(m_setSquare->rotationCenter());
    const QPointF press = m_setSquare->mapToScene(m_setSquare->rotateButtonRect().center());

    // Both positions are turned from the original press point, so the drag ends at 23 degrees and
    // not at 10 + 23.
    m_board->drag(press, {turnedAbout(corner, press, 10), turnedAbout(corner, press, 23)});

    // The pointer lands on whole pixels: an unsnapped angle is near the turn.
    QVERIFY2(qAbs(topEdgeAngle(m_setSquare) - angle) < (stepDeg > 0 ? 1e-6 : 0.2),
             qPrintable(QString::number(topEdgeAngle(m_setSquare))));
}

void tst_VqSetSquare::markerAlongHypotenuse_chainsPastC()
{
    VqTestPageContext &drawing = m_board->context();
    drawing.setStylusTool(int(VqStylusTool::Marker));
    VqGraphicsScene &page = m_board->page();
    const auto scenePoint = [this](double x, double y) { return m_setSquare->mapToScene(QPointF(x, y)); };
    // At x = 600 the hypotenuse is at y = 300, so the pointer is 10 units inside the set square.
    // This hover makes it the active ruler, which has to happen before the press for the stroke to
    // follow the edge.
    m_board->hover(scenePoint(600, 310));
    QCOMPARE(drawing.activeRuler(), m_setSquare);

    page.inputDevicePress(scenePoint(600, 310));
    // The set square ends at x = 800, so the last two points lie beyond it and test that the
    // stroke continues along the extended edge.
    for (const QPointF &point : {QPointF(700, 355), QPointF(850, 380), QPointF(900, 420)})
        page.inputDeviceMove(scenePoint(point.x(), point.y()));
    page.inputDeviceRelease();

    QList<QLineF> segments;
    const QList<QGraphicsItem *> items = page.items();
    for (QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Polygon)
            segments.append(static_cast<VqGraphicsPolygonItem *>(item)->originalLine());
    }
    // The scene lists items by stacking, not by drawing order. The stroke runs from left to right,
    // so sorting by the end's x restores its sequence.
    std::sort(segments.begin(), segments.end(), [](const QLineF &a, const QLineF &b) { return a.x2() < b.x2(); });
    QCOMPARE(segments.size(), 4);
    // The hypotenuse is y = x / 2 in item coordinates; the stroke runs half its width outside.
    const double halfWidth = drawing.currentToolWidth() / 2;
    // Starts at 1 because each segment is compared with the one before it: it must begin exactly
    // where that one ended, so the stroke has no gaps.
    for (int i = 1; i < segments.size(); ++i) {
        QCOMPARE(segments.at(i).p1(), segments.at(i - 1).p2());
        const QPointF end = m_setSquare->mapFromScene(segments.at(i).p2());
        QCOMPARE(end.y(), end.x() / 2 - halfWidth);
    }
    // Along x the stroke follows the pointer to 900, while y comes from the edge: 450 less half
    // the width, not the pointer's 420.
    QCOMPARE(m_setSquare->mapFromScene(segments.last().p2()).x(), 900.0);
}

void tst_VqSetSquare::flipHandle_mirrorsInItsRectangle_data()
{
    using Orientation = VqGraphicsTriangle::Orientation;
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<bool>("horizontally");
    QTest::addColumn<Orientation>("flipped");
    QTest::addColumn<QPointF>("rightAngle");

    // A horizontal flip swaps left and right, and a vertical one swaps top and bottom. The right
    // angle moves with it, here from (0, 400) to (800, 400).
    QTest::newRow("bottom-left, horizontally") << Orientation::BottomLeft << true << Orientation::BottomRight
                                               << QPointF(800, 400);
    QTest::newRow("bottom-left, vertically") << Orientation::BottomLeft << false << Orientation::TopLeft
                                             << QPointF(0, 0);
    QTest::newRow("top-right, horizontally") << Orientation::TopRight << true << Orientation::TopLeft << QPointF(0, 0);
    QTest::newRow("top-right, vertically") << Orientation::TopRight << false << Orientation::BottomRight
                                           << QPointF(800, 400);
}

void tst_VqSetSquare::flipHandle_mirrorsInItsRectangle()
{
    QFETCH(VqGraphicsTriangle::Orientation, orientation);
    QFETCH(bool, horizontally);
    QFETCH(VqGraphicsTriangle::Orientation, flipped);
    QFETCH(QPointF, rightAngle);
    m_setSquare->setOrientation(orientation);
    // Read after the orientation is set, so the click goes to the handle of the set square as it
    // now stands.
    const QRectF handle = horizontally ? m_setSquare->hFlipButtonRect() : m_setSquare->vFlipButtonRect();
    const QPointF onHandle = m_setSquare->mapToScene(handle.center());

    m_board->drag(onHandle, {});

    QCOMPARE(m_setSquare->orientation(), flipped);
    // Flipping changes the triangle within its rectangle and leaves the rectangle alone, while the
    // centre of rotation follows the right angle.
    QCOMPARE(m_setSquare->rect(), QRectF(0, 0, 800, 400));
    QCOMPARE(m_setSquare->rotationCenter(), rightAngle);
}

VQ_TEST_CLASS(tst_VqSetSquare)
#include "tst_VqSetSquare.moc"
