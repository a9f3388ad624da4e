/*
 * Converts a document folder in place, in three steps that build on each other: page files are
 * renamed to their positions, image files get copies named after the items that show them, and the
 * metadata receives the older version before the table goes. The VqToc object is the shared state:
 * it is updated after a successful rename, so that at any stop it can be saved as a true picture
 * of the folder. A step that fails leaves its reason in m_failure, which reportFailure() shows.
 */
#include "document/VqDocumentVersionConverter.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"
#include "document/VqRepositoryContext.h"
#include "document/VqToc.h"

#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include "formats/VqDocumentPathResolver.h"
#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QHash>
#include <QPixmap>
#include <QStack>
#include <QUuid>
#include <QVariant>
#include <QVersionNumber>

#include <utility>

namespace {
const QVersionNumber firstTocLayoutVersion(4, 9, 0);
// The number a page file is parked under while a cycle of renames is resolved.
constexpr int parkingPageNumber = 99999;
const QString imagesPrefix = QStringLiteral("images/");

// Finds "images/" anywhere in an entry, not only at its start. convertAssets() uses this to avoid
// loading pages without image files.
QStringList imageAssets(const QStringList &assets)
{
    QStringList images;
    for (const QString &asset : assets) {
        if (asset.contains(imagesPrefix))
            images.append(asset);
    }
    return images;
}

bool isPictureItem(const QGraphicsItem *item)
{
    return item->type() == VqItemType::Svg || item->type() == VqItemType::Pixmap;
}
} // namespace

VqDocumentVersionConverter::VqDocumentVersionConverter(std::shared_ptr<VqDocumentProxy> document)
    : m_document(std::move(document))
{
}

VqDocumentVersionConverter::~VqDocumentVersionConverter() = default;

VqDocumentVersionConverter::Result VqDocumentVersionConverter::convert()
{
    if (!m_document || m_document->fileVersion() < firstTocLayoutVersion)
        return Result::NothingToDo;
    if (!userAgrees())
        return Result::Declined;

    const QString folder = m_document->persistencePath();
    VqToc toc(folder);
    if (!toc.load()) {
        qCDebug(lcDocument) << "unable to load TOC from" << folder;
        return Result::Failed;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The order matters: convertAssets() loads pages by position, which works only once the files
    // are renamed, and finish() declares the older layout, which must be true by then. The &&
    // stops at the first failure, so a half-converted folder never gets the older version.
    const bool converted = renamePages(toc) && convertAssets(toc) && finish(toc.pageCount());
    QApplication::restoreOverrideCursor();
    if (converted)
        return Result::Converted;
    // Pages may have moved already: the table must say where they are now.
    toc.save();
    reportFailure();
    return Result::Failed;
}

bool VqDocumentVersionConverter::userAgrees() const
{
    const QString title = tr("This document was created using Veltro 1.8");
    const QString text = tr("This document was created using Veltro 1.8, and its content has been reorganized. "
                            "We strongly recommend updating Veltro to version 1.8.\n\n"
                            "If you wish to continue, the document will be converted to be compatible with "
                            "version 1.7.7. This may take a few minutes. You will still be able to open it in "
                            "Veltro 1.8, but it will then be converted again to the 1.8 format.\n\n"
                            "Do you want to continue?");
    // Nobody can be asked without the main window; the folder stays as it is.
    return VqRepositoryContext::current().askYesNo(title, text, QPixmap());
}

// Follows the cycles of the permutation from positions to file ids, parking a
// cycle's first file so that no rename needs to replace a file.
bool VqDocumentVersionConverter::renamePages(VqToc &toc)
{
    // Built once and not updated by the renames below, so later walks can pass through positions
    // already settled; renamePage() lets those through.
    QHash<int, int> positionOfId;
    for (int position = 0; position < toc.pageCount(); ++position)
        positionOfId.insert(toc.pageId(position), position);

    for (int j = 0; j < toc.pageCount(); ++j) {
        if (toc.pageId(j) == j)
            continue;
        QStack<int> chain;
        int k = j;
        chain.push(k);
        // Starting at j, asks which position owns the file now numbered k, since that file must
        // leave before k can be taken. A position has only one id, so the walk either comes back
        // to j or ends at a number that no page file holds.
        while (positionOfId.contains(k)) {
            k = positionOfId.value(k);
            if (k == j)
                break;
            chain.push(k);
        }
        // For ids 1, 2, 0 the chain is 0, 2, 1 and closes: file 1 is parked as 99999, then 2
        // becomes 1, 0 becomes 2 and 99999 becomes 0. When no page holds number j, the walk ends
        // at once with k still equal to j, and that single page takes the same detour.
        if (k == j) {
            if (!renamePage(toc.pageId(j), parkingPageNumber))
                return false;
            toc.setPageId(j, parkingPageNumber);
        }
        // Taken from the end of the chain, because the last position's number is the free one; a
        // rename then frees the number that the next position popped needs.
        while (!chain.isEmpty()) {
            const int position = chain.pop();
            if (!renamePage(toc.pageId(position), position))
                return false;
            // Recorded right after the move, since convert() saves this table when a later step
            // fails.
            toc.setPageId(position, position);
        }
    }
    return true;
}

bool VqDocumentVersionConverter::convertAssets(const VqToc &toc)
{
    for (int position = 0; position < toc.pageCount(); ++position) {
        if (imageAssets(toc.pageAssets(position)).isEmpty())
            continue;
        const std::shared_ptr<VqGraphicsScene> page
            = VqSvgSubsetAdaptor::loadScene(m_document, position, &VqRepositoryContext::showCurrentProgress);
        // A page that cannot be loaded is left out and does not stop the conversion.
        if (!page)
            continue;
        const QList<QGraphicsItem *> items = page->items();
        for (const QGraphicsItem *item : items) {
            const auto *picture = dynamic_cast<const VqItem *>(item);
            if (!isPictureItem(item) || !picture)
                continue;
            if (!copyImageFile(picture->sourceUrl().toLocalFile(), picture->uuid().toString()))
                return false;
        }
    }
    return true;
}

bool VqDocumentVersionConverter::renamePage(int fromNumber, int toNumber)
{
    // Needed by renamePages(), whose chains can include settled positions: for ids 1, 2, 7 the
    // walk from position 1 passes position 0, which already has its file. Without this the
    // existing target would count as a failure.
    if (fromNumber == toNumber)
        return true;
    const QString folder = m_document->persistencePath();
    const QString page = VqSvgSubsetAdaptor::pageFilePath(folder, fromNumber);
    const QString pageTarget = VqSvgSubsetAdaptor::pageFilePath(folder, toNumber);
    const bool pageMovable = QFileInfo(page).isFile() && !QFileInfo::exists(pageTarget);
    if (pageMovable && VqPersistenceManager::instance()->renamePage(m_document, fromNumber, toNumber))
        return true;
    // Only the thumbnail stayed: the page goes back beside it, where the table still places it.
    if (pageMovable)
        QFile::rename(pageTarget, page);
    // Names the page file when it was missing or its target was taken, otherwise the thumbnail.
    m_failure = tr("%1 could not be renamed").arg(pageMovable ? VqThumbnailAdaptor::thumbnailPath(folder, fromNumber)
                                                             : page);
    return false;
}

// The new name is the old one with up to 38 characters after "images/" (the
// length of a braced uuid) replaced by the item's braced uuid.
bool VqDocumentVersionConverter::copyImageFile(const QString &relativePath, const QString &itemUuid)
{
    const QString folder = m_document->persistencePath();
    const QString imagesFolder = imagesPrefix.chopped(1);
    const QString source = VqDocumentPathResolver::resolve(folder, imagesFolder, relativePath);
    if (source.isEmpty())
        return true;
    // For example, "images/" + old uuid + ".png" becomes "images/" + item uuid + ".png", the
    // ending being kept. The original file stays, so several items showing one image each get a
    // copy.
    const QString target = VqDocumentPathResolver::resolve(
            folder, imagesFolder, QString(relativePath).replace(imagesPrefix.size(), itemUuid.size(), itemUuid));
    if (target.isEmpty())
        return true;
    if (!QFile::exists(source)) {
        qCWarning(lcDocument).noquote() << QStringLiteral("image file missing, not copied: ") + source;
        return true;
    }
    // An earlier, interrupted conversion made it already.
    if (QFile::exists(target))
        return true;
    QFile file(source);
    if (file.copy(target))
        return true;
    m_failure = tr("%1 could not be copied: %2").arg(source, file.errorString());
    return false;
}

bool VqDocumentVersionConverter::finish(int pageCount)
{
    // Kept so that a failed write can put it back; otherwise the record in memory would claim a
    // version that the folder does not have.
    const QVariant version = m_document->metaData(VqSettings::documentVersionKey);
    m_document->setMetaData(VqSettings::documentVersionKey, VqSettings::currentFileVersion);
    if (!VqMetadataDcSubsetAdaptor::persist(m_document, &m_failure)) {
        m_document->setMetaData(VqSettings::documentVersionKey, version);
        return false;
    }
    m_document->setPageCount(pageCount);
    // The table is removed only after the version is stored. In the other order, a failed write
    // would leave a folder of the newer version without the page order it depends on.
    const QString tocPath = m_document->persistencePath() + QStringLiteral("/toc.json");
    // "Version" 4.8.0 makes the table unused; one left over does no harm.
    if (!QFile::remove(tocPath))
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot remove ") + tocPath;
    return true;
}

void VqDocumentVersionConverter::reportFailure() const
{
    const QString title = tr("Document conversion failed");
    const QString text = tr("The document could not be converted and keeps its format.\n\n%1").arg(m_failure);
    qCWarning(lcDocument).noquote() << QStringLiteral("document conversion failed: ") + m_failure;
    VqRepositoryContext::current().warn(title, text);
}
