#pragma once
#include <QAbstractItemModel>
#include <QPersistentModelIndex>

/// The folder and document tree of the documents mode, held by the persistence
/// manager. It has what the application's closing sequence reads; the root
/// with its fixed folders ("MyDocuments", "_Trash:") is not built yet, so the
/// model is empty.
class VqDocumentTreeModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeModel)
public:
    explicit VqDocumentTreeModel(QObject *parent = nullptr);
    ~VqDocumentTreeModel() override;

    /// The trash folder's index; invalid while the tree is empty.
    QPersistentModelIndex trashIndex() const;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
