/*
 * Presents a source model's rows as a flat list of address texts that a completer can search. Rows
 * match the source one to one, so counts and indexes are computed on demand and nothing is cached.
 * The text is read from source column 1, while index mapping runs through column 0. A change in
 * the source's rows reaches views as a full reset.
 */
#include "web/WBHistoryCompletionModel.h"

#include "web/WBHistoryModel.h"

WBHistoryCompletionModel::WBHistoryCompletionModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void WBHistoryCompletionModel::setSourceModel(QAbstractItemModel *newSourceModel)
{
    // The old source must be unhooked before the base class replaces it, as sourceModel() then
    // returns the new one.
    if (QAbstractItemModel *old = sourceModel()) {
        disconnect(old, &QAbstractItemModel::modelReset, this, &WBHistoryCompletionModel::sourceReset);
        disconnect(old, &QAbstractItemModel::rowsInserted, this, &WBHistoryCompletionModel::sourceReset);
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &WBHistoryCompletionModel::sourceReset);
    }
    QAbstractProxyModel::setSourceModel(newSourceModel);
    if (newSourceModel) {
        connect(newSourceModel, &QAbstractItemModel::modelReset, this, &WBHistoryCompletionModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::rowsInserted, this, &WBHistoryCompletionModel::sourceReset);
        connect(newSourceModel, &QAbstractItemModel::rowsRemoved, this, &WBHistoryCompletionModel::sourceReset);
    }
    // Views drop the old source's rows even when the new source is null, which leaves zero rows.
    sourceReset();
}

void WBHistoryCompletionModel::sourceReset()
{
    beginResetModel();
    endResetModel();
}

QVariant WBHistoryCompletionModel::data(const QModelIndex &index, int role) const
{
    if (sourceModel() && index.isValid() && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // Index (3, 0) shows the text of source cell (3, 1); other roles go through mapToSource()
        // and so read (3, 0).
        const QModelIndex address = sourceModel()->index(index.row(), 1);
        return address.data(WBHistoryModel::AddressTextRole).toString();
    }
    return QAbstractProxyModel::data(index, role);
}

int WBHistoryCompletionModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->rowCount();
}

int WBHistoryCompletionModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QModelIndex WBHistoryCompletionModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // Source (4, 0) maps to proxy (4, 0); columns above 1 are turned down by index().
    if (!sourceIndex.isValid() || sourceIndex.column() == 1)
        return QModelIndex();
    return index(sourceIndex.row(), sourceIndex.column());
}

QModelIndex WBHistoryCompletionModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid())
        return QModelIndex();
    return sourceModel()->index(proxyIndex.row(), proxyIndex.column());
}

QModelIndex WBHistoryCompletionModel::index(int row, int column, const QModelIndex &parent) const
{
    // A valid parent has zero rows, so this check also refuses child indexes.
    if (row < 0 || row >= rowCount(parent) || column < 0 || column >= columnCount(parent))
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex WBHistoryCompletionModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}
