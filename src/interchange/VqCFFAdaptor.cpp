/*
 * Turns a document folder, or a zip archive of one, into a packed package. An archive is first
 * unpacked into a scratch folder, the converter writes the package content into a second one, and
 * that one is packed into the target. The scratch folders belong to m_temporaryFolders: a
 * conversion that stops early leaves them to the destructor, while one that reaches the packing
 * step frees them itself.
 */
#include "interchange/VqCFFAdaptor.h"

#include "interchange/VqCFFExportConverter.h"

#include "adaptors/VqExportArchive.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

VqCFFAdaptor::VqCFFAdaptor() = default;

VqCFFAdaptor::~VqCFFAdaptor()
{
    freeTmpDirs();
}

bool VqCFFAdaptor::convertVQZToIWB(const QString &source, const QString &target)
{
    qCDebug(lcInterchange) << "starting conversion from" << source << "to" << target;
    const bool sourceIsFolder = QFileInfo(source).isDir();
    QString contentFolder;
    if (sourceIsFolder) {
        qCDebug(lcInterchange) << "File specified is a directory, continuing conversion";
        contentFolder = source;
    } else {
        contentFolder = uncompressZip(source);
        if (!contentFolder.isNull())
            qCDebug(lcInterchange) << "File specified is a zip file. Uncompressed to tmp dir, continuing conversion";
    }
    if (contentFolder.isNull()) {
        qCDebug(lcInterchange) << "File specified is not a dir nor a zip file, stopping conversion";
        return false;
    }
    const QString outputFolder = createNewTmpDir();
    if (outputFolder.isNull()) {
        qCDebug(lcInterchange) << "can't create temp destination folder. Stopping parsing...";
        return false;
    }

    bool result = true;
    {
        // The inner block ends the converter, with the document trees it holds, before packing
        // starts.
        VqCFFExportConverter converter(contentFolder, outputFolder);
        if (!converter.isValid()) {
            qCDebug(lcInterchange) << "The converter class is invalid, stopping conversion. Error message"
                                   << converter.lastError();
            return false;
        }
        const bool parsed = converter.parse();
        // Taken before the result is looked at, so that the user can read the messages of a failed
        // conversion too.
        m_conversionMessages = converter.conversionMessages();
        if (!parsed)
            return false;
    }
    if (!compressZip(outputFolder, target)) {
        qCDebug(lcInterchange) << "error in compression";
        result = false;
    }
    const auto release = [this](const QString &folder) {
        if (!freeDir(folder))
            qCDebug(lcInterchange) << "can't delete tmp directory" << QFileInfo(folder).absoluteFilePath()
                                   << "try to delete them manually";
    };
    // A source folder belongs to the caller and must stay; only the folder unpacked from an
    // archive is scratch.
    if (!sourceIsFolder)
        release(contentFolder);
    release(outputFolder);
    return result;
}

QStringList VqCFFAdaptor::getConversionMessages() const
{
    return m_conversionMessages;
}

bool VqCFFAdaptor::deleteDir(const QString &path) const
{
    return VqFileSystemUtils::deleteDir(path);
}

QString VqCFFAdaptor::uncompressZip(const QString &archivePath)
{
    if (!QFileInfo(archivePath).isFile())
        return {};
    const QString folder = createNewTmpDir();
    if (folder.isNull()) {
        qCDebug(lcInterchange) << "can't create tmp directory for zip file" << archivePath;
        return {};
    }
    // The archive's entries are outside input: only the guarded unpacker writes them.
    const QString contentFolder = folder + QStringLiteral("/document");
    if (!VqFileSystemUtils::expandZipToDir(QFile(archivePath), contentFolder,
                                           VqFileSystemUtils::ExpansionUse::Import))
        return {};
    return contentFolder;
}

bool VqCFFAdaptor::compressZip(const QString &source, const QString &archivePath)
{
    const QString targetFolder = QFileInfo(archivePath).absolutePath();
    if (!QDir().mkpath(targetFolder)) {
        qCDebug(lcInterchange) << "Can't create destination folder to uncompress file";
        return false;
    }
    VqExportArchive archive(archivePath);
    // The chain stops at the first failure, so commit() is reached only after the whole folder has
    // been added.
    return archive.open() && archive.addFolder(QFileInfo(source).absoluteFilePath(), QString(), false, nullptr)
           && archive.commit();
}

QString VqCFFAdaptor::createNewTmpDir()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd_MM_yyyy_HH-mm"));
    // The stamp is only exact to the minute. QTemporaryDir replaces the six X with characters that
    // make the name unique, so two conversions in the same minute don't meet.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/CFF_adaptor_filedata_store")
                                                  + stamp + QStringLiteral(".XXXXXX"));
    if (!folder->isValid()) {
        qCWarning(lcInterchange).noquote() << "Export failed. Failed to create temporary folder:"
                                           << folder->errorString();
        return {};
    }
    const QString path = QFileInfo(folder->path()).absoluteFilePath();
    m_temporaryFolders.push_back(std::move(folder));
    return path;
}

// Deletes the whole scratch folder that contains the path. uncompressZip() hands out the document
// folder inside its scratch folder, so a path below an owned folder has to match as well as the
// folder itself.
bool VqCFFAdaptor::freeDir(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const auto owner = std::find_if(m_temporaryFolders.begin(), m_temporaryFolders.end(),
                                    [&absolute](const std::unique_ptr<QTemporaryDir> &folder) {
                                        // The added slash keeps neighbours apart: /tmp/ab is no
                                        // parent of /tmp/abc.
                                        return absolute == folder->path()
                                               || absolute.startsWith(folder->path() + QLatin1Char('/'));
                                    });
    if (owner == m_temporaryFolders.end())
        return false; // only folders made here are ever deleted
    const bool removed = (*owner)->remove();
    // The folder leaves the list even if it could not be removed, so the iterator must not be used
    // after this.
    m_temporaryFolders.erase(owner);
    return removed;
}

void VqCFFAdaptor::freeTmpDirs()
{
    while (!m_temporaryFolders.empty()) {
        const bool removed = m_temporaryFolders.back()->remove();
        if (!removed)
            qCDebug(lcInterchange) << "can't delete tmp directory" << m_temporaryFolders.back()->path();
        m_temporaryFolders.pop_back();
    }
}
