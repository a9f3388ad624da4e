/*
 * Filters the library's elements for a search, first by type and then by name. The expression is
 * tried on the name alone, so a match in the folder path does not count.
 */
#include "library/VqFeaturesSearchProxyModel.h"

#include "library/VqFeature.h"

#include <QRegularExpression>

VqFeaturesSearchProxyModel::VqFeaturesSearchProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

VqFeaturesSearchProxyModel::~VqFeaturesSearchProxyModel() = default;

bool VqFeaturesSearchProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const VqFeature element = index.data(Qt::UserRole + 1).value<VqFeature>();
    // The accepted types are listed one by one, so a newly added type stays out of the results
    // until it is named here.
    switch (element.type()) {
    case VqFeatureType::Interactive:
    case VqFeatureType::Tool:
    case VqFeatureType::Item:
    case VqFeatureType::Audio:
    case VqFeatureType::Video:
    case VqFeatureType::Image:
    case VqFeatureType::Document:
        return filterRegularExpression().match(element.name()).hasMatch();
    default:
        return false;
    }
}
