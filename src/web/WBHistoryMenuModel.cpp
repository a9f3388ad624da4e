/*
 * Reshapes a tree of days and visits for a menu: the first visits of the newest day move to the
 * top level, and the days follow them. Top-level rows carry topLevelId, and comparing their row
 * with promotedRowCount() tells a visit from a day. A visit below a day carries its row in the
 * tree's own source model instead, from which parent() and mapToSource() find the way back. The
 * mapping methods share two shifts, for the promoted visits and for a newest day left out, and
 * have to agree on them.
 */
#include "web/WBHistoryMenuModel.h"

#include "web/WBHistoryTreeModel.h"

#include <algorithm>

namespace {
constexpr int maxPromotedRows = 15;
constexpr quintptr topLevelId = quintptr(-1);
} // namespace

WBHistoryMenuModel::WBHistoryMenuModel(WBHistoryTreeModel *sourceModel, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_treeModel(sourceModel)
{
    setSourceModel(sourceModel);
    // Which rows are promoted moves with every change: the menu reads the model afresh.
    const auto begin = [this] { beginResetModel(); };
    // Visit ids are rows of the model below the tree and would point to other visits once rows
    // move, so an insertion or removal becomes a full reset. The signals must stay linked in
    // pairs, or begin and end no longer match.
    const auto end = [this] { endResetModel(); };
    connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset, this, begin);
    connect(sourceModel, &QAbstractItemModel::modelReset, this, end);
    connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
    connect(sourceModel, &QAbstractItemModel::layoutChanged, this, end);
    connect(sourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
    connect(sourceModel, &QAbstractItemModel::rowsInserted, this, end);
    connect(sourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
    connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, end);
}

int WBHistoryMenuModel::promotedRowCount() const
{
    if (m_treeModel->rowCount() == 0)
        return 0;
    return std::min(m_treeModel->rowCount(m_treeModel->index(0, 0)), maxPromotedRows);
}

bool WBHistoryMenuModel::firstDayFullyPromoted() const
{
    // At exactly 15 visits nothing is left for a sub-menu, so the day gets no row; at 16 it keeps
    // one with a single visit.
    return m_treeModel->rowCount() > 0 && m_treeModel->rowCount(m_treeModel->index(0, 0)) <= maxPromotedRows;
}

bool WBHistoryMenuModel::isFirstDay(const QModelIndex &treeIndex) const
{
    return treeIndex.isValid() && treeIndex.row() == 0 && !treeIndex.parent().isValid();
}

int WBHistoryMenuModel::filterRowOf(const QModelIndex &treeIndex) const
{
    const QModelIndex filterIndex = m_treeModel->mapToSource(treeIndex);
    return filterIndex.isValid() ? filterIndex.row() : treeIndex.row();
}

int WBHistoryMenuModel::columnCount(const QModelIndex &parent) const
{
    return m_treeModel->columnCount(mapToSource(parent));
}

int WBHistoryMenuModel::rowCount(const QModelIndex &parent) const
{
    if (parent.column() > 0)
        return 0;
    const int promoted = promotedRowCount();
    // With 20 visits in the newest of 3 days there are 15 + 3 = 18 rows; with 4 visits there are 4
    // + 3 - 1 = 6.
    if (!parent.isValid())
        return promoted + m_treeModel->rowCount() - (firstDayFullyPromoted() ? 1 : 0);
    if (parent.internalId() == topLevelId && parent.row() < promoted)
        return 0;
    const QModelIndex treeParent = mapToSource(parent);
    const int rows = m_treeModel->rowCount(treeParent);
    return isFirstDay(treeParent) ? rows - promoted : rows;
}

bool WBHistoryMenuModel::hasChildren(const QModelIndex &parent) const
{
    // Answered from this model's own count, as the tree does not know which visits were promoted.
    return rowCount(parent) > 0;
}

QModelIndex WBHistoryMenuModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid())
        return QModelIndex();
    if (proxyIndex.internalId() != topLevelId) {
        const QModelIndex filterIndex =
            m_treeModel->sourceModel()->index(int(proxyIndex.internalId()), proxyIndex.column());
        return m_treeModel->mapFromSource(filterIndex);
    }
    const int promoted = promotedRowCount();
    const int row = proxyIndex.row();
    if (row < promoted)
        return m_treeModel->index(row, proxyIndex.column(), m_treeModel->index(0, 0));
    // With 4 promoted visits and the newest day left out, row 4 is tree day 4 - 4 + 1 = 1; with 15
    // of 20 promoted, row 15 is day 0.
    return m_treeModel->index(row - promoted + (firstDayFullyPromoted() ? 1 : 0), proxyIndex.column());
}

QModelIndex WBHistoryMenuModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    const int promoted = promotedRowCount();
    const int dayShift = promoted - (firstDayFullyPromoted() ? 1 : 0);
    const QModelIndex day = sourceIndex.parent();
    if (!day.isValid()) {
        // A newest day whose visits are all promoted has no row here.
        if (sourceIndex.row() == 0 && firstDayFullyPromoted())
            return QModelIndex();
        return createIndex(sourceIndex.row() + dayShift, sourceIndex.column(), topLevelId);
    }
    if (isFirstDay(day)) {
        if (sourceIndex.row() < promoted)
            return createIndex(sourceIndex.row(), sourceIndex.column(), topLevelId);
        // Visits left in the newest day count from 0 again: its visit 17 gets row 2, as 15 were
        // promoted.
        return createIndex(sourceIndex.row() - promoted, sourceIndex.column(), quintptr(filterRowOf(sourceIndex)));
    }
    return createIndex(sourceIndex.row(), sourceIndex.column(), quintptr(filterRowOf(sourceIndex)));
}

QModelIndex WBHistoryMenuModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || column >= columnCount(parent) || parent.column() > 0
        || row >= rowCount(parent))
        return QModelIndex();
    if (!parent.isValid())
        return createIndex(row, column, topLevelId);
    const QModelIndex treeParent = mapToSource(parent);
    // Adds the promoted visits back, so row 2 under the newest day reads tree row 17.
    const int treeRow = isFirstDay(treeParent) ? row + promotedRowCount() : row;
    const QModelIndex treeIndex = m_treeModel->index(treeRow, column, treeParent);
    return createIndex(row, column, quintptr(filterRowOf(treeIndex)));
}

QModelIndex WBHistoryMenuModel::parent(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == topLevelId)
        return QModelIndex();
    // The row cannot name the day, as the visits of each day count from 0; the id leads through
    // the tree to the visit and so to its parent.
    const QModelIndex day = m_treeModel->mapFromSource(m_treeModel->sourceModel()->index(int(index.internalId()), 0)).parent();
    if (!day.isValid())
        return QModelIndex();
    const int dayShift = promotedRowCount() - (firstDayFullyPromoted() ? 1 : 0);
    return createIndex(day.row() + dayShift, day.column(), topLevelId);
}
