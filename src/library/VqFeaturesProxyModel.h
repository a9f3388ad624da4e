#pragma once
#include <QModelIndex>
#include <QSortFilterProxyModel>

/// The content of the current library folder: rows whose virtual directory
/// matches the filter expression the controller sets.
class VqFeaturesProxyModel final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqFeaturesProxyModel)
public:
    explicit VqFeaturesProxyModel(QObject *parent);
    ~VqFeaturesProxyModel() override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
