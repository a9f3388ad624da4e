#pragma once
#include <QModelIndex>
#include <QSortFilterProxyModel>

/// Search results over the whole library: files, tools and documents whose
/// name matches the filter expression; never folders or Flash elements.
class VqFeaturesSearchProxyModel final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesSearchProxyModel)
public:
    explicit VqFeaturesSearchProxyModel(QObject *parent);
    ~VqFeaturesSearchProxyModel() override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
