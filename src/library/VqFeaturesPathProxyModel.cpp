/*
 * Accepts a folder row when its full virtual path is m_path or an ancestor of it. setPath() only
 * stores the path, so the filter has to be invalidated afterwards.
 */
#include "library/VqFeaturesPathProxyModel.h"

#include "library/VqFeature.h"

VqFeaturesPathProxyModel::VqFeaturesPathProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesPathProxyModel::~VqFeaturesPathProxyModel() = default;

bool VqFeaturesPathProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
    if (!element.isFolder())
        return false;
    const QString folder = element.fullVirtualPath();
    // The added slash keeps similar names apart: for "/root/ab", "/root" passes but "/root/a" does
    // not.
    return m_path == folder || m_path.startsWith(folder + QLatin1Char('/'));
}
