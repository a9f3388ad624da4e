/*
 * Checks how a pen or marker stroke is put together from polygons, first through the page's
 * building and drawing calls, then through whole press, move and release gestures. While a stroke
 * is being drawn its pieces lie loose on the page; the release gathers them into one strokes
 * group, which is where the helpers below look for them. Translucent pieces must not cover each
 * other, so overlap is measured as an area and compared with a small tolerance. Simplification is
 * switched through shared settings that cleanup() restores.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QPainterPath>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>

using VqTestPages::loosePolygons;
using VqTestPages::setTool;

namespace {

// Keeps the order of the input and looks only at the items given, not at their children.
QList<VqGraphicsPolygonItem *> polygonsIn(const QList<QGraphicsItem *> &items)
{
    QList<VqGraphicsPolygonItem *> polygons;
    for (QGraphicsItem *item : items) {
        // The type check is what makes the static_cast below valid.
        if (item->type() == VqItemType::Polygon)
            polygons.append(static_cast<VqGraphicsPolygonItem *>(item));
    }
    return polygons;
}

/// The polygons of the page's only strokes group; empty when there is not exactly one group.
QList<VqGraphicsPolygonItem *> groupedPolygons(const VqGraphicsScene &page)
{
    QList<QGraphicsItem *> groups;
    const QList<QGraphicsItem *> items = page.items();
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(groups),
                 [](const QGraphicsItem *item) { return item->type() == VqItemType::StrokesGroup; });
    // Zero groups and several groups both give an empty list, so callers check the result before
    // relying on it.
    return groups.size() == 1 ? polygonsIn(groups.first()->childItems()) : QList<VqGraphicsPolygonItem *>();
}

// Sums the cross products of neighbouring points (shoelace formula). A closed square of side 10
// gives 0 + 100 + 100 + 0 = 200, halved to 100.
double area(const QPainterPath &path)
{
    double sum = 0;
    const QList<QPolygonF> polygons = path.toFillPolygons();
    for (const QPolygonF &polygon : polygons) {
        // No term joins the last point to the first, so each polygon has to end on its starting
        // point.
        for (int i = 0; i + 1 < polygon.size(); ++i)
            sum += polygon.at(i).x() * polygon.at(i + 1).y() - polygon.at(i + 1).x() * polygon.at(i).y();
    }
    // The sign is dropped only after summing, so a part wound the other way, such as a hole, is
    // subtracted.
    return std::abs(sum) / 2;
}

/// The largest area two of the polygons cover both (scene units squared).
double largestOverlap(const QList<VqGraphicsPolygonItem *> &polygons)
{
    // Remains 0 for fewer than two polygons. A test that wants a small overlap must also check
    // that there are enough pieces.
    double largest = 0;
    for (int i = 0; i < polygons.size(); ++i) {
        for (int j = i + 1; j < polygons.size(); ++j) {
            // Shapes are in each item's own coordinates and can be compared only once mapped to
            // the scene.
            const QPainterPath overlap = polygons.at(i)->mapToScene(polygons.at(i)->shape()).intersected(
                polygons.at(j)->mapToScene(polygons.at(j)->shape()));
            largest = qMax(largest, area(overlap));
        }
    }
    return largest;
}

/// A wave of moves 12 units apart, at pressure 1; the shorter the wave, the sharper its turns.
void drawCurvedStroke(VqGraphicsScene &page, int moves, double movesPerRadian = 8)
{
    // There is no release here: callers look at the unfinished stroke or end it themselves. With 8
    // moves per radian a full wave takes about 50 moves, with 2 only about 13.
    page.inputDevicePress(QPointF(0, 0));
    for (int i = 1; i <= moves; ++i)
        page.inputDeviceMove(QPointF(i * 12, 60 * std::sin(i / movesPerRadian)));
}

using PolygonBuilder = std::function<VqGraphicsPolygonItem *(VqGraphicsScene &)>;

} // namespace

// Builders take the page as an argument because the table is filled before init() has created
// m_page.
Q_DECLARE_METATYPE(PolygonBuilder)

// Stroke polygon assembly: pieces joining the current stroke, translucent pieces
// cut apart, simplification on release.
class tst_VqStrokeAssembly final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void polygonBuilders_outlineTheirGeometryInToolColours_data();
    void polygonBuilders_outlineTheirGeometryInToolColours();
    void pieces_joinOneStrokeOnTheDrawingLayer();
    void curveWithTwoWidths_joinsStrokeAndNextSegmentGoesOnFromItsEnd();
    void overlappingSegments_translucentOnesAreCutApart_data();
    void overlappingSegments_translucentOnesAreCutApart();
    void markerStroke_piecesNeverOverlap_data();
    void markerStroke_piecesNeverOverlap();
    void release_simplifiesWhenAsked_data();
    void release_simplifiesWhenAsked();
    void simplifyUnderWay_pageShowsOnlySimplifiedPieces();

private:
    std::unique_ptr<VqPageTestEnvironment> m_env;
    // Declared after m_env, so it is also destroyed first if cleanup() does not get to run.
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqStrokeAssembly::init()
{
    // The pattern matches every message, so any warning at all fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    setTool(VqStylusTool::Pen);
    // Created last, when the environment and the pen tool are already in place.
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqStrokeAssembly::cleanup()
{
    // The test lets go of the page before the environment it was created in is torn down.
    m_page.reset();
    m_env.reset();
    // The settings object outlives the test. Without the reset, a simplification switched on in
    // one row would carry over into the next test.
    VqSettings *settings = VqSettings::instance();
    for (VqSetting *setting : {settings->boardSimplifyPenStrokes, settings->boardSimplifyMarkerStrokes})
        setting->reset();
}

void tst_VqStrokeAssembly::polygonBuilders_outlineTheirGeometryInToolColours_data()
{
    QTest::addColumn<PolygonBuilder>("build");
    QTest::addColumn<QPolygonF>("outline");
    QTest::addColumn<QLineF>("line");   // remembered; null for none
    QTest::addColumn<qreal>("lineWidth"); // -1 without line
    const QLineF line(0, 0, 30, 10);
    QTest::newRow("line of one width")
        << PolygonBuilder([line](VqGraphicsScene &page) { return page.lineToPolygonItem(line, 6); })
        << VqGeometryUtils::lineToPolygon(line, 6) << line << qreal(6);
    // A curve has no single straight line behind it, so the row expects a null line and a width of
    // -1.
    const QList<QPointF> points{{0, 0}, {10, 10}, {25, 5}, {40, 20}};
    QTest::newRow("curve from one width to another")
        << PolygonBuilder([points](VqGraphicsScene &page) { return page.curveToPolygonItem(points, 2, 8); })
        << VqGeometryUtils::curveToPolygon(points, 2, 8) << QLineF() << qreal(-1);
}

void tst_VqStrokeAssembly::polygonBuilders_outlineTheirGeometryInToolColours()
{
    QFETCH(PolygonBuilder, build);
    QFETCH(QPolygonF, outline);
    QFETCH(QLineF, line);
    QFETCH(qreal, lineWidth);

    // The builder does not put the polygon on the page, as the last check confirms, so the test
    // has to delete it.
    const std::unique_ptr<VqGraphicsPolygonItem> polygon(build(*m_page));

    QCOMPARE(polygon->polygon(), outline);
    // A null line in the table doubles as the flag that none should be remembered.
    QCOMPARE(polygon->hasOriginalLine(), !line.isNull());
    QCOMPARE(polygon->originalLine(), line);
    QCOMPARE(polygon->originalWidth(), lineWidth);
    QCOMPARE(polygon->color(), m_env->context().penColorOnLightBackground());
    QCOMPARE(polygon->colorOnDarkBackground(), m_env->context().penColorOnDarkBackground());
    QCOMPARE(polygon->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Drawing));
    QVERIFY(!polygon->scene());
}

void tst_VqStrokeAssembly::pieces_joinOneStrokeOnTheDrawingLayer()
{
    // Adding the first piece must start a stroke by itself, as nothing was pressed or moved
    // before.
    VqGraphicsPolygonItem *first = m_page->lineToPolygonItem(QLineF(0, 0, 20, 0), 4, 4);
    m_page->addPolygonItemToCurrentStroke(first);
    VqGraphicsStroke *stroke = first->stroke();
    QVERIFY(stroke);
    // Begins where the first piece ends, but what joins them is the page's current stroke, not the
    // touching ends.
    VqGraphicsPolygonItem *second = m_page->lineToPolygonItem(QLineF(20, 0, 40, 10), 4, 6);
    m_page->addPolygonItemToCurrentStroke(second);

    QCOMPARE(second->stroke(), stroke);
    QCOMPARE(stroke->polygons(), (QList<VqGraphicsPolygonItem *>{first, second}));
    QCOMPARE(second->scene(), m_page.get());
    QCOMPARE(second->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Drawing));
    // Later pieces lie above earlier ones within the same layer.
    QVERIFY(second->zValue() > first->zValue());
    QVERIFY(m_page->isModified());
}

void tst_VqStrokeAssembly::curveWithTwoWidths_joinsStrokeAndNextSegmentGoesOnFromItsEnd()
{
    const QList<QPointF> points{{0, 0}, {10, 5}, {20, 0}};
    // Sets the starting point without drawing, so the curve is the only loose polygon afterwards.
    m_page->moveTo(points.first());
    m_page->drawCurve(points, 2, 8);

    const QList<VqGraphicsPolygonItem *> curves = loosePolygons(*m_page);
    QCOMPARE(curves.size(), 1);
    VqGraphicsPolygonItem *curve = curves.first();
    QCOMPARE(curve->polygon(), VqGeometryUtils::curveToPolygon(points, 2, 8));
    QVERIFY(curve->stroke());

    // The call must also leave the end point and width alone: the segment below still starts at
    // (20, 0) with width 8, not at (50, 50) with width 3.
    m_page->drawCurve({QPointF(50, 50)}, 3, 3); // one point outlines nothing
    QCOMPARE(loosePolygons(*m_page).size(), 1);

    // A segment of one width goes on from the curve's last point and end width.
    m_page->drawLineTo(QPointF(40, 0), 10, false);
    QList<VqGraphicsPolygonItem *> segments = loosePolygons(*m_page);
    // Removing the curve by pointer avoids relying on the order in which the loose polygons are
    // listed.
    segments.removeOne(curve);
    QCOMPARE(segments.size(), 1);
    // The curve ended 8 wide and the segment asks for 10, so its outline widens from 8 to 10.
    const VqGraphicsPolygonItem expected(QLineF(20, 0, 40, 0), 8, 10);
    QCOMPARE(segments.first()->originalLine(), expected.originalLine());
    QCOMPARE(segments.first()->polygon(), expected.polygon());
    QCOMPARE(segments.first()->stroke(), curve->stroke());
}

void tst_VqStrokeAssembly::overlappingSegments_translucentOnesAreCutApart_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::addColumn<bool>("translucent");
    QTest::newRow("marker") << VqStylusTool::Marker << true;
    QTest::newRow("pen") << VqStylusTool::Pen << false;
}

void tst_VqStrokeAssembly::overlappingSegments_translucentOnesAreCutApart()
{
    QFETCH(VqStylusTool, tool);
    QFETCH(bool, translucent);
    setTool(tool);
    // Each line crosses the ones before it. At a width of 12 the first two alone share more than
    // 100 square units around (30, 0), far above the limit of 50 used for the pen.
    const QList<QLineF> lines{QLineF(0, 0, 40, 0), QLineF(30, -5, 30, 40), QLineF(20, 30, 45, -10)};

    QList<VqGraphicsPolygonItem *> pieces;
    for (const QLineF &line : lines) {
        pieces.append(m_page->lineToPolygonItem(line, 12, 12));
        m_page->addPolygonItemToCurrentStroke(pieces.last());
    }

    QCOMPARE(pieces.first()->hasAlpha(), translucent);
    if (translucent) {
        // Cutting curved or slanted outlines leaves slivers, hence a small tolerance instead of
        // zero.
        QVERIFY2(largestOverlap(pieces) < 0.5, qPrintable(QString::number(largestOverlap(pieces))));
        // Once cut, the piece is no longer the outline of a line with a width, so it must not
        // claim to be one.
        QVERIFY(!pieces.last()->hasOriginalLine());
    } else {
        QVERIFY(largestOverlap(pieces) > 50);
        for (int i = 0; i < lines.size(); ++i) {
            // Opaque pieces keep their full outline, the same as a polygon built directly from the
            // line.
            const VqGraphicsPolygonItem whole(lines.at(i), 12, 12);
            QCOMPARE(pieces.at(i)->polygon(), whole.polygon());
            QVERIFY(pieces.at(i)->hasOriginalLine());
        }
    }
    QVERIFY(pieces.first()->hasOriginalLine()); // the first piece has nothing to give way to
}

void tst_VqStrokeAssembly::markerStroke_piecesNeverOverlap_data()
{
    QTest::addColumn<bool>("simplify");
    QTest::newRow("as drawn") << false;
    QTest::newRow("simplified") << true;
}

void tst_VqStrokeAssembly::markerStroke_piecesNeverOverlap()
{
    QFETCH(bool, simplify);
    setTool(VqStylusTool::Marker);
    // Set before the stroke starts and read through the shared settings object. The pen has a
    // separate setting.
    VqSettings::instance()->boardSimplifyMarkerStrokes->set(simplify);

    drawCurvedStroke(*m_page, 60, 2); // turns sharp enough to split the simplified stroke
    m_page->inputDeviceRelease();

    const QList<VqGraphicsPolygonItem *> polygons = groupedPolygons(*m_page);
    // Guards the overlap check, which would pass trivially with an empty list or a single polygon.
    QVERIFY(polygons.size() > 2);
    QVERIFY(polygons.first()->hasAlpha());
    // The limit applies to the worst pair, not to the sum over the whole stroke.
    QVERIFY2(largestOverlap(polygons) < 1, qPrintable(QString::number(largestOverlap(polygons))));
}

void tst_VqStrokeAssembly::release_simplifiesWhenAsked_data()
{
    QTest::addColumn<bool>("simplify");
    QTest::addColumn<int>("moves");
    QTest::addColumn<bool>("fewerPolygons");
    QTest::newRow("simplification off") << false << 40 << false;
    QTest::newRow("simplification on") << true << 40 << true;
    // One press and one move give two points, which leaves nothing to simplify even though the
    // setting is on.
    QTest::newRow("two drawn points stay as drawn") << true << 1 << false;
}

void tst_VqStrokeAssembly::release_simplifiesWhenAsked()
{
    QFETCH(bool, simplify);
    QFETCH(int, moves);
    QFETCH(bool, fewerPolygons);
    VqSettings::instance()->boardSimplifyPenStrokes->set(simplify);

    drawCurvedStroke(*m_page, moves);
    // After the release only the size of this list is used. The pointers may no longer be valid,
    // because simplification replaces pieces.
    const QList<VqGraphicsPolygonItem *> drawn = loosePolygons(*m_page); // the preview segment included
    m_page->inputDeviceRelease();

    const QList<VqGraphicsPolygonItem *> grouped = groupedPolygons(*m_page);
    QVERIFY(!grouped.isEmpty());
    // The release must move every piece into the group and leave none lying loose beside it.
    QVERIFY(loosePolygons(*m_page).isEmpty());
    if (fewerPolygons) {
        // Asking for less than a quarter makes sure that the curve was really reduced and did not
        // just lose a piece or two.
        QVERIFY2(grouped.size() < drawn.size() / 4, qPrintable(QString::number(grouped.size())));
    } else {
        // Equal counts hold only if the preview segment, counted in drawn, becomes a lasting
        // piece.
        QCOMPARE(grouped.size(), drawn.size());
        // The preview was made real: the last piece reaches the last point.
        QRectF bounds;
        for (const VqGraphicsPolygonItem *polygon : grouped)
            bounds |= polygon->sceneBoundingRect();
        // The last move went to x = moves * 12, so 480 for 40 moves and 12 for one.
        QVERIFY(bounds.right() >= moves * 12);
    }
    const VqGraphicsStroke *stroke = grouped.first()->stroke();
    QVERIFY(stroke);
    // Shows that the group holds the whole stroke: the first polygon's stroke has as many pieces
    // as the group.
    QCOMPARE(stroke->polygons().size(), grouped.size());
}

void tst_VqStrokeAssembly::simplifyUnderWay_pageShowsOnlySimplifiedPieces()
{
    // Switched off so that the release does not simplify by itself and the reduction can come only
    // from the direct call below.
    VqSettings::instance()->boardSimplifyPenStrokes->set(false);
    drawCurvedStroke(*m_page, 40);
    // Counted before simplifying and including the preview segment, which is harmless against the
    // wide margin of a quarter.
    const int drawnCount = loosePolygons(*m_page).size();

    m_page->simplifyCurrentStroke();

    // The page shows the simplified pieces and the preview segment, which is no part of the stroke.
    QList<VqGraphicsPolygonItem *> shown = loosePolygons(*m_page);
    // removeIf() returns the number removed, so this line both checks that there is exactly one
    // preview segment and takes it out of the list.
    QCOMPARE(shown.removeIf([](const VqGraphicsPolygonItem *polygon) { return !polygon->stroke(); }), 1);
    QVERIFY(shown.size() < drawnCount / 4);
    const VqGraphicsStroke *simplified = shown.first()->stroke();
    QVERIFY(simplified);
    QCOMPARE(simplified->polygons(), shown); // in the simplified stroke's order

    m_page->inputDeviceRelease();
    // The one piece more is the preview segment, which the release adds to the stroke.
    QCOMPARE(groupedPolygons(*m_page).size(), shown.size() + 1);
    // Drawing, simplifying and releasing make a single undo step. Undoing it must bring back
    // neither the simplified pieces nor the ones they replaced.
    QCOMPARE(m_env->undoStack().count(), 1);
    m_env->undoStack().undo();
    QVERIFY(m_page->isEmpty());
}

VQ_TEST_CLASS(tst_VqStrokeAssembly)
#include "tst_VqStrokeAssembly.moc"
