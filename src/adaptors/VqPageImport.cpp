/*
 * Turns one file into pages at the end of a document in three stages. start() brings the file in
 * and takes the adaptor's items, makeNextPage() turns one item into one page and queues it for
 * writing, and finish() drains the writes and persists the metadata. The stages share m_items,
 * m_nextItem (the first item not yet taken) and the writer, which exists only once start() has
 * succeeded; makeNextPage() uses it unchecked, so it must not run before that. The pages come
 * either from makeRemainingPages() or from repeated makePagesFor() calls while hasPagesToMake()
 * holds.
 */
#include "adaptors/VqPageImport.h"

#include "adaptors/VqEventLoopTurns.h"
#include "adaptors/VqImportedPageWriter.h"
#include "adaptors/VqPageBasedImportAdaptor.h"

#include "app/VqApplication.h"

#include "documents/VqThumbnailScene.h"

#include "scene/VqGraphicsItem.h"
#include "scene/VqGraphicsScene.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace {
// The texts keep the document manager's translation context, where they have always been.
QString text(const char *sourceText)
{
    return QCoreApplication::translate("VqDocumentManager", sourceText);
}

// Copies path into adaptor's asset folder of document (when it names one) as
// "{uuid}.<lower-case suffix>"; *copyPath is what to import.
bool copyAsset(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document,
               const QString &path, const QUuid &uuid, QString *copyPath)
{
    // Without an asset folder the adaptor reads the file where it lies. start() then finds
    // copyPath equal to path and leaves the user's file alone on failure.
    if (adaptor->assetFolder().isEmpty()) {
        *copyPath = path;
        return true;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = source.readAll();
    // The page files and the exports look for "{uuid}.pdf": the stored suffix is lower-case.
    const QString storedName = QStringLiteral("import.") + QFileInfo(path).suffix().toLower();
    return VqPersistenceManager::instance()->addFileToDocument(document, storedName, adaptor->assetFolder(), uuid,
                                                               *copyPath, &content);
}
} // namespace

VqPageImport::VqPageImport(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document)
    : m_adaptor(adaptor)
    , m_document(document)
    , m_companion(VqDocument::getDocument(document))
{
}

VqPageImport::~VqPageImport()
{
    // The writer goes first: it waits for the pages it still writes.
    m_writer.reset();
    // makeNextPage() has placed or deleted the items before m_nextItem, so only the tail is still
    // owned here: of 5 items with m_nextItem at 2, items 2, 3 and 4 are deleted.
    qDeleteAll(m_items.begin() + m_nextItem, m_items.end());
}

bool VqPageImport::start(const QString &path, VqEventLoopTurns &turns)
{
    m_path = path;
    const QUuid uuid = QUuid::createUuid();
    QString importPath;
    bool copied = false;
    turns.runMeanwhile([&] { copied = copyAsset(m_adaptor, m_document, path, uuid, &importPath); });
    if (!copied) {
        m_failureReason = text("the file could not be copied into the document");
        return false;
    }
    m_items = m_adaptor->importItems(uuid, importPath);
    if (m_items.isEmpty()) {
        // Only a copy is removed; when nothing was copied, importPath is the user's own file.
        if (importPath != path)
            QFile::remove(importPath);
        m_failureReason = m_adaptor->failureReason();
        return false;
    }
    // The adaptor's message is painted before the pages are made.
    turns.turn();
    // Taken before the first page is made, since a page added would change the count. It decides
    // which messages the rest of the import shows.
    m_intoNewDocument = m_document->pageCount() == 0;
    if (m_intoNewDocument) {
        showCreatingPages();
        turns.turn();
    }
    // A failed start leaves m_writer null, which isWriting(), collectWritten() and
    // withPlainPageNotice() allow for.
    m_writer = std::make_unique<VqImportedPageWriter>(VqThumbnailScene::shownWidthPx());
    QObject::connect(m_writer.get(), &VqImportedPageWriter::thumbnailWritten, m_companion->thumbnailScene(),
                     &VqThumbnailScene::showThumbnail);
    return true;
}

QString VqPageImport::failureReason() const
{
    return m_failureReason;
}

bool VqPageImport::hasPagesToMake() const
{
    return m_nextItem < m_items.size();
}

void VqPageImport::showCreatingPages() const
{
    VqApplication::showMessage(text("Creating %1 pages. Please wait...").arg(m_items.size()), true);
}

void VqPageImport::makeNextPage()
{
    // Advanced first, so the destructor no longer covers this item: it must be deleted or placed
    // before this method returns.
    const int item = m_nextItem++;
    if (!m_intoNewDocument)
        VqApplication::showMessage(text("Inserting page %1 of %2").arg(item + 1).arg(m_items.size()), true);
    const int index = m_document->pageCount();
    // Stored once filled: the empty page would only be written to be written over.
    const std::shared_ptr<VqGraphicsScene> page = m_companion->createPage(index, true, false);
    // An item without a page is dropped and the import goes on with the next one.
    if (!page) {
        delete m_items.at(item);
        return;
    }
    m_adaptor->placeImportedItem(page, m_items.at(item));
    m_writer->write(m_document, page, index);
}

void VqPageImport::makePagesFor(int sliceMs)
{
    QElapsedTimer slice;
    slice.start();
    // A timeout of 0 picks up the finished writes without waiting, even in a slice that makes no
    // page.
    collectWritten(0);
    while (hasPagesToMake() && slice.elapsed() < sliceMs) {
        // A full writer may use up the rest of the slice: with sliceMs 20 and 12 ms gone, the wait
        // is at most 8 ms. If it is still full afterwards, the slice ends with items left over.
        if (m_writer->isFull())
            collectWritten(int(std::max<qint64>(0, sliceMs - slice.elapsed())));
        if (m_writer->isFull())
            return;
        makeNextPage();
    }
}

void VqPageImport::makeRemainingPages(VqEventLoopTurns &turns)
{
    // On the workers rather than in the event loop, which returns at once whenever a timer is due.
    const auto waitForPages = [this](int timeoutMs) { collectWritten(timeoutMs); };
    while (hasPagesToMake()) {
        makeNextPage();
        turns.turnWhenDue();
        turns.waitWhile([this] { return m_writer->isFull(); }, waitForPages);
    }
}

bool VqPageImport::isWriting() const
{
    return m_writer && m_writer->pendingCount() > 0;
}

void VqPageImport::collectWritten(int timeoutMs)
{
    if (m_writer)
        m_writer->waitForWritten(timeoutMs);
}

void VqPageImport::finish(VqEventLoopTurns &turns)
{
    // Drained first, so that the metadata is persisted when no page of this import is still being
    // written.
    turns.waitWhile([this] { return isWriting(); }, [this](int timeoutMs) { collectWritten(timeoutMs); });
    VqPersistenceManager::instance()->persistDocumentMetadata(m_document, false);
    if (!m_intoNewDocument)
        VqApplication::showMessage(
            withPlainPageNotice(text("Import of file %1 successful.").arg(QFileInfo(m_path).fileName())));
}

QString VqPageImport::withPlainPageNotice(const QString &message) const
{
    const QString notice = m_writer ? m_writer->plainPdfPageNotice() : QString();
    return notice.isEmpty() ? message : message + QLatin1Char(' ') + notice;
}
