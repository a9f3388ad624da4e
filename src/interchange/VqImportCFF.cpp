/*
 * Imports an IWB file, either as a new document or as pages added to an existing one. Both entry
 * points announce the import and resolve the file to a content path and a package folder, then
 * have the reader fill a scratch document in a folder of its own. importFile() files that folder
 * as a document, while addFileToDocument() copies its content and deletes it. The temporary folder
 * holding an unpacked package must live until the conversion is over, because the content and
 * media paths point into it.
 */
#include "interchange/VqImportCFF.h"

#include "interchange/VqCFFImportReader.h"

#include "adaptors/VqEventLoopTurns.h"

#include "app/VqApplication.h"

#include "formats/VqDocumentProxy.h"
#include "document/VqPersistenceManager.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"
#include "foundation/VqTextUtils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {
// An archive is bounded by what it may unpack to; a bare content file by what the reader reads.
constexpr qint64 maxBareContentBytes = VqCFFImportReader::maximumContentBytes;

// The X's are replaced by random characters, and the folder is deleted with the returned object,
// so the callers keep it in a local until they return.
QTemporaryDir makeScratchFolder()
{
    return QTemporaryDir(QDir::tempPath() + QStringLiteral("/lumo-XXXXXX"));
}
} // namespace

VqImportCFF::VqImportCFF(QObject *parent)
    : VqDocumentBasedImportAdaptor(parent)
{
}

VqImportCFF::~VqImportCFF() = default;

QStringList VqImportCFF::supportedExtensions() const
{
    return {QStringLiteral("iwb")};
}

QString VqImportCFF::importFileFilter() const
{
    QString filter = tr("Common File Format (");
    const QStringList extensions = supportedExtensions();
    // The first extension goes in without a leading space: "iwb" alone gives "Common File Format
    // (*.iwb)", and a second one would follow after a space.
    for (int i = 0; i < extensions.size(); ++i)
        filter += (i ? QStringLiteral(" *.") : QStringLiteral("*.")) + extensions.at(i);
    return filter + QLatin1Char(')');
}

// Has two kinds of failure. With *named false the failure has been shown already, and the caller
// returns at once without reportEnd(). With *named true but an empty content path, from an invalid
// scratch folder, a failed unpacking or a bare file over the limit, the caller carries on to
// reportEnd(), which tells it.
VqImportCFF::Content VqImportCFF::beginImport(const QFile &file, const QTemporaryDir &scratch, bool *named)
{
    const QString baseName = QFileInfo(file).baseName();
    VqApplication::showMessage(tr("Importing file %1...").arg(baseName), true);
    *named = !file.fileName().isEmpty();
    if (!*named) {
        VqApplication::showMessage(tr("Import of file %1 failed.").arg(baseName));
        return {};
    }
    return scratch.isValid() ? contentOf(file, scratch.path()) : Content();
}

// The media note appears only after a success, as a failed import has lost more than its media. An
// oversized file gets two messages, the failure and then its reason; the limit of 2^30 bytes reads
// as 1024 MB.
void VqImportCFF::reportEnd(bool imported, const Content &content, bool mediaLeftOut)
{
    VqApplication::showMessage(imported ? tr("Import successful.") : tr("Import failed."));
    if (imported && mediaLeftOut)
        VqApplication::showMessage(tr("The file holds no package: its media were not imported."));
    if (content.tooLarge)
        VqApplication::showMessage(
            tr("The file is larger than %1 MB: it was not imported.").arg(maxBareContentBytes / (1024 * 1024)));
}

std::shared_ptr<VqDocumentProxy> VqImportCFF::importFile(const QFile &file, const QString &group)
{
    VqEventLoopTurns turns;
    const QTemporaryDir scratch = makeScratchFolder();
    bool named = false;
    const Content content = beginImport(file, scratch, &named);
    if (!named)
        return nullptr;
    std::shared_ptr<VqDocumentProxy> document;
    bool mediaLeftOut = false;
    if (!content.path.isEmpty()) {
        if (const std::shared_ptr<VqDocumentProxy> filled
            = convertToScratchDocument(content, group, QFileInfo(file).baseName(), true, &mediaLeftOut)) {
            // The converter's end and the filing each take a while.
            turns.turn();
            // The path is copied before filing because it is needed afterwards to clear up a
            // folder that could not be filed.
            const QString folder = filled->persistencePath();
            // The converter wrote every page with a uuid of its own.
            document = VqPersistenceManager::instance()->createDocumentFromDir(folder, QString(), QString(), false,
                                                                               false, true, true);
            // An unfiled document would come back from its folder at the next start.
            if (!document && QFileInfo::exists(folder))
                VqFileSystemUtils::deleteDir(folder);
            turns.turn();
        }
    }
    reportEnd(document != nullptr, content, mediaLeftOut);
    return document;
}

// A null document is tolerated: the file is still resolved, nothing is converted, and the end is
// reported as a failure.
bool VqImportCFF::addFileToDocument(const std::shared_ptr<VqDocumentProxy> &document, const QFile &file)
{
    VqEventLoopTurns turns;
    const QTemporaryDir scratch = makeScratchFolder();
    bool named = false;
    const Content content = beginImport(file, scratch, &named);
    if (!named)
        return false;
    bool added = false;
    bool mediaLeftOut = false;
    if (!content.path.isEmpty() && document) {
        // No group, name or other metadata is set, since this document serves just as the source
        // of the copy below.
        if (const std::shared_ptr<VqDocumentProxy> filled
            = convertToScratchDocument(content, QString(), QString(), false, &mediaLeftOut)) {
            // The converter's end and the copying each take a while.
            turns.turn();
            added = VqPersistenceManager::instance()->addDirectoryContentToDocument(filled->persistencePath(),
                                                                                     document);
            // Deleted whether or not the copy succeeded: this folder comes from the persistence
            // manager's path, not from scratch, so the temporary folder's clean-up does not cover
            // it.
            VqFileSystemUtils::deleteDir(filled->persistencePath());
        }
    }
    reportEnd(added, content, mediaLeftOut);
    return added;
}

// Returns the folder unpacked into, or an empty string when no name was free or the archive could
// not be expanded; in the second case a partly filled folder is removed.
QString VqImportCFF::unpackPackage(const QFile &file, const QString &tempRoot)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd_MM_yyyy_HH-mm"));
    QString folder;
    // The stamp is only exact to the minute, so the number tells apart folders of the same minute:
    // with ".0" taken, ".1" is tried. The loop picks a name and creates nothing.
    for (int n = 0; n < 100000; ++n) {
        const QString candidate = QStringLiteral("%1/lumo%2.%3").arg(tempRoot, stamp).arg(n);
        if (!QFileInfo::exists(candidate)) {
            folder = candidate;
            break;
        }
    }
    if (folder.isEmpty()) {
        qCWarning(lcInterchange) << "Import failed. Failed to create temporary directory for iwb file";
        return {};
    }
    // The package comes from elsewhere: the archive reader refuses it whole
    // when an entry could land outside the folder or is a link. A large
    // package takes long enough to unpack to want the window painted.
    bool expanded = false;
    // The result comes back through the captured reference, so it may be read only once
    // runMeanwhile() has returned.
    VqEventLoopTurns().runMeanwhile([&] {
        expanded = VqFileSystemUtils::expandZipToDir(file, folder, VqFileSystemUtils::ExpansionUse::Import);
    });
    if (!expanded) {
        if (QFileInfo::exists(folder))
            VqFileSystemUtils::deleteDir(folder);
        return {};
    }
    return folder;
}

VqImportCFF::Content VqImportCFF::contentOf(const QFile &file, const QString &tempRoot)
{
    // A bare "content.xml" saved as ".iwb" is read as it stands, without
    // media: the folder it lies in (Downloads, home) is no package.
    if (!VqFileSystemUtils::isZipArchive(file.fileName())) {
        // A file of exactly the limit passes; one byte more gives an empty path with the too-large
        // mark, which reportEnd() turns into its message.
        if (QFileInfo(file).size() > maxBareContentBytes)
            return {QString(), QString(), true};
        return {file.fileName(), QString()};
    }
    const QString unpacked = unpackPackage(file, tempRoot);
    if (unpacked.isEmpty())
        return {};
    // Whether the package really holds a "content.xml" is not checked here; the path goes to the
    // reader as it is.
    return {unpacked + QStringLiteral("/content.xml"), unpacked};
}

// On success the folder on disk is the caller's to file or delete, as dropping the returned
// pointer is not relied on to remove it. Null means that the folder could not be made or has been
// deleted again.
std::shared_ptr<VqDocumentProxy> VqImportCFF::convertToScratchDocument(const Content &content,
                                                                        const QString &group, const QString &name,
                                                                        bool withMetadata, bool *mediaLeftOut)
{
    const QString folder = VqPersistenceManager::generateUniqueDocumentPath();
    if (!QDir().mkpath(folder))
        return nullptr;
    // A fresh record: the folder holds no metadata file to read yet.
    auto document = std::make_shared<VqDocumentProxy>();
    // Set before the conversion, because the reader writes the pages into the document's folder.
    document->setPersistencePath(folder);
    if (withMetadata) {
        if (!group.isEmpty())
            document->setMetaData(QStringLiteral("Subject"), group);
        if (!name.isEmpty())
            document->setMetaData(QStringLiteral("Lesson"), name);
        document->setMetaData(QStringLiteral("Version"), QStringLiteral("4.8.0"));
        document->setMetaData(QStringLiteral("UpdatedAt"),
                              VqTextUtils::utcIsoDateTime(QDateTime::currentDateTime()));
    }
    if (VqCFFImportReader::convertContentFile(content.path, content.packageFolder, document, mediaLeftOut))
        return document;
    VqFileSystemUtils::deleteDir(folder);
    return nullptr;
}
