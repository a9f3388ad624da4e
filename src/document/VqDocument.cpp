/*
 * Runs the page operations of one document and keeps its thumbnails in step with the page files.
 * Companions are found through a file-wide list of weak pointers compared by record, so callers
 * asking for the same record share one object while somebody holds it. An operation calls the
 * persistence manager first; deleting, moving and storing then update the thumbnails here, while
 * those of added pages come in through showAddedPages().
 */
#include "document/VqDocument.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPageThumbnails.h"
#include "document/VqPersistenceManager.h"
#include "document/VqRepositoryContext.h"

#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QDateTime>
#include <QPixmap>

#include <algorithm>

namespace {
// Never keeps a companion alive; expired entries go when a lookup passes them.
QList<std::weak_ptr<VqDocument>> s_registry;

// Nobody can be asked: nothing is deleted.
bool askYesNo(const QString &title, const QString &text)
{
    return VqRepositoryContext::current().askYesNo(title, text,
                                                   QPixmap(QStringLiteral(":/images/trash-document-page.png")));
}
} // namespace

// Compares record pointers and stops at the first match, so expired entries behind it stay until a
// later walk. A null document matches nothing, because getDocument() makes no companion for one.
std::shared_ptr<VqDocument> VqDocument::findDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    for (auto entry = s_registry.begin(); entry != s_registry.end();) {
        std::shared_ptr<VqDocument> companion = entry->lock();
        if (!companion) {
            entry = s_registry.erase(entry);
            continue;
        }
        if (companion->m_document == document)
            return companion;
        ++entry;
    }
    return nullptr;
}

// The list holds only a weak pointer, so the caller has to keep the result: once the last holder
// lets go, the next call builds a new companion and loads the thumbnails again.
std::shared_ptr<VqDocument> VqDocument::getDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return nullptr;
    if (std::shared_ptr<VqDocument> companion = findDocument(document))
        return companion;
    std::shared_ptr<VqDocument> companion(new VqDocument(document));
    s_registry.append(companion);
    return companion;
}

VqDocument::VqDocument(const std::shared_ptr<VqDocumentProxy> &document)
    : m_document(document)
{
    // The factory receives this companion while m_thumbnails is still empty: proxy() works by
    // then, but thumbnailScene() would go through a null pointer.
    m_thumbnails = VqRepositoryContext::current().createPageThumbnails(this);
    m_thumbnails->loadThumbnails(0);
}

// Defined here because the unique_ptr needs the complete VqPageThumbnails to delete it, and the
// header only declares that class.
VqDocument::~VqDocument() = default;

void VqDocument::showAddedPages(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex, int count)
{
    // Looks up without creating: a companion made later loads its thumbnails in its constructor.
    const std::shared_ptr<VqDocument> companion = findDocument(document);
    if (!companion)
        return;
    for (int index = firstIndex; index < firstIndex + count; ++index)
        companion->m_thumbnails->insertThumbnail(index);
}

std::shared_ptr<VqDocumentProxy> VqDocument::proxy() const
{
    return m_document;
}

VqPageThumbnails *VqDocument::pageThumbnails() const
{
    return m_thumbnails.get();
}

VqThumbnailScene *VqDocument::thumbnailScene() const
{
    return m_thumbnails->thumbnailScene();
}

void VqDocument::stampUpdated() const
{
    m_document->setMetaData(VqSettings::documentUpdatedAtKey,
                            VqTextUtils::utcIsoDateTime(QDateTime::currentDateTime()));
}

// The multi-argument arg() leaves a "%" in the document's name alone.
bool VqDocument::userAgreesToDelete(const QList<int> &indexes) const
{
    const QString name = m_document->name();
    if (indexes.size() == 1) {
        const QString page = QString::number(indexes.first() + 1);
        return askYesNo(tr("Remove page %1").arg(page),
                        tr("You are about to remove page %1 of the document \"%2\". Are you sure ?").arg(page, name));
    }
    const QString count = QString::number(indexes.size());
    return askYesNo(tr("Moving %1 pages of the document \"%2\" to trash").arg(count, name),
                    tr("You are about to move %1 pages of the document \"%2\" to trash. Are you sure ?")
                        .arg(count, name));
}

bool VqDocument::deletePages(QList<int> indexes)
{
    // The empty test comes first, or the user would be asked about 0 pages.
    if (indexes.isEmpty() || !userAgreesToDelete(indexes))
        return false;
    // The reverse walk below relies on this order, and it makes first() the lowest index. An index
    // must not occur twice, as deleteThumbnail() would run twice for it.
    std::sort(indexes.begin(), indexes.end());
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    if (!manager->deleteDocumentScenes(m_document, indexes))
        return false;
    // Highest first, so that the indexes still to come stay right: for 1 and 3, removing 1 first
    // would turn 3 into 2.
    for (auto index = indexes.crbegin(); index != indexes.crend(); ++index) {
        m_thumbnails->deleteThumbnail(*index, false);
        emit manager->documentSceneDeleted(m_document, *index);
    }
    // Entries before the lowest deleted index keep their number and place, so one pass from there
    // after the loop is enough.
    m_thumbnails->renumberThumbnails(indexes.first());
    m_thumbnails->arrangeThumbnails(indexes.first());
    stampUpdated();
    return true;
}

void VqDocument::duplicatePage(int index)
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    manager->duplicateDocumentScene(m_document, index);
    // Stamped before the signal, so that listeners reading the record find the new time. A copy of
    // page index 2 is announced as 3.
    stampUpdated();
    emit manager->documentSceneDuplicated(m_document, index + 1);
}

// Leaves the update time alone; VqDocumentContainer::moveSceneToIndex() stamps it after this call.
void VqDocument::movePage(int fromIndex, int toIndex)
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    manager->moveSceneToIndex(m_document, fromIndex, toIndex);
    m_thumbnails->moveThumbnail(fromIndex, toIndex);
    emit manager->documentSceneMoved(m_document, fromIndex, toIndex);
}

void VqDocument::copyPage(int fromIndex, const std::shared_ptr<VqDocumentProxy> &target, int targetIndex)
{
    VqPersistenceManager::instance()->copyDocumentScene(m_document, fromIndex, target, targetIndex);
}

void VqDocument::insertPage(const std::shared_ptr<VqGraphicsScene> &scene, int index, bool persist)
{
    VqPersistenceManager::instance()->insertDocumentSceneAt(m_document, scene, index, persist);
}

std::shared_ptr<VqGraphicsScene> VqDocument::createPage(int index, bool useUndoRedoStack, bool persist)
{
    return VqPersistenceManager::instance()->createDocumentSceneAt(m_document, index, useUndoRedoStack, persist);
}

void VqDocument::persistPage(const std::shared_ptr<VqGraphicsScene> &scene, int index, bool isAutomaticBackup,
                             bool forceImmediateSaving)
{
    VqPersistenceManager::instance()->persistDocumentScene(m_document, scene, index, isAutomaticBackup,
                                                           forceImmediateSaving);
    // Comes after the manager's call, since a reload before it would show the page as it was.
    m_thumbnails->reloadThumbnail(index);
}
