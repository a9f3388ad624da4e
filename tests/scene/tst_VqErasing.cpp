/*
 * Drives the eraser on a page and checks what ink is left, where it lies, how many undo steps were
 * made and when polygons are deleted. For each test init builds a new environment and page with
 * the eraser selected; drawLongLine or a pen stroke supplies the ink, and erase sends a press,
 * moves and a release as one gesture. Simple cases compare the bounding rectangles of the pieces,
 * while long strokes are compared pixel by pixel with a path worked out separately. Undo tests
 * keep polygon pointers, since undo must bring back the same objects and not copies.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsGroupContainerItem.h"
#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqSettings.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsRectItem>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using VqTestPages::setTool;

namespace {

/// The scene bounding rectangles of group's polygons, left to right.
QList<QRectF> piecePlaces(const VqGraphicsStrokesGroup *group)
{
    // Sorting lets a test take first() as the leftmost piece and last() as the rightmost, whatever
    // order the children are in. Children of other types are skipped.
    QList<QRectF> places;
    const QList<QGraphicsItem *> children = group->childItems();
    for (const QGraphicsItem *child : children) {
        if (child->type() == VqItemType::Polygon)
            places.append(child->sceneBoundingRect());
    }
    std::sort(places.begin(), places.end(),
              [](const QRectF &a, const QRectF &b) { return a.left() < b.left(); });
    return places;
}


/// A pen stroke of changing pressure through points (3 scene units apart or so).
QList<QPointF> wave(const QPointF &start, int points)
{
    // The two sines add up to less than 29, so the stroke stays within 29 units of start's height.
    // With 400 points from x = -600 the last one is at -600 + 399 * 3 = 597.
    QList<QPointF> wavePoints;
    for (int i = 0; i < points; ++i)
        wavePoints.append(start + QPointF(i * 3.0, 25 * std::sin(i * 0.07) + 4 * std::sin(i * 0.53)));
    return wavePoints;
}

/// Along a circle of radius around centre from startDeg, for spanDeg, a point every 3 units or so.
QList<QPointF> arc(const QPointF &centre, double radius, double startDeg, double spanDeg)
{
    QList<QPointF> arcPoints;
    // The arc must be at least 3 units long, because steps is a divisor below. Half a circle of
    // radius 40 is about 125.7 long, which gives 41 steps and 42 points. As y points down, a
    // positive span runs clockwise on screen.
    const int steps = int(std::abs(spanDeg) * M_PI / 180 * radius / 3);
    for (int i = 0; i <= steps; ++i) {
        const double angle = (startDeg + spanDeg * i / steps) * M_PI / 180;
        arcPoints.append(centre + radius * QPointF(std::cos(angle), std::sin(angle)));
    }
    return arcPoints;
}

QList<QPointF> straight(const QPointF &from, const QPointF &to)
{
    QList<QPointF> linePoints;
    // Rounded down, so points lie 3 units apart or slightly more, and both ends are included. The
    // length must be at least 3, as steps is a divisor.
    const int steps = int(QLineF(from, to).length() / 3);
    for (int i = 0; i <= steps; ++i)
        linePoints.append(from + (to - from) * i / steps);
    return linePoints;
}

/// A zig-zag of eraser points from x0 to x1 between heights -h and h.
QList<QPointF> zigZag(double x0, double x1, double step, double h)
{
    QList<QPointF> points;
    // Even points are at -h and odd ones at h. From -640 to 640 in steps of 90 this gives 15
    // points, the last at x = 620, since x1 itself is only reached when the step fits.
    for (int i = 0; x0 + i * step <= x1; ++i)
        points.append(QPointF(x0 + i * step, i % 2 ? h : -h));
    return points;
}

/// What paint covers of rect, without antialiasing, at 4 pixels per scene unit.
QImage coverage(const QRectF &rect, const std::function<void(QPainter &)> &paint)
{
    constexpr int scale = 4;
    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Scaling comes before translating so that the shift is in scene units: rect's top left corner
    // lands on pixel (0, 0), and a point 10 units to the right of it on pixel 40.
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    paint(painter);
    return image;
}

int inkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Without antialiasing a pixel is either painted or still white, so whatever is not white
        // counts as ink.
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != qRgb(255, 255, 255);
    }
    return count;
}

int differentPixels(const QImage &a, const QImage &b)
{
    int count = 0;
    // Both images must have the same size, which holds when coverage made them from the same
    // rectangle.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

/// group's polygons in scene coordinates, each with its fill rule.
void paintPolygons(QPainter &painter, const VqGraphicsStrokesGroup *group)
{
    const QList<VqGraphicsPolygonItem *> polygons = group->polygons();
    for (const VqGraphicsPolygonItem *polygon : polygons)
        painter.drawPolygon(polygon->sceneTransform().map(polygon->polygon()), polygon->fillRule());
}

bool near(double value, double expected)
{
    // Half a scene unit leaves room for curved edges being made of short straight ones.
    return qAbs(value - expected) < 0.5;
}

/// A child that counts its own deletion, which comes with its parent's.
class DeletionWatch final : public QGraphicsRectItem
{
public:
    DeletionWatch(QGraphicsItem *parent, int *deletions)
        : QGraphicsRectItem(parent)
        , m_deletions(deletions)
    {
    }
    ~DeletionWatch() override { ++*m_deletions; }

private:
    int *m_deletions;
};

} // namespace

// Erasing through the eraser tool and eraseLineTo: cuts, whole removals, undo, emptiness.
class tst_VqErasing final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void press_erasesDiscOfEraserWidth_data();
    void press_erasesDiscOfEraserWidth();
    void strokeAcrossLine_leavesTwoPiecesAndOneUndoRestoresIt();
    void wholeLineInOneGesture_undoRestoresItWhole();
    void strokeInMovedGroupContainer_piecesKeepTheirPlace();
    void nothingErasable_changesNothing_data();
    void nothingErasable_changesNothing();
    void loosePolygon_piecesStayOnPage();
    void erasingAllInk_leavesPageEmpty();
    void longPressureStroke_inkLeftIsStrokeMinusEraserPath_data();
    void longPressureStroke_inkLeftIsStrokeMinusEraserPath();
    void undoSteps_everyPolygonDeletedWithStackAndPage_data();
    void undoSteps_everyPolygonDeletedWithStackAndPage();

private:
    /// A line-tool stroke from (-200, 0) to (200, 0): one polygon in one strokes group.
    VqGraphicsStrokesGroup *drawLongLine();
    /// One eraser gesture through the points.
    void erase(const QList<QPointF> &points);
    double eraserWidth() const { return VqSettings::instance()->currentEraserWidth(); }
    QUndoStack &undoStack() { return m_env->undoStack(); }

    // Created before the page and released after it, so the page has its environment, undo stack
    // included, for its whole life.
    std::unique_ptr<VqPageTestEnvironment> m_env;
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqErasing::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    setTool(VqStylusTool::Eraser);
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqErasing::cleanup()
{
    // A test may have released the page already, in which case this does nothing.
    m_page.reset();
    m_env.reset();
}

VqGraphicsStrokesGroup *tst_VqErasing::drawLongLine()
{
    setTool(VqStylusTool::Line);
    m_page->inputDevicePress(QPointF(-200, 0));
    m_page->inputDeviceMove(QPointF(200, 0));
    m_page->inputDeviceRelease();
    // Back to the eraser, so that the caller can erase straight away.
    setTool(VqStylusTool::Eraser);
    const QList<QGraphicsItem *> items = m_page->items();
    // Takes the first strokes group it meets, so the page must not hold another one when this is
    // called. The result is null if the line left no group.
    const auto group = std::find_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::StrokesGroup;
    });
    return group == items.cend() ? nullptr : static_cast<VqGraphicsStrokesGroup *>(*group);
}

void tst_VqErasing::erase(const QList<QPointF> &points)
{
    // Needs at least one point. With exactly one, mid(1) is empty and the gesture is a press and a
    // release with no move.
    m_page->inputDevicePress(points.first());
    for (const QPointF &point : points.mid(1))
        m_page->inputDeviceMove(point);
    m_page->inputDeviceRelease();
}

void tst_VqErasing::press_erasesDiscOfEraserWidth_data()
{
    QTest::addColumn<double>("zoom");
    QTest::newRow("zoom 1") << 1.0;
    QTest::newRow("zoom 2: half the band") << 2.0;
}

void tst_VqErasing::press_erasesDiscOfEraserWidth()
{
    QFETCH(double, zoom);
    VqGraphicsStrokesGroup *line = drawLongLine();
    QVERIFY(line);
    // A dot wholly under the disc.
    setTool(VqStylusTool::Pen);
    // The dot's centre is about 3.6 units from the origin, and it gets a strokes group of its own,
    // separate from the line's.
    m_page->inputDevicePress(QPointF(3, 2));
    m_page->inputDeviceRelease();
    setTool(VqStylusTool::Eraser);
    m_env->context().setCurrentZoom(zoom);

    erase({QPointF(0, 0)});

    const QList<QRectF> pieces = piecePlaces(line);
    QCOMPARE(pieces.size(), 2);
    // The eraser keeps its width on screen, so its width on the page shrinks as the zoom grows: a
    // width of 20 would have a radius of 10 at zoom 1 and of 5 at zoom 2.
    const double radius = eraserWidth() / zoom / 2;
    QVERIFY2(near(pieces.first().right(), -radius), qPrintable(QString::number(pieces.first().right())));
    QVERIFY2(near(pieces.last().left(), radius), qPrintable(QString::number(pieces.last().left())));
    // The far end must not have moved. The line's cap reaches half a line width beyond -200, and
    // for a level line the group's height is that width.
    QVERIFY(near(pieces.first().left(), -200 - line->boundingRect().height() / 2));
    const QList<QGraphicsItem *> items = m_page->items();
    // Groups that lost all their ink may stay on the page, so only those that still have children
    // are counted.
    const int groupsWithInk = int(std::count_if(items.cbegin(), items.cend(), [](const QGraphicsItem *item) {
        return item->type() == VqItemType::StrokesGroup && !item->childItems().isEmpty();
    }));
    QCOMPARE(groupsWithInk, 1); // the dot is gone
}

void tst_VqErasing::strokeAcrossLine_leavesTwoPiecesAndOneUndoRestoresIt()
{
    VqGraphicsStrokesGroup *line = drawLongLine();
    const QList<VqGraphicsPolygonItem *> original = (line)->polygons();
    QCOMPARE(original.size(), 1);
    const QRectF originalPlace = original.first()->sceneBoundingRect();
    const int steps = undoStack().count();

    // Only the move from (10, -20) to (12, 30) crosses the line's middle, yet the whole gesture
    // must make one undo step.
    erase({QPointF(10, -80), QPointF(10, -20), QPointF(12, 30), QPointF(15, 90)});

    QCOMPARE(undoStack().count(), steps + 1);
    const QList<VqGraphicsPolygonItem *> pieces = (line)->polygons();
    QCOMPARE(pieces.size(), 2);
    for (const VqGraphicsPolygonItem *piece : pieces) {
        QCOMPARE(piece->strokesGroup(), line);
        QCOMPARE(piece->stroke(), original.first()->stroke());
        QCOMPARE(piece->color(), original.first()->color());
        QVERIFY(!piece->hasOriginalLine());
    }
    // The cut polygon is taken off the page but kept alive, because undo puts this very object
    // back, as the pointer comparison below shows.
    QCOMPARE(original.first()->scene(), nullptr);
    QVERIFY(m_page->isModified());

    undoStack().undo();
    QCOMPARE((line)->polygons(), original);
    QCOMPARE(original.first()->sceneBoundingRect(), originalPlace);
    // The pieces in turn leave the page without being deleted, since redo needs them.
    for (const VqGraphicsPolygonItem *piece : pieces)
        QCOMPARE(piece->scene(), nullptr);

    undoStack().redo();
    QCOMPARE((line)->polygons().size(), 2);
    QCOMPARE(original.first()->scene(), nullptr);
}

void tst_VqErasing::wholeLineInOneGesture_undoRestoresItWhole()
{
    VqGraphicsStrokesGroup *line = drawLongLine();
    const QList<VqGraphicsPolygonItem *> original = (line)->polygons();
    const int steps = undoStack().count();

    // Pieces cut by the first moves are erased by the later ones.
    QList<QPointF> sweep;
    // Twenty-three points, beginning and ending 20 units beyond the line so that its caps are
    // erased too.
    for (int x = -220; x <= 220; x += 20)
        sweep.append(QPointF(x, 0));
    erase(sweep);

    QCOMPARE(undoStack().count(), steps + 1);
    QVERIFY((line)->polygons().isEmpty());
    QCOMPARE(line->scene(), m_page.get()); // the empty group stays on the page

    undoStack().undo();
    // Pieces that were both made and erased within the gesture must not be part of what undo
    // restores.
    QCOMPARE((line)->polygons(), original); // no piece of the gesture comes back
}

void tst_VqErasing::strokeInMovedGroupContainer_piecesKeepTheirPlace()
{
    VqGraphicsStrokesGroup *line = drawLongLine();
    QPixmap picture(20, 20);
    picture.fill(Qt::green);
    VqGraphicsGroupContainerItem *container = m_page->createGroup({line, m_page->addPixmap(picture, nullptr, QPointF(0, 300))});
    // Moves the line's middle from (0, 0) to (40, 25), so scene coordinates and the group's own
    // ones no longer agree. The eraser below goes through x = 40 for that reason.
    container->setPos(container->pos() + QPointF(40, 25));
    VqGraphicsPolygonItem *polygon = (line)->polygons().first();
    const QRectF place = polygon->sceneBoundingRect();
    QVERIFY(near(place.center().y(), 25));

    erase({QPointF(40, -20), QPointF(40, 70)});

    const QList<QRectF> pieces = piecePlaces(line);
    QCOMPARE(pieces.size(), 2);
    QVERIFY2(near(pieces.first().left(), place.left()), qPrintable(QString::number(pieces.first().left())));
    QVERIFY(near(pieces.last().right(), place.right()));
    QVERIFY(near(pieces.first().center().y(), 25) && near(pieces.last().center().y(), 25));
    QCOMPARE(polygon->scene(), nullptr);
    // Off the scene the polygon can't still be a child of the line's group, so it no longer gets
    // the container's shift of (40, 25) from its parents and must hold its place by itself.
    QCOMPARE(polygon->sceneBoundingRect(), place); // where undo will put it back

    undoStack().undo();
    QCOMPARE(polygon->parentItem(), line);
    // Getting its parent back must not apply the shift a second time.
    QCOMPARE(polygon->sceneBoundingRect(), place);
}

void tst_VqErasing::nothingErasable_changesNothing_data()
{
    QTest::addColumn<bool>("withImage");
    QTest::newRow("empty page") << false;
    QTest::newRow("over an image") << true;
}

void tst_VqErasing::nothingErasable_changesNothing()
{
    QFETCH(bool, withImage);
    QGraphicsItem *image = nullptr;
    if (withImage) {
        QPixmap picture(100, 100);
        picture.fill(Qt::red);
        image = m_page->addPixmap(picture, nullptr);
    }
    // Adding the image may have marked the page as modified, so the flag is cleared to make it
    // show only what the eraser does.
    m_page->setModified(false);
    const int steps = undoStack().count();

    erase({QPointF(-60, 0), QPointF(0, 0), QPointF(60, 10)});

    // A gesture that erases nothing must not leave an empty undo step behind.
    QCOMPARE(undoStack().count(), steps);
    QVERIFY(!m_page->isModified());
    if (image)
        QCOMPARE(image->scene(), m_page.get());
}

void tst_VqErasing::loosePolygon_piecesStayOnPage()
{
    // Added straight to the page with no strokes group around it, so its pieces have no group to
    // go into.
    VqGraphicsPolygonItem *polygon = m_page->lineToPolygonItem(QLineF(-100, 0, 100, 0), 10, 10);
    m_page->addItem(polygon);

    // Calls the erasing step directly, with a width of 20 given here and not taken from the
    // settings.
    m_page->moveTo(QPointF(0, -40));
    m_page->eraseLineTo(QPointF(0, 40), 20);

    QCOMPARE(polygon->scene(), nullptr);
    QVERIFY(m_page->ownsItem(polygon)); // deleted with the page unless undo puts it back
    QList<QRectF> pieces;
    const QList<QGraphicsItem *> items = m_page->items();
    for (const QGraphicsItem *item : items) {
        if (item->type() == VqItemType::Polygon)
            pieces.append(item->sceneBoundingRect());
    }
    QCOMPARE(pieces.size(), 2);
    for (const QRectF &piece : pieces)
        QVERIFY(piece.left() >= 9.5 || piece.right() <= -9.5);
}

void tst_VqErasing::erasingAllInk_leavesPageEmpty()
{
    VqGraphicsStrokesGroup *line = drawLongLine();
    QVERIFY(!m_page->isEmpty());

    // Erases the left half and, by the eraser's radius, a little beyond x = 0.
    erase({QPointF(-220, 0), QPointF(0, 0)});
    QVERIFY(!(line)->polygons().isEmpty());
    QVERIFY(!m_page->isEmpty()); // half the ink is still there

    erase({QPointF(0, 0), QPointF(220, 0)});
    QVERIFY((line)->polygons().isEmpty());
    // The page counts as empty although a strokes group without polygons may still be on it: ink
    // decides, not the number of items.
    QVERIFY(m_page->isEmpty());

    // Takes back the second gesture only, which is enough to bring back the right half.
    undoStack().undo();
    QVERIFY(!m_page->isEmpty());
}

void tst_VqErasing::longPressureStroke_inkLeftIsStrokeMinusEraserPath_data()
{
    QTest::addColumn<QList<QPointF>>("stroke");
    QTest::addColumn<QList<QPointF>>("eraser");

    QTest::newRow("wave crossed by a zig-zag")
        << wave(QPointF(-600, 0), 400) << zigZag(-640, 640, 90, 80);
    QTest::newRow("eraser along the wave")
        << wave(QPointF(-600, 0), 400) << QList<QPointF>{QPointF(-300, 0), QPointF(-200, 10), QPointF(-100, -5)};
    QTest::newRow("u-turn: one move cuts both arms")
        << straight(QPointF(-500, 0), QPointF(300, 0)) + arc(QPointF(300, 40), 40, -90, 180)
               + straight(QPointF(300, 80), QPointF(-500, 80))
        << QList<QPointF>{QPointF(0, -60), QPointF(10, 140)};
    QTest::newRow("loop crossing itself, cut away from the crossing")
        << straight(QPointF(-500, 0), QPointF(0, 0)) + arc(QPointF(0, -100), 100, 90, -360)
               + straight(QPointF(0, 0), QPointF(500, 0))
        << QList<QPointF>{QPointF(-110, -260), QPointF(-90, -160)};
    QTest::newRow("eraser circling the stroke's end")
        << wave(QPointF(-600, 0), 400) << arc(QPointF(600, 0), 70, 0, 300);
}

void tst_VqErasing::longPressureStroke_inkLeftIsStrokeMinusEraserPath()
{
    QFETCH(QList<QPointF>, stroke);
    QFETCH(QList<QPointF>, eraser);
    setTool(VqStylusTool::Pen);
    VqSettings::instance()->setPenWidthIndex(2); // ink wide enough to compare pixel by pixel
    m_page->inputDevicePress(stroke.first(), 0.5);
    // The pressure swings between 0.15 and 0.95, so the ink's width keeps changing along the
    // stroke.
    for (int i = 1; i < stroke.size(); ++i)
        m_page->inputDeviceMove(stroke.at(i), 0.55 + 0.4 * std::sin(i * 0.045));
    m_page->inputDeviceRelease();
    setTool(VqStylusTool::Eraser);
    const QList<VqGraphicsStrokesGroup *> groups =
        VqTestPages::itemsOfType<VqGraphicsStrokesGroup>(*m_page, VqItemType::StrokesGroup);
    QCOMPARE(groups.size(), 1);
    VqGraphicsStrokesGroup *group = groups.first();
    // Rounded out to whole units so that the image size has no fraction. The same area serves
    // every image, which keeps their pixels comparable.
    const QRectF area = group->sceneBoundingRect().adjusted(-10, -10, 10, 10).toAlignedRect();
    const QImage before = coverage(area, [group](QPainter &painter) { paintPolygons(painter, group); });

    // What the user must see: the stroke's ink minus every band the eraser swept.
    QPainterPath expected;
    // With the winding rule overlapping polygons of the same direction add up, where the odd-even
    // rule would leave holes in the overlaps.
    expected.setFillRule(Qt::WindingFill);
    for (const VqGraphicsPolygonItem *polygon : group->polygons())
        expected.addPolygon(polygon->sceneTransform().map(polygon->polygon()));
    // The first band therefore has no length and stands for the press; each later one runs from
    // the point before.
    QPointF previous = eraser.first();
    for (const QPointF &point : eraser) {
        QPainterPath band;
        band.addPolygon(VqGeometryUtils::lineToPolygon(QLineF(previous, point), eraserWidth()));
        expected = expected.subtracted(band);
        previous = point;
    }
    const QImage wanted = coverage(area, [&expected](QPainter &painter) { painter.drawPath(expected); });

    erase(eraser);

    const QImage left = coverage(area, [group](QPainter &painter) { paintPolygons(painter, group); });
    // At 16 pixels per square unit, 1000 pixels are 62.5 square units. Without this check an
    // eraser that missed the stroke would pass, as both images would simply match.
    QVERIFY(inkPixels(wanted) < inkPixels(before) - 1000); // the eraser took ink away
    // Pixels whose centres lie on an edge may go either way.
    QVERIFY2(differentPixels(left, wanted) <= 20, qPrintable(QString::number(differentPixels(left, wanted))));

    undoStack().undo();
    // No tolerance here: undo brings back the original polygons, so the picture must be identical.
    QCOMPARE(differentPixels(coverage(area, [group](QPainter &painter) { paintPolygons(painter, group); }), before),
             0);
}

void tst_VqErasing::undoSteps_everyPolygonDeletedWithStackAndPage_data()
{
    QTest::addColumn<int>("steps"); // undo, redo, undo, ... after the erasing

    QTest::newRow("erased") << 0;
    QTest::newRow("undone") << 1;
    QTest::newRow("redone") << 2;
    QTest::newRow("undone again") << 3;
}

void tst_VqErasing::undoSteps_everyPolygonDeletedWithStackAndPage()
{
    QFETCH(int, steps);
    VqGraphicsStrokesGroup *line = drawLongLine();
    int deletions = 0;
    // The watch becomes a child of the polygon, which deletes it, so the counter rises exactly
    // when the polygon goes.
    new DeletionWatch(line->polygons().first(), &deletions);
    erase({QPointF(10, -80), QPointF(10, 80)});
    const QList<VqGraphicsPolygonItem *> pieces = line->polygons();
    QCOMPARE(pieces.size(), 2);
    for (VqGraphicsPolygonItem *piece : pieces)
        new DeletionWatch(piece, &deletions);

    for (int step = 0; step < steps; ++step) {
        // Even steps undo and odd ones redo, so 3 steps are undo, redo, undo and end with the
        // original line on the page.
        if (step % 2 == 0)
            undoStack().undo();
        else
            undoStack().redo();
    }
    QCOMPARE(deletions, 0); // what undo or redo may put back lives on
    const std::weak_ptr<VqGraphicsScene> page = m_page;
    // Drops the commands and with them their hold on polygons that are off the page; after that
    // m_page should be the page's last owner, which the weak pointer checks.
    undoStack().clear();
    m_page.reset();

    QVERIFY(page.expired());
    // The original and its two pieces. A lower count would mean that a polygon on neither the page
    // nor the stack was leaked.
    QCOMPARE(deletions, 3);
}

VQ_TEST_CLASS(tst_VqErasing)
#include "tst_VqErasing.moc"
