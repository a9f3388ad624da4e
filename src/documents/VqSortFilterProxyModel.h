#pragma once
#include <QSortFilterProxyModel>

class QAbstractItemModel;
class QModelIndex;
class VqDocumentTreeModel;

/// Sorts the documents tree case-insensitively, on demand only, leaving its
/// fixed top folders in their order whatever the sort order.
class VqSortFilterProxyModel final : public QSortFilterProxyModel
{
    Q_DISABLE_COPY_MOVE(VqSortFilterProxyModel)
public:
    VqSortFilterProxyModel();
    ~VqSortFilterProxyModel() override;

    void setSourceModel(QAbstractItemModel *model) override;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    const VqDocumentTreeModel *m_tree = nullptr; // the source when it is the documents tree; not owned
};
