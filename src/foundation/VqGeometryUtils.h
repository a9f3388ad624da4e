#pragma once
#include <QList>
#include <QPair>
#include <QPoint>
#include <QPointF>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

class QLineF;

/// Turns pen geometry into filled outlines, plus a few small point helpers.
///
/// All points are scene coordinates (y grows downwards). Widths are full pen
/// widths (diameters), never half widths. Every outline is one closed polygon
/// (its last vertex repeats the first) flattened from a painter path, so round
/// caps and rings are approximated by Qt's curve flattening.
class VqGeometryUtils final
{
public:
    virtual ~VqGeometryUtils();

    /// Outline of the line with a half-circle cap at each end. The outline
    /// starts on the left side (as seen looking along the line) at the start
    /// and runs towards the end first. A zero-length line gives a disc.
    static QPolygonF lineToPolygon(const QLineF &line, qreal width);
    /// Outline of the line whose width goes from startWidth to endWidth, with
    /// caps of the matching sizes; equal widths give lineToPolygon().
    static QPolygonF taperedLineToPolygon(const QLineF &line, qreal startWidth, qreal endWidth);
    /// taperedLineToPolygon() for the line from start to end.
    static QPolygonF taperedSegmentToPolygon(const QPointF &start, const QPointF &end,
                                             qreal startWidth, qreal endWidth);
    /// The square inscribed in the circle of diameter width around the line's midpoint.
    static QRectF lineToInnerRect(const QLineF &line, qreal width);
    /// Outline of a circular arc of the given width with round ends. The radius
    /// line runs from the centre to the arc's start; a positive spanAngleDeg
    /// runs clockwise on screen. A span whose round ends would overlap gives a
    /// full ring. A width of at least twice the radius (a zero-length radius
    /// line included) gives the disc of radius (radius + width / 2).
    static QPolygonF arcToPolygon(const QLineF &startRadius, qreal spanAngleDeg, qreal width);
    /// Outline of the poly-line whose width goes linearly with the point index
    /// from startWidth to endWidth, round caps at both ends. Empty for fewer
    /// than two points.
    static QPolygonF curveToPolygon(const QList<QPointF> &points, qreal startWidth, qreal endWidth);
    /// Outline of the poly-line with a width per point; each end is round or
    /// cut square. Sides are offset along the normal of the chord over each
    /// point's neighbours; where that chord has no length the outline passes
    /// through the point itself. Empty for no point, a disc for one.
    static QPolygonF widthCurveToPolygon(const QList<QPair<QPointF, qreal>> &widthCurve,
                                         bool roundStart, bool roundEnd);

    /// The point moved into the rectangle; the far bounds are x + width and
    /// y + height. The near bound wins for a rectangle of negative size.
    static QPointF clampPointFToRect(const QPointF &point, const QRectF &rect);
    /// As clampPointFToRect(): the far bounds lie one beyond the last column and row.
    static QPoint clampPointToRect(const QPoint &point, const QRect &rect);
    /// Removes, in place, every point that equals its predecessor (Qt's fuzzy
    /// comparison). Equal points that are not adjacent stay.
    static void removeConsecutiveDuplicates(QList<QPointF> &points);
    /// The angle at b, in degrees, scaled by pi / 3.14159: a straight line
    /// through b gives slightly more than 180, and b coinciding with a or c
    /// gives exactly 180.
    static qreal angle(const QPointF &a, const QPointF &b, const QPointF &c);
    /// count + 1 points spaced evenly along the length of the quadratic curve,
    /// from start to end inclusive; empty when count is 0 or 1.
    static QList<QPointF> quadraticBezierPoints(const QPointF &start, const QPointF &control,
                                                const QPointF &end, unsigned int count);

private:
    VqGeometryUtils();
};
