// Times the outline of a long pen stroke: a 1,000-point wavy width curve
// turned into a polygon with the tail cut square and a round tip, as the
// page scene does for every piece of pen input.
#include "foundation/VqGeometryUtils.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointF>

#include <cmath>
#include <cstdio>

namespace {

QList<QPair<QPointF, qreal>> wavyWidthCurve(int pointCount)
{
    QList<QPair<QPointF, qreal>> curve;
    curve.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i) {
        const QPointF point(i * 1.5, 40 * std::sin(i * 0.05) + 6 * std::sin(i * 0.31));
        const qreal widthPt = 4 + 2.5 * std::sin(i * 0.13);
        curve.append({point, widthPt});
    }
    return curve;
}

} // namespace

int main()
{
    const int pointCount = 1000;
    const qint64 minimumRunNs = 2'000'000'000;
    const auto curve = wavyWidthCurve(pointCount);

    // Warm caches and the allocator before timing.
    qsizetype vertexCount = VqGeometryUtils::widthCurveToPolygon(curve, false, true).size();

    QElapsedTimer timer;
    timer.start();
    qint64 calls = 0;
    qsizetype checksum = 0;
    while (timer.nsecsElapsed() < minimumRunNs) {
        for (int i = 0; i < 100; ++i)
            checksum += VqGeometryUtils::widthCurveToPolygon(curve, false, true).size();
        calls += 100;
    }
    const qint64 elapsedNs = timer.nsecsElapsed();

    std::printf("widthCurveToPolygon, %d points (round start off, round end on): %lld vertices\n",
                pointCount, static_cast<long long>(vertexCount));
    std::printf("%.2f us per call over %lld calls (checksum %lld)\n",
                elapsedNs / 1000.0 / calls, static_cast<long long>(calls), static_cast<long long>(checksum));
    return 0;
}
