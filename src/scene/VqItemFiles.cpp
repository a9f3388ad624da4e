/*
 * Keeps the picture files of board items inside a document's folder. The path helpers build on
 * each other, and both writing and deleting go through them, so a file is found again under the
 * name it was written with. Writing turns to a stored picture with the same bytes before it
 * creates a new file.
 */
#include "scene/VqItemFiles.h"

#include "scene/VqPictureTwins.h"

#include "foundation/VqDocumentFileWriter.h"
#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString imagesFolderName = QStringLiteral("images");
} // namespace

QString VqItemFiles::imageExtension(const QString &format)
{
    const QString png = QStringLiteral("png");
    return format == png ? png : png + QLatin1Char('.') + format;
}

QString VqItemFiles::imagesFolder(const QString &documentFolder)
{
    if (documentFolder.isEmpty())
        return {};
    return documentFolder + QLatin1Char('/') + imagesFolderName;
}

QString VqItemFiles::imageFilePath(const QString &documentFolder, const QUuid &uuid, const QString &extension)
{
    if (documentFolder.isEmpty())
        return {};
    return imagesFolder(documentFolder) + QLatin1Char('/') + uuid.toString() + QLatin1Char('.') + extension;
}

bool VqItemFiles::writeImageFile(const QString &documentFolder, const QUuid &uuid, const QString &extension,
                                 const QByteArray &data, QString *error)
{
    const QString path = imageFilePath(documentFolder, uuid, extension);
    // The path is empty only for an empty documentFolder. error is dereferenced without a check,
    // so callers must pass a valid pointer.
    if (path.isEmpty()) {
        *error = QStringLiteral("no document folder");
        return false;
    }
    // An existing file counts as the result by name alone: its bytes are not compared with data.
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(imagesFolder(documentFolder))) {
        *error = QStringLiteral("cannot create %1").arg(imagesFolder(documentFolder));
        return false;
    }
    // One picture used many times is stored once; every later write of a name is a new file (QSaveFile).
    const QString folder = imagesFolder(documentFolder);
    const QString twin = VqPictureTwins::find(folder, extension, data);
    // Writing is the fallback both when there is no twin and when sharing the twin fails, so a
    // failed share alone is no error.
    if ((twin.isEmpty() || !VqFileSystemUtils::shareFile(twin, path)) && !VqDocumentFileWriter::write(path, data, error))
        return false;
    VqPictureTwins::stored(folder, QFileInfo(path).fileName(), extension, data);
    return true;
}

void VqItemFiles::deleteImageFiles(const QString &documentFolder, const QUuid &uuid)
{
    if (documentFolder.isEmpty())
        return;
    const QDir folder(imagesFolder(documentFolder));
    // The pattern starts after the closing brace, so it takes both "{…}.png" and "{…}.png.jpeg" of
    // one item.
    const QStringList names = folder.entryList({uuid.toString() + QStringLiteral(".*")}, QDir::Files);
    for (const QString &name : names) {
        // A file that cannot be deleted is logged and the loop goes on with the rest.
        if (!VqFileSystemUtils::deleteFile(folder.filePath(name)))
            qCWarning(lcScene) << "cannot delete the item file" << folder.filePath(name);
    }
}
