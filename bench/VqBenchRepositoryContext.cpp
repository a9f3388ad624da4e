/*
 * Makes itself the current repository context on construction and answers its two factory calls
 * with the documents mode's own tree and thumbnail classes.
 */
#include "bench/VqBenchRepositoryContext.h"

#include "documents/VqDocumentTreeModel.h"
#include "documents/VqThumbnailScene.h"

VqBenchRepositoryContext::VqBenchRepositoryContext()
{
    set(this);
}

VqDocumentFolderTree *VqBenchRepositoryContext::createFolderTree(QObject *parent)
{
    return new VqDocumentTreeModel(parent);
}

std::unique_ptr<VqPageThumbnails> VqBenchRepositoryContext::createPageThumbnails(VqDocument *document)
{
    return std::make_unique<VqThumbnailScene>(document);
}
