#pragma once
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSet>
#include <QtGlobal>

#include <memory>
#include <optional>

class QGraphicsItem;
class VqGraphicsPolygonItem;
class VqGraphicsScene;
class VqGraphicsStroke;
class VqGraphicsStrokesGroup;
class VqPageEraser;

/// Turns the board's input on one page into ink: pen, marker and line strokes,
/// compass arcs and erasing, and the pointer spot. Owns the state of the
/// gesture under way. Each gesture (press .. release) becomes at most one
/// VqGraphicsItemUndoCommand; a finished stroke becomes one
/// VqGraphicsStrokesGroup on the Object z-layer.
///
/// The page (VqGraphicsScene) owns it and forwards its input operations of the
/// same names here. Positions are scene coordinates; widths are scene units
/// (tool width x pressure / (system scale factor x current zoom) is computed
/// here). Stroke polygons are added to the page while they are drawn (Drawing
/// z-layer) and move into the strokes group on release.
class VqPageInput final
{
public:
    /// page owns this object and outlives it.
    explicit VqPageInput(VqGraphicsScene &page);
    /// Deletes a current stroke that has no polygon (one with polygons belongs to them).
    ~VqPageInput();
    Q_DISABLE_COPY_MOVE(VqPageInput)

    /// Starts the current tool's gesture: a stroke (or the active ruler's edge
    /// stroke) for pen, marker and line, erasing, or the pointer spot. False for
    /// the tools not handled here. A press while pressed is taken as a move,
    /// with a warning.
    bool press(const QPointF &scenePos, double pressure);
    /// Draws the tool's cursor and, while pressed, goes on with the gesture.
    /// True when pressed or when a cursor circle was drawn.
    bool move(const QPointF &scenePos, double pressure);
    /// Ends the gesture of tool (negative: the current tool): a stroke's
    /// polygons become one strokes group (none for a stroke that drew nothing),
    /// and the gesture's changes one undo step. Always true: hiding the pointer
    /// spot counts as handling the release.
    bool release(int tool);

    /// Starts a new line sequence at point: no width known, no previous polygons, no arc.
    void moveTo(const QPointF &point);
    /// A tapered segment from the previous point to endPoint joins the current
    /// stroke. Equal widths continue from the previous segment's width. In
    /// lineStyle the gesture's items so far leave the page first and the
    /// previous point stays (every end point redraws from the line's start).
    void drawLineTo(const QPointF &endPoint, double startWidth, double endWidth, bool lineStyle);
    /// The poly-line with a width per point joins the current stroke; the last
    /// pair becomes the previous point and width. Nothing for an empty list.
    void drawCurve(const QList<QPair<QPointF, qreal>> &points);
    /// The poly-line whose width goes from startWidth to endWidth joins the
    /// current stroke; its last point and endWidth become the previous point
    /// and width. Nothing for fewer than two points, which outline nothing.
    void drawCurve(const QList<QPointF> &points, double startWidth, double endWidth);
    /// One step of a compass arc around centre from the previous point, of
    /// spanAngle degrees and the current pen width; replaces (and deletes) the
    /// previous step's arc.
    void drawArcTo(const QPointF &centre, double spanAngle);
    /// Erases along the segment from the previous point to endPoint, width
    /// being the band's diameter; endPoint becomes the previous point. The
    /// polygons taken off and the pieces left join the gesture's sets.
    void eraseLineTo(const QPointF &endPoint, double width);
    /// A new current stroke for the page; a stroke already there is not deleted.
    void initStroke();

    /// polygon (a new item, not yet in the page) joins the current stroke: a
    /// translucent one first loses what overlaps the stroke's earlier polygons;
    /// it is added to the page and to the gesture's added items. A stroke is
    /// created when there is none.
    void addPolygonItemToCurrentStroke(VqGraphicsPolygonItem *polygon);
    /// Replaces the current stroke's polygons on the page by those of its
    /// simplified version (VqGraphicsStroke::simplify); nothing without a
    /// stroke or with fewer than 3 drawn points. The replaced polygons leave the
    /// gesture and are deleted (the old stroke with them): nothing refers to them.
    void simplifyCurrentStroke();

    /// The drawing controller's tool changed: a gesture under way ends as
    /// previousTool would and goes on with the new tool from the last point;
    /// otherwise the new tool's cursor shows there.
    void stylusToolChanged(int tool, int previousTool);
    /// Deletes a current stroke without polygon and clears it.
    void discardEmptyStroke();

private:
    void pressDrawingTool(int tool, const QPointF &scenePos, double pressure);
    void moveDrawingTool(int tool, const QPointF &scenePos, double pressure);
    /// The line tool's end point: grid- and angle-snapped when snapping is on,
    /// with the angle shown beside the pointer; then the line is drawn again.
    void dragLine(const QPointF &scenePos, double width, const std::optional<QPointF> &angleCandidate);
    /// A pen or marker move: a stroke point after enough travel, and the preview segment.
    void extendStroke(int tool, const QPointF &scenePos, double width);
    /// The line tool's or ruler's last segment leaves the gesture; it is deleted.
    void withdrawLastSegment();
    /// piece joins the current stroke; the line sequence goes on from endPoint at endWidth.
    void continueWith(VqGraphicsPolygonItem *piece, const QPointF &endPoint, double endWidth);
    /// polygon leaves the gesture's records and the page, and is deleted; a
    /// current stroke deleted with it (its last polygon) is forgotten.
    void discardPolygon(VqGraphicsPolygonItem *polygon);
    void discardPreview();
    /// The finished stroke's polygons (the preview made real, simplified when
    /// the settings ask) move into one new strokes group, the gesture's only added item.
    void finishStroke(int tool);
    /// The compass arc and the gesture's other added items move into one new strokes group.
    void finishArc();
    /// item leaves the page and its owned items and becomes a child of group.
    void moveIntoGroup(VqGraphicsStrokesGroup *group, QGraphicsItem *item);
    /// Adds the new strokes group to the page as the gesture's only added item.
    void placeGroup(VqGraphicsStrokesGroup *group);

    VqGraphicsScene &m_page;
    std::unique_ptr<VqPageEraser> m_eraser;

    // The gesture under way.
    bool m_inputDeviceIsPressed = false;
    VqGraphicsStroke *m_currentStroke = nullptr; // owned while it has no polygon, then by its polygons
    QPointF m_previousPoint;
    double m_previousWidth = 0.0; // -1: no width known yet
    double m_distanceFromLastStrokePoint = 0.0;
    QPointF m_currentPoint;
    QList<VqGraphicsPolygonItem *> m_previousPolygonItems;
    VqGraphicsPolygonItem *m_lastPolygonItem = nullptr;
    VqGraphicsPolygonItem *m_tempPolygonItem = nullptr; // the preview segment, an owned item of the page
    VqGraphicsPolygonItem *m_arcPolygonItem = nullptr;
    bool m_drawWithCompass = false;
    QSet<QGraphicsItem *> m_addedItems;
    QSet<QGraphicsItem *> m_removedItems;
};
