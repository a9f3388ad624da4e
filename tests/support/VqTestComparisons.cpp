/*
 * Compares points, and polygons point by point in order, within an absolute tolerance.
 */
#include "support/VqTestComparisons.h"

#include <algorithm>

namespace VqTestComparisons {

bool fuzzyEqual(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) < 1e-6 && qAbs(a.y() - b.y()) < 1e-6;
}

bool fuzzyEqual(const QPolygonF &a, const QPolygonF &b)
{
    // Sizes go first: std::equal would read past the end of a shorter b.
    return a.size() == b.size()
           && std::equal(a.cbegin(), a.cend(), b.cbegin(),
                         [](const QPointF &p, const QPointF &q) { return fuzzyEqual(p, q); });
}

} // namespace VqTestComparisons
