/*
 * Accepts a row when the filter expression matches its virtual directory. A match anywhere in that
 * text counts, so an expression for one exact folder needs anchors.
 */
#include "library/VqFeaturesProxyModel.h"

#include <QRegularExpression>

VqFeaturesProxyModel::VqFeaturesProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesProxyModel::~VqFeaturesProxyModel() = default;

bool VqFeaturesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return filterRegularExpression().match(index.data(Qt::UserRole).toString()).hasMatch();
}
