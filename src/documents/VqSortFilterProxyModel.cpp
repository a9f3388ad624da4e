#include "documents/VqSortFilterProxyModel.h"

#include "documents/VqDocumentTreeModel.h"

#include <QAbstractItemModel>
#include <QModelIndex>

VqSortFilterProxyModel::VqSortFilterProxyModel()
{
    setDynamicSortFilter(false);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

VqSortFilterProxyModel::~VqSortFilterProxyModel() = default;

void VqSortFilterProxyModel::setSourceModel(QAbstractItemModel *model)
{
    // Looked up once: a sort compares thousands of rows.
    m_tree = qobject_cast<const VqDocumentTreeModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

bool VqSortFilterProxyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Neither top folder is less than the other in either order, so the stable
    // sort keeps My documents above the trash.
    if (m_tree && (m_tree->isTopLevelIndex(left) || m_tree->isTopLevelIndex(right)))
        return false;
    return QSortFilterProxyModel::lessThan(left, right);
}
