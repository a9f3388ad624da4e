/*
 * Reads queued files one after another on a worker thread and hands the bytes on both through a
 * result queue and by signal. The semaphore holds one permit for each queued path, so run() sleeps
 * while there is nothing to read. The lock covers the queues but is not held during a read, so
 * callers do not wait for the disk.
 */
#include "documents/VqBackgroundLoader.h"

#include "app/VqApplication.h"

#include "foundation/VqWorkerGuard.h"

#include <QByteArray>
#include <QFile>
#include <QMutexLocker>

namespace {
// The bytes of the file at path; empty when it cannot be opened.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

VqBackgroundLoader::VqBackgroundLoader(const Paths &paths, QObject *parent)
    : QThread(parent)
{
    m_paths.insert(m_paths.end(), paths.cbegin(), paths.cend());
    m_permits.release(int(paths.size()));
}

VqBackgroundLoader::~VqBackgroundLoader()
{
    abort();
    wait();
}

bool VqBackgroundLoader::isIdle() const
{
    const QMutexLocker locker(&m_lock);
    return m_paths.empty() && m_results.empty() && !m_reading;
}

bool VqBackgroundLoader::hasResult() const
{
    const QMutexLocker locker(&m_lock);
    return !m_results.empty();
}

std::pair<int, QByteArray> VqBackgroundLoader::takeResult()
{
    const QMutexLocker locker(&m_lock);
    if (m_results.empty())
        return {0, QByteArray()};
    std::pair<int, QByteArray> result = std::move(m_results.front());
    m_results.pop_front();
    return result;
}

void VqBackgroundLoader::start()
{
    // Set before the thread starts, since run() would otherwise leave its loop at once.
    m_running = true;
    QThread::start(QThread::InheritPriority);
}

void VqBackgroundLoader::addPaths(const Paths &paths)
{
    {
        const QMutexLocker locker(&m_lock);
        m_paths.insert(m_paths.end(), paths.cbegin(), paths.cend());
    }
    // Released after the paths are queued, so that a woken worker finds them.
    m_permits.release(int(paths.size()));
}

void VqBackgroundLoader::abort()
{
    // Lowered before the extra permit wakes the worker, which then sees it.
    m_running = false;
    m_permits.release();
}

bool VqBackgroundLoader::keepsRunning() const
{
    return m_running && !VqApplication::isClosing;
}

void VqBackgroundLoader::run()
{
    while (keepsRunning()) {
        m_permits.acquire();
        if (!keepsRunning())
            break;
        std::pair<int, QString> next;
        {
            const QMutexLocker locker(&m_lock);
            // The permit of an abort that came and went without ending the loop.
            if (m_paths.empty())
                continue;
            next = std::move(m_paths.front());
            m_paths.pop_front();
            // Set under the lock that removed the path, so isIdle() sees no gap between queue and
            // result.
            m_reading = true;
        }
        // A file too large to be held gives empty bytes too.
        const QByteArray bytes = VqWorkerGuard::run(
            "page loader", [&next] { return read(next.second); }, [](const QString &) { return QByteArray(); });
        {
            const QMutexLocker locker(&m_lock);
            m_results.emplace_back(next.first, bytes);
            m_reading = false;
        }
        // Emitted without the lock, because a directly connected receiver may call takeResult(),
        // which takes it.
        emit resultAvailable(next.first, bytes);
    }
}
