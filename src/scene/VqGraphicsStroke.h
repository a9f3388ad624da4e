#pragma once
#include <QList>
#include <QPair>
#include <QPointF>

#include <memory>
#include <optional>

class VqGraphicsPolygonItem;
class VqGraphicsScene;

/// The record of one pen or marker stroke: its polygon items, every point the
/// device delivered and the points actually drawn after smoothing. Not an item.
/// Positions are scene coordinates, widths scene units (pressure, zoom and
/// screen scale already applied).
///
/// A stroke belongs to its polygons: the last one to leave it deletes it
/// (VqGraphicsPolygonItem::clearStroke). It refers to its page weakly, so that
/// the page's own ink does not keep the page alive.
class VqGraphicsStroke
{
public:
    using StrokePoint = QPair<QPointF, qreal>; ///< a position with its width

    /// scene may be empty (copies, simplified strokes).
    explicit VqGraphicsStroke(const std::shared_ptr<VqGraphicsScene> &scene);
    /// The listed polygons forget the stroke; they are not deleted.
    virtual ~VqGraphicsStroke();
    Q_DISABLE_COPY_MOVE(VqGraphicsStroke)

    QList<VqGraphicsPolygonItem *> polygons() const;
    /// Appends polygon, which must not be listed yet. Only VqGraphicsPolygonItem::setStroke calls it.
    void addPolygon(VqGraphicsPolygonItem *polygon);
    /// Removes its first occurrence; nothing when absent. In constant time for
    /// the first or the last polygon, so that a stroke whose polygons go one by
    /// one in either order (a dropped page) goes in time linear in its length.
    void removePolygon(VqGraphicsPolygonItem *polygon);
    /// Empties the list; the polygons keep their stroke field.
    void clear();

    /// A new stroke without page, polygons or points; the caller owns it until
    /// its first polygon joins it.
    VqGraphicsStroke *deepCopy() const;
    /// False only for 3 or more polygons that are all unchanged lines of the
    /// first one's exact width (the page writer then writes one line element).
    bool hasPressure() const;
    /// True when the first polygon's brush is translucent; false without polygon.
    bool hasAlpha() const;

    /// The points drawn so far (after smoothing), oldest first; empty before the
    /// first addPoint(). The page's preview segment starts at the last one.
    QList<StrokePoint> drawnPoints() const;
    /// Records point (with width) and returns the stroke points to draw now; the
    /// page draws a polygon between each pair of consecutive returned points.
    /// With interpolate, pieces after the first run smoothed from the middle of
    /// the previous segment to the middle of the new one.
    QList<StrokePoint> addPoint(const QPointF &point, qreal width, bool interpolate);
    /// Where the pen was lifted, past the last drawn point (the page has drawn
    /// the way there already).
    void setEndPoint(const QPointF &point, qreal width);
    /// A new stroke of thinned drawn points (Board/SimplifyPenStrokesThresholdAngle
    /// and ...ThresholdWidthDifference), reaching the end point when one is set,
    /// with new polygon items made by this stroke's page, in no scene; null for
    /// fewer than 3 drawn points or when the page is gone. This stroke is
    /// unchanged; the caller owns the result.
    VqGraphicsStroke *simplify() const;

private:
    std::weak_ptr<VqGraphicsScene> m_scene;
    QList<VqGraphicsPolygonItem *> m_polygons; // not owned
    QList<StrokePoint> m_receivedPoints;
    QList<StrokePoint> m_drawnPoints;
    std::optional<StrokePoint> m_endPoint;
};
