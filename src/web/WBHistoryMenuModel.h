#pragma once
#include <QAbstractProxyModel>

class WBHistoryTreeModel;

/// The history tree reshaped for a menu: the newest day's first visits (at
/// most 15) at the top level, then the days, the newest one only when it has
/// visits left over. A top-level index's internal id is -1; a visit under a
/// day carries its filter-model row.
class WBHistoryMenuModel final : public QAbstractProxyModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WBHistoryMenuModel)
public:
    /// sourceModel is not owned.
    explicit WBHistoryMenuModel(WBHistoryTreeModel *sourceModel, QObject *parent = nullptr);

    /// The newest day's visits shown at the top level.
    int promotedRowCount() const;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index = QModelIndex()) const override;

private:
    /// The newest day has no visits left over and so no row of its own.
    bool firstDayFullyPromoted() const;
    bool isFirstDay(const QModelIndex &treeIndex) const;
    /// The filter-model row of a visit of the tree; its tree row when it has none.
    int filterRowOf(const QModelIndex &treeIndex) const;

    WBHistoryTreeModel *m_treeModel; // not owned
};
