/*
 * Sorts by visit time and lets the top-level rows through unfiltered, because a rejected day would
 * take its visits out of view too.
 */
#include "web/WBTreeProxyModel.h"

#include "web/WBHistoryModel.h"

WBTreeProxyModel::WBTreeProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(WBHistoryModel::VisitDateTimeRole);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

bool WBTreeProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return !sourceParent.isValid() || QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
