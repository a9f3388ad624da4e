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
#include "adaptors/VqImportedPageWriter.h"

#include "interchange/VqImportCFF.h"
#include "app/VqApplication.h"

#include "documents/VqDocumentTreeModel.h"
#include "documents/VqThumbnailScene.h"

#include "scene/VqGraphicsItem.h"

#include "document/VqDocument.h"
#include "document/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqLog.h"
#include "foundation/VqSettings.h"
#include "foundation/VqTextUtils.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <memory>

namespace {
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

VqDocumentManager *VqDocumentManager::instance()
{
    if (!s_instance)
        s_instance = new VqDocumentManager(QCoreApplication::instance());
    return s_instance;
}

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

VqDocumentManager::~VqDocumentManager() = default;

QList<VqExportAdaptor *> VqDocumentManager::supportedExportAdaptors() const
{
    return m_exportAdaptors;
}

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

QFileInfoList VqDocumentManager::importDocumentSet(const QString &filePath, const QString &destination) const
{
    for (VqImportAdaptor *adaptor : m_importAdaptors) {
        if (auto *documentSets = qobject_cast<VqImportDocumentSetAdaptor *>(adaptor))
            return documentSets->importDocumentSet(filePath, destination);
    }
    return {};
}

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

std::shared_ptr<VqDocumentProxy> VqDocumentManager::importFile(const QFile &file, const QString &group)
{
    const QList<VqImportAdaptor *> adaptors = adaptorsFor(file.fileName());
    if (adaptors.isEmpty())
        return nullptr;
    const BoardDisabled boardDisabled;
    if (auto *documentBased = qobject_cast<VqDocumentBasedImportAdaptor *>(adaptors.first())) {
        const ImportRunning running(this);
        return documentBased->importFile(file, group);
    }
    auto *pageBased = qobject_cast<VqPageBasedImportAdaptor *>(adaptors.first());
    if (!pageBased)
        return nullptr;
    const std::shared_ptr<VqDocumentProxy> document = VqPersistenceManager::instance()->createDocument(
        group, QFileInfo(file).completeBaseName(), false, QString(), 0, true);
    if (!document)
        return nullptr;
    // Kept for the whole import: its thumbnail entries fill while the pages are made.
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(document);
    // A document without pages would be a broken one: the failed import takes it away again.
    if (!appendPages(pageBased, document, file.fileName())) {
        discardDocument(document);
        VqApplication::showMessage(tr("Import of file %1 failed.").arg(QFileInfo(file).baseName()));
        return nullptr;
    }
    companion->thumbnailScene()->loadThumbnails(0);
    VqApplication::showMessage(tr("Import successful."));
    return document;
}

int VqDocumentManager::addFilesToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QStringList &files)
{
    if (!document)
        return 0;
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(document);
    const int firstNewPage = document->pageCount();
    int imported = 0;
    for (const QString &path : files) {
        VqApplication::showMessage(tr("Importing file %1").arg(path));
        const BoardDisabled boardDisabled;
        const QList<VqImportAdaptor *> adaptors = adaptorsFor(path);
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

bool VqDocumentManager::isImporting() const
{
    return m_importsRunning > 0;
}

bool VqDocumentManager::appendPages(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document,
                                    const QString &path)
{
    const ImportRunning running(this);
    VqEventLoopTurns turns;
    const QUuid uuid = QUuid::createUuid();
    QString importPath;
    bool copied = false;
    turns.runMeanwhile([&] { copied = copyAsset(adaptor, document, path, uuid, &importPath); });
    if (!copied)
        return false;
    const QList<VqGraphicsItem *> items = adaptor->importItems(uuid, importPath);
    if (items.isEmpty()) {
        if (importPath != path)
            QFile::remove(importPath);
        return false;
    }
    // The adaptor's message is painted before the pages are made.
    turns.turn();
    const bool intoNewDocument = document->pageCount() == 0;
    if (intoNewDocument) {
        VqApplication::showMessage(tr("Creating %1 pages. Please wait...").arg(items.size()), true);
        turns.turn();
    }
    const std::shared_ptr<VqDocument> companion = VqDocument::getDocument(document);
    VqImportedPageWriter pages(VqThumbnailScene::shownWidthPx());
    connect(&pages, &VqImportedPageWriter::thumbnailWritten, companion->thumbnailScene(),
            &VqThumbnailScene::showThumbnail);
    // On the workers rather than in the event loop, which returns at once whenever a timer is due.
    const auto waitForPages = [&pages](int timeoutMs) { pages.waitForWritten(timeoutMs); };
    for (int k = 0; k < items.size(); ++k) {
        if (!intoNewDocument)
            VqApplication::showMessage(tr("Inserting page %1 of %2").arg(k + 1).arg(items.size()), true);
        const int index = document->pageCount();
        // Stored once filled: the empty page would only be written to be written over.
        const std::shared_ptr<VqGraphicsScene> page = companion->createPage(index, true, false);
        if (!page) {
            delete items.at(k);
            continue;
        }
        adaptor->placeImportedItem(page, items.at(k));
        pages.write(document, page, index);
        turns.turnWhenDue();
        turns.waitWhile([&] { return pages.isFull(); }, waitForPages);
    }
    turns.waitWhile([&] { return pages.pendingCount() > 0; }, waitForPages);
    VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
    if (!intoNewDocument)
        VqApplication::showMessage(tr("Import of file %1 successful.").arg(QFileInfo(path).fileName()));
    return true;
}

bool VqDocumentManager::copyAsset(VqPageBasedImportAdaptor *adaptor, const std::shared_ptr<VqDocumentProxy> &document,
                                  const QString &path, const QUuid &uuid, QString *copyPath) const
{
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

void VqDocumentManager::discardDocument(const std::shared_ptr<VqDocumentProxy> &document) const
{
    VqPersistenceManager *manager = VqPersistenceManager::instance();
    VqDocumentTreeModel *tree = manager->documentTreeModel;
    const QModelIndex row = tree->indexForProxy(document);
    if (row.isValid())
        tree->removeRow(row.row(), row.parent());
    manager->deleteDocument(document);
}

int VqDocumentManager::addImageDirToDocument(const QDir &folder, const std::shared_ptr<VqDocumentProxy> &document)
{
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
    if (addImageDirToDocument(folder, document) == 0) {
        discardDocument(document);
        return nullptr;
    }
    document->setMetaData(VqSettings::documentGroupNameKey, group);
    document->setMetaData(VqSettings::documentNameKey, name);
    VqPersistenceManager::instance()->persistDocumentMetadata(document, false);
    VqApplication::showMessage(tr("File %1 saved").arg(name));
    return document;
}
