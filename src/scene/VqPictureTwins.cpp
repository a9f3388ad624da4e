/*
 * Looks up a picture in two stages, so that few files are opened. A folder listing sorts names by
 * extension and size, and the names that match the wanted picture are then read and moved to a
 * table keyed by a hash of their bytes. A name found there only suggests a match until its file
 * has been compared with the data. The per-folder indexes live in one static object behind one
 * mutex, which find() and stored() hold for their whole run, file reading included.
 */
#include "scene/VqPictureTwins.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileInfoList>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace {
// The pictures of one extension and byte size.
QString sizeKey(const QString &extension, qint64 size)
{
    return extension + QLatin1Char(':') + QString::number(size);
}

QString bytesKey(const QString &extension, const QByteArray &data)
{
    // The hash only narrows the search: two pictures may share a key, which is why find() compares
    // the bytes. A 10-byte PNG whose hash is 0xab gets "png:10:ab".
    return sizeKey(extension, data.size()) + QLatin1Char(':') + QString::number(qHash(data), 16);
}

// "png.jpeg" for "{…}.png.jpeg".
QString extensionOf(const QString &name)
{
    // Starting at the last brace skips dots inside the braces. Without a brace the search starts
    // at 0, so "a.b.png" gives "b.png".
    const qsizetype dot = name.indexOf(QLatin1Char('.'), qMax<qsizetype>(0, name.lastIndexOf(QLatin1Char('}'))));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

std::filesystem::file_time_type changedAt(const QString &folder)
{
    // With an error code the call does not throw; a folder that cannot be read gives the smallest
    // file time.
    std::error_code error;
    return std::filesystem::last_write_time(QFile::encodeName(folder).toStdString(), error);
}

class FolderIndex
{
public:
    QString find(const QString &folder, const QString &extension, const QByteArray &data)
    {
        // refresh() must come first: it fills the lists of unread names that hashNamesOfSize()
        // empties.
        refresh(folder);
        hashNamesOfSize(folder, sizeKey(extension, data.size()));
        const QString key = bytesKey(extension, data);
        const QString name = m_byBytes.value(key);
        if (name.isEmpty())
            return {};
        const QString path = folder + QLatin1Char('/') + name;
        const QFileInfo file(path);
        QFile candidate(path);
        if (file.isFile() && !file.isSymLink() && file.size() == data.size() && candidate.open(QIODevice::ReadOnly)
            && candidate.readAll() == data)
            return path;
        m_byBytes.remove(key); // replaced or gone since
        return {};
    }

    void stored(const QString &folder, const QString &name, const QString &extension, const QByteArray &data)
    {
        m_byBytes.insert(bytesKey(extension, data), name);
        // Marked as listed, so a later refresh() does not queue the file to be read back.
        m_listed.insert(name);
        m_changedAt = changedAt(folder);
    }

private:
    // Lists the names added since the folder was listed, by others than stored().
    void refresh(const QString &folder)
    {
        const std::filesystem::file_time_type changed = changedAt(folder);
        if (changed == m_changedAt)
            return;
        // The time was taken before the listing, so a file added meanwhile can still show as a
        // change on the next call.
        m_changedAt = changed;
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks);
        for (const QFileInfo &file : files) {
            if (m_listed.contains(file.fileName()))
                continue;
            m_listed.insert(file.fileName());
            m_unread[sizeKey(extensionOf(file.fileName()), file.size())].append(file.fileName());
        }
    }

    void hashNamesOfSize(const QString &folder, const QString &key)
    {
        // take() empties the list, so each name is tried once, even when its file does not open.
        const QStringList names = m_unread.take(key);
        for (const QString &name : names) {
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString bytes = bytesKey(extensionOf(name), file.readAll());
            if (!m_byBytes.contains(bytes))
                m_byBytes.insert(bytes, name);
        }
    }

    std::filesystem::file_time_type m_changedAt{};
    QSet<QString> m_listed;
    QHash<QString, QStringList> m_unread; // by extension and size
    QHash<QString, QString> m_byBytes;    // a name by extension, size and hash of the bytes
};

struct Indexes
{
    QMutex mutex;
    QList<QString> order; // folders, the one used last at the end
    QHash<QString, FolderIndex> byFolder;

    FolderIndex &of(const QString &folder)
    {
        // Moves the folder to the end. With A, B, C, D indexed, using E drops A, and A's files are
        // read anew if it returns.
        order.removeOne(folder);
        order.append(folder);
        if (order.size() > VqPictureTwins::indexedFolders)
            byFolder.remove(order.takeFirst());
        return byFolder[folder];
    }
};

Indexes &indexes()
{
    static Indexes all;
    return all;
}
} // namespace

QString VqPictureTwins::find(const QString &folder, const QString &extension, const QByteArray &data)
{
    Indexes &all = indexes();
    const QMutexLocker lock(&all.mutex);
    return all.of(folder).find(folder, extension, data);
}

void VqPictureTwins::stored(const QString &folder, const QString &name, const QString &extension,
                            const QByteArray &data)
{
    Indexes &all = indexes();
    const QMutexLocker lock(&all.mutex);
    all.of(folder).stored(folder, name, extension, data);
}
