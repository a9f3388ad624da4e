#include "document/VqPersistenceManager.h"

#include "document/VqDocument.h"
#include "document/VqDocumentContainer.h"
#include "document/PageCopier.h"
#include "document/VqAssetPaths.h"
#include "document/VqDocumentFolderTree.h"
#include "document/VqItemUuidRenewal.h"
#include "document/VqPageFiles.h"
#include "document/VqPageUuids.h"
#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceWorker.h"
#include "document/VqRecursiveFileOperations.h"
#include "document/VqRepositoryContext.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "formats/VqThumbnailAdaptor.h"

#include "foundation/VqDocumentFileWriter.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"
#include "foundation/VqWorkerGuard.h"
#include "foundation/VqXmlGuardDevice.h"

#include "delegates/VqGraphicsMediaItem.h"

#include "scene/VqAbstractWidgetItem.h"
#include "scene/VqGraphicsScene.h"
#include "scene/VqItem.h"
#include "scene/VqItemEnums.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QFutureWatcher>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QModelIndex>
#include <QPointer>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamAttribute>
#include <QXmlStreamAttributes>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <QtConcurrentMap>

#include <algorithm>
#include <numeric>
#include <optional>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {
QPointer<VqPersistenceManager> s_instance;

const QString folderElement = QStringLiteral("folder");
const QString nameAttribute = QStringLiteral("name");
// The user's folder tree, beside the document folders in the repository's root.
const QString folderTreeFileName = QStringLiteral("folders.xml");
// A longer tree file is not read; one of thousands of nested folders, indented as written, holds far less.
constexpr qint64 maximumFoldersFileBytes = qint64(256) << 20;

QString pagePath(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return VqSvgSubsetAdaptor::pageFilePath(document->persistencePath(), pageIndex);
}

QString thumbnailPath(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return VqThumbnailAdaptor::thumbnailPath(document->persistencePath(), pageIndex);
}

// "page%03d" + suffix: where a moving page waits while the others make room.
QString parkedPath(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, const QString &suffix)
{
    return document->persistencePath() + QLatin1Char('/')
        + VqFileSystemUtils::formatThreeDigits(QStringLiteral("page%1"), pageIndex) + suffix;
}

bool isWellFormedXml(const QString &path)
{
    QFile file;
    if (!VqFileSystemUtils::openBoundedFile(file, path, VqSvgSubsetAdaptor::maximumPageFileBytes))
        return false;
    VqXmlGuardDevice checked(&file);
    QXmlStreamReader xml(&checked);
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

QString newIdentifier()
{
    return QUuid::createUuid().toString();
}

// A media file inside the document is copied beside itself; one elsewhere must
// not gain a neighbour, so its copy goes into the document.
void duplicateMediaFile(VqGraphicsMediaItem *media, const QString &folder)
{
    const QFileInfo source(media->mediaFileUrl().toLocalFile());
    if (!source.isFile())
        return;
    const QString identifier = newIdentifier();
    QString target;
    if (VqAssetPaths::liesInside(source.filePath(), folder)) {
        target = source.absolutePath() + QLatin1Char('/')
            + source.fileName().replace(source.completeBaseName(), identifier);
    } else {
        const QString subFolder
            = media->type() == VqItemType::Audio ? QStringLiteral("audios") : QStringLiteral("videos");
        const QString suffix = source.suffix().isEmpty() ? QString() : QLatin1Char('.') + source.suffix();
        target = folder + QLatin1Char('/') + subFolder + QLatin1Char('/') + identifier + suffix;
    }
    // The target carries a fresh identifier, so nothing is there to keep.
    if (VqFileSystemUtils::copyFile(source.filePath(), target, false)) {
        // The copy's own file: what the page file names and what deleting it removes.
        media->setMediaFileUrl(QUrl::fromLocalFile(target));
        media->setSourceUrl(QUrl::fromLocalFile(target));
    }
}

// The picture files are named by the item's uuid, so the copy takes a new one.
void duplicatePictureFile(VqItem *item, int type, const QString &folder)
{
    const QDir images(folder + QStringLiteral("/images"));
    const QString oldName = item->uuid().toString();
    const QStringList matches = type == VqItemType::Svg
        ? QStringList{oldName + QStringLiteral(".svg")}
        : images.entryList({oldName + QStringLiteral(".*")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    if (matches.isEmpty() || !images.exists(matches.first()))
        return;
    const QUuid identifier = QUuid::createUuid();
    const QString copyName = QString(matches.first()).replace(oldName, identifier.toString());
    // The copy's name shares the stored picture; replacing either file later parts them.
    if (VqFileSystemUtils::shareFile(images.filePath(matches.first()), images.filePath(copyName)))
        item->setUuid(identifier);
}

// The package folder and the snapshot are named by the item's uuid, so the copy
// takes a new one; an item whose package is not there keeps its own.
void duplicateWidgetFiles(VqAbstractWidgetItem *widget, const QString &folder)
{
    const QString widgets = folder + QStringLiteral("/widgets/");
    const QString suffix = QLatin1Char('.') + QFileInfo(widget->packageFolder()).suffix();
    const QString package = widgets + widget->uuid().toString() + suffix;
    if (!QFileInfo(package).isDir() || !VqAssetPaths::liesInside(package, folder))
        return;
    const QUuid identifier = QUuid::createUuid();
    const QString packageCopy = widgets + identifier.toString() + suffix;
    const QString snapshotCopy = widgets + identifier.toString(QUuid::WithoutBraces) + QStringLiteral(".png");
    if (!VqFileSystemUtils::copyDir(package, packageCopy, false)) {
        VqFileSystemUtils::deleteDir(packageCopy); // no page names a half copy
        return;
    }
    QFile::copy(widgets + widget->uuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png"), snapshotCopy);
    widget->setUuid(identifier);
    widget->setWidgetUrl(QUrl::fromLocalFile(packageCopy));
    widget->setDocumentWidgetUrl(QUrl::fromLocalFile(packageCopy));
    widget->setSnapshotUrl(QUrl::fromLocalFile(snapshotCopy));
}

// Gives the item's files a new name, copied or shared, which the item takes
// (a media item keeps its uuid and names its copy).
void duplicateFilesOf(QGraphicsItem *graphicsItem, const QString &folder)
{
    const int type = graphicsItem->type();
    if (type == VqItemType::Audio || type == VqItemType::Video) {
        if (auto *media = dynamic_cast<VqGraphicsMediaItem *>(graphicsItem))
            duplicateMediaFile(media, folder);
    } else if (type == VqItemType::Pixmap || type == VqItemType::Svg) {
        if (auto *item = dynamic_cast<VqItem *>(graphicsItem))
            duplicatePictureFile(item, type, folder);
    } else if (type == VqItemType::Widget) {
        if (auto *widget = dynamic_cast<VqAbstractWidgetItem *>(graphicsItem))
            duplicateWidgetFiles(widget, folder);
    }
}

// Whether two elements below the root of the page file at path name one uuid
// as theirs, which the page reader may make two items of. A page it cannot
// read whole is never written again, so it counts as none.
bool repeatsAnItemUuid(const QString &path)
{
    QSet<QUuid> named;
    bool atRoot = true;
    bool repeated = false;
    const bool read = VqSvgSubsetAdaptor::readPageElements(path, [&](const QXmlStreamReader &xml) {
        if (std::exchange(atRoot, false))
            return; // the page's own uuid
        const QXmlStreamAttributes attributes = xml.attributes();
        for (const QXmlStreamAttribute &attribute : attributes) {
            const QUuid uuid = attribute.name() == u"uuid" ? QUuid::fromString(attribute.value()) : QUuid();
            if (uuid.isNull())
                continue;
            repeated = repeated || named.contains(uuid);
            named.insert(uuid);
        }
    });
    return read && repeated;
}

// Each item of page whose uuid an item below it holds already takes one of its
// own, with its files: deleting it would otherwise take the other's files.
// Whether an item did.
bool giveRepeatedItemsUuidsOfTheirOwn(VqGraphicsScene &page, const QString &folder)
{
    QSet<QUuid> held;
    bool renewed = false;
    const QList<QGraphicsItem *> items = page.items(Qt::AscendingOrder);
    for (QGraphicsItem *graphicsItem : items) {
        auto *item = dynamic_cast<VqItem *>(graphicsItem);
        if (!item || item->uuid().isNull())
            continue;
        const QUuid repeated = item->uuid();
        if (!held.contains(repeated)) {
            held.insert(repeated);
            continue;
        }
        duplicateFilesOf(graphicsItem, folder);
        if (item->uuid() == repeated)
            item->setUuid(QUuid::createUuid());
        held.insert(item->uuid());
        renewed = true;
    }
    return renewed;
}

QModelIndex indexOfDocument(const VqDocumentFolderTree *tree, const std::shared_ptr<VqDocumentProxy> &document,
                            const QModelIndex &parent = QModelIndex())
{
    for (int row = 0; row < tree->rowCount(parent); ++row) {
        const QModelIndex child = tree->index(row, 0, parent);
        if (tree->proxyForIndex(child) == document)
            return child;
        const QModelIndex found = indexOfDocument(tree, document, child);
        if (found.isValid())
            return found;
    }
    return {};
}

// A document folder's record, and what the scan sorts it by.
struct ScannedFolder
{
    std::shared_ptr<VqDocumentProxy> record;
    std::filesystem::file_time_type modified;
    QString name;
    QStringList warnings;
};

// Makes the folders' records in parallel under the modal dialog, which the
// work's progress moves on and closes; the results in the order of folders.
QList<ScannedFolder> scanFolders(QProgressDialog &dialog, const VqPersistenceManager *manager,
                                 const QFileInfoList &folders)
{
    // The records read the default page size on pool threads; the settings
    // store must not be created there.
    VqSettings::instance();

    QFutureWatcher<ScannedFolder> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &dialog, &QProgressDialog::reset);
    QObject::connect(&watcher, &QFutureWatcherBase::progressRangeChanged, &dialog, &QProgressDialog::setRange);
    QObject::connect(&watcher, &QFutureWatcherBase::progressValueChanged, &dialog, &QProgressDialog::setValue);
    QFuture<ScannedFolder> scanned = QtConcurrent::mapped(folders, [manager](const QFileInfo &folder) {
        // A folder whose record cannot be made gets none, and is left out.
        return VqWorkerGuard::run(
            "document scan",
            [manager, &folder] {
                const std::filesystem::path path(QFile::encodeName(folder.absoluteFilePath()).toStdString());
                std::error_code error; // a folder gone meanwhile sorts first, and its record is broken
                ScannedFolder scannedFolder;
                scannedFolder.record = manager->createDocumentProxyForFolder(folder, &scannedFolder.warnings);
                scannedFolder.modified = std::filesystem::last_write_time(path, error);
                scannedFolder.name = folder.fileName();
                return scannedFolder;
            },
            [](const QString &) { return ScannedFolder(); });
    });
    watcher.setFuture(scanned);
    // The watcher's signals arrive through this loop; its finished() closes the dialog.
    dialog.exec();
    scanned.waitForFinished();
    QList<ScannedFolder> results = scanned.results();
    // Logged here, not on the pool threads: a message handler (a test's
    // above all) may act on a warning, with objects of this thread.
    for (const ScannedFolder &folder : std::as_const(results)) {
        for (const QString &warning : folder.warnings)
            qCWarning(lcDocument).noquote() << warning;
    }
    return results;
}

QList<std::shared_ptr<VqDocumentProxy>> recordsOf(const QList<ScannedFolder> &folders)
{
    QList<std::shared_ptr<VqDocumentProxy>> records;
    records.reserve(folders.size());
    for (const ScannedFolder &folder : folders) {
        if (folder.record)
            records.append(folder.record);
    }
    return records;
}
} // namespace

VqPersistenceManager::VqPersistenceManager(QObject *parent)
    : QObject(parent)
    , m_documentTreeModel(VqRepositoryContext::current().createFolderTree(this))
{
    m_repositoryPath = VqSettings::userDocumentDirectory();
    m_foldersXmlPath = m_repositoryPath + QLatin1Char('/') + folderTreeFileName;
    connect(this, &VqPersistenceManager::documentScenesAdded, this, &VqDocument::showAddedPages);
    startWorker();
}

VqPersistenceManager::~VqPersistenceManager()
{
    stopWorker();
}

void VqPersistenceManager::startWorker()
{
    m_workerThread = new QThread;
    m_worker = new VqPersistenceWorker;
    m_worker->moveToThread(m_workerThread);
    connect(m_worker, &VqPersistenceWorker::error, this, &VqPersistenceManager::errorString);
    // Queued, so that process() runs inside the thread's event loop (see process()).
    connect(m_workerThread, &QThread::started, m_worker, &VqPersistenceWorker::process, Qt::QueuedConnection);
    connect(m_worker, &VqPersistenceWorker::finished, m_workerThread, &QThread::quit);
    connect(m_worker, &VqPersistenceWorker::finished, this, &VqPersistenceManager::onWorkerFinished);
    connect(m_worker, &VqPersistenceWorker::finished, m_worker, &QObject::deleteLater);
    connect(m_workerThread, &QThread::finished, m_workerThread, &QObject::deleteLater);
    connect(m_worker, &VqPersistenceWorker::scenePersisted, this, &VqPersistenceManager::onScenePersisted);
    m_workerThread->start(QThread::InheritPriority);
}

void VqPersistenceManager::stopWorker()
{
    if (!m_worker)
        return;
    const QPointer<QThread> thread = m_workerThread;
    m_worker->applicationWillClose();
    QElapsedTimer waited;
    waited.start();
    qCDebug(lcDocument) << "start waiting";
    // The worker's finished() reaches onWorkerFinished() through this thread's event queue.
    while (!m_workerFinished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    // The thread's quit() was queued before onWorkerFinished(): it ends at once.
    if (thread)
        thread->wait();
    qCDebug(lcDocument).noquote() << QStringLiteral("stop waiting after %1 ms").arg(waited.elapsed());
}

void VqPersistenceManager::documentRepositoryChanged(const QString &)
{
    ensureRepositoryExists();
}

void VqPersistenceManager::errorString(const QString &error)
{
    qCWarning(lcDocument).noquote() << QStringLiteral("An error occured in the peristence thread ") + error;
}

void VqPersistenceManager::noteEdited(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (document)
        m_editedDocuments[document.get()] = document;
}

// Once every page is written, a file that none names belonged to an item
// deleted for good, or to a page deleted.
void VqPersistenceManager::pruneEditedDocuments()
{
    const auto edited = std::exchange(m_editedDocuments, {});
    for (const auto &[address, record] : edited) {
        const std::shared_ptr<VqDocumentProxy> document = record.lock();
        // Pages still to come may name files that no page names yet.
        if (!document || hasPagesToCome(document) || !QFileInfo(document->persistencePath()).isDir())
            continue;
        waitUntilWritten(document);
        pruneUnreferencedFiles(document);
    }
}

void VqPersistenceManager::onWorkerFinished()
{
    m_workerFinished = true;
    // The worker deletes itself now; its thread follows once it has quit.
    m_worker = nullptr;
    m_workerThread = nullptr;
}

void VqPersistenceManager::onScenePersisted(VqGraphicsScene *scene)
{
    m_scenesBeingSaved.removeIf(
        [scene](const std::shared_ptr<VqGraphicsScene> &saved) { return saved.get() == scene; });
}

bool VqPersistenceManager::isSceneCached(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const
{
    return m_sceneCache.contains(document, pageIndex);
}

void VqPersistenceManager::setPagesToCome(const std::shared_ptr<VqDocumentProxy> &document,
                                          std::function<void()> makeThem)
{
    if (makeThem)
        m_pagesToCome[document.get()] = std::move(makeThem);
    else
        m_pagesToCome.erase(document.get());
}

bool VqPersistenceManager::hasPagesToCome(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return m_pagesToCome.count(document.get()) > 0;
}

void VqPersistenceManager::completePages(const std::shared_ptr<VqDocumentProxy> &document)
{
    const auto entry = m_pagesToCome.find(document.get());
    if (entry == m_pagesToCome.end())
        return;
    // A copy: making the pages withdraws the entry.
    const std::function<void()> makeThem = entry->second;
    makeThem();
}

std::shared_ptr<VqDocumentProxy>
VqPersistenceManager::persistDocumentMetadata(const std::shared_ptr<VqDocumentProxy> &document,
                                              bool forceImmediateSaving)
{
    if (!document || !ensureRepositoryExists())
        return document;
    if (!forceImmediateSaving) {
        m_worker->saveMetadata(document->deepCopy());
        return document;
    }
    QString error;
    if (VqMetadataDcSubsetAdaptor::persist(document, &error))
        emit documentMetadataChanged(document);
    else
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot write the metadata of ")
                + document->persistencePath() + QStringLiteral(": ") + error;
    return document;
}

VqDocumentFolderTree *VqPersistenceManager::documentTreeModel() const
{
    return m_documentTreeModel;
}

// The scan's progress dialog turns the event loop, where anything queued may
// ask for the manager again: it gets this one, never a second that nobody
// would stop, whose page writes nobody would wait for.
VqPersistenceManager *VqPersistenceManager::instance()
{
    if (!s_instance) {
        s_instance = new VqPersistenceManager(VqRepositoryContext::current().managerParent());
        s_instance->loadDocumentRepository(false);
    }
    return s_instance;
}

void VqPersistenceManager::destroy()
{
    delete s_instance;
}

void VqPersistenceManager::loadDocumentRepository(bool interactive)
{
    m_repositoryPath = VqSettings::userDocumentDirectory();
    QDir().mkpath(m_repositoryPath);
    const QFileInfoList folders = documentFolders();
    prepareProgressDialog(int(folders.size()));
    QList<ScannedFolder> scanned = scanFolders(m_progressDialog, this, folders);
    // Oldest first, on times read once: QDir's own sort by time, and every
    // QFileInfo time, converts to local time, which made listing the slowest
    // step of a large repository's scan.
    std::sort(scanned.begin(), scanned.end(), [](const ScannedFolder &a, const ScannedFolder &b) {
        return a.modified != b.modified ? a.modified < b.modified : a.name < b.name;
    });
    fileScannedDocuments(recordsOf(scanned), interactive);
    readFolderTreeFile();
}

// The listing takes the entries' types from the folder itself; their times,
// which cost a status read each, come with the records.
QFileInfoList VqPersistenceManager::documentFolders() const
{
    return QDir(m_repositoryPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
}

void VqPersistenceManager::prepareProgressDialog(int folderCount)
{
    m_progressDialog.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_progressDialog.setLabelText(tr("Retrieving all your documents (found : %1)").arg(folderCount));
    m_progressDialog.setCancelButton(nullptr);
}

void VqPersistenceManager::createDocumentProxies(const QFileInfoList &folders, bool interactive)
{
    const QList<std::shared_ptr<VqDocumentProxy>> records = recordsOf(scanFolders(m_progressDialog, this, folders));
    // Documents brought in whole, from outside: their items' uuids are made
    // unique as those of a document imported from an archive.
    for (const std::shared_ptr<VqDocumentProxy> &record : records) {
        renewRepeatedUuids(record);
        renewUuidsRepeatedWithinPages(record, 0, record->pageCount());
    }
    fileScannedDocuments(records, interactive);
}

// Without clash tests the records go in as one batch, which files them in
// time n log n where one after another would move each one's later siblings.
// An "all" answer in the clash dialog lasts for one batch.
void VqPersistenceManager::fileScannedDocuments(const QList<std::shared_ptr<VqDocumentProxy>> &documents,
                                                bool interactive)
{
    const auto withoutFolder = [] { qCDebug(lcDocument) << "something went wrong"; };
    if (interactive) {
        for (const std::shared_ptr<VqDocumentProxy> &document : documents) {
            if (m_documentTreeModel->findOrCreateFolder(document->groupName()).isValid())
                addDocumentResolvingNameClash(document, true);
            else
                withoutFolder();
        }
    } else {
        for (qsizetype count = m_documentTreeModel->addDocuments(documents).size(); count > 0; --count)
            withoutFolder();
    }
    m_replaceAllClashes = false;
    m_skipAllClashes = false;
}

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::createDocumentProxyForFolder(const QFileInfo &folder,
                                                                                  QStringList *warnings) const
{
    const QString path = folder.absoluteFilePath();
    auto document = std::make_shared<VqDocumentProxy>(path);
    // Generated folder names end in milliseconds after a '.', which the name leaves out.
    const QString folderName = folder.baseName();
    if (document->allMetaData().value(VqSettings::documentNameKey).toString().isEmpty()) {
        warnings->append(QStringLiteral("Could not find a document name: ") + path);
        document->setMetaData(VqSettings::documentNameKey, tr("Retrieved - %1").arg(folderName));
    }
    document->setPageCount(sceneCount(document));
    if (document->isBroken()) {
        warnings->append(QStringLiteral("No pages found - ") + path);
        document->setMetaData(VqSettings::documentNameKey, tr("Broken - %1").arg(folderName));
    }
    return document;
}

int VqPersistenceManager::sceneCount(const std::shared_ptr<VqDocumentProxy> &document) const
{
    const QString folder = document->persistencePath();
    int count = 0;
    while (QFileInfo::exists(VqSvgSubsetAdaptor::pageFilePath(folder, count)))
        ++count;
    return count;
}

int VqPersistenceManager::addDocumentResolvingNameClash(const std::shared_ptr<VqDocumentProxy> &document,
                                                        bool severalClashes)
{
    const QModelIndex folder = m_documentTreeModel->findOrCreateFolder(document->groupName());
    if (!folder.isValid())
        return 0;
    const QStringList names = m_documentTreeModel->childNames(folder, true);
    const QString name = document->name();
    if (!names.contains(name)) {
        m_documentTreeModel->addDocument(document, folder);
        return 1;
    }
    // Nobody can be asked: the document is kept rather than left out or lost.
    if (!VqRepositoryContext::current().hasDocumentsView()) {
        fileUnderFreeName(document, folder);
        return 1;
    }
    if (m_replaceAllClashes)
        return replaceDocument(folder, int(names.indexOf(name)), document) ? 1 : 0;
    if (m_skipAllClashes)
        return 0;
    return askUserAboutNameClash(document, folder, names, severalClashes);
}

int VqPersistenceManager::askUserAboutNameClash(const std::shared_ptr<VqDocumentProxy> &document,
                                                const QModelIndex &folder, const QStringList &names,
                                                bool severalClashes)
{
    const VqRepositoryContext::NameClashAnswer answer
        = VqRepositoryContext::current().askAboutNameClash(document->name(), names, severalClashes);
    if (!answer.accepted) {
        if (answer.skipAll)
            m_skipAllClashes = true;
        return 0;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString newName = answer.name;
    if (newName != document->name())
        renameDocument(document, newName);
    const int row = int(names.indexOf(newName));
    bool filed = true;
    if (row < 0)
        m_documentTreeModel->addDocument(document, folder);
    else
        filed = replaceDocument(folder, row, document);
    if (answer.replaceAll)
        m_replaceAllClashes = true;
    QGuiApplication::restoreOverrideCursor();
    return filed ? 1 : 0;
}

void VqPersistenceManager::fileUnderFreeName(const std::shared_ptr<VqDocumentProxy> &document,
                                             const QModelIndex &folder)
{
    renameDocument(document, m_documentTreeModel->uniqueChildName(document->name(), folder));
    m_documentTreeModel->addDocument(document, folder);
}

// A row that names a folder ("folder - …") holds no document and stays. The
// replaced document goes to the trash, where a wrong answer can still be undone.
bool VqPersistenceManager::replaceDocument(const QModelIndex &folder, int row,
                                           const std::shared_ptr<VqDocumentProxy> &document)
{
    const std::shared_ptr<VqDocumentProxy> replaced = m_documentTreeModel->proxyForIndex(
        m_documentTreeModel->index(row, 0, folder));
    if (replaced && !moveDocumentToTrash(replaced))
        return false;
    m_documentTreeModel->addDocument(document, folder);
    if (replaced)
        VqRepositoryContext::current().selectInPlaceOf(replaced, document);
    return true;
}

void VqPersistenceManager::renameDocument(const std::shared_ptr<VqDocumentProxy> &document,
                                          const QString &name) const
{
    document->setMetaData(VqSettings::documentNameKey, name);
    QString error;
    if (!VqMetadataDcSubsetAdaptor::persist(document, &error))
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot store the new name of ") + document->persistencePath()
                + QStringLiteral(": ") + error;
}

bool VqPersistenceManager::deleteDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    completePages(document);
    const QString folder = document->persistencePath();
    qCWarning(lcDocument).noquote() << QStringLiteral("deleting dir with path: ") + folder;
    if (!ensureRepositoryExists())
        return false;
    // A queued page write would bring the folder back.
    m_worker->waitUntilWritten(document);
    if (QFileInfo(folder).isDir())
        VqFileSystemUtils::deleteDir(folder);
    m_sceneCache.removeAllScenes(document);
    return true;
}

void VqPersistenceManager::discardDocument(const std::shared_ptr<VqDocumentProxy> &document)
{
    const QModelIndex row = m_documentTreeModel->indexForProxy(document);
    if (row.isValid())
        m_documentTreeModel->removeRow(row.row(), row.parent());
    deleteDocument(document);
}

void VqPersistenceManager::readFolderTreeFile()
{
    if (!QFileInfo::exists(m_foldersXmlPath))
        return;
    QFile file;
    QString error;
    if (!VqFileSystemUtils::openBoundedFile(file, m_foldersXmlPath, maximumFoldersFileBytes,
                                            QIODevice::ReadOnly | QIODevice::Text, &error)) {
        qCWarning(lcDocument).noquote() << "Error reading" << m_foldersXmlPath << "\nError:" << error;
        return;
    }
    // Read from the file as it goes: a deep tree's file is mostly indentation,
    // and held whole it cost more in fresh memory than in reading.
    VqXmlGuardDevice checked(&file);
    QXmlStreamReader xml(&checked);
    xml.setNamespaceProcessing(false);
    // Read whole before the tree changes, so that a malformed file changes nothing.
    const std::vector<FolderEntry> folders = readFolderEntries(xml);
    if (checked.isRefused())
        xml.raiseError(checked.errorString());
    if (xml.hasError()) {
        qCDebug(lcDocument).noquote() << "Error reading content of " << m_foldersXmlPath
                                      << "\nError:" << xml.errorString() << "Line:" << xml.lineNumber()
                                      << "Column:" << xml.columnNumber();
        return;
    }
    loadFolderTree(folders);
}

// The folder elements below the root, in document order; an element of
// another kind, or a folder without a name, is left out with everything inside
// it. A stream, not a document object: the DOM walks up to its document for
// every element it makes, which costs the square of the depth.
std::vector<VqPersistenceManager::FolderEntry> VqPersistenceManager::readFolderEntries(QXmlStreamReader &xml)
{
    constexpr qsizetype skipped = -2; // an element left out with everything inside it
    std::vector<FolderEntry> folders;
    std::vector<qsizetype> open; // the entries of the elements open below the root
    bool inRoot = false;         // the root element's tag is not examined
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && !open.empty()) {
            open.pop_back();
        } else if (token == QXmlStreamReader::StartElement && !inRoot) {
            inRoot = true;
        } else if (token == QXmlStreamReader::StartElement) {
            const qsizetype parent = open.empty() ? FolderEntry::atTop : open.back();
            const QString name = xml.attributes().value(nameAttribute).toString();
            const bool kept = parent != skipped && xml.qualifiedName() == folderElement && !name.isEmpty();
            if (kept)
                folders.push_back({parent, name});
            open.push_back(kept ? qsizetype(folders.size()) - 1 : skipped);
        }
    }
    return folders;
}

// A folder at the top is placed by its path, so that a name other than a top
// folder's lands in "My documents"; every other one below the index its parent
// got, which still holds: nothing goes in beside a folder or above it before
// its subtree has been read.
void VqPersistenceManager::loadFolderTree(const std::vector<FolderEntry> &folders)
{
    std::vector<QModelIndex> indexes;
    indexes.reserve(folders.size());
    for (const FolderEntry &folder : folders) {
        if (folder.parent == FolderEntry::atTop)
            indexes.push_back(m_documentTreeModel->findOrCreateFolder(QLatin1Char('/') + folder.name));
        else
            indexes.push_back(m_documentTreeModel->findOrCreateSubfolder(folder.name, indexes.at(size_t(folder.parent))));
    }
}

void VqPersistenceManager::saveFolderTree()
{
    // Writing would bring back a repository that vanished under the program.
    if (!QFileInfo(m_repositoryPath).isDir()) {
        qCWarning(lcDocument).noquote() << QStringLiteral("repository gone, folder tree not saved: ") + m_repositoryPath;
        return;
    }
    QSaveFile file(m_foldersXmlPath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCDebug(lcDocument).noquote() << "failed to open document" << m_foldersXmlPath << "for writing"
                                      << "\nError string:" << file.errorString();
        return;
    }
    QXmlStreamWriter writer(&file);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("content"));
    writeFolderTree(writer, QModelIndex());
    writer.writeEndElement();
    writer.writeEndDocument();
    if (writer.hasError() || !file.commit())
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot write ") + m_foldersXmlPath + QStringLiteral(": ")
                + file.errorString();
}

void VqPersistenceManager::writeFolderTree(QXmlStreamWriter &writer, const QModelIndex &parent) const
{
    for (int row = 0; row < m_documentTreeModel->rowCount(parent); ++row) {
        const QModelIndex child = m_documentTreeModel->index(row, 0, parent);
        if (!m_documentTreeModel->isFolder(child))
            continue;
        writer.writeStartElement(folderElement);
        writer.writeAttribute(nameAttribute, m_documentTreeModel->nodeName(child));
        writeFolderTree(writer, child);
        writer.writeEndElement();
    }
}

bool VqPersistenceManager::isDocumentFolderName(const QString &name)
{
    return !name.startsWith(QLatin1Char('.')) && name != folderTreeFileName;
}

QString VqPersistenceManager::generateUniqueDocumentPath()
{
    return generateUniqueDocumentPath(VqSettings::userDocumentDirectory());
}

// Two documents made within one millisecond would otherwise share a folder.
QString VqPersistenceManager::generateUniqueDocumentPath(const QString &folder)
{
    const QString base = folder + QStringLiteral("/Veltro Document ")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm-ss.zzz"));
    QString path = base;
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = base + QLatin1Char('-') + QString::number(number);
    return path;
}

void VqPersistenceManager::ensurePersistencePath(const std::shared_ptr<VqDocumentProxy> &document) const
{
    if (document->persistencePath().isEmpty())
        document->setPersistencePath(generateUniqueDocumentPath());
}

bool VqPersistenceManager::ensureRepositoryExists()
{
    if (QFileInfo(m_repositoryPath).isDir())
        return true;
    // The quit closes the windows, and each save that runs then finds the
    // repository gone again: the user hears of the loss once.
    if (m_repositoryLossReported)
        return false;
    m_repositoryLossReported = true;
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(m_repositoryPath));
    qCCritical(lcDocument).noquote() << QStringLiteral("document repository lost: ") + path;
    VqRepositoryContext::current().warn(
        tr("Document Repository Loss"),
        tr("Veltro has lost access to the document repository '%1'. Unfortunately the application must "
           "shut down to avoid data corruption. Latest changes may be lost as well.")
            .arg(path));
    QCoreApplication::quit();
    return false;
}

bool VqPersistenceManager::isPageIndex(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex) const
{
    return document && pageIndex >= 0 && pageIndex < document->pageCount();
}

// Names are compared with the one pageFileName() gives the number: page999.svg
// is followed by page1000.svg, which a pattern of three digits misses and an
// order by name puts first, and page0007.svg is no page's file.
QStringList VqPersistenceManager::pageFileNames(const QString &folder)
{
    static const QRegularExpression pageName(QStringLiteral("^page([0-9]{3,})\\.svg$"));
    std::vector<std::pair<int, QString>> pages;
    const QStringList names = QDir(folder).entryList({QStringLiteral("page*.svg")}, QDir::Files | QDir::CaseSensitive);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pageName.match(name);
        bool isNumber = false;
        const int number = match.hasMatch() ? match.capturedView(1).toInt(&isNumber) : -1;
        if (isNumber && pageFileName(number) == name)
            pages.emplace_back(number, name);
    }
    std::sort(pages.begin(), pages.end());
    QStringList ordered;
    ordered.reserve(qsizetype(pages.size()));
    for (const auto &[number, name] : pages)
        ordered.append(name);
    return ordered;
}

bool VqPersistenceManager::renamePage(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex)
{
    VqRepositoryContext::current().showMessage(
        tr("Renaming pages (%1/%2)").arg(fromIndex).arg(document->pageCount()), false);
    const bool pageRenamed = QFile::rename(pagePath(document, fromIndex), pagePath(document, toIndex));
    const QString thumbnail = thumbnailPath(document, fromIndex);
    // A missing thumbnail is drawn again when it is needed.
    const bool thumbnailRenamed = QFile::rename(thumbnail, thumbnailPath(document, toIndex)) || !QFile::exists(thumbnail);
    return pageRenamed && thumbnailRenamed;
}

void VqPersistenceManager::copyPage(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex, int toIndex)
{
    QFile::copy(pagePath(document, fromIndex), pagePath(document, toIndex));
    VqSvgSubsetAdaptor::setSceneUuid(document, toIndex, QUuid::createUuid());
    QFile::copy(thumbnailPath(document, fromIndex), thumbnailPath(document, toIndex));
}

// The page on the board is written to its file before the files behind it are
// renumbered or copied, so its edits move with it.
void VqPersistenceManager::saveModifiedActivePage(const std::shared_ptr<VqDocumentProxy> &document)
{
    const VqRepositoryContext &context = VqRepositoryContext::current();
    const std::shared_ptr<VqGraphicsScene> scene = context.boardPage();
    if (scene && scene->document() == document && scene->isModified())
        persistDocumentScene(document, scene, context.boardPageIndex(), false, true);
}

void VqPersistenceManager::shiftPagesUp(const std::shared_ptr<VqDocumentProxy> &document, int firstIndex)
{
    const int lastIndex = document->pageCount() - 1;
    for (int i = lastIndex; i >= firstIndex; --i)
        renamePage(document, i, i + 1);
    m_sceneCache.shiftUpScenes(document, firstIndex, lastIndex);
}

void VqPersistenceManager::persistDocumentScene(const std::shared_ptr<VqDocumentProxy> &document,
                                                const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                                bool isAutomaticBackup, bool forceImmediateSaving)
{
    if (!prepareSceneWrite(document, scene, isAutomaticBackup))
        return;
    noteEdited(document);
    QString error;
    bool written = true;
    if (forceImmediateSaving) {
        written = VqSvgSubsetAdaptor::persistScene(document, scene, pageIndex, &error);
    } else {
        const std::shared_ptr<VqGraphicsScene> copy = scene->sceneDeepCopy(VqGraphicsScene::CopyPurpose::PageFile);
        // A deep copy is a new page with a uuid of its own; the file must keep this page's.
        copy->setUuid(scene->uuid());
        m_scenesBeingSaved.append(copy);
        m_worker->saveScene(document, copy, pageIndex, scene);
    }
    VqThumbnailAdaptor::persistScene(document, scene, pageIndex, false);
    finishSceneWrite(document, scene, pageIndex, written, error);
}

std::optional<QByteArray> VqPersistenceManager::pageFileToWrite(const std::shared_ptr<VqDocumentProxy> &document,
                                                                const std::shared_ptr<VqGraphicsScene> &scene,
                                                                int pageIndex)
{
    const std::optional<VqPageFileSettings> settings = preparePageFile(document, scene);
    if (!settings)
        return std::nullopt;
    QString error;
    std::optional<QByteArray> bytes
        = VqSvgSubsetAdaptor::pageFileContent(document, scene, pageIndex, *settings, &error);
    finishSceneWrite(document, scene, pageIndex, bytes.has_value(), error);
    return bytes;
}

std::optional<VqPageFileSettings> VqPersistenceManager::preparePageFile(
    const std::shared_ptr<VqDocumentProxy> &document, const std::shared_ptr<VqGraphicsScene> &scene)
{
    if (!prepareSceneWrite(document, scene, false))
        return std::nullopt;
    return VqPageFileSettings::forDocument(*document);
}

void VqPersistenceManager::finishPageFile(const std::shared_ptr<VqDocumentProxy> &document,
                                          const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                          const QString &report)
{
    finishSceneWrite(document, scene, pageIndex, true, report);
}

bool VqPersistenceManager::prepareSceneWrite(const std::shared_ptr<VqDocumentProxy> &document,
                                             const std::shared_ptr<VqGraphicsScene> &scene, bool isAutomaticBackup)
{
    if (!document || !scene || !ensureRepositoryExists())
        return false;
    if (!isAutomaticBackup)
        scene->deselectAllItems();
    ensurePersistencePath(document);
    QDir().mkpath(document->persistencePath());
    return true;
}

void VqPersistenceManager::finishSceneWrite(const std::shared_ptr<VqDocumentProxy> &document,
                                            const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                            bool written, const QString &error)
{
    // A page whose file could not be written stays unsaved, so the next save
    // tries again. A written page may still bring a failure to tell of.
    scene->setModified(!written);
    if (!error.isEmpty())
        VqRepositoryContext::current().showMessage(error);
    m_sceneCache.insert(document, pageIndex, scene);
}

std::shared_ptr<VqGraphicsScene> VqPersistenceManager::createDocumentSceneAt(
    const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, bool useUndoRedoStack, bool persist)
{
    if (!document || !ensureRepositoryExists())
        return nullptr;
    // Only renamed files must wait for the writes queued under their old names,
    // and for the pages still to come, which are made at the end.
    if (pageIndex < document->pageCount())
        waitUntilWritten(document);
    shiftPagesUp(document, pageIndex);
    const std::shared_ptr<VqGraphicsScene> scene = m_sceneCache.createScene(document, pageIndex, useUndoRedoStack);
    VqSettings *settings = VqSettings::instance();
    scene->setBackground(settings->isDarkBackground(), settings->pageBackground());
    scene->setBackgroundGridSize(VqSettings::currentGridSize);
    document->incPageCount();
    if (persist)
        persistDocumentScene(document, scene, pageIndex, false, false);
    emit documentScenesAdded(document, pageIndex, 1);
    return scene;
}

void VqPersistenceManager::insertDocumentSceneAt(const std::shared_ptr<VqDocumentProxy> &document,
                                                 const std::shared_ptr<VqGraphicsScene> &scene, int pageIndex,
                                                 bool persist)
{
    completePages(document);
    if (!document || !scene || !ensureRepositoryExists())
        return;
    m_worker->waitUntilWritten(document);
    scene->setDocument(document);
    shiftPagesUp(document, pageIndex);
    m_sceneCache.insert(document, pageIndex, scene);
    document->incPageCount();
    if (persist)
        persistDocumentScene(document, scene, pageIndex, false, false);
    emit documentScenesAdded(document, pageIndex, 1);
}

std::shared_ptr<VqGraphicsScene> VqPersistenceManager::loadDocumentScene(
    const std::shared_ptr<VqDocumentProxy> &document, int pageIndex, bool cacheNeighboringScenes)
{
    m_sceneCache.prepareLoading(document, pageIndex);
    const std::shared_ptr<VqGraphicsScene> scene = m_sceneCache.value(document, pageIndex);
    qCDebug(lcDocument) << "loadDocumentScene: got result from cache";
    if (cacheNeighboringScenes) {
        for (const int neighbour : {pageIndex + 1, pageIndex + 2, pageIndex - 1}) {
            if (isPageIndex(document, neighbour) && !m_sceneCache.contains(document, neighbour))
                m_sceneCache.prepareLoading(document, neighbour);
        }
    }
    return scene;
}

std::shared_ptr<VqGraphicsScene> VqPersistenceManager::cachedDocumentScene(
    const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    return m_sceneCache.value(document, pageIndex);
}

void VqPersistenceManager::reassignDocumentScenes(const std::shared_ptr<VqDocumentProxy> &newDocument,
                                                  const std::shared_ptr<VqDocumentProxy> &oldDocument)
{
    m_sceneCache.reassignDocument(newDocument, oldDocument);
}

void VqPersistenceManager::moveSceneToIndex(const std::shared_ptr<VqDocumentProxy> &document, int fromIndex,
                                            int toIndex)
{
    completePages(document);
    if (!isPageIndex(document, fromIndex) || !isPageIndex(document, toIndex) || !ensureRepositoryExists()
        || fromIndex == toIndex)
        return;
    // A queued save of a page must land in that page's file before the files are renumbered.
    m_worker->waitUntilWritten(document);
    saveModifiedActivePage(document);
    const QString parkedPage = parkedPath(document, toIndex, QStringLiteral(".tmp"));
    const QString parkedThumbnail = parkedPath(document, toIndex, QStringLiteral(".thumbnail.tmp"));
    QFile::rename(pagePath(document, fromIndex), parkedPage);
    QFile::rename(thumbnailPath(document, fromIndex), parkedThumbnail);
    if (fromIndex < toIndex) {
        for (int i = fromIndex + 1; i <= toIndex; ++i)
            renamePage(document, i, i - 1);
    } else {
        for (int i = fromIndex - 1; i >= toIndex; --i)
            renamePage(document, i, i + 1);
    }
    QFile::rename(parkedPage, pagePath(document, toIndex));
    QFile::rename(parkedThumbnail, thumbnailPath(document, toIndex));
    m_sceneCache.moveScene(document, fromIndex, toIndex);
}

void VqPersistenceManager::duplicateDocumentScene(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    completePages(document);
    if (!isPageIndex(document, pageIndex) || !ensureRepositoryExists())
        return;
    m_worker->waitUntilWritten(document);
    saveModifiedActivePage(document);
    const int copyIndex = pageIndex + 1;
    shiftPagesUp(document, copyIndex);
    copyPage(document, pageIndex, copyIndex);
    document->incPageCount();
    if (const std::shared_ptr<VqGraphicsScene> scene = loadDocumentScene(document, copyIndex, true)) {
        duplicateItemFiles(scene);
        scene->setModified(true);
        persistDocumentScene(document, scene, copyIndex, false, true);
    }
    persistDocumentMetadata(document, false);
    emit documentScenesAdded(document, copyIndex, 1);
}

// The copy's items must not share a file with the page they were copied from:
// deleting one would take the other's picture or media with it.
void VqPersistenceManager::duplicateItemFiles(const std::shared_ptr<VqGraphicsScene> &scene) const
{
    const QString folder = scene->document()->persistencePath();
    const QList<QGraphicsItem *> items = scene->items();
    for (QGraphicsItem *graphicsItem : items)
        duplicateFilesOf(graphicsItem, folder);
}

void VqPersistenceManager::renewUuidsRepeatedWithinPages(const std::shared_ptr<VqDocumentProxy> &document,
                                                         int firstIndex, int endIndex) const
{
    for (int pageIndex = firstIndex; pageIndex < endIndex; ++pageIndex) {
        if (!repeatsAnItemUuid(pagePath(document, pageIndex)))
            continue;
        const std::shared_ptr<VqGraphicsScene> page = VqSvgSubsetAdaptor::loadScene(document, pageIndex);
        if (!page || !giveRepeatedItemsUuidsOfTheirOwn(*page, document->persistencePath()))
            continue;
        QString error;
        if (!VqSvgSubsetAdaptor::persistScene(document, page, pageIndex, &error))
            qCWarning(lcDocument).noquote() << QStringLiteral("cannot give the items of ") + pagePath(document, pageIndex)
                    + QStringLiteral(" uuids of their own: ") + error;
    }
}

void VqPersistenceManager::copyDocumentScene(const std::shared_ptr<VqDocumentProxy> &from, int fromIndex,
                                             const std::shared_ptr<VqDocumentProxy> &to, int toIndex)
{
    completePages(from);
    completePages(to);
    if (from == to && toIndex <= fromIndex) {
        qCDebug(lcDocument) << "operation is not supported"
                            << "VqPersistenceManager::copyDocumentScene(from, fromIndex, to, toIndex)";
        return;
    }
    if (!isPageIndex(from, fromIndex) || !to || toIndex < 0 || toIndex > to->pageCount()
        || !ensureRepositoryExists())
        return;
    m_worker->waitUntilWritten(from);
    m_worker->waitUntilWritten(to);
    shiftPagesUp(to, toIndex);
    PageCopier().copyPage(QUrl::fromLocalFile(from->persistencePath()), fromIndex,
                          QUrl::fromLocalFile(to->persistencePath()), toIndex);
    VqSvgSubsetAdaptor::setSceneUuid(to, toIndex, QUuid::createUuid());
    renewUuidsRepeatedWithinPages(to, toIndex, toIndex + 1);
    to->incPageCount();
    QFile::remove(thumbnailPath(to, toIndex));
    QFile::copy(thumbnailPath(from, fromIndex), thumbnailPath(to, toIndex));
    emit documentScenesAdded(to, toIndex, 1);
    VqRepositoryContext::current().refreshDocumentsView();
}

bool VqPersistenceManager::deleteDocumentScenes(const std::shared_ptr<VqDocumentProxy> &document,
                                                const QList<int> &pageIndexes)
{
    completePages(document);
    QList<int> removed;
    for (const int pageIndex : pageIndexes) {
        if (isPageIndex(document, pageIndex) && !removed.contains(pageIndex))
            removed.append(pageIndex);
    }
    if (removed.isEmpty() || !ensureRepositoryExists())
        return false;
    noteEdited(document);
    m_worker->waitUntilWritten(document);
    // The user asked for the pages in the trash: a document without pages goes there whole.
    if (removed.size() == document->pageCount())
        return moveDocumentToTrash(document);
    const std::shared_ptr<VqDocumentProxy> trash
        = createDocument(VqSettings::trashedDocumentGroupNamePrefix, document->name(), false);
    if (!trash) {
        VqRepositoryContext::current().showMessage(
            tr("The pages could not be moved to the trash; nothing was deleted."));
        return false;
    }
    for (const int pageIndex : std::as_const(removed))
        movePageToTrash(document, pageIndex, trash);
    for (const int pageIndex : std::as_const(removed))
        removePageFiles(document, pageIndex);

    std::sort(removed.begin(), removed.end());
    const int pageCount = document->pageCount() + int(removed.size());
    int offset = 1;
    for (int i = removed.first() + 1; i < pageCount; ++i) {
        if (removed.contains(i)) {
            ++offset;
            continue;
        }
        renamePage(document, i, i - offset);
        m_sceneCache.moveScene(document, i, i - offset);
    }
    return true;
}

bool VqPersistenceManager::moveDocumentToTrash(const std::shared_ptr<VqDocumentProxy> &document)
{
    document->setMetaData(VqSettings::documentGroupNameKey, VqSettings::trashedDocumentGroupNamePrefix);
    QString error;
    if (!VqMetadataDcSubsetAdaptor::persist(document, &error)) {
        VqRepositoryContext::current().showMessage(error);
        return false;
    }
    const QModelIndex row = indexOfDocument(m_documentTreeModel, document);
    if (row.isValid())
        m_documentTreeModel->removeRow(row.row(), row.parent());
    m_documentTreeModel->addDocument(document, m_documentTreeModel->trashIndex());
    return true;
}

// The item files are named by the page, which is outside input: only files
// inside the document are copied, and only into the trash document.
void VqPersistenceManager::movePageToTrash(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex,
                                           const std::shared_ptr<VqDocumentProxy> &trash)
{
    // A page the reader stops short in would reach the trash cut at the fault.
    const std::shared_ptr<VqGraphicsScene> scene
        = isWellFormedXml(pagePath(document, pageIndex)) ? loadDocumentScene(document, pageIndex, false) : nullptr;
    if (!scene) {
        // Unreadable here, maybe readable elsewhere: it goes to the trash as it is.
        const int trashIndex = trash->pageCount();
        if (QFile::copy(pagePath(document, pageIndex), pagePath(trash, trashIndex))) {
            QFile::copy(thumbnailPath(document, pageIndex), thumbnailPath(trash, trashIndex));
            trash->incPageCount();
        }
        return;
    }
    const QList<QUrl> dependencies = scene->fileDependencies();
    for (const QUrl &dependency : dependencies) {
        const QString relativePath = dependency.path(QUrl::FullyDecoded);
        const QString source = VqAssetPaths::resolveInside(document->persistencePath(), relativePath);
        const QString target = VqAssetPaths::resolveInside(trash->persistencePath(), relativePath);
        if (source.isEmpty() || target.isEmpty()) {
            qCWarning(lcDocument).noquote() << QStringLiteral("skipping a file outside the document: ") + relativePath;
            continue;
        }
        cp_rf(source, target);
    }
    insertDocumentSceneAt(trash, scene, trash->pageCount(), true);
}

void VqPersistenceManager::removePageFiles(const std::shared_ptr<VqDocumentProxy> &document, int pageIndex)
{
    QFile::remove(pagePath(document, pageIndex));
    QFile::remove(thumbnailPath(document, pageIndex));
    m_sceneCache.removeScene(document, pageIndex);
    document->decPageCount();
}

namespace {
const QStringList documentSubFolders{QStringLiteral("images"), QStringLiteral("objects"), QStringLiteral("widgets"),
                                     QStringLiteral("videos"), QStringLiteral("audios"), QStringLiteral("files")};

QString nowUtcIsoText()
{
    return VqTextUtils::utcIsoDateTime(QDateTime::currentDateTime());
}

QString bracedFileName(const QUuid &uuid, const QString &suffix)
{
    return uuid.toString(QUuid::WithBraces) + QLatin1Char('.') + suffix;
}

// Full paths of the entries of folder, sorted by name.
QStringList entryPaths(const QDir &folder, QDir::Filters filters)
{
    QStringList paths;
    const QStringList names = folder.entryList(filters, QDir::Name);
    for (const QString &name : names)
        paths.append(folder.path() + QLatin1Char('/') + name);
    return paths;
}

QStringList withWidgetSuffix(const QStringList &paths)
{
    QStringList widgets;
    for (const QString &path : paths) {
        if (VqSettings::widgetFileExtensions.contains(QFileInfo(path).suffix()))
            widgets.append(path);
    }
    return widgets;
}

bool hasEntries(const QString &folder, QDir::Filters filters, const QStringList &nameFilters = {})
{
    QDir dir(folder);
    dir.setNameFilters(nameFilters);
    return dir.exists() && !dir.entryList(filters | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::createDocument(const QString &groupName, const QString &name,
                                                                     bool withEmptyPage, const QString &folder,
                                                                     int pageCount, bool promptIfNameClash)
{
    std::shared_ptr<VqDocumentProxy> document;
    if (!folder.isEmpty()) {
        document = std::make_shared<VqDocumentProxy>(folder);
        document->setPageCount(pageCount);
    } else {
        if (!ensureRepositoryExists())
            return nullptr;
        document = std::make_shared<VqDocumentProxy>();
    }
    if (!groupName.isEmpty())
        document->setMetaData(VqSettings::documentGroupNameKey, groupName);
    if (!name.isEmpty())
        document->setMetaData(VqSettings::documentNameKey, name);
    document->setMetaData(VqSettings::documentVersionKey, VqSettings::currentFileVersion);
    const QString now = nowUtcIsoText();
    document->setMetaData(VqSettings::documentUpdatedAtKey, now);
    document->setMetaData(VqSettings::documentDateKey, now);

    if (withEmptyPage) {
        createDocumentSceneAt(document, 0, true);
    } else {
        ensurePersistencePath(document);
        if (!QDir().mkpath(document->persistencePath()))
            return nullptr;
    }
    if (!fileNewDocument(document, promptIfNameClash, folder.isEmpty()))
        return nullptr;
    persistDocumentMetadata(document, false);
    return document;
}

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::createNewDocument(const QString &groupName,
                                                                        const QString &name, bool withEmptyPage,
                                                                        const QString &folder, int pageCount,
                                                                        bool promptIfNameClash)
{
    return createDocument(groupName, name, withEmptyPage, folder, pageCount, promptIfNameClash);
}

// Without a documents view a clash takes the next free name, so a document is
// left unfiled only when the user declined or its tree folder could not be
// made. Only a user's refusal may cost a folder the caller gave.
bool VqPersistenceManager::fileNewDocument(const std::shared_ptr<VqDocumentProxy> &document, bool promptIfNameClash,
                                           bool ownsFolder)
{
    if (!promptIfNameClash) {
        m_documentTreeModel->addDocument(document, QModelIndex());
        return true;
    }
    const bool treeFolderExists = m_documentTreeModel->findOrCreateFolder(document->groupName()).isValid();
    if (treeFolderExists && addDocumentResolvingNameClash(document, false) == 1)
        return true;
    if (treeFolderExists || ownsFolder)
        deleteDocument(document);
    else
        m_sceneCache.removeAllScenes(document);
    return false;
}

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::createDocumentFromDir(const QString &folder,
                                                                            const QString &groupName,
                                                                            const QString &name, bool withEmptyPage,
                                                                            bool addTitlePage, bool promptIfNameClash,
                                                                            bool pagesAreNew)
{
    if (!ensureRepositoryExists())
        return nullptr;
    auto document = std::make_shared<VqDocumentProxy>(folder);
    const QHash<QString, QVariant> metadata = VqMetadataDcSubsetAdaptor::load(folder);
    if (withEmptyPage)
        createDocumentSceneAt(document, 0, true);
    if (addTitlePage)
        persistDocumentScene(document, m_sceneCache.createScene(document, 0, false), 0, false, false);
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry)
        document->setMetaData(entry.key(), entry.value());
    if (!groupName.isEmpty())
        document->setMetaData(VqSettings::documentGroupNameKey, groupName);
    if (!name.isEmpty())
        document->setMetaData(VqSettings::documentNameKey, name);
    document->setUuid(QUuid::createUuid());
    document->setPageCount(sceneCount(document));
    // The pages must differ from those of the document the folder came from.
    if (!pagesAreNew) {
        renewRepeatedUuids(document);
        renewPageUuids(document, document->pageCount());
    }
    renewUuidsRepeatedWithinPages(document, 0, document->pageCount());
    if (!fileNewDocument(document, promptIfNameClash, false))
        return nullptr;
    persistDocumentMetadata(document, false);
    emit documentCreated(document);
    return document;
}

// An item that two pages name has one file for both, which deleting either takes:
// the later page's gets a fresh uuid, and its files a name of their own.
void VqPersistenceManager::renewRepeatedUuids(const std::shared_ptr<VqDocumentProxy> &document) const
{
    const QString folder = document->persistencePath();
    VqItemUuidRenewal renewal(folder, folder);
    QSet<QString> named;
    const auto isNamedEarlier = [&named](const QString &uuid) { return named.contains(uuid); };
    for (int pageIndex = 0; pageIndex < document->pageCount(); ++pageIndex) {
        // A page that cannot be read is left as it is.
        VqDocumentFileWriter::rewrite(
            pagePath(document, pageIndex), VqSvgSubsetAdaptor::maximumPageFileBytes,
            [&](const QByteArray &page) -> std::optional<QByteArray> {
                const QSet<QString> identities = renewal.identitiesIn(page);
                std::optional<QByteArray> renewed;
                if (identities.intersects(named))
                    renewed = renewal.renewed(page, isNamedEarlier);
                named.unite(identities);
                return renewed;
            });
    }
}

void VqPersistenceManager::renewPageUuids(const std::shared_ptr<VqDocumentProxy> &document, int pageCount) const
{
    // Every page file is read and written again, safely: many at a time.
    QList<int> pageIndexes(pageCount);
    std::iota(pageIndexes.begin(), pageIndexes.end(), 0);
    QtConcurrent::blockingMap(pageIndexes, [&document](int pageIndex) {
        // A page that cannot be read keeps its uuid.
        VqWorkerGuard::run(
            "page uuid renewal",
            [&document, pageIndex] { VqSvgSubsetAdaptor::setSceneUuid(document, pageIndex, QUuid::createUuid()); },
            [](const QString &) {});
    });
}

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::duplicateDocument(const std::shared_ptr<VqDocumentProxy> &source)
{
    if (!ensureRepositoryExists())
        return nullptr;
    // Copying a folder that is gone would make an empty one and report it copied.
    if (!QFileInfo(source->persistencePath()).isDir()) {
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot copy the document ") + source->persistencePath();
        return nullptr;
    }
    waitUntilWritten(source);
    auto copy = std::make_shared<VqDocumentProxy>();
    ensurePersistencePath(copy);
    if (!VqFileSystemUtils::copyDir(source->persistencePath(), copy->persistencePath(), false)) {
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot copy the document ") + source->persistencePath();
        return nullptr;
    }
    renewPageUuids(copy, source->pageCount());
    // A file no page names (an item deleted for good) is not carried into the copy.
    pruneUnreferencedFiles(copy);
    const QMap<QString, QVariant> metadata = source->allMetaData();
    for (auto entry = metadata.cbegin(); entry != metadata.cend(); ++entry)
        copy->setMetaData(entry.key(), entry.value());
    copy->setMetaData(VqSettings::documentNameKey, source->name() + QLatin1Char(' ') + tr("(copy)"));
    copy->setUuid(QUuid::createUuid());
    persistDocumentMetadata(copy, false);
    copy->setPageCount(source->pageCount());
    emit documentCreated(copy);
    return copy;
}

void VqPersistenceManager::waitUntilWritten(const std::shared_ptr<VqDocumentProxy> &document)
{
    completePages(document);
    m_worker->waitUntilWritten(document);
}

bool VqPersistenceManager::addDirectoryContentToDocument(const QString &sourceFolder,
                                                         const std::shared_ptr<VqDocumentProxy> &document)
{
    completePages(document);
    const QStringList pages = pageFileNames(sourceFolder);
    if (pages.isEmpty())
        return false;
    // The pages take fresh item uuids, their files new names: an item of
    // theirs must not share a file with one the document has already.
    VqItemUuidRenewal renewal(sourceFolder, document->persistencePath());
    const int offset = document->pageCount();
    int copied = 0;
    for (; copied < pages.size(); ++copied) {
        if (!copyPageWithThumbnail(sourceFolder, pages.at(copied), copied, document, offset + copied, renewal))
            break;
    }
    document->setPageCount(offset + copied);
    const bool complete = copied == pages.size() && copyMediaFolders(sourceFolder, document, renewal);
    renewUuidsRepeatedWithinPages(document, offset, offset + copied);
    if (copied > 0)
        emit documentScenesAdded(document, offset, copied);
    return complete;
}

// The thumbnail goes with the page's position in the source list, not the number in its name.
bool VqPersistenceManager::copyPageWithThumbnail(const QString &sourceFolder, const QString &pageName, int position,
                                                 const std::shared_ptr<VqDocumentProxy> &document, int targetIndex,
                                                 VqItemUuidRenewal &renewal) const
{
    const QString folder = document->persistencePath();
    const QString target = VqSvgSubsetAdaptor::pageFilePath(folder, targetIndex);
    const QString source = sourceFolder + QLatin1Char('/') + pageName;
    // A page too large to read comes as it is: it will not load either.
    const std::optional<QByteArray> page
        = VqFileSystemUtils::readBoundedFile(source, VqSvgSubsetAdaptor::maximumPageFileBytes);
    const auto renewed = [&renewal](const QString &) { return true; };
    // A page file left there would be overwritten, and it belongs to nobody we know.
    if (QFileInfo::exists(target) || !VqAssetPaths::liesInside(target, folder)
        || !(page ? VqDocumentFileWriter::write(target, renewal.renewed(*page, renewed)) : QFile::copy(source, target))) {
        qCWarning(lcDocument).noquote() << QStringLiteral("cannot copy ") + pageName + QStringLiteral(" to ") + target;
        return false;
    }
    VqSvgSubsetAdaptor::setSceneUuid(document, targetIndex, QUuid::createUuid());
    QFile::copy(VqThumbnailAdaptor::thumbnailPath(sourceFolder, position),
                VqThumbnailAdaptor::thumbnailPath(folder, targetIndex));
    return true;
}

bool VqPersistenceManager::copyMediaFolders(const QString &sourceFolder,
                                            const std::shared_ptr<VqDocumentProxy> &document,
                                            const VqItemUuidRenewal &renewal) const
{
    const QString folder = document->persistencePath();
    for (const QString &name : documentSubFolders) {
        const QString source = sourceFolder + QLatin1Char('/') + name;
        const QString target = folder + QLatin1Char('/') + name;
        qCDebug(lcDocument).noquote() << QStringLiteral("copying ") + source + QStringLiteral(" to ") + target;
        if (!QFileInfo(source).isDir())
            continue;
        // A sub-folder that is a link would carry the copy out of the document.
        if (VqAssetPaths::resolveInside(folder, name).isEmpty() || !QDir().mkpath(target))
            return false;
        const QFileInfoList entries = QDir(source).entryInfoList(
            QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            // The pages name a renewed file by its new name, which it has already.
            if (entry.isSymLink() || renewal.isRenewedName(entry.fileName()))
                continue;
            if (!VqFileSystemUtils::copy(entry.filePath(), target + QLatin1Char('/') + entry.fileName(), false))
                return false;
        }
    }
    return true;
}

bool VqPersistenceManager::addWidgetToDocument(const std::shared_ptr<VqDocumentProxy> &document,
                                               const QString &widgetPath, const QUuid &uuid,
                                               QString &destinationPath)
{
    if (!document || uuid.isNull() || !QFileInfo::exists(widgetPath))
        return false;
    destinationPath = VqAssetPaths::resolveInside(
        document->persistencePath(), QStringLiteral("widgets/") + bracedFileName(uuid, QFileInfo(widgetPath).suffix()));
    if (destinationPath.isEmpty() || QFileInfo::exists(destinationPath))
        return false;
    return QDir().mkpath(destinationPath) && VqFileSystemUtils::copyDir(widgetPath, destinationPath, false);
}

bool VqPersistenceManager::addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document,
                                             const QString &sourcePath, const QString &subFolder,
                                             const QUuid &uuid, QString &destinationPath, const QByteArray *data)
{
    if (!document || uuid.isNull() || (!data && !QFileInfo::exists(sourcePath)))
        return false;
    const QString fileName = bracedFileName(uuid, QFileInfo(sourcePath).suffix());
    // The sub-folder comes from the caller: the file must land in this document.
    // An empty sub-folder is the document folder itself.
    const QString relativePath = subFolder.isEmpty() ? fileName : subFolder + QLatin1Char('/') + fileName;
    destinationPath = VqAssetPaths::resolveInside(document->persistencePath(), relativePath);
    if (destinationPath.isEmpty() || QFileInfo::exists(destinationPath))
        return false;
    const QString folderPath = QFileInfo(destinationPath).path();
    QDir().mkdir(folderPath);
    if (!QFileInfo(folderPath).isDir())
        return false;
    if (!data)
        return QFile::copy(sourcePath, destinationPath);
    QSaveFile file(destinationPath);
    return file.open(QIODevice::WriteOnly) && file.write(*data) == data->size() && file.commit();
}

void VqPersistenceManager::cleanupUnreferencedFiles(const std::shared_ptr<VqDocumentProxy> &document)
{
    // A page still queued would name files its file on disk does not yet.
    waitUntilWritten(document);
    if (!document->testAndResetCleanupNeeded())
        return;
    if (pageFileNames(document->persistencePath()).isEmpty())
        qCWarning(lcDocument).noquote() << QStringLiteral("could not find any pages for the document ")
                + document->persistencePath();
    pruneUnreferencedFiles(document);
}

void VqPersistenceManager::pruneUnreferencedFiles(const std::shared_ptr<VqDocumentProxy> &document) const
{
    const QString folder = document->persistencePath();
    // Without a page nothing tells which files are in use.
    if (pageFileNames(folder).isEmpty())
        return;
    const std::optional<QSet<QString>> referenced = referencedUuids(document);
    if (!referenced)
        return;
    for (const QString &name : {QStringLiteral("."), QStringLiteral("audios"), QStringLiteral("videos"),
                                QStringLiteral("objects"), QStringLiteral("images")})
        pruneUnreferenced(folder, name, *referenced);
}

std::optional<QSet<QString>> VqPersistenceManager::referencedUuids(
    const std::shared_ptr<VqDocumentProxy> &document) const
{
    QSet<QString> referenced;
    const QString folder = document->persistencePath();
    const QStringList pages = pageFileNames(folder);
    for (const QString &page : pages) {
        // The names as the page reader reads them: attribute values, their
        // character references resolved. A page it cannot read whole may name
        // any file: then none goes.
        const bool read = VqSvgSubsetAdaptor::readPageElements(
            folder + QLatin1Char('/') + page, [&referenced](const QXmlStreamReader &xml) {
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute &attribute : attributes)
                    referenced.unite(VqPageUuids::bracedIn(attribute.value()));
            });
        if (!read) {
            qCWarning(lcDocument).noquote() << QStringLiteral("keeping every file of ") + folder
                    + QStringLiteral(": cannot read ") + page;
            return std::nullopt;
        }
    }
    return referenced;
}

// "widgets" carries no braced uuid in its own name, so it is never pruned.
void VqPersistenceManager::pruneUnreferenced(const QString &documentFolder, const QString &folder,
                                             const QSet<QString> &referenced) const
{
    const QFileInfoList entries = QDir(documentFolder + QLatin1Char('/') + folder)
                                      .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QSet<QString> named = VqPageUuids::bracedIn(entry.fileName());
        if (named.isEmpty() || named.intersects(referenced))
            continue;
        const QString shown = folder + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            qCWarning(lcDocument).noquote() << QStringLiteral("Deleting unreferenced directory") << shown;
            VqFileSystemUtils::deleteDir(entry.filePath());
        } else {
            qCWarning(lcDocument).noquote() << QStringLiteral("Deleting unreferenced file") << shown;
            VqFileSystemUtils::deleteFile(entry.filePath());
        }
    }
}

QStringList VqPersistenceManager::libraryShapeFiles()
{
    const QString folder = VqSettings::instance()->libraryShapeDirectory();
    QDir().mkpath(folder);
    return entryPaths(QDir(folder), QDir::Files);
}

QStringList VqPersistenceManager::gipWidgets()
{
    return withWidgetSuffix(entryPaths(QDir(VqSettings::instance()->userGipLibraryDirectory()),
                                       QDir::Dirs | QDir::NoDotAndDotDot));
}

QStringList VqPersistenceManager::filesWithHiddenIn(const QDir &folder)
{
    QDir().mkpath(folder.path());
    return entryPaths(folder, QDir::Files | QDir::Hidden);
}

QStringList VqPersistenceManager::filesIn(const QDir &folder)
{
    QDir().mkpath(folder.path());
    return entryPaths(folder, QDir::Files);
}

QStringList VqPersistenceManager::widgetFoldersIn(const QDir &folder)
{
    QDir().mkpath(folder.path());
    return withWidgetSuffix(entryPaths(folder, QDir::Dirs | QDir::NoDotAndDotDot));
}

bool VqPersistenceManager::isEmpty(const std::shared_ptr<VqDocumentProxy> &document)
{
    if (!document)
        return true;
    if (document->pageCount() > 1)
        return false;
    const std::shared_ptr<VqGraphicsScene> page
        = VqSvgSubsetAdaptor::loadScene(document, 0, &VqRepositoryContext::showCurrentProgress);
    return !page || page->isEmpty();
}

bool VqPersistenceManager::hasVideos(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return hasEntries(document->persistencePath() + QStringLiteral("/videos"), QDir::AllEntries);
}

bool VqPersistenceManager::hasAudios(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return hasEntries(document->persistencePath() + QStringLiteral("/audios"), QDir::AllEntries);
}

bool VqPersistenceManager::hasPdfObjects(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return hasEntries(document->persistencePath() + QStringLiteral("/objects"), QDir::AllEntries,
                      {QStringLiteral("*.pdf")});
}

bool VqPersistenceManager::hasSvgImages(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return hasEntries(document->persistencePath() + QStringLiteral("/images"), QDir::AllEntries,
                      {QStringLiteral("*.svg")});
}

bool VqPersistenceManager::hasWidgets(const std::shared_ptr<VqDocumentProxy> &document) const
{
    return hasEntries(document->persistencePath() + QStringLiteral("/widgets"), QDir::Dirs);
}

QString VqPersistenceManager::normalizeGroupPath(const QString &path)
{
    const QString myDocuments = QStringLiteral("MyDocuments");
    QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        parts = QStringList{myDocuments, QStringLiteral("UntitledDocuments")};
    const QStringList topFolders{myDocuments, VqSettings::trashedDocumentGroupNamePrefix, QStringLiteral("Models")};
    if (!topFolders.contains(parts.first()))
        parts.prepend(myDocuments);
    return parts.join(QLatin1Char('/'));
}
