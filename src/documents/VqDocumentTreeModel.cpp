#include "documents/VqDocumentTreeModel.h"

VqDocumentTreeModel::VqDocumentTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

VqDocumentTreeModel::~VqDocumentTreeModel() = default;

QPersistentModelIndex VqDocumentTreeModel::trashIndex() const
{
    return QPersistentModelIndex();
}

QModelIndex VqDocumentTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    Q_UNUSED(row) Q_UNUSED(column) Q_UNUSED(parent)
    return QModelIndex();
}

QModelIndex VqDocumentTreeModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

int VqDocumentTreeModel::rowCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 0;
}

int VqDocumentTreeModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return 1;
}

QVariant VqDocumentTreeModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index) Q_UNUSED(role)
    return QVariant();
}
