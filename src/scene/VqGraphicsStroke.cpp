/*
 * Records one ink stroke as it is drawn, smooths it, and can rebuild it from fewer points. Each
 * addPoint() call extends both the received points, which steer the curves, and the drawn points,
 * which simplify() later thins. setEndPoint() has to come before simplify() for the new outline to
 * reach the place where the pen was lifted. The polygons must still be listed at that time too,
 * because simplify() asks hasAlpha(), which reads the first of them.
 */
#include "scene/VqGraphicsStroke.h"

#include "scene/VqGraphicsPolygonItem.h"
#include "scene/VqGraphicsScene.h"

#include "foundation/VqGeometryUtils.h"
#include "foundation/VqSetting.h"
#include "foundation/VqSettings.h"


#include <algorithm>

namespace {
// Points of the smoothed curve between two segment middles.
constexpr unsigned int curveSegments = 10;
// Simplified polygons split at corners sharper than this, in degrees.
constexpr qreal cornerAngleDeg = 150;
// Translucent simplified strokes are cut every this many points.
constexpr int translucentSegmentPoints = 20;
} // namespace

VqGraphicsStroke::VqGraphicsStroke(const std::shared_ptr<VqGraphicsScene> &scene)
    : m_scene(scene)
{
}

VqGraphicsStroke::~VqGraphicsStroke()
{
    for (VqGraphicsPolygonItem *polygon : std::as_const(m_polygons))
        polygon->forgetStroke();
}

QList<VqGraphicsPolygonItem *> VqGraphicsStroke::polygons() const
{
    return m_polygons;
}

void VqGraphicsStroke::addPolygon(VqGraphicsPolygonItem *polygon)
{
    m_polygons.append(polygon);
}

void VqGraphicsStroke::removePolygon(VqGraphicsPolygonItem *polygon)
{
    // QList drops its first element without moving the others.
    if (!m_polygons.isEmpty() && m_polygons.constFirst() == polygon)
        m_polygons.removeFirst();
    else if (!m_polygons.isEmpty() && m_polygons.constLast() == polygon)
        m_polygons.removeLast();
    else
        m_polygons.removeOne(polygon);
}

void VqGraphicsStroke::clear()
{
    m_polygons.clear();
}

VqGraphicsStroke *VqGraphicsStroke::deepCopy() const
{
    return new VqGraphicsStroke(nullptr);
}

bool VqGraphicsStroke::hasPressure() const
{
    if (m_polygons.size() < 3)
        return true;
    const qreal width = m_polygons.first()->originalWidth();
    return std::any_of(m_polygons.cbegin(), m_polygons.cend(), [width](const VqGraphicsPolygonItem *polygon) {
        return !polygon->hasOriginalLine() || polygon->originalWidth() != width;
    });
}

bool VqGraphicsStroke::hasAlpha() const
{
    return !m_polygons.isEmpty() && m_polygons.first()->hasAlpha();
}

QList<VqGraphicsStroke::StrokePoint> VqGraphicsStroke::drawnPoints() const
{
    return m_drawnPoints;
}

QList<VqGraphicsStroke::StrokePoint> VqGraphicsStroke::addPoint(const QPointF &point, qreal width,
                                                                bool interpolate)
{
    const StrokePoint received(point, width);
    if (m_receivedPoints.isEmpty() || !interpolate) {
        const QList<StrokePoint> result = m_receivedPoints.isEmpty()
                                              ? QList<StrokePoint>{received}
                                              : QList<StrokePoint>{m_receivedPoints.last(), received};
        m_receivedPoints.append(received);
        m_drawnPoints.append(received);
        return result;
    }
    if (m_receivedPoints.size() == 1) {
        // The first segment runs straight to its middle; the curves take over from there.
        const StrokePoint first = m_receivedPoints.first();
        // Points (0,0) of width 2 and (10,0) of width 4 give the middle (5,0) of width 3. The
        // first point is already recorded, so only the middle is added.
        const StrokePoint middle((first.first + point) / 2, (first.second + width) / 2);
        m_receivedPoints.append(received);
        m_drawnPoints.append(middle);
        return {first, middle};
    }

    // The last received point only pulls the curve towards itself. With (0,0) and (10,0) received
    // and (10,10) arriving, the curve leaves (5,0), bends towards (10,0) and ends at (10,5), where
    // the next curve starts in the same direction, so the joint shows no kink.
    const QPointF previous = m_receivedPoints.at(m_receivedPoints.size() - 2).first;
    const QPointF control = m_receivedPoints.last().first;
    const QList<QPointF> curve = VqGeometryUtils::quadraticBezierPoints((previous + control) / 2, control,
                                                                        (control + point) / 2, curveSegments);
    const qreal lastWidth = m_drawnPoints.last().second;
    QList<StrokePoint> result;
    result.reserve(curve.size());
    // The width runs evenly from the last drawn one to the new one: from 2 to 4 over five points
    // it is 2, 2.5, 3, 3.5, 4.
    for (int i = 0; i < curve.size(); ++i)
        result.append({curve.at(i), lastWidth + (qreal(i) / (curve.size() - 1)) * (width - lastWidth)});

    // A start point shared with the previous piece is recorded once, yet stays in the returned
    // list, because the caller needs it to draw the first pair.
    if (!result.isEmpty() && result.first().first == m_drawnPoints.last().first)
        m_drawnPoints.removeLast();
    m_drawnPoints.append(result);
    m_receivedPoints.append(received);
    return result;
}

void VqGraphicsStroke::setEndPoint(const QPointF &point, qreal width)
{
    // Kept apart from the drawn points, so drawnPoints() does not include it; a second call
    // replaces it.
    m_endPoint = StrokePoint(point, width);
}

VqGraphicsStroke *VqGraphicsStroke::simplify() const
{
    if (m_drawnPoints.size() < 3)
        return nullptr;
    // Holding the page here keeps it alive until the new polygons are made.
    const std::shared_ptr<VqGraphicsScene> page = m_scene.lock();
    if (!page)
        return nullptr;

    auto *simplified = new VqGraphicsStroke(nullptr);
    simplified->m_drawnPoints = m_drawnPoints;
    QList<StrokePoint> &points = simplified->m_drawnPoints;
    // A repeated point would leave no direction to measure a bend by.
    if (m_endPoint && m_endPoint->first != points.last().first)
        points.append(*m_endPoint);

    VqSettings *settings = VqSettings::instance();
    const qreal angleThreshold = settings->boardSimplifyPenStrokesThresholdAngle->get().toReal();
    const qreal widthThreshold = settings->boardSimplifyPenStrokesThresholdWidthDifference->get().toReal();
    // Each candidate is tested against the last kept point, so a gentle curve is
    // thinned until its accumulated bend reaches the threshold.
    for (int kept = 0; kept < points.size() - 2;) {
        int candidate = kept + 1;
        // Removing a point moves the next one to the same index, so candidate stays put meanwhile.
        // The first and last points are never candidates, which preserves both ends of the stroke.
        while (candidate < points.size() - 1) {
            const qreal bend = qAbs(180 - VqGeometryUtils::angle(points.at(kept).first, points.at(candidate).first,
                                                                 points.at(candidate + 1).first));
            const qreal keptWidth = points.at(kept).second;
            const qreal candidateWidth = points.at(candidate).second;
            // Larger over smaller, so 2 to 3 and 3 to 2 both give 1.5. Two zero widths give NaN,
            // which fails the comparison below, and the point is kept.
            const qreal ratio = qMax(keptWidth, candidateWidth) / qMin(keptWidth, candidateWidth);
            if (!(angleThreshold > bend && widthThreshold > ratio))
                break;
            points.removeAt(candidate);
        }
        if (candidate == points.size() - 1)
            break;
        kept = candidate;
    }

    QList<VqGraphicsPolygonItem *> newPolygons;
    const auto addPolygon = [&](const QList<StrokePoint> &segment) {
        VqGraphicsPolygonItem *polygon =
            page->polygonToPolygonItem(VqGeometryUtils::widthCurveToPolygon(segment, true, true));
        // Cut before it joins the list, so that it meets only its predecessors and not itself.
        polygon->cutOverlapsWith(newPolygons);
        newPolygons.append(polygon);
    };
    // Asked of this stroke, as the new one has no polygons yet.
    const bool translucent = hasAlpha();
    QList<StrokePoint> segment;
    for (int i = 0; i < points.size(); ++i) {
        segment.append(points.at(i));
        // An angle of 90 splits, one of 170 does not. The size test ensures a preceding point and
        // keeps the shared point from splitting again when it opens the next segment; without it
        // the loop would stay at that corner for ever.
        const bool corner = segment.size() > 1 && i < points.size() - 1
                            && qAbs(VqGeometryUtils::angle(points.at(i - 1).first, points.at(i).first,
                                                           points.at(i + 1).first))
                                   < cornerAngleDeg;
        // A translucent stroke of 45 points without corners becomes points 0 to 19, 19 to 38 and
        // 38 to 44.
        if (corner || (translucent && segment.size() % translucentSegmentPoints == 0)) {
            addPolygon(segment);
            segment.clear();
            --i; // the point at the split also starts the next segment
        }
    }
    if (!segment.isEmpty())
        addPolygon(segment);

    for (VqGraphicsPolygonItem *polygon : std::as_const(newPolygons)) {
        polygon->setFillRule(Qt::WindingFill);
        polygon->setStroke(simplified);
    }
    return simplified;
}
