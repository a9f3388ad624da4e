#include "library/VqFeaturesProxyModel.h"

VqFeaturesProxyModel::VqFeaturesProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesProxyModel::~VqFeaturesProxyModel() = default;

bool VqFeaturesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
