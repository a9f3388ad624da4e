#pragma once
#include "document/VqRepositoryContext.h"

class QObject;
class VqDocumentFolderTree;

/// The repository context of a bench that runs without the application: it
/// answers as with no window, but gives the repository the documents mode's
/// tree to file into, as the program does. Current while it lives.
class VqBenchRepositoryContext final : public VqRepositoryContext
{
public:
    VqBenchRepositoryContext();

    VqDocumentFolderTree *createFolderTree(QObject *parent) override;
};
