#include "foundation/VqDocumentFileWriter.h"

#include "foundation/VqFileSystemUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

#include <memory>

namespace {

// Holds the process-wide lock of one path for its lifetime. A path's mutex
// exists only while some write of it holds or waits for it.
class PathLock final
{
public:
    explicit PathLock(const QString &path)
        : m_key(QDir::cleanPath(QFileInfo(path).absoluteFilePath()))
    {
        {
            QMutexLocker registryLocker(&registryMutex());
            Entry &entry = registry()[m_key];
            if (!entry.mutex)
                entry.mutex = std::make_shared<QMutex>();
            ++entry.users;
            m_mutex = entry.mutex;
        }
        m_mutex->lock();
    }

    ~PathLock()
    {
        m_mutex->unlock();
        QMutexLocker registryLocker(&registryMutex());
        const auto entry = registry().find(m_key);
        if (--entry->users == 0)
            registry().erase(entry);
    }

    Q_DISABLE_COPY_MOVE(PathLock)

private:
    struct Entry
    {
        std::shared_ptr<QMutex> mutex;
        int users = 0;
    };

    static QMutex &registryMutex()
    {
        static QMutex mutex;
        return mutex;
    }

    static QHash<QString, Entry> &registry()
    {
        static QHash<QString, Entry> entries;
        return entries;
    }

    QString m_key;
    std::shared_ptr<QMutex> m_mutex;
};

void setError(QString *errorMessage, const QString &path, const QString &reason)
{
    if (errorMessage)
        *errorMessage = QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason;
}

// A short write (full disk) sets no error; writing on then fails with the system's reason.
bool writeAll(QSaveFile &file, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 chunk = file.write(bytes.constData() + written, bytes.size() - written);
        if (chunk <= 0)
            return false;
        written += chunk;
    }
    return true;
}

// The caller holds the path's lock.
bool writeLocked(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    QSaveFile file(path);
    // Unbuffered, so that every short write shows here: commit() ignores one that happens
    // while it flushes its buffer, and would put a cut file in place. An uncommitted
    // QSaveFile discards its temporary file: the old file stays whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !writeAll(file, bytes) || !file.commit()) {
        setError(errorMessage, path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool VqDocumentFileWriter::write(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    const PathLock lock(path);
    return writeLocked(path, bytes, errorMessage);
}

bool VqDocumentFileWriter::rewrite(const QString &path, qint64 maximumBytes,
                                   const std::function<std::optional<QByteArray>(const QByteArray &content)> &edit,
                                   QString *errorMessage)
{
    const PathLock lock(path);
    QString readError;
    const std::optional<QByteArray> content = VqFileSystemUtils::readBoundedFile(path, maximumBytes, &readError);
    if (!content) {
        setError(errorMessage, path, readError);
        return false;
    }
    const std::optional<QByteArray> edited = edit(*content);
    if (!edited) {
        if (errorMessage)
            errorMessage->clear();
        return false;
    }
    return writeLocked(path, *edited, errorMessage);
}
