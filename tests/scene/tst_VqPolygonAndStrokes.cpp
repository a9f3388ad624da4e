/*
 * Checks the polygons that make up drawn ink and the strokes that group them. Polygons join a
 * stroke through setStroke() or addPolygon(), and the last one to be destroyed deletes the stroke,
 * which decides how the tests own things: strokes made with new are left to their polygons, while
 * strokes on the stack are emptied with clear() before their polygons go. Points fed to addPoint()
 * come back as the piece to draw and are also kept, so that simplify() can build a new stroke with
 * fewer polygons from them. That result belongs to the caller.
 */
#include "support/VqPageTestEnvironment.h"
#include "support/VqTestRunner.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "scene/VqPageContext.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqStylusTool.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <memory>

namespace {

using StrokePoint = VqGraphicsStroke::StrokePoint;

// Reports its own destruction through a flag, since the stroke cannot be asked once it is gone.
// The bool has to outlive the stroke.
class RecordingStroke final : public VqGraphicsStroke
{
public:
    explicit RecordingStroke(bool *deleted)
        : VqGraphicsStroke(nullptr)
        , m_deleted(deleted)
    {
    }
    ~RecordingStroke() override { *m_deleted = true; }

private:
    bool *m_deleted;
};

// QPolygonF makes a closed outline from a rectangle: five points, the last repeating the first.
QPolygonF rectangle(qreal x, qreal y, qreal width, qreal height)
{
    return QPolygonF(QRectF(x, y, width, height));
}

// A failing QCOMPARE leaves only this helper, not the test that called it. The sizes are compared
// first so that at(i) stays within both lists.
void compareStrokePoints(const QList<StrokePoint> &actual, const QList<StrokePoint> &expected)
{
    QCOMPARE(actual.size(), expected.size());
    for (int i = 0; i < actual.size(); ++i) {
        QCOMPARE(actual.at(i).first, expected.at(i).first);
        QCOMPARE(actual.at(i).second, expected.at(i).second);
    }
}

} // namespace

class tst_VqPolygonAndStrokes final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    // Polygon item
    void lineConstructorsRememberTheLine_data();
    void lineConstructorsRememberTheLine();
    void outlinePolygonHasNoLine();
    void setColorFillsWithoutPen_data();
    void setColorFillsWithoutPen();
    void subtract_data();
    void subtract();
    void lastPolygonToLeaveDeletesTheStroke();
    void setStrokeMovesBetweenStrokes();
    void deepCopyKeepsLookButNotMembership();
    void translucentInkPaintsOverOnLightPages_data();
    void translucentInkPaintsOverOnLightPages();

    // Stroke
    void destroyingStrokeLeavesPolygonsWithoutStroke();
    void addPointSmoothsBetweenSegmentMiddles();
    void addPointWithoutInterpolationJoinsReceivedPoints();
    void hasPressure_data();
    void hasPressure();
    void hasAlpha_data();
    void hasAlpha();
    void simplifyNeedsThreeDrawnPoints();
    void simplifyThinsStraightStrokeToOnePolygon();
    void simplifyCutsTranslucentStrokeEvery20Points();
};

// Set before each test function and data row, because failOnWarning lasts only for the one that is
// running.
void tst_VqPolygonAndStrokes::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_VqPolygonAndStrokes::lineConstructorsRememberTheLine_data()
{
    QTest::addColumn<bool>("tapered");
    QTest::addColumn<qreal>("startWidth");
    QTest::addColumn<qreal>("endWidth");
    QTest::newRow("one width") << false << 10.0 << 10.0;
    QTest::newRow("tapered") << true << 4.0 << 12.0;
}

void tst_VqPolygonAndStrokes::lineConstructorsRememberTheLine()
{
    QFETCH(bool, tapered);
    QFETCH(qreal, startWidth);
    QFETCH(qreal, endWidth);
    const QLineF line(0, 0, 100, 0);

    const auto polygon = tapered ? std::make_unique<VqGraphicsPolygonItem>(line, startWidth, endWidth)
                                 : std::make_unique<VqGraphicsPolygonItem>(line, startWidth);

    QVERIFY(polygon->hasOriginalLine());
    QCOMPARE(polygon->originalLine(), line);
    // With two widths it is the end width that is remembered: 12 for a line going from 4 to 12.
    QCOMPARE(polygon->originalWidth(), endWidth);
    // A line of one width has the same outline as a tapered line whose two widths are equal, so
    // one expected value serves both rows.
    QCOMPARE(polygon->polygon(), VqGeometryUtils::taperedLineToPolygon(line, startWidth, endWidth));
    QCOMPARE(polygon->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Drawing));
    QVERIFY(!polygon->uuid().isNull());
    QCOMPARE(VqGraphicsItem::uuidFromData(polygon.get()), polygon->uuid());
    // The constructor leaves the layer kind unset; the item only has one after somebody sets it.
    QVERIFY(!polygon->data(VqItemDataKey::LayerKind).isValid());
}

void tst_VqPolygonAndStrokes::outlinePolygonHasNoLine()
{
    const VqGraphicsPolygonItem polygon(rectangle(0, 0, 10, 10));

    QVERIFY(!polygon.hasOriginalLine());
    // A width of -1 goes with a null line and marks a polygon that was not made from a line.
    QCOMPARE(polygon.originalWidth(), -1.0);
    QVERIFY(polygon.originalLine().isNull());
    QCOMPARE(polygon.data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Drawing));
    QCOMPARE(VqGraphicsItem::uuidFromData(&polygon), polygon.uuid());
}

void tst_VqPolygonAndStrokes::setColorFillsWithoutPen_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("hasAlpha");
    QTest::newRow("half transparent") << 128 << true;
    // 254 and 255 sit on either side of the limit: anything short of full opacity counts as
    // translucent.
    QTest::newRow("just below opaque") << 254 << true;
    QTest::newRow("opaque") << 255 << false;
}

void tst_VqPolygonAndStrokes::setColorFillsWithoutPen()
{
    QFETCH(int, alpha);
    QFETCH(bool, hasAlpha);
    VqGraphicsPolygonItem polygon(rectangle(0, 0, 10, 10));
    const QColor color(200, 10, 10, alpha);

    polygon.setColor(color);

    QCOMPARE(polygon.hasAlpha(), hasAlpha);
    QCOMPARE(polygon.color(), color);
    QCOMPARE(polygon.brush().style(), Qt::SolidPattern);
    QCOMPARE(polygon.pen().style(), Qt::NoPen);
}

void tst_VqPolygonAndStrokes::subtract_data()
{
    QTest::addColumn<QPolygonF>("other");
    QTest::addColumn<bool>("changed");
    // The line's outline spans x -5 .. 105 and y -5 .. 5.
    QTest::newRow("far apart") << rectangle(200, -20, 20, 40) << false;
    // The cutter begins at x = 105, exactly where the outline ends. A shared edge has no area, so
    // the polygon and its remembered line must stay as they are.
    QTest::newRow("rectangles only touching") << rectangle(105, -20, 20, 40) << false;
    QTest::newRow("overlapping") << rectangle(50, -20, 20, 40) << true;
}

void tst_VqPolygonAndStrokes::subtract()
{
    QFETCH(QPolygonF, other);
    QFETCH(bool, changed);
    VqGraphicsPolygonItem polygon(QLineF(0, 0, 100, 0), 10);
    // subtract() changes the polygon in place, so the old outline is kept for the comparison.
    const QPolygonF before = polygon.polygon();
    const VqGraphicsPolygonItem cutter(other);

    polygon.subtract(&cutter);

    QCOMPARE(polygon.polygon() != before, changed);
    // Once a piece is cut out, the outline no longer matches the line it was made from, so the
    // line is forgotten. In the overlapping row the part from x = 50 to 70 goes, leaving -5 to 50
    // and 70 to 105.
    QCOMPARE(polygon.hasOriginalLine(), !changed);
    if (changed)
        QCOMPARE(polygon.polygon(), before.subtracted(other));
}

void tst_VqPolygonAndStrokes::lastPolygonToLeaveDeletesTheStroke()
{
    bool strokeDeleted = false;
    // No owner is kept here: the stroke lives as long as one of its polygons does.
    auto *stroke = new RecordingStroke(&strokeDeleted);
    auto first = std::make_unique<VqGraphicsPolygonItem>(rectangle(0, 0, 10, 10));
    auto second = std::make_unique<VqGraphicsPolygonItem>(rectangle(20, 0, 10, 10));
    first->setStroke(stroke);
    second->setStroke(stroke);
    QCOMPARE(stroke->polygons(), (QList<VqGraphicsPolygonItem *>{first.get(), second.get()}));

    first.reset();
    QVERIFY(!strokeDeleted);
    QCOMPARE(stroke->polygons(), QList<VqGraphicsPolygonItem *>{second.get()});

    // Passing null does not take the polygon out of its stroke. The stroke stays set, and only
    // destroying the polygon ends the membership.
    second->setStroke(nullptr);
    QCOMPARE(second->stroke(), stroke);

    second.reset();
    QVERIFY(strokeDeleted);
}

void tst_VqPolygonAndStrokes::setStrokeMovesBetweenStrokes()
{
    VqGraphicsPolygonItem moving(rectangle(0, 0, 10, 10));
    VqGraphicsPolygonItem staying(rectangle(20, 0, 10, 10));
    // Both strokes end up with one polygon each, which deletes its stroke when it goes out of
    // scope.
    auto *from = new VqGraphicsStroke(nullptr);
    auto *to = new VqGraphicsStroke(nullptr);
    moving.setStroke(from);
    // With this polygon still a member, the move does not empty the old stroke, so its list can be
    // read afterwards.
    staying.setStroke(from);

    moving.setStroke(to);
    // Setting the same stroke twice must not list the polygon twice, nor delete the stroke for
    // having lost its only polygon in between.
    moving.setStroke(to);

    QCOMPARE(moving.stroke(), to);
    QCOMPARE(to->polygons(), QList<VqGraphicsPolygonItem *>{&moving});
    QCOMPARE(from->polygons(), QList<VqGraphicsPolygonItem *>{&staying});
}

void tst_VqPolygonAndStrokes::deepCopyKeepsLookButNotMembership()
{
    // The group comes first, so it outlives the copy made later. It deletes the polygon as its
    // child, and the polygon in turn its stroke.
    VqGraphicsStrokesGroup group;
    auto *polygon = new VqGraphicsPolygonItem(QLineF(0, 0, 100, 0), 4, 12);
    group.addToGroup(polygon);
    polygon->setStrokesGroup(&group);
    polygon->setStroke(new VqGraphicsStroke(nullptr));
    polygon->setColor(QColor(255, 0, 0, 100));
    polygon->setColorOnDarkBackground(Qt::yellow);
    polygon->setColorOnLightBackground(Qt::blue);
    // Differs from the default, OddEvenFill, so a fill rule that was not copied would be noticed.
    polygon->setFillRule(Qt::WindingFill);
    polygon->setTransform(QTransform().rotate(30));
    polygon->setPos(10, 20);
    VqGraphicsItem::assignZValue(polygon, 7);
    polygon->setData(VqItemDataKey::LayerKind, int(VqItemLayer::Drawing));

    const std::unique_ptr<VqItem> copied(polygon->deepCopy());
    const auto *copy = dynamic_cast<VqGraphicsPolygonItem *>(copied.get());

    QVERIFY(copy);
    QCOMPARE(copy->polygon(), polygon->polygon());
    QCOMPARE(copy->brush(), polygon->brush());
    QCOMPARE(copy->pen(), polygon->pen());
    QVERIFY(copy->hasAlpha());
    QCOMPARE(copy->fillRule(), Qt::WindingFill);
    QCOMPARE(copy->colorOnDarkBackground(), QColor(Qt::yellow));
    QCOMPARE(copy->colorOnLightBackground(), QColor(Qt::blue));
    QVERIFY(copy->hasOriginalLine());
    QCOMPARE(copy->originalLine(), polygon->originalLine());
    QCOMPARE(copy->originalWidth(), 12.0);
    QCOMPARE(copy->transform(), polygon->transform());
    QCOMPARE(copy->zValue(), 7.0);
    QCOMPARE(copy->data(VqItemDataKey::StoredZValue).toReal(), 7.0);
    QCOMPARE(copy->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Drawing));
    // The copy is an item of its own with a new uuid, which must also be the one in its item data.
    QVERIFY(copy->uuid() != polygon->uuid());
    QCOMPARE(VqGraphicsItem::uuidFromData(copy), copy->uuid());
    // The position is not taken over although the transform is: the source stands at (10, 20), the
    // copy at the origin.
    QCOMPARE(copy->pos(), QPointF(0, 0));
    QCOMPARE(copy->stroke(), nullptr);
    QCOMPARE(copy->strokesGroup(), nullptr);
    QCOMPARE(copy->parentItem(), nullptr);
}

void tst_VqPolygonAndStrokes::translucentInkPaintsOverOnLightPages_data()
{
    QTest::addColumn<int>("alpha");
    QTest::addColumn<bool>("onPage");
    QTest::addColumn<bool>("darkPage");
    QTest::addColumn<int>("expectedMode");
    const int sourceOver = QPainter::CompositionMode_SourceOver;
    // Multiply is the mode the painter is given before paint(), so finding it afterwards means the
    // item left the mode alone.
    const int untouched = QPainter::CompositionMode_Multiply;
    QTest::newRow("translucent on a light page") << 128 << true << false << sourceOver;
    QTest::newRow("translucent on a dark page") << 128 << true << true << untouched;
    QTest::newRow("translucent without page") << 128 << false << false << untouched;
    QTest::newRow("opaque on a light page") << 255 << true << false << untouched;
}

void tst_VqPolygonAndStrokes::translucentInkPaintsOverOnLightPages()
{
    QFETCH(int, alpha);
    QFETCH(bool, onPage);
    QFETCH(bool, darkPage);
    QFETCH(int, expectedMode);
    // Declared before the page so that it is destroyed after it.
    VqPageTestEnvironment environment;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    page->setBackground(darkPage, VqPageBackground::Plain);
    auto *polygon = new VqGraphicsPolygonItem(rectangle(0, 0, 10, 10));
    // Owns the polygon when no page does; in the other rows the page deletes it, and this stays
    // empty.
    std::unique_ptr<VqGraphicsPolygonItem> offPage;
    if (onPage)
        page->addItem(polygon);
    else
        offPage.reset(polygon);
    polygon->setColor(QColor(0, 0, 255, alpha));
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A painter starts in SourceOver, the very mode expected on light pages. Without another mode
    // set first, a paint() that did nothing would pass.
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    QStyleOptionGraphicsItem option;

    polygon->paint(&painter, &option, nullptr);

    // paint() leaves its settings on the painter, so both the mode and the render hint can be read
    // after the call.
    QCOMPARE(int(painter.compositionMode()), expectedMode);
    QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
}

void tst_VqPolygonAndStrokes::destroyingStrokeLeavesPolygonsWithoutStroke()
{
    VqGraphicsPolygonItem first(rectangle(0, 0, 10, 10));
    VqGraphicsPolygonItem second(rectangle(20, 0, 10, 10));
    auto *stroke = new VqGraphicsStroke(nullptr);
    first.setStroke(stroke);
    second.setStroke(stroke);

    // Here the stroke goes before its polygons, the reverse of the usual order. It must reset
    // their pointers, or their destructors would reach for a stroke that no longer exists.
    delete stroke;

    QCOMPARE(first.stroke(), nullptr);
    QCOMPARE(second.stroke(), nullptr);
    QCOMPARE(first.polygon(), rectangle(0, 0, 10, 10));
}

void tst_VqPolygonAndStrokes::addPointSmoothsBetweenSegmentMiddles()
{
    VqGraphicsStroke stroke(nullptr);

    compareStrokePoints(stroke.addPoint({0, 0}, 4, true), {{{0, 0}, 4}});
    // The second point is drawn only up to the middle of the segment: x = 5, with the width
    // halfway between 4 and 6. The other half waits for the next point, which decides how the
    // curve bends.
    compareStrokePoints(stroke.addPoint({10, 0}, 6, true), {{{0, 0}, 4}, {{5, 0}, 5}});

    // From the middle of the first segment to the middle of the second, the
    // width going linearly from the last drawn width to the new one.
    const QList<StrokePoint> curve = stroke.addPoint({20, 0}, 8, true);
    // The ends are the segment middles, (0 + 10) / 2 = 5 and (10 + 20) / 2 = 15.
    QCOMPARE(curve.size(), 11);
    QCOMPARE(curve.first().first, QPointF(5, 0));
    QCOMPARE(curve.last().first, QPointF(15, 0));
    for (int i = 0; i < curve.size(); ++i) {
        QCOMPARE(curve.at(i).first.y(), 0.0);
        // The positions come from a curve and need not be evenly spaced to the last digit, so a
        // small deviation is allowed.
        QVERIFY(qAbs(curve.at(i).first.x() - (5 + i)) < 0.1);
        // The width rises from 5 to 8 in ten steps of 0.3. It ends at the full width of the new
        // point, not at the mean of 6 and 8 as the first segment would suggest.
        QCOMPARE(curve.at(i).second, 5 + 0.3 * i);
    }

    // The next piece starts where this one ended, at the last drawn width.
    const QList<StrokePoint> next = stroke.addPoint({30, 0}, 2, true);
    QCOMPARE(next.first().first, QPointF(15, 0));
    QCOMPARE(next.first().second, 8.0);
    QCOMPARE(next.last().first, QPointF(25, 0));
    QCOMPARE(next.last().second, 2.0);
}

void tst_VqPolygonAndStrokes::addPointWithoutInterpolationJoinsReceivedPoints()
{
    VqGraphicsStroke stroke(nullptr);
    compareStrokePoints(stroke.addPoint({0, 0}, 4, false), {{{0, 0}, 4}});

    // Each piece runs from the previous point as received to the new one, so the drawn line has no
    // part outstanding.
    compareStrokePoints(stroke.addPoint({10, 5}, 6, false), {{{0, 0}, 4}, {{10, 5}, 6}});
    compareStrokePoints(stroke.addPoint({30, 5}, 2, false), {{{10, 5}, 6}, {{30, 5}, 2}});
}

void tst_VqPolygonAndStrokes::hasPressure_data()
{
    QTest::addColumn<QList<qreal>>("lineWidths"); // -1: a polygon that is no line
    QTest::addColumn<bool>("hasPressure");
    // Constant width can only be claimed with at least three polygons, all of them lines of the
    // same width. Fewer polygons, a differing width or an outline without a line count as
    // pressure.
    QTest::newRow("no polygon") << QList<qreal>{} << true;
    QTest::newRow("two equal lines") << QList<qreal>{3, 3} << true;
    QTest::newRow("three equal lines") << QList<qreal>{3, 3, 3} << false;
    QTest::newRow("one line wider") << QList<qreal>{3, 3.5, 3} << true;
    QTest::newRow("one outline") << QList<qreal>{3, -1, 3} << true;
}

void tst_VqPolygonAndStrokes::hasPressure()
{
    QFETCH(QList<qreal>, lineWidths);
    QFETCH(bool, hasPressure);
    VqGraphicsStroke stroke(nullptr);
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> polygons;
    for (qreal width : lineWidths) {
        // A negative width chooses the outline constructor, which remembers no line and so has no
        // width to compare.
        polygons.push_back(width < 0 ? std::make_unique<VqGraphicsPolygonItem>(rectangle(0, 0, 5, 5))
                                     : std::make_unique<VqGraphicsPolygonItem>(QLineF(0, 0, 50, 0), width));
        stroke.addPolygon(polygons.back().get());
    }

    QCOMPARE(stroke.hasPressure(), hasPressure);
    // The stroke is on the stack and the polygons are destroyed before it. Emptying it first keeps
    // the last polygon from deleting an object that was not made with new.
    stroke.clear();
}

void tst_VqPolygonAndStrokes::hasAlpha_data()
{
    QTest::addColumn<QList<QColor>>("colors");
    QTest::addColumn<bool>("hasAlpha");
    QTest::newRow("no polygon") << QList<QColor>{} << false;
    QTest::newRow("translucent first") << QList<QColor>{QColor(0, 0, 0, 100), Qt::black} << true;
    // Only the first polygon decides: a translucent one further on does not make the stroke
    // translucent.
    QTest::newRow("opaque first") << QList<QColor>{Qt::black, QColor(0, 0, 0, 100)} << false;
}

void tst_VqPolygonAndStrokes::hasAlpha()
{
    QFETCH(QList<QColor>, colors);
    QFETCH(bool, hasAlpha);
    VqGraphicsStroke stroke(nullptr);
    std::vector<std::unique_ptr<VqGraphicsPolygonItem>> polygons;
    for (const QColor &color : colors) {
        polygons.push_back(std::make_unique<VqGraphicsPolygonItem>(rectangle(0, 0, 5, 5)));
        // The colour is set before the polygon joins, so the stroke is complete when asked.
        polygons.back()->setColor(color);
        stroke.addPolygon(polygons.back().get());
    }

    QCOMPARE(stroke.hasAlpha(), hasAlpha);
    // As in hasPressure(), the stack stroke has to be empty before its polygons are destroyed.
    stroke.clear();
}

void tst_VqPolygonAndStrokes::simplifyNeedsThreeDrawnPoints()
{
    VqPageTestEnvironment environment;
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsStroke stroke(page);
    stroke.addPoint({0, 0}, 4, false);
    stroke.addPoint({50, 0}, 4, false);

    // Two points are one too few for simplifying; the caller gets null and has to keep the stroke
    // it has.
    QCOMPARE(stroke.simplify(), nullptr);
}

void tst_VqPolygonAndStrokes::simplifyThinsStraightStrokeToOnePolygon()
{
    VqPageTestEnvironment environment;
    // The tool is shared state of the page context, so it is set before the stroke is drawn and
    // simplified.
    VqPageContext::current().setStylusTool(int(VqStylusTool::Pen));
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsStroke stroke(page);
    // Eleven points from 0 to 100. With interpolation the last drawn one is the middle between 90
    // and 100, hence the 95 below.
    for (int x = 0; x <= 100; x += 10)
        stroke.addPoint(QPointF(x, 0), 4, true);

    VqGraphicsStroke *simplified = stroke.simplify();

    QVERIFY(simplified);
    // A list of its own, which stays intact while the polygons leave the stroke during the
    // deletion below.
    const QList<VqGraphicsPolygonItem *> polygons = simplified->polygons();
    QCOMPARE(polygons.size(), 1);
    // Only the first and the last drawn point (the middle of the last segment) are left.
    const QList<StrokePoint> ends{{{0, 0}, 4}, {{95, 0}, 4}};
    QCOMPARE(polygons.first()->polygon(), VqGeometryUtils::widthCurveToPolygon(ends, true, true));
    QCOMPARE(polygons.first()->fillRule(), Qt::WindingFill);
    QCOMPARE(polygons.first()->stroke(), simplified);
    // The new polygons are in no scene yet, so nothing but this test will delete them.
    QCOMPARE(polygons.first()->scene(), nullptr);
    qDeleteAll(polygons); // the last one deletes the simplified stroke
}

void tst_VqPolygonAndStrokes::simplifyCutsTranslucentStrokeEvery20Points()
{
    VqPageTestEnvironment environment;
    VqPageContext::current().setStylusTool(int(VqStylusTool::Marker));
    const std::shared_ptr<VqGraphicsScene> page = VqGraphicsScene::create(nullptr, true);
    VqGraphicsStroke stroke(page);
    VqGraphicsPolygonItem marked(rectangle(0, 0, 5, 5));
    marked.setColor(QColor(255, 255, 0, 128));
    // The points alone carry no colour. This translucent polygon, being the first, is what makes
    // hasAlpha() true for the stroke.
    stroke.addPolygon(&marked);
    // Widths alternating by a ratio of 3 keep every point through the thinning.
    QList<StrokePoint> points;
    for (int i = 0; i < 45; ++i) {
        points.append({QPointF(10 * i, 0), i % 2 ? 6.0 : 2.0});
        // Without interpolation the drawn points equal the given ones, so the expected outlines
        // can be computed from this list.
        stroke.addPoint(points.last().first, points.last().second, false);
    }

    VqGraphicsStroke *simplified = stroke.simplify();

    QVERIFY(simplified);
    const QList<VqGraphicsPolygonItem *> polygons = simplified->polygons();
    QCOMPARE(polygons.size(), 3);
    // The translucency of the original stroke has to reach the simplified polygons.
    QVERIFY(!polygons.first()->brush().isOpaque());
    // Segments of 20, 20 and 7 points, each sharing its first point with the
    // previous segment, each cut by the earlier polygons it meets (the first one
    // lies far from the third).
    const QPolygonF first = VqGeometryUtils::widthCurveToPolygon(points.mid(0, 20), true, true);
    const QPolygonF second =
        VqGeometryUtils::widthCurveToPolygon(points.mid(19, 20), true, true).subtracted(first);
    // Cutting by the second one is enough: the first ends near x = 190, while this one starts near
    // x = 380. Without the cuts the translucent ink would look darker where two polygons overlap.
    const QPolygonF third = VqGeometryUtils::widthCurveToPolygon(points.mid(38, 7), true, true).subtracted(second);
    QCOMPARE(polygons.at(0)->polygon(), first);
    QCOMPARE(polygons.at(1)->polygon(), second);
    QCOMPARE(polygons.at(2)->polygon(), third);
    // simplify() builds a separate stroke and leaves the polygons of the original in place.
    QCOMPARE(stroke.polygons(), QList<VqGraphicsPolygonItem *>{&marked});
    // The marked polygon is destroyed before the stack stroke, and as its last member it would
    // otherwise delete it.
    stroke.clear();
    qDeleteAll(polygons); // the last one deletes the simplified stroke
}

VQ_TEST_CLASS(tst_VqPolygonAndStrokes)
#include "tst_VqPolygonAndStrokes.moc"
