/*
 * Feeds a page presses, moves and releases as an input device would and checks the ink they leave.
 * While a stroke is under way its segments are loose polygons on the page; ending it gathers them
 * into one strokes group and, on a page with undo, records one undo step. Tests therefore measure
 * single segments before the release, and groups and undo steps after it. init() starts each run
 * with the pen on an undoable page, and cleanup() resets the settings and the ruler, which would
 * outlast the page. A small ruler class plays the part of a drawing instrument.
 */
#include "support/VqTestRunner.h"

#include "scene/VqTestPages.h"
#include "support/VqPageTestEnvironment.h"

#include "scene/VqGraphicsPixmapItem.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqItemEnums.h"

#include "scene/VqPageContext.h"

#include "tools/VqAbstractDrawRuler.h"

#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QPixmap>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using VqTestPages::loosePolygons;
using VqTestPages::setTool;
using VqTestPages::topLevelItemsOfType;

namespace {

// ignoreMessage() compares the whole text, so this has to match the page's warning to the letter.
const QString doublePressWarning = QStringLiteral(
    "scene received input device pressed, without input device release, muting event as input device move");

// The width of the tool selected at the time of the call, before pressure and zoom are applied;
// the tests multiply those in themselves. Call it after setTool().
double toolWidth()
{
    return VqPageContext::current().currentToolWidth();
}

QList<VqGraphicsStrokesGroup *> strokesGroups(const VqGraphicsScene &page)
{
    return topLevelItemsOfType<VqGraphicsStrokesGroup>(page, VqItemType::StrokesGroup);
}


/// The one loose polygon drawn from a straight line of that length; null when none or several.
VqGraphicsPolygonItem *lineOfLength(const VqGraphicsScene &page, double length)
{
    VqGraphicsPolygonItem *found = nullptr;
    const QList<VqGraphicsPolygonItem *> polygons = loosePolygons(page);
    for (VqGraphicsPolygonItem *polygon : polygons) {
        // A press leaves a polygon whose line starts and ends at the same point, so length 0 finds
        // the dot. A second match gives null instead of an arbitrary choice, and the calling test
        // fails on its null check.
        if (qAbs(polygon->originalLine().length() - length) < 1e-6) {
            if (found)
                return nullptr;
            found = polygon;
        }
    }
    return found;
}

/// Draws a horizontal stroke from start, one move per stepX, at pressure 1.
void drawHorizontalStroke(VqGraphicsScene &page, const QPointF &start, int moves, double stepX)
{
    page.inputDevicePress(start);
    // Counting from 1 avoids a move onto the press point: 5 moves of 15 from x = 0 go to 15, 30,
    // 45, 60 and 75.
    for (int i = 1; i <= moves; ++i)
        page.inputDeviceMove(start + QPointF(i * stepX, 0));
    page.inputDeviceRelease();
}

/// Draws along a horizontal edge at y = 0: a pen line redrawn from its start,
/// a marker line growing segment by segment, as the real instruments do.
class EdgeRuler final : public VqAbstractDrawRuler, public QGraphicsRectItem
{
public:
    // With drawsNothing set, both edge calls return at once: the ruler is active but leaves no
    // ink.
    EdgeRuler(VqGraphicsScene &page, bool drawsNothing)
        : m_page(page)
        , m_drawsNothing(drawsNothing)
    {
    }

    void beginEdgeStroke(const QPointF &scenePoint, double width) override
    {
        if (m_drawsNothing)
            return;
        // Only x comes from the pointer. A press at (0, 5) starts the line at (0, 0), and drawing
        // to that same point leaves a first polygon there. moveTo() has to come first, as it sets
        // where the line starts.
        m_page.moveTo(QPointF(scenePoint.x(), 0));
        m_page.drawLineTo(QPointF(scenePoint.x(), 0), width, true);
    }

    void continueEdgeStroke(const QPointF &scenePoint, double width) override
    {
        if (m_drawsNothing)
            return;
        // The last argument of drawLineTo() decides between the two ways of drawing: true replaces
        // the line so far by one from its start, false adds a segment from the previous point.
        const bool marker = VqPageContext::current().stylusTool() == int(VqStylusTool::Marker);
        m_page.drawLineTo(QPointF(scenePoint.x(), 0), width, !marker);
    }

    // shared_from_this() needs a page already held by a shared pointer, as those from
    // VqGraphicsScene::create() are here. On any other page it would throw.
    std::shared_ptr<VqGraphicsScene> ownerScene() const override { return m_page.shared_from_this(); }
    void rotateAroundCenter(double) override {}
    QPointF rotationCenter() const override { return QPointF(); }
    QRectF closeButtonRect() const override { return QRectF(); }
    void paintGraduations(QPainter *) override {}
    void paintHelp(QPainter *) override {}

private:
    // Not owned. The rulers are locals of their tests, and the fixture's page outlives them.
    VqGraphicsScene &m_page;
    bool m_drawsNothing;
};

} // namespace

// Pen, marker, line and compass input through the page's inputDevicePress/Move/Release,
// the tool switches and the pointer spot.
class tst_VqPenInput final : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void stroke_isOneGroupOnObjectLayerAndOneUndoStep_data();
    void stroke_isOneGroupOnObjectLayerAndOneUndoStep();
    void pressAndRelease_leavesDot();
    void secondPress_warnsAndActsAsMove();
    void releaseWhileIdle_recordsNothing();
    void pageWithoutUndo_keepsStrokeUnrecorded();
    void moveWithoutPress_acceptedForCursorTools_data();
    void moveWithoutPress_acceptedForCursorTools();

    void width_followsPressureAndTool_data();
    void width_followsPressureAndTool();
    void zoom_scalesWidthAndPointSpacing_data();
    void zoom_scalesWidthAndPointSpacing();
    void interpolationOff_drawsStraightSegmentsWithoutPreview();
    void stroke_endsWhereThePenIsLifted_data();
    void stroke_endsWhereThePenIsLifted();
    void markerOnDarkPage_takesMarkerColours();

    void lineTool_keepsOnlySegmentFromPressToRelease();
    void lineTool_snapsAngleAtSettingsStep_data();
    void lineTool_snapsAngleAtSettingsStep();

    void ruler_drawsAlongItsEdge_data();
    void ruler_drawsAlongItsEdge();
    void ruler_drawingNothing_leavesNoStrokeNorStep();
    void compass_leavesLastArcInOneGroup();

    void toolChange_duringStroke_endsItAndStartsAnew();
    void toolChange_whileIdle_showsNewCursor();
    void pointer_showsSpotUntilRelease();

private:
    QUndoStack &undoStack() { return m_env->undoStack(); }

    std::unique_ptr<VqPageTestEnvironment> m_env;
    // Declared after the environment and therefore destroyed before it, the same order that
    // cleanup() follows.
    std::shared_ptr<VqGraphicsScene> m_page;
};

void tst_VqPenInput::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    m_env = std::make_unique<VqPageTestEnvironment>();
    setTool(VqStylusTool::Pen);
    // The second argument switches undo on; pageWithoutUndo_keepsStrokeUnrecorded() passes false
    // to get a page that records nothing.
    m_page = VqGraphicsScene::create(nullptr, true);
}

void tst_VqPenInput::cleanup()
{
    m_page.reset();
    m_env.reset();
    VqSettings *settings = VqSettings::instance();
    // The settings object is shared by all tests in the process. Resetting here and not in the
    // tests also covers a test that stopped at a failed check.
    for (VqSetting *setting : {settings->boardInterpolatePenStrokes, settings->boardSimplifyPenStrokes,
                               settings->boardSimplifyMarkerStrokes, settings->appRotationAngleStep})
        setting->reset();
    // A ruler set by a test was a local variable and is gone by now, so the context must not carry
    // it into the next test.
    VqPageContext::current().setActiveRuler(nullptr);
}

void tst_VqPenInput::stroke_isOneGroupOnObjectLayerAndOneUndoStep_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::newRow("pen") << VqStylusTool::Pen;
    QTest::newRow("marker") << VqStylusTool::Marker;
    QTest::newRow("line") << VqStylusTool::Line;
}

void tst_VqPenInput::stroke_isOneGroupOnObjectLayerAndOneUndoStep()
{
    QFETCH(VqStylusTool, tool);
    setTool(tool);
    QPixmap picture(10, 10);
    picture.fill(Qt::blue);
    // The picture goes down first and takes undo step one. The stroke must then add exactly one
    // more step, and its group must stack above the picture.
    const QGraphicsItem *image = m_page->addPixmap(picture, nullptr);
    QCOMPARE(undoStack().count(), 1);

    QVERIFY(m_page->inputDevicePress(QPointF(0, 0), 0.8));
    // The sine bends the path, so the stroke has curves and changes of direction, and it must
    // still end up as one group.
    for (int i = 1; i <= 30; ++i)
        QVERIFY(m_page->inputDeviceMove(QPointF(i * 7, std::sin(i / 3.0) * 20), 0.8));
    QVERIFY(m_page->inputDeviceRelease());

    QCOMPARE(undoStack().count(), 2);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 1);
    VqGraphicsStrokesGroup *group = groups.first();
    QVERIFY(!(group)->polygons().isEmpty());
    // No polygon may be left loose: ending the stroke moves them all into the group.
    QVERIFY(loosePolygons(*m_page).isEmpty());
    QCOMPARE(group->data(VqItemDataKey::ZLayer).toInt(), int(VqZLayer::Object));
    QVERIFY(group->zValue() > image->zValue()); // stacks with the other content in creation order
    const VqGraphicsStroke *stroke = (group)->polygons().first()->stroke();
    QVERIFY(stroke);
    // Every polygon of the group must point to the same stroke object and back to the group.
    for (const VqGraphicsPolygonItem *polygon : (group)->polygons()) {
        QCOMPARE(polygon->stroke(), stroke);
        QCOMPARE(polygon->strokesGroup(), group);
    }

    undoStack().undo();
    // Undo takes the group off the page without deleting it, so the pointer stays usable and redo
    // must bring back the very same object, not a copy.
    QCOMPARE(group->scene(), nullptr);
    QVERIFY(strokesGroups(*m_page).isEmpty());
    undoStack().redo();
    QCOMPARE(strokesGroups(*m_page), QList<VqGraphicsStrokesGroup *>{group});
}

void tst_VqPenInput::pressAndRelease_leavesDot()
{
    m_page->inputDevicePress(QPointF(50, 60));
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 1);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 1);
    const QList<VqGraphicsPolygonItem *> dot = (groups.first())->polygons();
    QCOMPARE(dot.size(), 1);
    const QRectF bounds = dot.first()->sceneBoundingRect();
    // A press without a pressure argument counts as full pressure, so the dot is as wide as the
    // tool.
    QVERIFY2(qAbs(bounds.width() - toolWidth()) < 0.1, qPrintable(QString::number(bounds.width())));
    QVERIFY(qAbs(bounds.center().x() - 50) < 0.1 && qAbs(bounds.center().y() - 60) < 0.1);

    undoStack().undo();
    QVERIFY(m_page->isEmpty());
}

void tst_VqPenInput::secondPress_warnsAndActsAsMove()
{
    // Keeps the drawn segments as they are at the release, so the bounds below come from the input
    // alone.
    VqSettings::instance()->boardSimplifyPenStrokes->set(false);
    m_page->inputDevicePress(QPointF(0, 0));
    m_page->inputDeviceMove(QPointF(20, 0));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(doublePressWarning));
    // The second press is still reported as handled, and its point joins the running stroke.
    QVERIFY(m_page->inputDevicePress(QPointF(40, 0)));
    m_page->inputDeviceMove(QPointF(60, 0));
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 1);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 1);
    // No stroke was lost: the one group spans the whole gesture.
    const QRectF bounds = groups.first()->sceneBoundingRect();
    // The round caps reach beyond the end points, hence a left edge below 0 for a stroke that
    // starts at 0.
    QVERIFY(bounds.left() < 0 && bounds.right() >= 60);
}

void tst_VqPenInput::releaseWhileIdle_recordsNothing()
{
    // A release with no stroke under way counts as handled but must not push an empty undo step.
    QVERIFY(m_page->inputDeviceRelease());
    QCOMPARE(undoStack().count(), 0);
    QVERIFY(m_page->isEmpty());
}

void tst_VqPenInput::pageWithoutUndo_keepsStrokeUnrecorded()
{
    const auto page = VqGraphicsScene::create(nullptr, false);
    drawHorizontalStroke(*page, QPointF(0, 0), 5, 15);
    // The stack belongs to the environment, not to the page, so it would show a step pushed by
    // this page too. The stroke is grouped all the same.
    QCOMPARE(undoStack().count(), 0);
    QCOMPARE(strokesGroups(*page).size(), 1);
}

void tst_VqPenInput::moveWithoutPress_acceptedForCursorTools_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::addColumn<bool>("accepted");
    // Pen, marker and eraser accept a hovering move, which is how the marker's cursor circle finds
    // its place in toolChange_whileIdle_showsNewCursor(). Line, selector and pointer turn it down.
    QTest::newRow("pen") << VqStylusTool::Pen << true;
    QTest::newRow("marker") << VqStylusTool::Marker << true;
    QTest::newRow("eraser") << VqStylusTool::Eraser << true;
    QTest::newRow("line") << VqStylusTool::Line << false;
    QTest::newRow("selector") << VqStylusTool::Selector << false;
    QTest::newRow("pointer") << VqStylusTool::Pointer << false;
}

void tst_VqPenInput::moveWithoutPress_acceptedForCursorTools()
{
    QFETCH(VqStylusTool, tool);
    QFETCH(bool, accepted);
    setTool(tool);
    QCOMPARE(m_page->inputDeviceMove(QPointF(10, 10)), accepted);
    // A cursor circle on the page is not content: the page still counts as empty and unmodified.
    QVERIFY(m_page->isEmpty());
    QVERIFY(!m_page->isModified());
}

void tst_VqPenInput::width_followsPressureAndTool_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::addColumn<double>("pressure");
    QTest::addColumn<double>("pressFactor");
    QTest::addColumn<double>("moveFactor");
    // Widths are the tool width times a factor. The press uses the pressure as it is, while a move
    // raises it to at least 0.2: pressure 0.1 gives a dot of 0.1 and a segment of 0.2 times the
    // tool width, and 0.5 gives 0.5 for both. The line tool uses the full width at any pressure.
    QTest::newRow("pen, light touch") << VqStylusTool::Pen << 0.1 << 0.1 << 0.2;
    QTest::newRow("pen, at the floor") << VqStylusTool::Pen << 0.2 << 0.2 << 0.2;
    QTest::newRow("pen, half pressure") << VqStylusTool::Pen << 0.5 << 0.5 << 0.5;
    QTest::newRow("marker, light touch") << VqStylusTool::Marker << 0.1 << 0.1 << 0.2;
    QTest::newRow("line ignores pressure") << VqStylusTool::Line << 0.1 << 1.0 << 1.0;
}

void tst_VqPenInput::width_followsPressureAndTool()
{
    QFETCH(VqStylusTool, tool);
    QFETCH(double, pressure);
    QFETCH(double, pressFactor);
    QFETCH(double, moveFactor);
    setTool(tool);

    m_page->inputDevicePress(QPointF(0, 0), pressure);
    // Looked up before the release, because after it the polygons are no longer loose and
    // lineOfLength() would not find them.
    const VqGraphicsPolygonItem *dot = lineOfLength(*m_page, 0);
    QVERIFY(dot);
    QCOMPARE(dot->originalWidth(), pressFactor * toolWidth());

    // Too short a travel for a stroke point: only the preview (or the line) follows.
    m_page->inputDeviceMove(QPointF(3, 0), pressure);
    const VqGraphicsPolygonItem *segment = lineOfLength(*m_page, 3);
    QVERIFY(segment);
    QCOMPARE(segment->originalWidth(), moveFactor * toolWidth());
    m_page->inputDeviceRelease();
}

void tst_VqPenInput::zoom_scalesWidthAndPointSpacing_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("travel");
    QTest::addColumn<bool>("strokePoint");
    // A new stroke point needs a travel of more than 10 / zoom units, the limit itself excluded.
    // At zoom 1, 10.0 is too short and 10.1 is enough; at zoom 2 the limit falls to 5, so 5.0 is
    // too short and 5.1 is enough.
    QTest::newRow("zoom 1, 10 units") << 1.0 << 10.0 << false;
    QTest::newRow("zoom 1, 10.1 units") << 1.0 << 10.1 << true;
    QTest::newRow("zoom 2, 5 units") << 2.0 << 5.0 << false;
    QTest::newRow("zoom 2, 5.1 units") << 2.0 << 5.1 << true;
}

void tst_VqPenInput::zoom_scalesWidthAndPointSpacing()
{
    QFETCH(double, zoom);
    QFETCH(double, travel);
    QFETCH(bool, strokePoint);
    VqSettings::instance()->boardInterpolatePenStrokes->set(false);
    m_env->context().setCurrentZoom(zoom);

    m_page->inputDevicePress(QPointF(0, 0), 0.5);
    const VqGraphicsPolygonItem *dot = lineOfLength(*m_page, 0);
    QVERIFY(dot);
    // Ink gets thinner in scene units as the zoom grows: half pressure at zoom 2 gives a quarter
    // of the tool width.
    QCOMPARE(dot->originalWidth(), toolWidth() * 0.5 / zoom);

    m_page->inputDeviceMove(QPointF(travel, 0));
    // Without interpolation only stroke points draw: the dot and one segment to the point.
    QCOMPARE(loosePolygons(*m_page).size(), strokePoint ? 2 : 1);
    m_page->inputDeviceRelease();
}

void tst_VqPenInput::interpolationOff_drawsStraightSegmentsWithoutPreview()
{
    VqSettings *settings = VqSettings::instance();
    settings->boardInterpolatePenStrokes->set(false);
    // With simplification off the release must leave the segments alone, so the group holds the
    // same three that were counted while drawing.
    settings->boardSimplifyPenStrokes->set(false);

    m_page->inputDevicePress(QPointF(0, 0), 0.5);
    m_page->inputDeviceMove(QPointF(15, 0), 0.5);
    m_page->inputDeviceMove(QPointF(17, 0), 1.0); // too close for a point, and no preview either
    QCOMPARE(loosePolygons(*m_page).size(), 2);
    m_page->inputDeviceMove(QPointF(40, 0), 1.0);
    const QList<VqGraphicsPolygonItem *> drawn = loosePolygons(*m_page);
    // The three are the dot, the segment from 0 to 15 and the one from 15 to 40. The move to 17
    // lay only 2 units past the last point and added nothing.
    QCOMPARE(drawn.size(), 3);

    // The last segment runs straight from the previous point (15, 0), cut
    // square there, to (40, 0), its width growing to the whole tool width.
    const QRectF last = drawn.last()->sceneBoundingRect();
    QVERIFY2(qAbs(last.left() - 15) < 0.01, qPrintable(QString::number(last.left())));
    QVERIFY2(qAbs(last.right() - (40 + toolWidth() / 2)) < 0.01, qPrintable(QString::number(last.right())));
    // The pressure rose from 0.5 to 1.0 along this segment, so its height, taken at the widest
    // place, is the full tool width.
    QVERIFY2(qAbs(last.height() - toolWidth()) < 0.01, qPrintable(QString::number(last.height())));

    m_page->inputDeviceRelease();
    QCOMPARE(strokesGroups(*m_page).first()->polygons().size(), 3);
}

void tst_VqPenInput::stroke_endsWhereThePenIsLifted_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::addColumn<bool>("simplify");
    QTest::newRow("pen, simplified") << VqStylusTool::Pen << true;
    QTest::newRow("pen, not simplified") << VqStylusTool::Pen << false;
    QTest::newRow("marker, simplified") << VqStylusTool::Marker << true;
    QTest::newRow("marker, not simplified") << VqStylusTool::Marker << false;
}

void tst_VqPenInput::stroke_endsWhereThePenIsLifted()
{
    QFETCH(VqStylusTool, tool);
    QFETCH(bool, simplify);
    setTool(tool);
    // Pen and marker have a simplify setting each, and only the one for the tool of this row is
    // changed.
    VqSettings *settings = VqSettings::instance();
    (tool == VqStylusTool::Marker ? settings->boardSimplifyMarkerStrokes : settings->boardSimplifyPenStrokes)
        ->set(simplify);

    // Every move is a stroke point; the smoothed curve stops half a step short
    // of the last one, where the preview segment takes over.
    drawHorizontalStroke(*m_page, QPointF(0, 0), 8, 12);
    // 8 moves of 12 units from x = 0.
    const double liftedAtX = 96;

    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 1);
    const QRectF ink = groups.first()->sceneBoundingRect();
    const double inkEnd = liftedAtX + toolWidth() / 2; // the round cap around the end point
    QVERIFY2(qAbs(ink.right() - inkEnd) < 0.1, qPrintable(QString::number(ink.right())));
}

void tst_VqPenInput::markerOnDarkPage_takesMarkerColours()
{
    setTool(VqStylusTool::Marker);
    // The first argument makes the page dark.
    m_page->setBackground(true, VqPageBackground::Plain);
    drawHorizontalStroke(*m_page, QPointF(0, 0), 10, 12);

    const VqTestPageContext &board = m_env->context();
    const QList<VqGraphicsPolygonItem *> polygons = strokesGroups(*m_page).first()->polygons();
    QVERIFY(!polygons.isEmpty());
    for (const VqGraphicsPolygonItem *polygon : polygons) {
        // A polygon stores the colours for both backgrounds besides its current one, which on this
        // page must equal the dark variant.
        QCOMPARE(polygon->color(), board.markerColorOnDarkBackground());
        QCOMPARE(polygon->colorOnDarkBackground(), board.markerColorOnDarkBackground());
        QCOMPARE(polygon->colorOnLightBackground(), board.markerColorOnLightBackground());
        QCOMPARE(polygon->data(VqItemDataKey::LayerKind).toInt(), int(VqItemLayer::Drawing));
    }
}

void tst_VqPenInput::lineTool_keepsOnlySegmentFromPressToRelease()
{
    setTool(VqStylusTool::Line);
    // The points do not lie on one line, so a segment kept from an earlier move would differ from
    // the one expected.
    const QPointF a(-50, 10), b(0, 40), c(30, -20), d(120, 70);

    m_page->inputDevicePress(a);
    m_page->inputDeviceMove(b);
    m_page->inputDeviceMove(c);
    // Every end point redraws from the start: one segment, A to C.
    const QList<VqGraphicsPolygonItem *> underWay = loosePolygons(*m_page);
    QCOMPARE(underWay.size(), 1);
    QCOMPARE(underWay.first()->originalLine(), QLineF(a, c));
    m_page->inputDeviceMove(d);
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 1);
    // The release must not add to or split the line: the group holds the single segment from the
    // first point to the last.
    const QList<VqGraphicsPolygonItem *> polygons = strokesGroups(*m_page).first()->polygons();
    QCOMPARE(polygons.size(), 1);
    QCOMPARE(polygons.first()->originalLine(), QLineF(a, d));
    QVERIFY(polygons.first()->hasOriginalLine());
}

void tst_VqPenInput::lineTool_snapsAngleAtSettingsStep_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<QPointF>("expectedEnd");
    // From the grid point (0, 0) at a raw 43.2 degrees, grid 24, crossed page.
    QTest::newRow("ends on the 45-degree line") << 120.0 << QPointF(120 / M_SQRT2, -120 / M_SQRT2);
    // At length 130 the end on the 45-degree line is about (91.9, -91.9), some 5.8 units from the
    // grid point (96, -96), which wins. At 120 it is about (84.9, -84.9), nearly 16 units away
    // from that point, and the end stays off the grid.
    QTest::newRow("grid point on that line preferred") << 130.0 << QPointF(96, -96);
    // The length is about 492.4, which puts the raw end near (359, -337.1), only 1.5 units from
    // the grid point (360, -336). That point wins over turning the line to 45 degrees.
    QTest::newRow("stronger grid point wins") << std::hypot(360.0, 336.0) << QPointF(360, -336);
}

void tst_VqPenInput::lineTool_snapsAngleAtSettingsStep()
{
    QFETCH(double, length);
    QFETCH(QPointF, expectedEnd);
    setTool(VqStylusTool::Line);
    // With a step of 5 degrees the nearest multiple to 43.2 is 45, 1.8 degrees away, against 3.2
    // for 40.
    VqSettings::instance()->appRotationAngleStep->set(5.0);
    m_page->setBackground(false, VqPageBackground::Crossed);
    m_page->setBackgroundGridSize(24);
    m_env->context().setSnapping(true);
    // Snapping is switched on in the context; this makes sure that the page has taken it up before
    // anything is drawn.
    QVERIFY(m_page->isSnapping());

    QLineF drag(QPointF(0, 0), QPointF(length, 0));
    // setAngle() keeps the start and the length and turns counter-clockwise on screen. Scene y
    // grows downwards, so the expected ends have a negative y.
    drag.setAngle(43.2);
    m_page->inputDevicePress(drag.p1());
    m_page->inputDeviceMove(drag.p2());
    m_page->inputDeviceRelease();

    const QLineF line = strokesGroups(*m_page).first()->polygons().first()->originalLine();
    QCOMPARE(line.p1(), QPointF(0, 0));
    QVERIFY2(QLineF(line.p2(), expectedEnd).length() < 1e-6,
             qPrintable(QStringLiteral("ends at %1, %2").arg(line.p2().x()).arg(line.p2().y())));
}

void tst_VqPenInput::ruler_drawsAlongItsEdge_data()
{
    QTest::addColumn<VqStylusTool>("tool");
    QTest::addColumn<int>("segments");
    QTest::newRow("pen: one line redrawn from its start") << VqStylusTool::Pen << 1;
    // The marker's four polygons are one from the press and one for each move to 20, 40 and 60.
    // The pen replaces its line at each move, so one remains.
    QTest::newRow("marker: the line grows segment by segment") << VqStylusTool::Marker << 4;
}

void tst_VqPenInput::ruler_drawsAlongItsEdge()
{
    QFETCH(VqStylusTool, tool);
    QFETCH(int, segments);
    setTool(tool);
    EdgeRuler ruler(*m_page, false);
    VqPageContext::current().setActiveRuler(&ruler);

    // The pointer stays at y 5 and 8, off the edge at y = 0, so ink drawn under the pointer would
    // move the centre checked below.
    m_page->inputDevicePress(QPointF(0, 5));
    for (int x : {20, 40, 60})
        m_page->inputDeviceMove(QPointF(x, 8));
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 1);
    const QList<VqGraphicsPolygonItem *> polygons = strokesGroups(*m_page).first()->polygons();
    QCOMPARE(polygons.size(), segments);
    QRectF drawn;
    for (const VqGraphicsPolygonItem *polygon : polygons)
        drawn |= polygon->sceneBoundingRect();
    QVERIFY(drawn.left() < 0 && drawn.right() > 60);
    QVERIFY(qAbs(drawn.center().y()) < 0.01); // along the edge, not under the pointer
}

void tst_VqPenInput::ruler_drawingNothing_leavesNoStrokeNorStep()
{
    EdgeRuler ruler(*m_page, true);
    VqPageContext::current().setActiveRuler(&ruler);

    m_page->inputDevicePress(QPointF(0, 5));
    m_page->inputDeviceMove(QPointF(30, 5));
    // The ruler took the press and the move without drawing, so the release finds no polygons. It
    // must then leave neither an empty group nor an undo step.
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 0);
    QVERIFY(m_page->isEmpty());
}

void tst_VqPenInput::compass_leavesLastArcInOneGroup()
{
    setTool(VqStylusTool::Selector); // the compass is dragged with the selector
    const QPointF centre(0, 0);
    // An arc does not begin with inputDevicePress(): initStroke() opens the stroke, moveTo() sets
    // the start of the arc, and the release closes it as it does for the other tools.
    m_page->initStroke();
    m_page->moveTo(QPointF(50, 0));
    // Each span is the whole angle from the start point and not an increment, so the arc that
    // remains covers 90 degrees and not 145.
    for (double span : {10.0, 45.0, 90.0})
        m_page->drawArcTo(centre, span);
    QCOMPARE(loosePolygons(*m_page).size(), 1); // each step replaced the previous arc
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 1);
    QVERIFY(loosePolygons(*m_page).isEmpty());
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 1);
    const QList<VqGraphicsPolygonItem *> arc = (groups.first())->polygons();
    QCOMPARE(arc.size(), 1);
    QVERIFY(arc.first()->stroke());
    QCOMPARE(arc.first()->fillRule(), Qt::WindingFill);
    // A quarter circle of radius 50 from (50, 0), drawn with the pen width.
    const QRectF bounds = arc.first()->sceneBoundingRect();
    // The selector is the current tool, so the width comes from the pen setting and not from
    // toolWidth(). The quarter arc spans 50 units each way, and the ink reaches half a width
    // further at either end.
    const double halfWidth = VqSettings::instance()->currentPenWidth() / 2;
    QVERIFY(qAbs(bounds.width() - (50 + 2 * halfWidth)) < 0.5);
    QVERIFY(qAbs(bounds.height() - (50 + 2 * halfWidth)) < 0.5);

    undoStack().undo();
    QVERIFY(m_page->isEmpty());
}

void tst_VqPenInput::toolChange_duringStroke_endsItAndStartsAnew()
{
    m_page->inputDevicePress(QPointF(0, 0));
    m_page->inputDeviceMove(QPointF(30, 0));
    // Changed on purpose between press and release: the switch itself has to close the pen stroke
    // and record its step.
    setTool(VqStylusTool::Marker);
    // The pen stroke ended and the marker went on at the last point.
    QCOMPARE(undoStack().count(), 1);
    QCOMPARE(strokesGroups(*m_page).size(), 1);
    m_page->inputDeviceMove(QPointF(60, 0));
    m_page->inputDeviceRelease();

    QCOMPARE(undoStack().count(), 2);
    const QList<VqGraphicsStrokesGroup *> groups = strokesGroups(*m_page);
    QCOMPARE(groups.size(), 2);
    const QColor markerColor = m_env->context().markerColorOnLightBackground();
    QCOMPARE(groups.last()->color(VqGraphicsStrokesGroup::ColorRole::CurrentColor), markerColor);
    // The marker stroke starts around x = 30, where the pen stopped. A limit of 20 leaves room for
    // half the marker's width and still rules out a start at 0.
    QVERIFY(groups.last()->sceneBoundingRect().left() > 20);
}

void tst_VqPenInput::toolChange_whileIdle_showsNewCursor()
{
    // A hovering move leaves no ink but tells the page where the pointer is, which is where the
    // cursor for the new tool must appear.
    m_page->inputDeviceMove(QPointF(40, -20));
    setTool(VqStylusTool::Marker);

    const QList<QGraphicsEllipseItem *> circles =
        topLevelItemsOfType<QGraphicsEllipseItem>(*m_page, QGraphicsEllipseItem::Type);
    // The page may hold several circles, so the search goes by visibility and not by position in
    // the list.
    const auto shown = std::find_if(circles.cbegin(), circles.cend(),
                                    [](const QGraphicsEllipseItem *circle) { return circle->isVisible(); });
    QVERIFY(shown != circles.cend());
    const QRectF place = (*shown)->sceneBoundingRect();
    // The circle is expected at (40, -20), hence the plus sign for y.
    QVERIFY(qAbs(place.center().x() - 40) < 1 && qAbs(place.center().y() + 20) < 1);
    // The bounding rectangle of an ellipse item includes its outline, so the width is compared
    // with some tolerance.
    QVERIFY(qAbs(place.width() - VqSettings::instance()->currentMarkerWidth()) < 2);
    QVERIFY(m_page->isEmpty());
}

void tst_VqPenInput::pointer_showsSpotUntilRelease()
{
    setTool(VqStylusTool::Pointer);
    // Reads the page anew at each call, so the same check serves after the press, the move and the
    // release. Hidden circles are left out, since an item may stay on the page unseen.
    const auto visibleCircles = [this] {
        const QList<QGraphicsEllipseItem *> circles =
            topLevelItemsOfType<QGraphicsEllipseItem>(*m_page, QGraphicsEllipseItem::Type);
        QList<QGraphicsEllipseItem *> shown;
        std::copy_if(circles.cbegin(), circles.cend(), std::back_inserter(shown),
                     [](const QGraphicsEllipseItem *circle) { return circle->isVisible(); });
        return shown;
    };

    QVERIFY(m_page->inputDevicePress(QPointF(10, 10)));
    QCOMPARE(visibleCircles().size(), 1);
    QVERIFY(m_page->inputDeviceMove(QPointF(100, 50)));
    QCOMPARE(visibleCircles().first()->sceneBoundingRect().center(), QPointF(100, 50));
    QVERIFY(m_page->inputDeviceRelease());
    // The spot lasts only as long as the press. It is never content, so it leaves neither an undo
    // step nor a page that counts as filled.
    QVERIFY(visibleCircles().isEmpty());
    QCOMPARE(undoStack().count(), 0);
    QVERIFY(m_page->isEmpty());
}

VQ_TEST_CLASS(tst_VqPenInput)
#include "tst_VqPenInput.moc"
