#include "scene/VqPageInput.h"

#include "scene/VqGraphicsItemUndoCommand.h"
#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqGraphicsStroke.h"
#include "scene/VqGraphicsStrokesGroup.h"
#include "scene/VqPageContext.h"
#include "scene/VqPageEraser.h"

#include "tools/VqAbstractDrawRuler.h"

#include "foundation/VqLog.h"
#include "foundation/VqRotationStep.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"
#include "foundation/VqStylusTool.h"

#include <QGraphicsView>
#include <QLineF>

#include <cmath>

namespace {

// A move never draws thinner than this fraction of the tool width; a press
// takes the pressure as it comes.
constexpr double minimumMovePressure = 0.2;
// Pen and marker take a stroke point after this much travel, in view pixels.
constexpr double strokePointSpacingPx = 10.0;
// The line tool's angle is shown this far beyond the line's end, in view pixels.
constexpr double angleIndicatorDistancePx = 30.0;
// An end point on the same line as its grid point gives way to the grid point.
constexpr double sameAngleToleranceDeg = 0.01;

// Scene units per view pixel are 1 / viewScale(): widths divided by it keep
// their screen size at any zoom.
double viewScale()
{
    const VqPageContext &board = VqPageContext::current();
    return board.systemScaleFactor() * board.currentZoom();
}

bool isTool(int tool, VqStylusTool stylusTool)
{
    return tool == int(stylusTool);
}

int currentTool()
{
    return VqPageContext::current().stylusTool();
}

// The line tool draws without pressure.
double strokeWidth(int tool, double pressure)
{
    const double toolWidth = VqPageContext::current().currentToolWidth();
    return (isTool(tool, VqStylusTool::Line) ? toolWidth : toolWidth * pressure) / viewScale();
}

double eraserWidth()
{
    return VqSettings::instance()->currentEraserWidth() / viewScale();
}

bool isSettingOn(VqSetting *setting)
{
    return setting->get().toBool();
}

bool interpolates(int tool)
{
    VqSettings *settings = VqSettings::instance();
    return isSettingOn(isTool(tool, VqStylusTool::Marker) ? settings->boardInterpolateMarkerStrokes
                                                          : settings->boardInterpolatePenStrokes);
}

bool simplifies(int tool)
{
    VqSettings *settings = VqSettings::instance();
    if (isTool(tool, VqStylusTool::Pen))
        return isSettingOn(settings->boardSimplifyPenStrokes);
    if (isTool(tool, VqStylusTool::Marker))
        return isSettingOn(settings->boardSimplifyMarkerStrokes);
    return false;
}

// The end of the line from start to end turned to the nearest multiple of the
// settings' angle step, at the same length; none for a step that is not positive.
std::optional<QPointF> angleSnapped(const QPointF &start, const QPointF &end)
{
    const double stepDeg = VqRotationStep::degrees();
    if (stepDeg <= 0)
        return std::nullopt;
    QLineF line(start, end);
    line.setAngle(qRound(line.angle() / stepDeg) * stepDeg);
    return line.p2();
}

bool haveSameAngle(const QLineF &line, const QLineF &other)
{
    return std::fmod(std::abs(line.angle() - other.angle()), 360.0) < sameAngleToleranceDeg;
}

// Shows the line's angle beside the pointer, just beyond the line's end.
void showAngle(const QLineF &sceneLine)
{
    VqPageContext &board = VqPageContext::current();
    const QGraphicsView *view = board.controlView();
    if (!view)
        return;
    const QLineF viewLine(view->mapFromScene(sceneLine.p1()), view->mapFromScene(sceneLine.p2()));
    QLineF lengthened = viewLine;
    lengthened.setLength(viewLine.length() + angleIndicatorDistancePx);
    board.setCursorFromAngle(sceneLine.angle(), lengthened.p2().toPoint() - viewLine.p2().toPoint());
}

} // namespace

VqPageInput::VqPageInput(VqGraphicsScene &page)
    : m_page(page)
    , m_eraser(std::make_unique<VqPageEraser>(page))
{
}

VqPageInput::~VqPageInput()
{
    discardEmptyStroke();
}

bool VqPageInput::press(const QPointF &scenePos, double pressure)
{
    bool accepted = false;
    if (m_inputDeviceIsPressed) {
        qCWarning(lcScene, "scene received input device pressed, without input device release, muting event as "
                           "input device move");
        accepted = move(scenePos, pressure);
    } else {
        m_inputDeviceIsPressed = true;
        const int tool = currentTool();
        if (VqPageContext::current().isDrawingTool(tool)) {
            pressDrawingTool(tool, scenePos, pressure);
            accepted = true;
        } else if (isTool(tool, VqStylusTool::Eraser)) {
            m_addedItems.clear();
            m_removedItems.clear();
            moveTo(scenePos);
            eraseLineTo(scenePos, eraserWidth());
            m_page.drawEraser(scenePos, true);
            accepted = true;
        } else if (isTool(tool, VqStylusTool::Pointer)) {
            m_page.drawPointer(scenePos, true);
            accepted = true;
        }
    }
    // A press with an active ruler that drew nothing leaves no stroke.
    discardEmptyStroke();
    return accepted;
}

void VqPageInput::pressDrawingTool(int tool, const QPointF &scenePos, double pressure)
{
    discardEmptyStroke();
    if (isTool(tool, VqStylusTool::Marker))
        m_page.hideMarkerCircle();
    else if (isTool(tool, VqStylusTool::Pen))
        m_page.hidePenCircle();
    m_currentStroke = new VqGraphicsStroke(m_page.shared_from_this());
    const double width = strokeWidth(tool, pressure);
    m_addedItems.clear();
    m_removedItems.clear();

    if (VqAbstractDrawRuler *ruler = VqPageContext::current().activeRuler()) {
        ruler->beginEdgeStroke(scenePos, width);
        return;
    }
    const bool lineTool = isTool(tool, VqStylusTool::Line);
    QPointF position = scenePos;
    if (lineTool && m_page.isSnapping())
        position += m_page.snapPoint(position);
    moveTo(position);
    drawLineTo(position, width, width, lineTool); // the dot under the pen
    m_currentStroke->addPoint(position, width, false);
}

bool VqPageInput::move(const QPointF &scenePos, double pressure)
{
    m_currentPoint = scenePos;
    const int tool = currentTool();
    bool cursorDrawn = true;
    if (isTool(tool, VqStylusTool::Eraser)) {
        m_page.drawEraser(scenePos, m_inputDeviceIsPressed);
    } else if (isTool(tool, VqStylusTool::Marker)) {
        if (m_inputDeviceIsPressed)
            m_page.hideMarkerCircle();
        else
            m_page.drawMarkerCircle(scenePos);
    } else if (isTool(tool, VqStylusTool::Pen)) {
        if (m_inputDeviceIsPressed)
            m_page.hidePenCircle();
        else
            m_page.drawPenCircle(scenePos);
    } else {
        cursorDrawn = false;
    }
    if (!m_inputDeviceIsPressed)
        return cursorDrawn;

    if (VqPageContext::current().isDrawingTool(tool))
        moveDrawingTool(tool, scenePos, pressure);
    else if (isTool(tool, VqStylusTool::Eraser))
        eraseLineTo(scenePos, eraserWidth());
    else if (isTool(tool, VqStylusTool::Pointer))
        m_page.drawPointer(scenePos, false);
    return true;
}

void VqPageInput::moveDrawingTool(int tool, const QPointF &scenePos, double pressure)
{
    const double width = strokeWidth(tool, qMax(pressure, minimumMovePressure));
    VqAbstractDrawRuler *ruler = VqPageContext::current().activeRuler();
    const bool lineTool = isTool(tool, VqStylusTool::Line);
    std::optional<QPointF> angleCandidate;
    if (lineTool || ruler) {
        // A marker along a ruler grows segment by segment; everything else
        // straight is drawn again from its start.
        if (!isTool(tool, VqStylusTool::Marker) && m_lastPolygonItem && m_currentStroke && !m_addedItems.isEmpty())
            withdrawLastSegment();
        if (m_page.isSnapping())
            angleCandidate = angleSnapped(m_previousPoint, scenePos);
    }
    if (!m_currentStroke)
        m_currentStroke = new VqGraphicsStroke(m_page.shared_from_this());

    if (ruler)
        ruler->continueEdgeStroke(scenePos, width);
    else if (lineTool)
        dragLine(scenePos, width, angleCandidate);
    else
        extendStroke(tool, scenePos, width);
}

void VqPageInput::dragLine(const QPointF &scenePos, double width, const std::optional<QPointF> &angleCandidate)
{
    QPointF position = scenePos;
    if (m_page.isSnapping()) {
        QPointF gridPoint;
        position += m_page.snapPoint(position, nullptr, angleCandidate, &gridPoint);
        // A grid point on the snapped line is the better end: it is on both.
        if (position != gridPoint
            && haveSameAngle(QLineF(m_previousPoint, position), QLineF(m_previousPoint, gridPoint)))
            position = gridPoint;
    }
    showAngle(QLineF(m_previousPoint, position));
    drawLineTo(position, width, width, true);
}

void VqPageInput::extendStroke(int tool, const QPointF &scenePos, double width)
{
    const bool interpolate = interpolates(tool);
    // The preview goes first: the page's newest item leaves no gap in Qt's
    // list of top-level items, whose renumbering would cost a walk over the page.
    discardPreview();
    m_distanceFromLastStrokePoint += QLineF(m_previousPoint, scenePos).length();
    if (m_distanceFromLastStrokePoint > strokePointSpacingPx / viewScale()) {
        const QList<VqGraphicsStroke::StrokePoint> points = m_currentStroke->addPoint(scenePos, width, interpolate);
        if (points.size() > 1)
            drawCurve(points);
        m_distanceFromLastStrokePoint = 0;
    }
    if (!interpolate)
        return;
    const QList<VqGraphicsStroke::StrokePoint> drawn = m_currentStroke->drawnPoints();
    if (drawn.isEmpty())
        return;
    // The preview joins neither the stroke nor the gesture: release makes it real.
    m_tempPolygonItem = m_page.lineToPolygonItem(QLineF(drawn.last().first, scenePos), m_previousWidth, width);
    m_page.addItem(m_tempPolygonItem);
}

bool VqPageInput::release(int tool)
{
    m_page.hidePointer();
    const int releasedTool = tool < 0 ? currentTool() : tool;
    if (VqPageContext::current().isDrawingTool(releasedTool) || m_drawWithCompass) {
        if (m_arcPolygonItem)
            finishArc();
        else if (m_currentStroke && (m_tempPolygonItem || !m_currentStroke->polygons().isEmpty()))
            finishStroke(releasedTool); // a stroke that drew nothing leaves no empty group behind
    }
    if (!m_addedItems.isEmpty() || !m_removedItems.isEmpty()) {
        m_page.pushUndoCommand(
            new VqGraphicsItemUndoCommand(m_page.shared_from_this(), m_removedItems, m_addedItems, {}));
        m_addedItems.clear();
        m_removedItems.clear();
    }
    m_inputDeviceIsPressed = false;
    m_page.setDocumentUpdated();
    // A finished stroke lives on with its polygons.
    discardEmptyStroke();
    m_currentStroke = nullptr;
    return true;
}

void VqPageInput::finishStroke(int tool)
{
    if (m_tempPolygonItem) {
        auto *segment = static_cast<VqGraphicsPolygonItem *>(m_tempPolygonItem->deepCopy());
        discardPreview();
        addPolygonItemToCurrentStroke(segment);
        // Simplifying redraws the stroke from its drawn points, which end
        // where the preview starts.
        m_currentStroke->setEndPoint(segment->originalLine().p2(), segment->originalWidth());
    }
    if (simplifies(tool))
        simplifyCurrentStroke();
    auto *group = new VqGraphicsStrokesGroup;
    const QList<VqGraphicsPolygonItem *> polygons = m_currentStroke->polygons();
    for (VqGraphicsPolygonItem *polygon : polygons) {
        m_previousPolygonItems.removeOne(polygon);
        moveIntoGroup(group, polygon);
    }
    placeGroup(group);
}

void VqPageInput::finishArc()
{
    auto *group = new VqGraphicsStrokesGroup;
    moveIntoGroup(group, m_arcPolygonItem);
    m_addedItems.remove(m_arcPolygonItem);
    m_arcPolygonItem = nullptr; // a member of the group now, no arc under way
    const QSet<QGraphicsItem *> others = m_addedItems;
    for (QGraphicsItem *item : others)
        moveIntoGroup(group, item);
    m_drawWithCompass = false;
    placeGroup(group);
}

void VqPageInput::moveIntoGroup(VqGraphicsStrokesGroup *group, QGraphicsItem *item)
{
    m_page.removeItem(item);
    m_page.removeFromOwnedItems(item);
    if (item->type() == VqItemType::Polygon)
        static_cast<VqGraphicsPolygonItem *>(item)->setStrokesGroup(group);
    group->addToGroup(item);
}

void VqPageInput::placeGroup(VqGraphicsStrokesGroup *group)
{
    m_addedItems.clear();
    m_addedItems.insert(group);
    m_page.addItem(group);
}

void VqPageInput::moveTo(const QPointF &point)
{
    m_previousPoint = point;
    m_previousWidth = -1.0;
    m_previousPolygonItems.clear();
    m_arcPolygonItem = nullptr;
    m_drawWithCompass = false;
}

void VqPageInput::drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle)
{
    if (m_previousWidth == -1.0)
        m_previousWidth = startWidth;
    // A segment of constant width continues from the previous one's width.
    const double segmentStartWidth = startWidth == endWidth ? m_previousWidth : startWidth;
    if (lineStyle) {
        // A straight line replaces whatever the gesture has drawn so far.
        const QSet<QGraphicsItem *> drawnSoFar = m_addedItems;
        for (QGraphicsItem *item : drawnSoFar) {
            if (item->type() == VqItemType::Polygon)
                discardPolygon(static_cast<VqGraphicsPolygonItem *>(item));
        }
        m_addedItems.clear();
    }
    addPolygonItemToCurrentStroke(
        m_page.lineToPolygonItem(QLineF(m_previousPoint, endPoint), segmentStartWidth, endWidth));
    if (!lineStyle) {
        m_previousPoint = endPoint;
        m_previousWidth = endWidth;
    }
}

void VqPageInput::drawCurve(const QList<QPair<QPointF, qreal>> &points)
{
    if (points.isEmpty())
        return;
    continueWith(m_page.widthCurveToPolygonItem(points), points.last().first, points.last().second);
}

void VqPageInput::drawCurve(const QList<QPointF> &points, double startWidth, double endWidth)
{
    // An empty outline would be an invisible piece that still counts as ink.
    if (points.size() < 2)
        return;
    continueWith(m_page.curveToPolygonItem(points, startWidth, endWidth), points.last(), endWidth);
}

void VqPageInput::drawArcTo(const QPointF &centre, double spanAngle)
{
    m_drawWithCompass = true;
    VqGraphicsPolygonItem *previousArc = m_arcPolygonItem;
    const double width = VqSettings::instance()->currentPenWidth() / viewScale();
    m_arcPolygonItem = m_page.arcToPolygonItem(QLineF(centre, m_previousPoint), spanAngle, width);
    m_arcPolygonItem->setFillRule(Qt::WindingFill);
    // The new arc joins the stroke before the old one goes, which would
    // otherwise take the stroke with it as its last polygon.
    m_arcPolygonItem->setStroke(m_currentStroke);
    m_addedItems.insert(m_arcPolygonItem);
    m_page.addItem(m_arcPolygonItem);
    if (previousArc)
        discardPolygon(previousArc);
    m_page.setDocumentUpdated();
}

void VqPageInput::eraseLineTo(const QPointF &endPoint, double width)
{
    const QLineF segment(m_previousPoint, endPoint);
    m_previousPoint = endPoint;
    const VqPageEraser::Result erased = m_eraser->erase(segment, width);
    m_addedItems.unite(erased.added);
    m_removedItems.unite(erased.removed);
}

void VqPageInput::initStroke()
{
    m_currentStroke = new VqGraphicsStroke(m_page.shared_from_this());
}

void VqPageInput::addPolygonItemToCurrentStroke(VqGraphicsPolygonItem *polygon)
{
    polygon->cutOverlapsWith(m_previousPolygonItems);
    m_lastPolygonItem = polygon;
    m_addedItems.insert(polygon);
    m_page.addItem(polygon);
    if (!m_currentStroke)
        m_currentStroke = new VqGraphicsStroke(m_page.shared_from_this());
    polygon->setStroke(m_currentStroke);
    m_previousPolygonItems.append(polygon);
}

void VqPageInput::simplifyCurrentStroke()
{
    if (!m_currentStroke)
        return;
    VqGraphicsStroke *simplified = m_currentStroke->simplify();
    if (!simplified)
        return;
    VqGraphicsStroke *drawn = m_currentStroke;
    const QList<VqGraphicsPolygonItem *> drawnPolygons = drawn->polygons();
    m_currentStroke = simplified;
    // The drawn stroke goes with its last polygon.
    for (VqGraphicsPolygonItem *polygon : drawnPolygons)
        discardPolygon(polygon);
    if (drawnPolygons.isEmpty())
        delete drawn;
    const QList<VqGraphicsPolygonItem *> polygons = simplified->polygons();
    for (VqGraphicsPolygonItem *polygon : polygons) {
        m_page.addItem(polygon);
        m_previousPolygonItems.append(polygon);
    }
}

void VqPageInput::withdrawLastSegment()
{
    discardPolygon(m_lastPolygonItem);
}

void VqPageInput::continueWith(VqGraphicsPolygonItem *piece, const QPointF &endPoint, double endWidth)
{
    addPolygonItemToCurrentStroke(piece);
    m_previousPoint = endPoint;
    m_previousWidth = endWidth;
}

void VqPageInput::discardPolygon(VqGraphicsPolygonItem *polygon)
{
    m_addedItems.remove(polygon);
    m_previousPolygonItems.removeOne(polygon);
    if (polygon == m_lastPolygonItem)
        m_lastPolygonItem = nullptr;
    if (polygon == m_arcPolygonItem)
        m_arcPolygonItem = nullptr;
    const VqGraphicsStroke *stroke = polygon->stroke();
    if (stroke && stroke == m_currentStroke && stroke->polygons().size() == 1)
        m_currentStroke = nullptr;
    // An erased piece belongs to its strokes group, not to the page: delete it either way.
    m_page.removeItem(polygon);
    m_page.removeFromOwnedItems(polygon);
    delete polygon;
}

void VqPageInput::discardPreview()
{
    if (!m_tempPolygonItem)
        return;
    m_page.removeItem(m_tempPolygonItem, true);
    m_tempPolygonItem = nullptr;
}

void VqPageInput::stylusToolChanged(int tool, int previousTool)
{
    if (tool == previousTool)
        return;
    m_page.hideTool();
    if (m_inputDeviceIsPressed) {
        release(previousTool);
        press(m_currentPoint, 1.0);
    } else if (previousTool >= 0) {
        move(m_currentPoint, 1.0);
    }
}

void VqPageInput::discardEmptyStroke()
{
    if (m_currentStroke && m_currentStroke->polygons().isEmpty()) {
        delete m_currentStroke;
        m_currentStroke = nullptr;
    }
}
