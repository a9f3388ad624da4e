#pragma once
#include "document/VqRepositoryContext.h"

#include <memory>

class QObject;
class VqDocument;
class VqPageThumbnails;
class VqDocumentFolderTree;

/// The repository context of a bench that runs without the application: it
/// answers as with no window, but gives the repository the documents mode's
/// tree to file into and documents their page thumbnails, as the program
/// does (the board's page navigator shows them). Current while it lives.
class VqBenchRepositoryContext final : public VqRepositoryContext
{
public:
    VqBenchRepositoryContext();

    VqDocumentFolderTree *createFolderTree(QObject *parent) override;
    std::unique_ptr<VqPageThumbnails> createPageThumbnails(VqDocument *document) override;
};
