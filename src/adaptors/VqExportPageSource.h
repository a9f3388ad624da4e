#pragma once
#include <QList>

#include <memory>

class VqDocumentProxy;
class VqGraphicsScene;

/// The pages of a document as an export reads them: a page held in memory
/// when the source was made, or else read from its page file. A page that is
/// neither is missing; the scene cache would make an empty page of it, which
/// must never stand in for the user's page in an export.
class VqExportPageSource final
{
public:
    explicit VqExportPageSource(const std::shared_ptr<VqDocumentProxy> &document);

    /// The page, its neighbours read ahead; null, with the warning
    /// "Export failed. Cause: page <index> cannot be loaded", when it is missing.
    std::shared_ptr<VqGraphicsScene> page(int pageIndex) const;

private:
    std::shared_ptr<VqDocumentProxy> m_document;
    QList<bool> m_heldInMemory; // by page index, when the source was made
};
