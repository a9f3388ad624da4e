/*
 * Unpacks a document archive and either registers it as a new document or appends its content to
 * an existing one. Both ways go through extractArchive(), which unpacks into a newly named folder
 * and removes it on failure. importFile() unpacks straight into the user's document directory,
 * where the folder stays as the document, while addFileToDocument() works in a temporary
 * directory.
 */
#include "adaptors/VqImportDocument.h"

#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"
#include "formats/VqSvgSubsetAdaptor.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// A folder named as a page would count as a page that never loads.
QString refusalOfPageFiles(const QString &unpacked)
{
    // Page files are checked in order from index 0 up to the first missing one, which ends the
    // loop with an empty string, meaning no objection. With files for pages 0 and 1 and a folder
    // in the place of page 2, the third pass returns the refusal.
    for (int pageIndex = 0;; ++pageIndex) {
        const QFileInfo page(VqSvgSubsetAdaptor::pageFilePath(unpacked, pageIndex));
        if (!page.exists())
            return {};
        if (!page.isFile())
            return QStringLiteral("page %1 is not a file").arg(page.fileName());
    }
}
} // namespace

VqImportDocument::VqImportDocument(QObject *parent)
    : VqDocumentBasedImportAdaptor(parent)
{
}

VqImportDocument::~VqImportDocument() = default;

QStringList VqImportDocument::supportedExtensions() const
{
    return {QStringLiteral("vqz")};
}

QString VqImportDocument::importFileFilter() const
{
    return tr("Veltro (*.vqz)");
}

std::shared_ptr<VqDocumentProxy> VqImportDocument::importFile(const QFile &file, const QString &group)
{
    // baseName() stops at the first dot, so "notes.v2.vqz" is shown as "notes".
    const QString baseName = QFileInfo(file).baseName();
    VqApplication::showMessage(tr("Importing file %1...").arg(baseName), true);
    QString folder;
    std::shared_ptr<VqDocumentProxy> document;
    // The archive is unpacked where the document will live, so createDocumentFromDir() gets the
    // final folder.
    if (extractArchive(file, VqSettings::userDocumentDirectory(), &folder)) {
        document = VqPersistenceManager::instance()->createDocumentFromDir(folder, group, QString(), false, false,
                                                                           true);
        // A refused document would come back at the next start from its folder.
        if (!document)
            VqFileSystemUtils::deleteDir(folder);
    }
    VqApplication::showMessage(document ? tr("Import successful.") : tr("Import of file %1 failed.").arg(baseName));
    return document;
}

bool VqImportDocument::addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QFile &file)
{
    const QString baseName = QFileInfo(file).baseName();
    VqApplication::showMessage(tr("Importing file %1...").arg(baseName), true);
    // Deleted with its content when this method returns, whether or not the pages were added.
    const QTemporaryDir unpacked(QDir::tempPath() + QLatin1Char('/') + VqFileSystemUtils::defaultTempDirName()
                                 + QStringLiteral("-XXXXXX"));
    QString folder;
    // The order matters: extractArchive() fills in the folder that the last call reads, and a
    // failed step skips those after it, leaving the document untouched if unpacking fails.
    const bool added = unpacked.isValid() && extractArchive(file, unpacked.path(), &folder)
        && VqPersistenceManager::instance()->addDirectoryContentToDocument(folder, document);
    VqApplication::showMessage(added ? tr("Import successful.") : tr("Import of file %1 failed.").arg(baseName));
    return added;
}

// *newFolder is set even on failure, when the folder it names has been removed; callers may use it
// only after a true result.
bool VqImportDocument::extractArchive(const QFile &archive, const QString &targetFolder, QString *newFolder)
{
    *newFolder = VqPersistenceManager::generateUniqueDocumentPath(targetFolder);
    if (VqFileSystemUtils::expandZipToDir(archive, *newFolder, VqFileSystemUtils::ExpansionUse::Import,
                                          refusalOfPageFiles))
        return true;
    // The folder is new, so nothing but what this import made is removed.
    if (QFileInfo::exists(*newFolder))
        VqFileSystemUtils::deleteDir(*newFolder);
    return false;
}
