#include "document/VqPersistenceManager.h"

#include "document/VqDocumentContainer.h"
#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceWorker.h"

#include "documents/VqDocumentController.h"
#include "documents/VqDocumentReplaceDialog.h"
#include "documents/VqDocumentTreeModel.h"
#include "documents/VqDocumentTreeNode.h"

#include "app/VqAnswerProvider.h"
#include "app/VqApplication.h"
#include "app/VqMainWindow.h"

#include "board/VqBoardController.h"

#include "formats/VqMetadataDcSubsetAdaptor.h"
#include "formats/VqSvgSubsetAdaptor.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"

#include "scene/VqGraphicsScene.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFuture>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QModelIndex>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>
#include <QThread>
#include <QXmlStreamWriter>
#include <QtConcurrentMap>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
QPointer<VqPersistenceManager> s_instance;

const QString folderElement = QStringLiteral("folder");
const QString nameAttribute = QStringLiteral("name");

bool hasDocumentsView()
{
    return VqApplication::documentController && VqApplication::documentController->controlWidget();
}

void showWarning(const QString &title, const QString &text)
{
    if (VqMainWindow *window = VqApplication::mainWindow)
        window->warning(title, text);
    else if (VqAnswerProvider *answers = VqAnswerProvider::installed())
        answers->acknowledge(VqAnswerProvider::BoxKind::Warning, title, text);
}

void selectInPlaceOf(VqDocumentContainer *container, const std::shared_ptr<VqDocumentProxy> &replaced,
                     const std::shared_ptr<VqDocumentProxy> &replacement)
{
    if (container && container->selectedDocument() == replaced)
        container->setSelectedDocument(replacement);
}
} // namespace

VqPersistenceManager::VqPersistenceManager(QObject *parent)
    : QObject(parent)
    , documentTreeModel(new VqDocumentTreeModel(this))
{
    m_repositoryPath = VqSettings::userDocumentDirectory();
    m_foldersXmlPath = m_repositoryPath + QStringLiteral("/folders.xml");
    loadDocumentRepository(false);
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
    connect(m_workerThread, &QThread::started, m_worker, &VqPersistenceWorker::process);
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

void VqPersistenceManager::errorString(const QString &error)
{
    qCWarning(lcDocument).noquote() << QStringLiteral("An error occured in the peristence thread ") + error;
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

VqPersistenceManager *VqPersistenceManager::instance()
{
    if (!s_instance)
        s_instance = new VqPersistenceManager(VqApplication::staticParent);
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
    createDocumentProxies(folders, interactive);
    readFolderTreeFile();
}

// Oldest first. Sorted here on file times read once: QDir's own sort by time,
// and every QFileInfo time, converts to local time, which made listing the
// slowest step of a large repository's scan.
QFileInfoList VqPersistenceManager::documentFolders() const
{
    struct Folder
    {
        std::filesystem::file_time_type modified;
        QFileInfo info;
    };
    const QFileInfoList entries
        = QDir(m_repositoryPath).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<Folder> folders;
    folders.reserve(size_t(entries.size()));
    for (const QFileInfo &entry : entries) {
        std::error_code error; // a folder gone meanwhile sorts first, and its record will be broken
        const std::filesystem::path path(QFile::encodeName(entry.absoluteFilePath()).toStdString());
        folders.push_back({std::filesystem::last_write_time(path, error), entry});
    }
    std::sort(folders.begin(), folders.end(), [](const Folder &a, const Folder &b) {
        return a.modified != b.modified ? a.modified < b.modified : a.info.fileName() < b.info.fileName();
    });
    QFileInfoList sorted;
    sorted.reserve(entries.size());
    for (const Folder &folder : folders)
        sorted.append(folder.info);
    return sorted;
}

void VqPersistenceManager::prepareProgressDialog(int folderCount)
{
    m_progressDialog.setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    m_progressDialog.setLabelText(tr("Retrieving all your documents (found : %1)").arg(folderCount));
    m_progressDialog.setCancelButton(nullptr);
}

void VqPersistenceManager::createDocumentProxies(const QFileInfoList &folders, bool interactive)
{
    // The records read the default page size on pool threads; the settings
    // store must not be created there.
    VqSettings::instance();

    QFutureWatcher<std::shared_ptr<VqDocumentProxy>> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &m_progressDialog, &QProgressDialog::reset);
    connect(&watcher, &QFutureWatcherBase::progressRangeChanged, &m_progressDialog, &QProgressDialog::setRange);
    connect(&watcher, &QFutureWatcherBase::progressValueChanged, &m_progressDialog, &QProgressDialog::setValue);
    QFuture<std::shared_ptr<VqDocumentProxy>> records = QtConcurrent::mapped(
        folders, [this](const QFileInfo &folder) { return createDocumentProxyForFolder(folder); });
    watcher.setFuture(records);
    // The watcher's signals arrive through this loop; its finished() closes the dialog.
    m_progressDialog.exec();
    records.waitForFinished();

    for (const std::shared_ptr<VqDocumentProxy> &record : records.results())
        fileScannedDocument(record, interactive);
    m_replaceAllClashes = false;
    m_skipAllClashes = false;
}

void VqPersistenceManager::fileScannedDocument(const std::shared_ptr<VqDocumentProxy> &document, bool interactive)
{
    const QModelIndex folder = documentTreeModel->findOrCreateFolder(document->groupName());
    if (!folder.isValid()) {
        qCDebug(lcDocument) << "something went wrong";
        return;
    }
    if (interactive)
        addDocumentResolvingNameClash(document, true);
    else
        documentTreeModel->addDocument(document, folder);
}

std::shared_ptr<VqDocumentProxy> VqPersistenceManager::createDocumentProxyForFolder(const QFileInfo &folder) const
{
    const QString path = folder.absoluteFilePath();
    auto document = std::make_shared<VqDocumentProxy>(path);
    // Generated folder names end in milliseconds after a '.', which the name leaves out.
    const QString folderName = folder.baseName();
    if (document->allMetaData().value(VqSettings::documentNameKey).toString().isEmpty()) {
        qCWarning(lcDocument).noquote() << QStringLiteral("Could not find a document name: ") + path;
        document->setMetaData(VqSettings::documentNameKey, tr("Retrieved - %1").arg(folderName));
    }
    document->setPageCount(sceneCount(document));
    if (document->isBroken()) {
        qCWarning(lcDocument).noquote() << QStringLiteral("No pages found - ") + path;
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
    const QModelIndex folder = documentTreeModel->findOrCreateFolder(document->groupName());
    if (!folder.isValid())
        return 0;
    const QStringList names = documentTreeModel->childNames(folder, true);
    const QString name = document->name();
    if (!names.contains(name)) {
        documentTreeModel->addDocument(document, folder);
        return 1;
    }
    // Nobody can be asked: the document is kept rather than left out or lost.
    if (!hasDocumentsView()) {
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
    VqDocumentReplaceDialog dialog(document->name(), names, severalClashes);
    if (dialog.exec() != QDialog::Accepted) {
        if (dialog.skipAllChosen())
            m_skipAllClashes = true;
        return 0;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString newName = dialog.lineEditText();
    if (newName != document->name())
        renameDocument(document, newName);
    const int row = int(names.indexOf(newName));
    bool filed = true;
    if (row < 0)
        documentTreeModel->addDocument(document, folder);
    else
        filed = replaceDocument(folder, row, document);
    if (dialog.replaceAllChosen())
        m_replaceAllClashes = true;
    QGuiApplication::restoreOverrideCursor();
    return filed ? 1 : 0;
}

void VqPersistenceManager::fileUnderFreeName(const std::shared_ptr<VqDocumentProxy> &document,
                                             const QModelIndex &folder)
{
    renameDocument(document, documentTreeModel->uniqueChildName(document->name(), folder));
    documentTreeModel->addDocument(document, folder);
}

// A row that names a folder ("folder - …") holds no document and stays.
bool VqPersistenceManager::replaceDocument(const QModelIndex &folder, int row,
                                           const std::shared_ptr<VqDocumentProxy> &document)
{
    const std::shared_ptr<VqDocumentProxy> replaced = documentTreeModel->proxyForIndex(
        documentTreeModel->index(row, 0, folder));
    if (replaced) {
        if (!deleteDocument(replaced))
            return false;
        documentTreeModel->removeRow(row, folder);
    }
    documentTreeModel->addDocument(document, folder);
    if (replaced) {
        selectInPlaceOf(VqApplication::documentController, replaced, document);
        selectInPlaceOf(VqApplication::boardController, replaced, document);
    }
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
    const QString folder = document->persistencePath();
    qCWarning(lcDocument).noquote() << QStringLiteral("deleting dir with path: ") + folder;
    if (!ensureRepositoryExists())
        return false;
    if (QFileInfo(folder).isDir())
        VqFileSystemUtils::deleteDir(folder);
    return true;
}

void VqPersistenceManager::readFolderTreeFile()
{
    QFile file(m_foldersXmlPath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCDebug(lcDocument).noquote() << "Error reading" << m_foldersXmlPath << "\nError:" << file.errorString();
        return;
    }
    QDomDocument tree;
    QString error;
    int line = 0;
    int column = 0;
    if (!tree.setContent(QString::fromUtf8(file.readAll()), &error, &line, &column)) {
        qCDebug(lcDocument).noquote() << "Error reading content of " << m_foldersXmlPath << "\nError:" << error
                                      << "Line:" << line << "Column:" << column;
        return;
    }
    loadFolderTree(QString(), tree.documentElement());
}

// Elements of another kind and folders without a name are skipped with
// everything inside them.
void VqPersistenceManager::loadFolderTree(const QString &parentPath, const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString name = child.attribute(nameAttribute);
        if (child.tagName() != folderElement || name.isEmpty())
            continue;
        const QString path = parentPath + QLatin1Char('/') + name;
        documentTreeModel->findOrCreateFolder(path);
        if (!child.firstChildElement().isNull())
            loadFolderTree(path, child);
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
    for (int row = 0; row < documentTreeModel->rowCount(parent); ++row) {
        const QModelIndex child = documentTreeModel->index(row, 0, parent);
        if (!documentTreeModel->isFolder(child))
            continue;
        writer.writeStartElement(folderElement);
        writer.writeAttribute(nameAttribute, documentTreeModel->nodeFromIndex(child)->nodeName());
        writeFolderTree(writer, child);
        writer.writeEndElement();
    }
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
    const QString path = QDir::toNativeSeparators(QDir::cleanPath(m_repositoryPath));
    qCCritical(lcDocument).noquote() << QStringLiteral("document repository lost: ") + path;
    showWarning(tr("Document Repository Loss"),
                tr("Veltro has lost access to the document repository '%1'. Unfortunately the application must "
                   "shut down to avoid data corruption. Latest changes may be lost as well.")
                    .arg(path));
    QCoreApplication::quit();
    return false;
}
