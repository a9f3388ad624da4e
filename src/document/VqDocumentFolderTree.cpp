/*
 * Constructs and destroys the abstract model; subclasses supply the tree itself.
 */
#include "document/VqDocumentFolderTree.h"

VqDocumentFolderTree::VqDocumentFolderTree(QObject *parent)
    : QAbstractItemModel(parent)
{
}

VqDocumentFolderTree::~VqDocumentFolderTree() = default;
