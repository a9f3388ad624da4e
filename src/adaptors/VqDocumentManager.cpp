/*
 * Chooses importers by a file's suffix and runs them, to make a new document or to append pages to
 * one. Document-based importers do the whole job themselves; page-based ones go through
 * VqPageImport, which is started, makes its pages and is then finished. An import for the board
 * returns after the first page, and a BackgroundImport makes the rest from a timer, or all at once
 * when the persistence manager calls for them. Running imports of both sorts are counted in the
 * manager, which signals when the last one ends.
 */
#include "adaptors/VqDocumentManager.h"

#include "adaptors/VqDocumentBasedImportAdaptor.h"
#include "adaptors/VqEventLoopTurns.h"
#include "adaptors/VqExportDocument.h"
#include "adaptors/VqExportDocumentSetAdaptor.h"
#include "adaptors/VqExportFullPDF.h"
#include "adaptors/VqImportDocument.h"
#include "adaptors/VqImportDocumentSetAdaptor.h"
#include "adaptors/VqImportImage.h"
#include "adaptors/VqImportPDF.h"
#include "adaptors/VqPageBasedImportAdaptor.h"
#include "adaptors/VqPageImport.h"

#include "interchange/VqImportCFF.h"
#include "app/VqApplication.h"

#include "documents/VqThumbnailScene.h"

#include "scene/VqGraphicsItem.h"

#include "document/VqDocument.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {
// Becomes null when the application deletes the manager, so it never dangles.
QPointer<VqDocumentManager> s_instance;

// Keeps the board disabled while it lives, so every way out enables it again.
class BoardDisabled final
{
public:
    BoardDisabled() { VqApplication::setDisabled(true); }
    ~BoardDisabled() { VqApplication::setDisabled(false); }
    Q_DISABLE_COPY_MOVE(BoardDisabled)
};

} // namespace

// Counts one import as running for as long as it lives, so early returns are covered too. Imports
// can overlap: with one in the background and one appending, the count goes from 2 to 1 silently,
// and importEnded comes only at 0. The manager must outlive it.
class VqDocumentManager::ImportRunning final
{
public:
    explicit ImportRunning(VqDocumentManager *manager)
        : m_manager(manager)
    {
        ++m_manager->m_importsRunning;
    }
    ~ImportRunning()
    {
        if (--m_manager->m_importsRunning == 0)
            emit m_manager->importEnded();
    }
    Q_DISABLE_COPY_MOVE(ImportRunning)

private:
    VqDocumentManager *m_manager;
};

// Makes the pages left after the first while the board stays usable. It owns the page import and
// the running mark, and leaves by one way, end(), reached either from the last slice or from
// complete(). It then deletes itself, which turns the manager's QPointer to it null.
class VqDocumentManager::BackgroundImport final : public QObject
{
public:
    BackgroundImport(VqDocumentManager *manager, const std::shared_ptr<VqDocumentProxy> &document,
                     std::unique_ptr<VqPageImport> pages, std::unique_ptr<ImportRunning> running)
        : QObject(manager)
        , m_manager(manager)
        , m_document(document)
        , m_pages(std::move(pages))
        , m_running(std::move(running))
    {
        // A zero interval fires whenever the event loop has handled what is pending, so pen and
        // window events get their turn between slices.
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this, &BackgroundImport::makeSlice);
        m_timer.start();
        // Lets code that needs the whole document have the remaining pages made at once. The
        // callback holds this, so end() takes it back before the object deletes itself.
        VqPersistenceManager::instance()->setPagesToCome(document, [this] { complete(); });
    }
    ~BackgroundImport() override = default;
    Q_DISABLE_COPY_MOVE(BackgroundImport)

private:
    // Short enough for the board to answer the pen between slices.
    static constexpr int sliceMs = 8;

    // One timer tick. Pages are made first, and once none are left the ticks collect what is still
    // being written; the import ends when both are done. The tick that makes the last page may
    // therefore be followed by several that only collect.
    void makeSlice()
    {
        const int pageCount = m_document->pageCount();
        if (m_pages->hasPagesToMake())
            m_pages->makePagesFor(sliceMs);
        else
            m_pages->collectWritten(sliceMs);
        tellPagesMade(pageCount);
        if (!m_pages->hasPagesToMake() && !m_pages->isWriting())
            end();
    }

    // Something needs every page now: the rest is made at once, with the busy indicator.
    void complete()
    {
        // The turns taken below run the event loop, where a tick would start a slice in the middle
        // of this work.
        m_timer.stop();
        // A page operation that a turn of the event loop runs meanwhile must not make them a second time.
        VqPersistenceManager::instance()->setPagesToCome(m_document, {});
        const BoardDisabled boardDisabled;
        const int pageCount = m_document->pageCount();
        m_pages->showCreatingPages();
        {
            VqEventLoopTurns turns;
            turns.turn();
            m_pages->makeRemainingPages(turns);
        }
        // One signal for all the pages made here, however many they are.
        tellPagesMade(pageCount);
        end();
    }

    // Compares with the count taken before the work, so ticks that only collect written pages send
    // no signal.
    void tellPagesMade(int pageCountBefore)
    {
        if (m_document->pageCount() != pageCountBefore)
            emit m_manager->pagesMade(m_document);
    }

    // The timer and the callback go first, because finishing takes turns of the event loop in
    // which either could start page making again.
    void end()
    {
        m_timer.stop();
        VqPersistenceManager::instance()->setPagesToCome(m_document, {});
        {
            VqEventLoopTurns turns;
            finishNewDocument(m_document, *m_pages, turns);
        }
        // Released before the running mark, so receivers of importEnded find the page import
        // already gone.
        m_pages.reset();
        m_running.reset();
        // Not deleted directly, since this may run inside the timeout signal of the object's own
        // timer.
        deleteLater();
    }

    VqDocumentManager *m_manager;
    std::shared_ptr<VqDocumentProxy> m_document;
    std::unique_ptr<VqPageImport> m_pages;
    std::unique_ptr<ImportRunning> m_running;
    QTimer m_timer;
};

// Made on first use as a child of the application, so the application object must exist by then
// and deletes the manager at its end.
VqDocumentManager *VqDocumentManager::instance()
{
    if (!s_instance)
        s_instance = new VqDocumentManager(QCoreApplication::instance());
    return s_instance;
}

// The adaptors are children of the manager and are deleted with it. The order of the import
// adaptors counts: a new document is made by the first one that takes the suffix, and file filters
// list them in this order.
VqDocumentManager::VqDocumentManager(QObject *parent)
    : QObject(parent)
{
    auto *fullPdf = new VqExportFullPDF(this);
    auto *document = new VqExportDocument(this);
    auto *documentSet = new VqExportDocumentSetAdaptor(this);
    m_exportAdaptors = {document, documentSet, fullPdf};
    m_importAdaptors = {new VqImportDocument(this), new VqImportDocumentSetAdaptor(this), new VqImportPDF(this),
                        new VqImportImage(this), new VqImportCFF(this)};
}

VqDocumentManager::~VqDocumentManager()
{
    // Before the count of running imports goes, which they take part in.
    for (const QPointer<QObject> &import : std::as_const(m_backgroundImports))
        delete import.data();
}

QList<VqExportAdaptor *> VqDocumentManager::supportedExportAdaptors() const
{
    return m_exportAdaptors;
}

// Recognised by the first extension alone, so a document set adaptor must list vqx first. An
// adaptor without extensions is not one.
bool VqDocumentManager::isDocumentSetAdaptor(const VqImportAdaptor *adaptor) const
{
    const QStringList extensions = adaptor->supportedExtensions();
    return !extensions.isEmpty() && extensions.first() == QLatin1String("vqx");
}

QStringList VqDocumentManager::importExtensions(bool excludeDocumentSets) const
{
    QStringList extensions;
    for (const VqImportAdaptor *adaptor : m_importAdaptors) {
        if (!excludeDocumentSets || !isDocumentSetAdaptor(adaptor))
            extensions += adaptor->supportedExtensions();
    }
    return extensions;
}

// Builds a filter in Qt's form, with entries parted by two semicolons. For the extensions pdf and
// png the first entry ends in (*.pdf *.png): the text supplies the first "*." and the join the
// others. Adaptors with an empty filter get no entry of their own, though their extensions still
// count in the first.
QString VqDocumentManager::importFileFilter(bool excludeDocumentSets) const
{
    QString filter = tr("All supported files (*.%1)").arg(importExtensions(excludeDocumentSets).join(QStringLiteral(" *.")));
    for (const VqImportAdaptor *adaptor : m_importAdaptors) {
        const QString entry = adaptor->importFileFilter();
        if (entry.isEmpty() || (excludeDocumentSets && isDocumentSetAdaptor(adaptor)))
            continue;
        filter += QStringLiteral(";;") + entry;
    }
    qCDebug(lcAdaptors).noquote() << "import file filter" << filter;
    return filter;
}

// Finds the adaptor by its type, not by the file's suffix, so the caller must know that the file
// is a document set.
QFileInfoList VqDocumentManager::importDocumentSet(const QString &filePath, const QString &destination) const
{
    for (VqImportAdaptor *adaptor : m_importAdaptors) {
        if (auto *documentSets = qobject_cast<VqImportDocumentSetAdaptor *>(adaptor))
            return documentSets->importDocumentSet(filePath, destination);
    }
    return {};
}

bool VqDocumentManager::importsKindOf(const QString &path) const
{
    return !adaptorsFor(path).isEmpty();
}

// Matches what follows the last dot, in lower case: Lesson.PDF is looked up as pdf. Adaptors must
// therefore list their extensions in lower case. Several may match, and they come in the order of
// m_importAdaptors.
QList<VqImportAdaptor *> VqDocumentManager::adaptorsFor(const QString &path) const
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    QList<VqImportAdaptor *> matching;
    for (VqImportAdaptor *adaptor : m_importAdaptors) {
        if (adaptor->supportedExtensions().contains(suffix))
            matching.append(adaptor);
    }
    return matching;
}

// Returns once all the pages are made; null on failure.
std::shared_ptr<VqDocumentProxy> VqDocumentManager::importFile(const QFile &file, const QString &group)
{
    return importNewDocument(file, group, false);
}

// Returns as soon as the first page is there, so the caller must expect a page-based document to
// grow afterwards. pagesMade and importEnded tell of its progress.
std::shared_ptr<VqDocumentProxy> VqDocumentManager::importFileForBoard(const QFile &file)
{
    return importNewDocument(file, QString(), true);
}

// Only the first matching adaptor is tried here, whereas addFilesToDocument() goes on to the next
// when one fails. firstPageOnly has no effect on document-based importers, which make the whole
// document in one call.
std::shared_ptr<VqDocumentProxy> VqDocumentManager::importNewDocument(const QFile &file, const QString &group,
                                                                      bool firstPageOnly)
{
    const QString path = file.fileName();
    const QList<VqImportAdaptor *> adaptors = adaptorsFor(path);
    // The file is opened for the check only when some adaptor takes its suffix; an empty text
    // means it can be imported.
    const QString unimportable
        = adaptors.isEmpty() ? tr("files of this kind are not imported") : unreadableReason(path);
    // Checked before a document is made: a clash of names would ask about a file that cannot come.
    if (!unimportable.isEmpty()) {
        showImportFailure(path, unimportable);
        return nullptr;
    }
    const BoardDisabled boardDisabled;
    if (auto *documentBased = qobject_cast<VqDocumentBasedImportAdaptor *>(adaptors.first())) {
        const ImportRunning running(this);
        return documentBased->importFile(file, group);
    }
    auto *pageBased = qobject_cast<VqPageBasedImportAdaptor *>(adaptors.first());
    if (!pageBased)
        return nullptr;
    // Only the last suffix is dropped from the name: unit.1.pdf becomes unit.1.
    const std::shared_ptr<VqDocumentProxy> document = VqPersistenceManager::instance()->createDocument(
        group, QFileInfo(file).completeBaseName(), false, QString(), 0, true);
    if (!document) {
        showImportFailure(path, tr("no document was made for it"));
        return nullptr;
    }
    // Held by pointer, unlike the mark above, because a background import may take it over; the
    // count then stays up after this function returns.
    auto running = std::make_unique<ImportRunning>(this);
    VqEventLoopTurns turns;
    auto pages = std::make_unique<VqPageImport>(pageBased, document);
    // A document without pages would be a broken one: the failed import takes it away again.
    if (!pages->start(path, turns)) {
        // Copied before the page import is destroyed. That import was given the document, so it
        // goes before the document is discarded.
        const QString reason = pages->failureReason();
        pages.reset();
        VqPersistenceManager::instance()->discardDocument(document);
        showImportFailure(path, reason);
        return nullptr;
    }
    if (firstPageOnly) {
        // Made before returning, so the board has a page to show. A file of a single page has
        // nothing left after this and ends in the ordinary way below.
        pages->makeNextPage();
        if (pages->hasPagesToMake()) {
            // Drops the entries of imports that have ended, so the list does not grow with each
            // file.
            m_backgroundImports.removeAll(nullptr);
            // Both pointers are empty after the move, so nothing below may run. Returning also
            // enables the board again while the rest is being made.
            m_backgroundImports.append(new BackgroundImport(this, document, std::move(pages), std::move(running)));
            return document;
        }
    }
    pages->makeRemainingPages(turns);
    finishNewDocument(document, *pages, turns);
    return document;
}

// The common end of foreground and background imports: closes the page import, loads the
// thumbnails from the first page on and reports success, with the notice about plain pages where
// one applies.
void VqDocumentManager::finishNewDocument(const std::shared_ptr<VqDocumentProxy> &document, VqPageImport &pages,
                                          VqEventLoopTurns &turns)
{
    pages.finish(turns);
    VqDocument::getDocument(document)->thumbnailScene()->loadThumbnails(0);
    VqApplication::showMessage(pages.withPlainPageNotice(tr("Import successful.")));
}

// Returns the number of files that were added, not of pages. A failed file does not stop those
// after it, and a null document gives 0.
int VqDocumentManager::addFilesToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files)
{
    if (!document)
        return 0;
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(document);
    // Taken once, before any file is added. With 3 pages at the start, thumbnails are loaded from
    // index 3 after each file, which also covers pages that a background import still had to make.
    const int firstNewPage = document->pageCount();
    int imported = 0;
    for (const QString &path : files) {
        VqApplication::showMessage(tr("Importing file %1").arg(path));
        const BoardDisabled boardDisabled;
        const QList<VqImportAdaptor *> adaptors = adaptorsFor(path);
        // Tries the matching adaptors in order and stops at the first that succeeds. A file no
        // adaptor takes adds nothing and is not counted.
        const bool added = std::any_of(adaptors.cbegin(), adaptors.cend(), [&](VqImportAdaptor *adaptor) {
            if (auto *documentBased = qobject_cast<VqDocumentBasedImportAdaptor *>(adaptor)) {
                const ImportRunning running(this);
                return documentBased->addFileToDocument(document, QFile(path));
            }
            auto *pageBased = qobject_cast<VqPageBasedImportAdaptor *>(adaptor);
            return pageBased && appendPages(pageBased, document, path);
        });
        if (added)
            ++imported;
        companion->thumbnailScene()->loadThumbnails(firstNewPage);
    }
    return imported;
}

// True for background imports too, so it can hold long after the call that began one has returned.
bool VqDocumentManager::isImporting() const
{
    return m_importsRunning > 0;
}

// False once the failure has been shown, so callers need not report it again.
bool VqDocumentManager::appendPages(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document,
                                    const QString &path)
{
    // The pages go after those an import still makes in the background.
    VqPersistenceManager::instance()->completePages(document);
    const ImportRunning running(this);
    VqEventLoopTurns turns;
    VqPageImport pages(adaptor, document);
    const QString unreadable = unreadableReason(path);
    // An unreadable file is never started, and its own reason is shown instead of the page
    // import's.
    if (!unreadable.isEmpty() || !pages.start(path, turns)) {
        showImportFailure(path, unreadable.isEmpty() ? pages.failureReason() : unreadable);
        return false;
    }
    pages.makeRemainingPages(turns);
    pages.finish(turns);
    return true;
}

// Empty when the file can be read and has contents. The file is closed again on return, so
// importers open it afresh.
QString VqDocumentManager::unreadableReason(const QString &path)
{
    QFile file;
    // The largest possible bound, so a file is not turned away for its size.
    if (!VqFileSystemUtils::openBoundedFile(file, path, std::numeric_limits<qint64>::max()))
        return tr("the file cannot be read");
    if (file.size() == 0)
        return tr("the file is empty");
    return {};
}

void VqDocumentManager::showImportFailure(const QString &path, const QString &reason)
{
    VqApplication::showMessage(tr("Import of file %1 failed: %2.").arg(QFileInfo(path).fileName(), reason));
}

// Takes in all files of the folder, not just pictures; the suffix lookup sorts out those that
// cannot be imported. Pages follow the order of the sorted names.
int VqDocumentManager::addImageDirToDocument(const QDir &folder, const std::shared_ptr<VqDocumentProxy> &document)
{
    // Name order alone puts page10.png before page2.png, so the names are sorted once more.
    const QStringList names = VqTextUtils::sortByLastNumber(
        folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    QStringList paths;
    for (const QString &name : names)
        paths.append(folder.absolutePath() + QLatin1Char('/') + name);
    return addFilesToDocument(document, paths);
}

std::shared_ptr<VqDocumentProxy> VqDocumentManager::importDir(const QDir &folder, const QString &group)
{
    const QString name = folder.dirName();
    const std::shared_ptr<VqDocumentProxy> document
        = VqPersistenceManager::instance()->createDocument(group, name, true, QString(), 0, false);
    if (!document)
        return nullptr;
    // One imported file is enough to keep the document. With none, the empty document is taken
    // away again and the caller gets null.
    if (addImageDirToDocument(folder, document) == 0) {
        VqPersistenceManager::instance()->discardDocument(document);
        return nullptr;
    }
    document->setMetaData(VqSettings::documentGroupNameKey, group);
    document->setMetaData(VqSettings::documentNameKey, name);
    VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
    VqApplication::showMessage(tr("File %1 saved").arg(name));
    return document;
}
