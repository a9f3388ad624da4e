/*
 * Cuts shapes out of a long closed outline by running the path operations on its part inside a
 * window. The constructor walks the outline once, noting where it leaves and re-enters the window
 * and thinning the far vertices, then clips the rest to the four sides. A cut works on that
 * clipped polygon, splits the result into arcs at the window's border and links them through the
 * untouched vertices outside. When the pieces do not match up, the whole outline is cut instead.
 */
#include "foundation/VqWindowedOutline.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace VqWindowedOutlineGeometry {

enum class Side { Left, Top, Right, Bottom };

// Points on the side's line count as inside, as they do in the outcodes of findOutsideRuns(); the
// clipped polygon and the recorded crossings rely on the same border rule.
bool isInside(const QPointF &point, Side side, const QRectF &window)
{
    switch (side) {
    case Side::Left:
        return point.x() >= window.left();
    case Side::Top:
        return point.y() >= window.top();
    case Side::Right:
        return point.x() <= window.right();
    case Side::Bottom:
        return point.y() <= window.bottom();
    }
    return true;
}

// Where segment from a to b crosses the side's line.
QPointF crossing(const QPointF &a, const QPointF &b, Side side, const QRectF &window)
{
    // The divisor is not zero, because clipToSide() asks only when one end is inside and the other
    // is not. With the left side at 0, (-2, 0) to (2, 4) gives y = 0 + 2 / 4 * 4 = 2.
    if (side == Side::Left || side == Side::Right) {
        const qreal x = side == Side::Left ? window.left() : window.right();
        return QPointF(x, a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
    }
    const qreal y = side == Side::Top ? window.top() : window.bottom();
    return QPointF(a.x() + (y - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), y);
}

// Sutherland-Hodgman against one side: a stretch outside becomes a straight way
// along the side's line, which keeps every winding number inside.
QPolygonF clipToSide(const QPolygonF &polygon, Side side, const QRectF &window)
{
    QPolygonF result;
    result.reserve(polygon.size() + 4);
    for (int i = 0; i < polygon.size(); ++i) {
        const QPointF &previous = polygon.at(i == 0 ? polygon.size() - 1 : i - 1);
        const QPointF &current = polygon.at(i);
        const bool previousInside = isInside(previous, side, window);
        if (isInside(current, side, window)) {
            if (!previousInside)
                result.append(crossing(previous, current, side, window));
            result.append(current);
        } else if (previousInside) {
            result.append(crossing(previous, current, side, window));
        }
    }
    return result;
}

struct Span
{
    qreal from = 0;
    qreal to = 1;
};

// Liang-Barsky: the part of segment a to b inside the (closed) window, as parameters.
std::optional<Span> insideSpan(const QPointF &a, const QPointF &b, const QRectF &window)
{
    const QPointF d = b - a;
    // In the order left, right, top, bottom: a negative p means the segment heads inward across
    // that side, and q is how far a lies within it, negative when beyond. For a window from x = 0
    // to 10 and a segment from x = -5 to 15, left gives -5 / -20 = 0.25 and right 15 / 20 = 0.75.
    const qreal p[4] = {-d.x(), d.x(), -d.y(), d.y()};
    const qreal q[4] = {a.x() - window.left(), window.right() - a.x(), a.y() - window.top(),
                        window.bottom() - a.y()};
    Span span;
    for (int k = 0; k < 4; ++k) {
        // Parallel to this side, the segment lies wholly within or beyond it, so q alone decides
        // and nothing is divided by zero.
        if (p[k] == 0) {
            if (q[k] < 0)
                return std::nullopt;
            continue;
        }
        const qreal r = q[k] / p[k];
        if (p[k] < 0)
            span.from = std::max(span.from, r);
        else
            span.to = std::min(span.to, r);
        if (span.from > span.to)
            return std::nullopt;
    }
    return span;
}

struct Event
{
    bool entry;
    QPointF point;
    int edge;
};

QList<QPolygonF> ringsOf(const QPainterPath &path)
{
    QList<QPolygonF> rings;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo() || rings.isEmpty())
            rings.append(QPolygonF());
        rings.last().append(QPointF(element.x, element.y));
    }
    // joinedRings() indexes rings modulo their size; a repeated closing point would add an edge of
    // no length, which on the border would pass for a border edge.
    for (QPolygonF &ring : rings) {
        if (ring.size() > 1 && ring.first() == ring.last())
            ring.removeLast();
    }
    return rings;
}

// What QPainterPath::toFillPolygons() gives for the closed rings: rings whose
// bounds meet are merged into one polygon. Rings apart, the common case, need
// not go through a path of the whole outline.
QList<QPolygonF> fillPolygons(const QList<QPolygonF> &rings, const QTransform &transform)
{
    QList<QPolygonF> polygons;
    QList<QRectF> bounds;
    for (const QPolygonF &ring : rings) {
        // toFillPolygons() drops subpaths of two points or fewer.
        if (ring.size() <= 2)
            continue;
        // Mapping copies the ring even through the identity.
        polygons.append(transform.type() == QTransform::TxNone ? ring : transform.map(ring));
        bounds.append(polygons.last().boundingRect());
    }
    for (int i = 0; i < bounds.size(); ++i) {
        for (int j = i + 1; j < bounds.size(); ++j) {
            // One overlapping pair sends all polygons through a path, since a hole must end up in
            // one polygon with the ring around it. They are already mapped, so no transform is
            // passed on.
            if (bounds.at(i).intersects(bounds.at(j))) {
                QPainterPath path;
                for (const QPolygonF &polygon : std::as_const(polygons))
                    path.addPolygon(polygon);
                return path.toFillPolygons();
            }
        }
    }
    return polygons;
}

} // namespace VqWindowedOutlineGeometry

VqWindowedOutline::VqWindowedOutline(const QPolygonF &outline, const QRectF &window)
    : m_outline(outline)
    , m_window(window)
{
    using VqWindowedOutlineGeometry::Side;
    // Must come first: it fills m_clipped with the thinned outline, which the clips below narrow
    // side by side.
    findOutsideRuns();
    for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom})
        m_clipped = VqWindowedOutlineGeometry::clipToSide(m_clipped, side, window);
}

QPainterPath VqWindowedOutline::clippedPath() const
{
    QPainterPath path;
    path.addPolygon(m_clipped);
    return path;
}

QList<QPolygonF> VqWindowedOutline::subtracted(const QPainterPath &cutter, const QTransform &transform) const
{
    // No crossing means no runs to copy: the outline is wholly inside, never enters the window, or
    // has crossings that do not alternate.
    if (!m_crossesWindow)
        return subtractedWhole(m_outline, cutter, transform);
    QPainterPath clipped = clippedPath();
    clipped.setFillRule(Qt::WindingFill);
    const QList<QPolygonF> rings = joinedRings(clipped.subtracted(cutter).simplified());
    // The runs outside are never cut, so no rings means an outline too odd to join.
    if (rings.isEmpty())
        return subtractedWhole(m_outline, cutter, transform);
    return VqWindowedOutlineGeometry::fillPolygons(rings, transform);
}

QList<QPolygonF> VqWindowedOutline::subtractedWhole(const QPolygonF &outline, const QPainterPath &cutter,
                                                    const QTransform &transform)
{
    QPainterPath path;
    path.addPolygon(outline);
    path.setFillRule(Qt::WindingFill);
    return path.subtracted(cutter).simplified().toFillPolygons(transform);
}

void VqWindowedOutline::findOutsideRuns()
{
    using namespace VqWindowedOutlineGeometry;
    const int count = int(m_outline.size());
    if (count == 0)
        return;
    const qreal left = m_window.left();
    const qreal right = m_window.right();
    const qreal top = m_window.top();
    const qreal bottom = m_window.bottom();
    // Which sides of the window point lies beyond, as bits; 0 inside.
    const auto outcode = [=](const QPointF &point) {
        return (point.x() < left ? 1 : 0) | (point.x() > right ? 2 : 0) | (point.y() < top ? 4 : 0)
               | (point.y() > bottom ? 8 : 0);
    };
    const QPointF *points = m_outline.constData();
    QList<Event> events;
    int previous = outcode(points[count - 1]);
    int current = outcode(points[0]);
    for (int edge = 0; edge < count; ++edge) {
        const int next = edge + 1 == count ? 0 : edge + 1;
        const int following = outcode(points[next]);
        // Dropping a vertex between two beyond the same sides changes no
        // winding number inside the window: the clipping sees only the ink near it.
        if (current == 0 || edge == 0 || edge == count - 1 || previous != current || following != current)
            m_clipped.append(points[edge]);
        // Both ends inside, or both beyond one same side: no crossing.
        if ((current | following) != 0 && (current & following) == 0) {
            const QPointF &a = points[edge];
            const QPointF &b = points[next];
            // The outcodes show only that the edge may cross; one passing outside a corner gives
            // no span and no event.
            if (const std::optional<Span> span = insideSpan(a, b, m_window)) {
                // An edge that passes right through gives its entry before its exit, which keeps
                // the events in the outline's direction for the pairing below.
                if (current != 0)
                    events.append({true, a + span->from * (b - a), edge});
                if (following != 0)
                    events.append({false, a + span->to * (b - a), edge});
            }
        }
        previous = current;
        current = following;
    }
    m_crossesWindow = !events.isEmpty();
    for (int i = 0; i < events.size(); ++i) {
        const Event &exit = events.at(i);
        if (exit.entry)
            continue;
        // After the last exit the outline goes round its start to the first entry. With 10
        // vertices, an exit on edge 8 and an entry on edge 1 give first = 9 and count = 1 - 8 + 10
        // = 3: vertices 9, 0 and 1.
        const bool wraps = i + 1 == events.size();
        const Event &entry = events.at(wraps ? 0 : i + 1);
        if (!entry.entry) {
            m_crossesWindow = false; // not alternating: leave it to the whole outline
            m_outsideRuns.clear();
            return;
        }
        m_outsideRuns.append(
            {exit.point, (exit.edge + 1) % count, entry.edge - exit.edge + (wraps ? count : 0), entry.point});
    }
}

void VqWindowedOutline::appendVertices(const OutsideRun &run, QPolygonF &ring) const
{
    const qsizetype at = ring.size();
    ring.resize(at + run.count);
    // The part of the run before the array ends; the rest comes from its start. With 10 vertices,
    // first = 8 and count = 4, this is 2: vertices 8 and 9, then 0 and 1.
    const int beforeEnd = std::min(run.count, int(m_outline.size()) - run.first);
    const QPointF *vertices = m_outline.constData();
    std::copy(vertices + run.first, vertices + run.first + beforeEnd, ring.begin() + at);
    std::copy(vertices, vertices + run.count - beforeEnd, ring.begin() + at + beforeEnd);
}

QList<QPolygonF> VqWindowedOutline::joinedRings(const QPainterPath &clippedRest) const
{
    // Points that went through path operations may be slightly off, so the tests allow a millionth
    // of the window's longer side, at least 1e-6: 0.0005 for 500 by 300.
    const qreal tolerance = 1e-6 * std::max<qreal>(1, std::max(m_window.width(), m_window.height()));
    const auto onSameSide = [&](const QPointF &a, const QPointF &b) {
        const auto near = [tolerance](qreal u, qreal v) { return std::abs(u - v) <= tolerance; };
        return (near(a.x(), m_window.left()) && near(b.x(), m_window.left()))
               || (near(a.x(), m_window.right()) && near(b.x(), m_window.right()))
               || (near(a.y(), m_window.top()) && near(b.y(), m_window.top()))
               || (near(a.y(), m_window.bottom()) && near(b.y(), m_window.bottom()));
    };
    const auto onBorder = [&](const QPointF &point) { return onSameSide(point, point); };
    // The run whose entry (or exit) point is at point; -1 when none.
    const auto runAt = [&](const QPointF &point, bool entry) {
        for (int k = 0; k < m_outsideRuns.size(); ++k) {
            const QPointF &crossingPoint = entry ? m_outsideRuns.at(k).entry : m_outsideRuns.at(k).exit;
            if (std::abs(crossingPoint.x() - point.x()) <= tolerance
                && std::abs(crossingPoint.y() - point.y()) <= tolerance)
                return k;
        }
        return -1;
    };

    // The rest's rings are cut at the window's border into arcs inside, each
    // from an entry to an exit of the outline; rings wholly inside stay whole.
    struct Arc
    {
        QPolygonF points;
        int entryRun;
        int exitRun;
    };
    QList<Arc> arcs;
    QList<QPolygonF> innerRings;
    std::optional<bool> reversed;
    const QList<QPolygonF> rings = VqWindowedOutlineGeometry::ringsOf(clippedRest);
    for (const QPolygonF &ring : rings) {
        const int size = int(ring.size());
        const auto borderEdge = [&](int i) { return onSameSide(ring.at(i % size), ring.at((i + 1) % size)); };
        // Starting at an inner edge that follows a border edge keeps an arc from being split where
        // the ring's list begins.
        int start = -1;
        for (int i = 0; i < size && start < 0; ++i) {
            if (borderEdge(i + size - 1) && !borderEdge(i))
                start = i;
        }
        if (start < 0) {
            if (std::any_of(ring.cbegin(), ring.cend(), onBorder))
                continue; // all along the border: no area
            innerRings.append(ring);
            continue;
        }
        for (int i = start; i < start + size;) {
            if (borderEdge(i)) {
                ++i;
                continue;
            }
            QPolygonF points{ring.at(i % size)};
            // Stops at the latest at the edge before start, which lies on the border.
            for (; !borderEdge(i); ++i)
                points.append(ring.at((i + 1) % size));
            int entryRun = runAt(points.first(), true);
            int exitRun = runAt(points.last(), false);
            // When neither end fits, the ring may run the other way round, so the arc is tried
            // backwards. An arc with one unmatched end, or with another direction than the arcs
            // before it, gives up the join.
            const bool arcReversed = entryRun < 0 && exitRun < 0;
            if (arcReversed) {
                std::reverse(points.begin(), points.end());
                entryRun = runAt(points.first(), true);
                exitRun = runAt(points.last(), false);
            }
            if (entryRun < 0 || exitRun < 0 || reversed.value_or(arcReversed) != arcReversed)
                return {};
            reversed = arcReversed;
            arcs.append({points, entryRun, exitRun});
        }
    }
    // With as many arcs as runs and no entry taken twice, every run's entry has its arc, so the
    // walk below never meets a -1 in arcFromEntry.
    if (arcs.size() != m_outsideRuns.size())
        return {};

    std::vector<int> arcFromEntry(m_outsideRuns.size(), -1);
    for (int a = 0; a < arcs.size(); ++a) {
        if (arcFromEntry.at(arcs.at(a).entryRun) >= 0)
            return {};
        arcFromEntry[arcs.at(a).entryRun] = a;
    }
    // Arc, the run outside from its exit, the arc from that run's entry, and so on round.
    QList<QPolygonF> joined;
    std::vector<bool> used(arcs.size(), false);
    for (int first = 0; first < arcs.size(); ++first) {
        if (used.at(first))
            continue;
        QPolygonF ring;
        int arc = first;
        // For a band across the window, arc 0 leads to run 0, whose entry starts arc 1, which
        // leads through run 1 back to arc 0: one ring. Once a cut severs the band, each arc
        // returns through the run it came from, and two rings result.
        do {
            if (used.at(arc))
                return {};
            used[arc] = true;
            ring += arcs.at(arc).points;
            // Only vertices are added, as the run's exit and entry points are already the ends of
            // the arcs beside it.
            appendVertices(m_outsideRuns.at(arcs.at(arc).exitRun), ring);
            arc = arcFromEntry.at(arcs.at(arc).exitRun);
        } while (arc != first);
        ring.append(ring.first());
        joined.append(ring);
    }
    for (QPolygonF &ring : innerRings) {
        // Turned round like the arcs, so that holes keep their direction relative to the joined
        // rings.
        if (reversed.value_or(false))
            std::reverse(ring.begin(), ring.end());
        ring.append(ring.first());
        joined.append(ring);
    }
    return joined;
}
