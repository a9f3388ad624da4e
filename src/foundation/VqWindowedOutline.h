#pragma once
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QTransform;

/// A closed outline seen through a rectangular window, for cutting shapes out
/// of it near one place: the costly path operations run on the outline's part
/// inside the window only, its runs outside are copied as they are. So a cut
/// costs what the ink near it costs, however long the outline.
class VqWindowedOutline final
{
public:
    /// outline: closed, any length; window: axis-aligned, same coordinates.
    VqWindowedOutline(const QPolygonF &outline, const QRectF &window);

    /// The outline clipped to the window (odd-even rule): inside the window it
    /// fills exactly what the outline fills, under either fill rule.
    QPainterPath clippedPath() const;
    /// The outline (winding rule) minus cutter, which must lie inside the window
    /// off its border: the fill polygons of the simplified difference mapped by
    /// transform, covering what QPainterPath::subtracted(), simplified() and
    /// toFillPolygons() on the whole outline cover.
    QList<QPolygonF> subtracted(const QPainterPath &cutter, const QTransform &transform) const;
    /// The same cut done on the whole outline.
    static QList<QPolygonF> subtractedWhole(const QPolygonF &outline, const QPainterPath &cutter,
                                            const QTransform &transform);

private:
    /// Where the outline leaves the window (exit), its vertices outside (count
    /// of them from index first, round the end), and where it comes back
    /// (entry), in the outline's direction.
    struct OutsideRun
    {
        QPointF exit;
        int first;
        int count;
        QPointF entry;
    };

    /// Finds the runs outside, and keeps in m_clipped the outline less the
    /// vertices between the first and the last beyond the same sides.
    void findOutsideRuns();
    /// Appends run's vertices outside the window to ring.
    void appendVertices(const OutsideRun &run, QPolygonF &ring) const;
    /// Rest of the clipped outline joined with the runs outside into closed rings; empty when they do not fit.
    QList<QPolygonF> joinedRings(const QPainterPath &clippedRest) const;

    QPolygonF m_outline;
    QRectF m_window;
    QPolygonF m_clipped;
    QList<OutsideRun> m_outsideRuns;
    bool m_crossesWindow = false;
};
