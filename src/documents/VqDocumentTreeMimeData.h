#pragma once
#include <QList>
#include <QMimeData>
#include <QModelIndex>

/// Documents and folders dragged inside the documents tree. The indexes travel
/// in the object, so the data means something only to the model that made it.
class VqDocumentTreeMimeData final : public QMimeData
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqDocumentTreeMimeData)
public:
    VqDocumentTreeMimeData();
    ~VqDocumentTreeMimeData() override;

    /// Indexes of the tree model, in the order of the view's selection.
    QList<QModelIndex> indexes() const;
    void setIndexes(const QList<QModelIndex> &indexes);

private:
    QList<QModelIndex> m_indexes;
};
