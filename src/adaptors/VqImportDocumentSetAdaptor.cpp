/*
 * Imports a set of documents from one archive. importDocumentSet() has extractArchive() unpack
 * everything into a temporary folder, with the top-level folder names checked on the way, and then
 * copies each folder to the destination. Reserved names refuse the whole archive, whereas a failed
 * copy drops only its own folder. The result lists the copies in the destination, so it stays
 * usable after the temporary folder is gone.
 */
#include "adaptors/VqImportDocumentSetAdaptor.h"

#include "document/VqPersistenceManager.h"

#include "foundation/VqFileSystemUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {
// The archive's top-level folders become document folders of the same names
// in the repository's root, where some names are taken for other things.
QString refusalOfFolderNames(const QString &unpacked)
{
    // Hidden folders are listed here because the import below copies them too; both filters have
    // to cover the same folders. Loose files at the top level are neither checked nor copied.
    const QStringList names = QDir(unpacked).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &name : names) {
        if (!VqPersistenceManager::isDocumentFolderName(name))
            return QStringLiteral("reserved folder name %1").arg(name);
    }
    return {};
}
} // namespace

VqImportDocumentSetAdaptor::VqImportDocumentSetAdaptor(QObject *parent)
    : VqImportAdaptor(false, parent)
{
}

VqImportDocumentSetAdaptor::~VqImportDocumentSetAdaptor() = default;

QStringList VqImportDocumentSetAdaptor::supportedExtensions() const
{
    return {QStringLiteral("vqx")};
}

QString VqImportDocumentSetAdaptor::importFileFilter() const
{
    return tr("Veltro (set of documents) (*.vqx)");
}

QFileInfoList VqImportDocumentSetAdaptor::importDocumentSet(const QString &archivePath, const QString &destination)
{
    // Private (mode 0700, unpredictable name): nobody else can plant content in it.
    const QTemporaryDir unpacked(QDir::tempPath() + QStringLiteral("/Pellam_tmpImportVQX_XXXXXX"));
    // An empty result can mean that unpacking failed here, or that no folder could be copied
    // below.
    if (!unpacked.isValid() || !extractArchive(QFile(archivePath), unpacked.path()))
        return {};
    QFileInfoList imported;
    const QFileInfoList folders
        = QDir(unpacked.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &folder : folders) {
        QString target = destination + QLatin1Char('/') + folder.fileName();
        // If the destination already has a "Notes", the archive's "Notes" goes to a generated name
        // instead of being mixed into it. The target is therefore new, and the cleanup below
        // removes only what this copy made.
        if (QFileInfo::exists(target))
            target = VqPersistenceManager::generateUniqueDocumentPath(destination);
        if (VqFileSystemUtils::copy(folder.absoluteFilePath(), target, true))
            imported.append(QFileInfo(target));
        else if (QFileInfo::exists(target))
            VqFileSystemUtils::deleteDir(target); // half a document would load at the next start
    }
    return imported;
}

bool VqImportDocumentSetAdaptor::extractArchive(const QFile &archive, const QString &targetFolder)
{
    // The callback sees the unpacked names and returns a reason to refuse them, or an empty string
    // to accept.
    return VqFileSystemUtils::expandZipToDir(archive, QFileInfo(targetFolder).absoluteFilePath(),
                                             VqFileSystemUtils::ExpansionUse::Import, refusalOfFolderNames);
}
