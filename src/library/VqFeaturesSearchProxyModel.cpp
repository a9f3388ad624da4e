#include "library/VqFeaturesSearchProxyModel.h"

VqFeaturesSearchProxyModel::VqFeaturesSearchProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesSearchProxyModel::~VqFeaturesSearchProxyModel() = default;

bool VqFeaturesSearchProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
