#pragma once
#include <QByteArray>
#include <QString>

/// Finds a stored picture by its bytes among the files of a document's
/// images folder, so that a picture stored again is shared, not copied. A
/// folder is listed once (names and sizes) and each file is read and hashed
/// once, when a picture of its extension and size is first stored; so
/// storing n pictures reads each stored file at most once however many share
/// a size. Files that others add are listed again when the folder changes;
/// a file found is compared whole before it is used, so one replaced or gone
/// meanwhile is never taken. The indexes of the indexedFolders folders used
/// last are kept. Any thread.
class VqPictureTwins final
{
public:
    static constexpr int indexedFolders = 4;

    VqPictureTwins() = delete;

    /// The path of a regular file of folder, no link, named "{…}.extension",
    /// whose bytes are data; empty when there is none.
    static QString find(const QString &folder, const QString &extension, const QByteArray &data);
    /// Tells the index of folder that its file name, of extension, holds data now.
    static void stored(const QString &folder, const QString &name, const QString &extension, const QByteArray &data);
};
