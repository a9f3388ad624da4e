#include "VqBenchRepositoryContext.h"

#include "documents/VqDocumentTreeModel.h"

VqBenchRepositoryContext::VqBenchRepositoryContext()
{
    set(this);
}

VqDocumentFolderTree *VqBenchRepositoryContext::createFolderTree(QObject *parent)
{
    return new VqDocumentTreeModel(parent);
}
