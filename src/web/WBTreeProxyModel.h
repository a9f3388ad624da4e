#pragma once
#include <QSortFilterProxyModel>

/// Sorts a history tree by visit time and filters its visits, case-blind;
/// the days always pass.
class WBTreeProxyModel final : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBTreeProxyModel)
public:
    explicit WBTreeProxyModel(QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};
