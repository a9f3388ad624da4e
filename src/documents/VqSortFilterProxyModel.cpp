#include "documents/VqSortFilterProxyModel.h"

#include "documents/VqDocumentTreeModel.h"

#include <QModelIndex>

VqSortFilterProxyModel::VqSortFilterProxyModel()
{
    setDynamicSortFilter(false);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

VqSortFilterProxyModel::~VqSortFilterProxyModel() = default;

bool VqSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Neither top folder is less than the other in either order, so the stable
    // sort keeps My documents above the trash.
    if (const auto *tree = qobject_cast<const VqDocumentTreeModel *>(sourceModel())) {
        if (tree->isTopLevelIndex(left) || tree->isTopLevelIndex(right))
            return false;
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
