#include "library/VqFeaturesPathProxyModel.h"

VqFeaturesPathProxyModel::VqFeaturesPathProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesPathProxyModel::~VqFeaturesPathProxyModel() = default;

bool VqFeaturesPathProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
