#pragma once
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSet>

/// Comparisons shared by the tests.
namespace VqTestComparisons {
/// The elements of list, for a comparison that ignores order and repeats.
template<typename T>
QSet<T> asSet(const QList<T> &list)
{
    return QSet<T>(list.cbegin(), list.cend());
}
/// Whether the points differ by less than 1e-6 in x and in y.
bool fuzzyEqual(const QPointF &a, const QPointF &b);
/// Whether the polygons have as many points and each pair is fuzzyEqual().
bool fuzzyEqual(const QPolygonF &a, const QPolygonF &b);
} // namespace VqTestComparisons
