/*
 * Hands out a document's pages for export and refuses those with neither a cached scene nor a page
 * file. The constructor completes the document's pages first and then records which scenes are
 * cached; page() relies on that record.
 */
#include "adaptors/VqExportPageSource.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqLog.h"

#include <QFileInfo>

VqExportPageSource::VqExportPageSource(const std::shared_ptr<VqDocumentProxy> &document)
    : m_document(document)
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    manager->completePages(document);
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex)
        m_heldInMemory.append(manager->isSceneCached(document, pageIndex));
}

std::shared_ptr<VqGraphicsScene> VqExportPageSource::page(int pageIndex) const
{
    std::shared_ptr<VqGraphicsScene> scene;
    // value() yields false for an index outside the list, so such a page depends on its file
    // alone.
    if (m_heldInMemory.value(pageIndex)
        || QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(m_document->persistencePath(), pageIndex)))
        scene = VqPersistenceManager::instance()->loadDocumentScene(m_document, pageIndex, true);
    if (!scene)
        qCWarning(lcAdaptors).noquote() << "Export failed. Cause: page" << pageIndex << "cannot be loaded";
    return scene;
}
