/*
 * Traces a painter path around a pen stroke and flattens it into a polygon, and offers a few point
 * helpers. Straight outlines all end in taperedSegmentToPolygon(); a list of points gets one width
 * per point and goes on to widthCurveToPolygon(), or straight to the segment version when there
 * are just two; arcs are traced separately. QLineF::angle() and arcTo() count degrees
 * counter-clockwise although y grows downwards, so screen angles change sign on the way in. No
 * state is kept between calls.
 */
#include "foundation/VqGeometryUtils.h"

#include <QLineF>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const qreal pi = 4 * std::atan(qreal(1));

qreal radians(qreal degrees)
{
    return degrees * pi / 180;
}

qreal degrees(qreal radians)
{
    return radians * 180 / pi;
}

// arcTo() takes the box around the full circle, so side is a diameter: a cap passes the pen width,
// not half of it.
QRectF squareAround(const QPointF &centre, qreal side)
{
    return QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
}

// The point at a screen angle around a centre; y grows downwards, so screen
// angles grow clockwise on screen, against the sense of path-arc angles.
QPointF pointAtScreenAngle(const QPointF &centre, qreal radius, qreal angleDeg)
{
    return centre + radius * QPointF(std::cos(radians(angleDeg)), std::sin(radians(angleDeg)));
}

QPolygonF disc(const QPointF &centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path.toFillPolygon();
}

// Half the width, resized onto the normal (dy, -dx) of the direction line,
// which points to the left when looking along it. Zero for a zero-length line.
QPointF leftOffset(const QLineF &direction, qreal width)
{
    QLineF normal = direction.normalVector();
    normal.setLength(width / 2);
    return normal.p2() - normal.p1();
}

template<typename Point, typename Rect>
Point clampedToRect(const Point &point, const Rect &rect)
{
    using Coordinate = decltype(point.x());
    // The far bound is applied first and the near bound last, which is why the near one wins: with
    // x = 10 and width -4, a point at 8 becomes 6, then 10.
    const Coordinate x = std::max<Coordinate>(rect.x(), std::min<Coordinate>(rect.x() + rect.width(), point.x()));
    const Coordinate y = std::max<Coordinate>(rect.y(), std::min<Coordinate>(rect.y() + rect.height(), point.y()));
    return Point(x, y);
}

} // namespace

VqGeometryUtils::VqGeometryUtils() = default;

VqGeometryUtils::~VqGeometryUtils() = default;

QPolygonF VqGeometryUtils::lineToPolygon(const QLineF &line, qreal width)
{
    return taperedLineToPolygon(line, width, width);
}

QPolygonF VqGeometryUtils::taperedLineToPolygon(const QLineF &line, qreal startWidth, qreal endWidth)
{
    return taperedSegmentToPolygon(line.p1(), line.p2(), startWidth, endWidth);
}

QPolygonF VqGeometryUtils::taperedSegmentToPolygon(const QPointF &start, const QPointF &end,
                                                   qreal startWidth, qreal endWidth)
{
    const qreal theta = QLineF(start, end).angle();
    // The vector (cos(90 - theta), sin(90 - theta)) equals (sin theta, cos theta), the unit normal
    // to the right of the direction when y grows downwards. A line pointing right has theta 0 and
    // gives (0, 1), down on screen.
    const qreal a = radians(90 - theta);
    const QPointF rightUnit(std::cos(a), std::sin(a));
    const QPointF startOffset = rightUnit * (startWidth / 2);
    const QPointF endOffset = rightUnit * (endWidth / 2);

    QPainterPath path;
    path.moveTo(start - startOffset);
    path.lineTo(end - endOffset);
    // A cap must start where the side before it ends and sweep clockwise through the tip. For
    // theta 0 the end cap runs from 90 (top) through 0 to -90 (bottom); a sweep of +180 would
    // bulge back into the line.
    path.arcTo(squareAround(end, endWidth), 90 + theta, -180);
    path.lineTo(start + startOffset);
    path.arcTo(squareAround(start, startWidth), theta - 90, -180);
    path.closeSubpath();
    return path.toFillPolygon();
}

QRectF VqGeometryUtils::lineToInnerRect(const QLineF &line, qreal width)
{
    // The square's diagonal is the pen width: width 10 gives a side of sqrt(50), about 7.07.
    const qreal side = std::sqrt(width * width / 2);
    return squareAround(line.center(), side);
}

QPolygonF VqGeometryUtils::arcToPolygon(const QLineF &startRadius, qreal spanAngleDeg, qreal width)
{
    const QPointF centre = startRadius.p1();
    const qreal radius = startRadius.length();
    // The inner edge would vanish or turn inside out and the cap angle is not
    // a number: the pen covers the whole circle, so draw the full disc.
    if (width >= 2 * radius)
        return disc(centre, radius + width / 2);

    // Negating turns the counter-clockwise line angle into a screen angle. A radius pointing
    // straight down has line angle 270, so -270 here, which is brought to 90.
    qreal a0 = -startRadius.angle();
    if (a0 > 180)
        a0 -= 360;
    else if (a0 < -180)
        a0 += 360;

    qreal span = spanAngleDeg;
    // Two cap circles on the arc touch when the chord between their centres equals width, that is,
    // when they are 2 * asin(width / (2 * radius)) apart. Radius 10 and width 10 give 60 degrees,
    // so a span beyond 300 either way becomes a full turn, keeping its sign.
    const qreal capAngle = degrees(2 * std::asin(width / (2 * radius)));
    if (std::abs(span) > 360 - capAngle)
        span = span < 0 ? -360 : 360;

    const qreal a1 = a0 + span;
    const qreal innerRadius = radius - width / 2;
    const qreal outerRadius = radius + width / 2;
    // Both caps turn against the span so that each bulges past its end.
    const qreal capSweep = -span > 0 ? -180 : 180;

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Goes along the inner edge, round the end cap, back along the outer edge and round the start
    // cap. With a0 = 0 and span = 90 the inner edge ends below the centre, and the end cap starts
    // at 180 - 90 = 90, its top, which is the inner side. The two edges run in opposite senses, so
    // a full ring keeps its hole under a winding fill.
    path.moveTo(pointAtScreenAngle(centre, innerRadius, a0));
    path.arcTo(squareAround(centre, 2 * innerRadius), -a0, -span);
    path.arcTo(squareAround(pointAtScreenAngle(centre, radius, a1), width), 180 - a1, capSweep);
    path.arcTo(squareAround(centre, 2 * outerRadius), -a1, span);
    path.arcTo(squareAround(startRadius.p2(), width), -a0, capSweep);
    path.closeSubpath();
    return path.toFillPolygon();
}

QPolygonF VqGeometryUtils::curveToPolygon(const QList<QPointF> &points, qreal startWidth, qreal endWidth)
{
    const qsizetype count = points.size();
    if (count < 2)
        return {};
    if (count == 2)
        return taperedSegmentToPolygon(points.at(0), points.at(1), startWidth, endWidth);

    QList<QPair<QPointF, qreal>> widthCurve;
    widthCurve.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        // Widths follow the index, not the distance between points: 2 to 6 over five points gives
        // 2, 3, 4, 5, 6. The divisor is at least 2 here.
        const qreal fraction = qreal(i) / qreal(count - 1);
        widthCurve.append({points.at(i), startWidth + fraction * (endWidth - startWidth)});
    }
    return widthCurveToPolygon(widthCurve, true, true);
}

QPolygonF VqGeometryUtils::widthCurveToPolygon(const QList<QPair<QPointF, qreal>> &widthCurve,
                                               bool roundStart, bool roundEnd)
{
    const qsizetype count = widthCurve.size();
    if (count == 0)
        return {};
    const QPointF &firstPoint = widthCurve.first().first;
    const qreal firstWidth = widthCurve.first().second;
    // A single point has no direction; the segment version takes angle 0 and its two caps form the
    // disc, whatever roundStart and roundEnd say.
    if (count == 1)
        return taperedSegmentToPolygon(firstPoint, firstPoint, firstWidth, firstWidth);

    const QPointF &lastPoint = widthCurve.last().first;
    const qreal lastWidth = widthCurve.last().second;
    const QLineF firstDirection(firstPoint, widthCurve.at(1).first);
    const QLineF lastDirection(widthCurve.at(count - 2).first, lastPoint);

    QPolygonF leftSide(count);
    QPolygonF rightSide(count);
    // A middle point follows the chord over its neighbours, which smooths the
    // outline where adjacent segments turn.
    const auto directionAt = [&](qsizetype i) {
        if (i == 0)
            return firstDirection;
        if (i == count - 1)
            return lastDirection;
        // When the line turns back on itself (A, B, A) this chord has no length, so the offset is
        // zero and both sides meet at B.
        return QLineF(widthCurve.at(i - 1).first, widthCurve.at(i + 1).first);
    };
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF &point = widthCurve.at(i).first;
        const QPointF offset = leftOffset(directionAt(i), widthCurve.at(i).second);
        leftSide[i] = point + offset;
        rightSide[i] = point - offset;
    }

    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(leftSide.first());
    for (qsizetype i = 1; i < count; ++i)
        path.lineTo(leftSide.at(i));
    // The cap angle comes from the same last segment as the last offset, so the arc begins at the
    // last left point and ends at the last right one.
    if (roundEnd)
        path.arcTo(squareAround(lastPoint, lastWidth), 90 + lastDirection.angle(), -180);
    else
        path.lineTo(rightSide.last());
    // The right side is walked backwards so that the outline stays a single loop instead of
    // crossing over to the start.
    for (qsizetype i = count - 1; i >= 0; --i)
        path.lineTo(rightSide.at(i));
    if (roundStart)
        path.arcTo(squareAround(firstPoint, firstWidth), firstDirection.angle() - 90, -180);
    else
        path.lineTo(leftSide.first());
    return path.toFillPolygon();
}

QPointF VqGeometryUtils::clampPointFToRect(const QPointF &point, const QRectF &rect)
{
    return clampedToRect(point, rect);
}

QPoint VqGeometryUtils::clampPointToRect(const QPoint &point, const QRect &rect)
{
    return clampedToRect(point, rect);
}

void VqGeometryUtils::removeConsecutiveDuplicates(QList<QPointF> &points)
{
    // After a removal the index stays, so the next point is compared with the last one kept: A, A,
    // A, B becomes A, B. Starting at 1 also covers empty and one-point lists.
    qsizetype i = 1;
    while (i < points.size()) {
        if (points.at(i) == points.at(i - 1))
            points.removeAt(i);
        else
            ++i;
    }
}

qreal VqGeometryUtils::angle(const QPointF &a, const QPointF &b, const QPointF &c)
{
    // The rounded literal is intended, not pi: a degenerate triple gives
    // exactly 180 and a straight line slightly more.
    const qreal roughPi = 3.14159;
    const qreal bc = QLineF(b, c).length();
    const qreal ac = QLineF(a, c).length();
    const qreal ab = QLineF(a, b).length();

    qreal radiansAtB = roughPi;
    if (bc != 0 && ab != 0) {
        // Law of cosines for the angle between the sides ba and bc. For (0,0), (1,0), (1,1) the
        // squares give 1 - 2 + 1 = 0, hence a right angle, returned as about 90.00008.
        qreal cosine = (bc * bc - ac * ac + ab * ab) / (2 * bc * ab);
        // Rounding can push the cosine of nearly collinear points just past 1 or -1, where acos()
        // gives no number.
        cosine = std::min<qreal>(cosine, 1);
        cosine = std::max<qreal>(cosine, -1);
        radiansAtB = std::acos(cosine);
    }
    return 180 * radiansAtB / roughPi;
}

QList<QPointF> VqGeometryUtils::quadraticBezierPoints(const QPointF &start, const QPointF &control,
                                                      const QPointF &end, unsigned int count)
{
    if (count <= 1)
        return {};

    QPainterPath path(start);
    path.quadTo(control, end);
    const qreal length = path.length();
    QList<QPointF> points;
    // count is the number of intervals: 4 on a curve of length 100 samples at 0, 25, 50, 75 and
    // 100.
    points.reserve(count + 1);
    // On a single curve pointAtPercent() takes its fraction as the curve
    // parameter; percentAtLength() maps a length onto that parameter so the
    // points are spaced evenly along the curve.
    for (unsigned int i = 0; i <= count; ++i)
        points.append(path.pointAtPercent(path.percentAtLength(length * i / count)));
    return points;
}
