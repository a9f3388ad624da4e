/*
 * Remembers the selected document record and hands page operations to the companion that
 * VqDocument::getDocument() finds or makes for it at the time of the call. Without a selection
 * that lookup gives null, which is how the operations come to do nothing. moveSceneToIndex()
 * differs: it works on the record it is given, selected or not.
 */
#include "document/VqDocumentContainer.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPageThumbnails.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QDateTime>

VqDocumentContainer::VqDocumentContainer(QObject *parent)
    : QObject(parent)
{
}

VqDocumentContainer::~VqDocumentContainer() = default;

std::shared_ptr<VqDocumentProxy> VqDocumentContainer::selectedDocument() const
{
    return m_selectedDocument;
}

void VqDocumentContainer::setDocument(const std::shared_ptr<VqDocumentProxy> &document, bool forceReload)
{
    if (document == m_selectedDocument && !forceReload)
        return;
    // Stored before the signal, so that a slot calling selectedDocument() already gets the new
    // record.
    m_selectedDocument = document;
    emit documentSet(document);
}

void VqDocumentContainer::storeSelectedDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    m_selectedDocument = document;
}

int VqDocumentContainer::pageFromSceneIndex(int sceneIndex)
{
    return sceneIndex + 1;
}

// Page 1 gives index 0. There is no range check, so page 0 gives -1.
int VqDocumentContainer::sceneIndexFromPage(int page)
{
    return page - 1;
}

void VqDocumentContainer::duplicatePage(int index)
{
    if (std::shared_ptr<VqDocument> companion = VqDocument::getDocument(m_selectedDocument))
        companion->duplicatePage(index);
}

bool VqDocumentContainer::deletePages(const QList<int> &indexes)
{
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(m_selectedDocument);
    return companion && companion->deletePages(indexes);
}

void VqDocumentContainer::addPage(int index)
{
    if (std::shared_ptr<VqDocument> companion = VqDocument::getDocument(m_selectedDocument))
        companion->createPage(index, true);
}

void VqDocumentContainer::moveSceneToIndex(std::shared_ptr<VqDocumentProxy> proxy, int source, int target)
{
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(proxy);
    if (!companion)
        return;
    // movePage() neither stamps the update time nor writes the metadata, so both follow here.
    companion->movePage(source, target);
    // The moved page now stands at target, so that is the thumbnail to select.
    companion->pageThumbnails()->selectThumbnail(target, false, true);
    proxy->setMetaData(VqSettings::documentUpdatedAtKey, VqTextUtils::utcIsoDateTime(QDateTime::currentDateTime()));
    QString error;
    // A failed write is only logged: the page stays moved and the record keeps the new time.
    if (!VqMetadataDcSubsetAdaptor::persist(proxy, &error))
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot write the metadata of ") + proxy->persistencePath()
                + QStringLiteral(": ") + error;
}
