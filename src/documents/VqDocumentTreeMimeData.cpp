/*
 * Hands the dragged indexes over as plain QModelIndex values, good only until the tree's rows
 * change.
 */
#include "documents/VqDocumentTreeMimeData.h"

VqDocumentTreeMimeData::VqDocumentTreeMimeData() = default;

VqDocumentTreeMimeData::~VqDocumentTreeMimeData() = default;

QList<QModelIndex> VqDocumentTreeMimeData::indexes() const
{
    return m_indexes;
}

void VqDocumentTreeMimeData::setIndexes(const QList<QModelIndex> &indexes)
{
    m_indexes = indexes;
}
