#pragma once
#include <QByteArray>
#include <QString>
#include <QUuid>

/// The files that board items keep in the folder of their page's document:
/// the sub-folder "images", one file per item named after its uuid with braces
/// ("{…}.png", "{…}.png.jpeg", "{…}.svg"). Copies of an item keep its uuid and
/// so share its files within one document; items of their own that show the
/// same picture share one stored file under their several names.
class VqItemFiles final
{
public:
    VqItemFiles() = delete;

    /// The extension of a raster image file whose bytes the image reader
    /// names format: "png" for "png", else "png." followed by format.
    static QString imageExtension(const QString &format);
    /// documentFolder + "/images"; empty for an empty documentFolder.
    static QString imagesFolder(const QString &documentFolder);
    /// imagesFolder() + "/" + uuid with braces + "." + extension; empty for an
    /// empty documentFolder.
    static QString imageFilePath(const QString &documentFolder, const QUuid &uuid,
                                 const QString &extension);
    /// Writes data atomically to imageFilePath(), creating the images folder,
    /// unless that file exists already (then true, the file untouched). Where
    /// the folder holds a file of the same extension and bytes already
    /// (VqPictureTwins), the new name is given to that stored file instead
    /// (VqFileSystemUtils::shareFile()). False with *error set when the folder
    /// or the file cannot be written; an empty documentFolder is a caller's
    /// error and also false.
    static bool writeImageFile(const QString &documentFolder, const QUuid &uuid,
                               const QString &extension, const QByteArray &data, QString *error);
    /// Deletes every file of the images folder named after uuid with braces and
    /// any extension; nothing for an empty documentFolder.
    static void deleteImageFiles(const QString &documentFolder, const QUuid &uuid);
};
