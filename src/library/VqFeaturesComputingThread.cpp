/*
 * Runs library scans one after another on a worker that sleeps between them. compute() stores the
 * newest request under the mutex and raises m_restart; run() copies it, clears the flag and walks
 * the folders without holding the lock, checking the flags between entries. A newer request
 * therefore replaces an older one instead of queueing behind it. Passes are numbered, so that a
 * receiver can tell queued elements of an outdated pass from current ones.
 */
#include "library/VqFeaturesComputingThread.h"

#include "foundation/VqFileSystemUtils.h"
#include "foundation/VqWorkerGuard.h"
#include "library/VqFeaturesController.h"

#include <QFileInfo>
#include <QFileInfoList>
#include <QMutexLocker>

VqFeaturesComputingThread::VqFeaturesComputingThread(QObject *parent)
    : QThread(parent)
{
}

VqFeaturesComputingThread::~VqFeaturesComputingThread()
{
    // The wait must happen here, while the mutex and the condition still exist; destroying a
    // QThread that still runs is fatal.
    abortAndWait();
}

void VqFeaturesComputingThread::compute(const ScanList &scanList, const QSet<QUrl> &favorites, int iconSidePx)
{
    QMutexLocker locker(&m_mutex);
    m_scanList = scanList;
    m_favorites = favorites;
    m_iconSidePx = iconSidePx;
    m_restart = true;
    // A thread that ended on abort is not started again.
    if (m_abort)
        return;
    // run() returns just on abort, so a running thread is sure to come back to its wait loop and
    // see m_restart, even if it is busy and misses the wake-up.
    if (!isRunning())
        start(QThread::LowPriority);
    else
        m_condition.wakeOne();
}

int VqFeaturesComputingThread::passOfLastHandOver() const
{
    // With three passes started, a pending request gives 4; if the worker took it a moment ago,
    // the count is already 4 and the answer is the same.
    QMutexLocker locker(&m_mutex);
    // A pending hand-over is taken by the next pass; none pending means the
    // pass under way (or the last one) took it.
    return m_restart ? m_passesStarted + 1 : m_passesStarted;
}

void VqFeaturesComputingThread::abortAndWait()
{
    {
        // The lock is released before wait(): the worker needs the mutex to wake up and leave
        // run().
        QMutexLocker locker(&m_mutex);
        m_abort = true;
        m_condition.wakeOne();
    }
    wait();
}

void VqFeaturesComputingThread::run()
{
    for (;;) {
        ScanList scanList;
        QSet<QUrl> favorites;
        int iconSidePx = 0;
        {
            QMutexLocker locker(&m_mutex);
            // The restart flag doubles as "work pending": set by every hand-over,
            // cleared when a pass takes the newest list.
            while (!m_abort && !m_restart)
                m_condition.wait(&m_mutex);
            if (m_abort)
                return;
            // Copies are taken so that compute() can store a new request while this pass is still
            // walking.
            scanList = m_scanList;
            favorites = m_favorites;
            iconSidePx = m_iconSidePx;
            m_restart = false;
            ++m_passesStarted;
        }
        // A pass that throws ends as an interrupted one.
        VqWorkerGuard::run(
            "library scan", [&] { scan(scanList, favorites, iconSidePx); }, [](const QString &) {});
        // Destruction sends nothing more; a restart closes the old pass first.
        if (m_abort)
            return;
        // Sent for a pass cut short by a restart too, so each scanStarted() is closed before the
        // next one comes.
        Q_EMIT scanFinished();
    }
}

void VqFeaturesComputingThread::scan(const ScanList &scanList, const QSet<QUrl> &favorites, int iconSidePx)
{
    int count = 0;
    for (const auto &entry : scanList)
        count += countFiles(entry.first);
    Q_EMIT maxFilesCountEvaluated(count);
    // Sent even when a newer request is already waiting. The controller counts these signals to
    // know which pass its elements belong to, so skipping one would shift its count.
    Q_EMIT scanStarted();

    const auto send = [this](const VqFeature &element, bool favoriteCopy) {
        Q_EMIT sendFeature(element);
        // Favorites copies are not part of the count sent above, so they do not move the progress
        // bar.
        if (favoriteCopy)
            return;
        Q_EMIT featureSent();
        Q_EMIT scanPath(element.fullPath().toLocalFile());
    };
    for (const auto &entry : scanList) {
        if (interrupted())
            break;
        Q_EMIT scanCategory(entry.second.displayName());
        scanDirectory(entry.first, entry.second.fullVirtualPath(), favorites, iconSidePx, send,
                      [this] { return interrupted(); });
    }
}

int VqFeaturesComputingThread::countFiles(const QUrl &folder)
{
    int count = 0;
    const QFileInfoList entries = VqFileSystemUtils::directoryEntries(folder.toLocalFile());
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        const VqFeatureType type = VqFeaturesController::fileTypeFromPath(path);
        if (type != VqFeatureType::Invalid && !path.contains(QStringLiteral(".thumbnail.")))
            ++count;
        if (type == VqFeatureType::Folder)
            count += countFiles(QUrl::fromLocalFile(path));
    }
    return count;
}

// Static and free of thread state, so the worker and the controller's scanFolderNow() share it,
// each with its own sink. A folder's element is sent before those of its contents.
void VqFeaturesComputingThread::scanDirectory(const QUrl &folder, const QString &virtualPath,
                                              const QSet<QUrl> &favorites, int iconSidePx,
                                              const ElementSink &sink, const std::function<bool()> &stop)
{
    const QFileInfoList entries = VqFileSystemUtils::directoryEntries(folder.toLocalFile());
    for (const QFileInfo &entry : entries) {
        // An empty stop means the walk cannot be interrupted. The test on stop itself is needed,
        // since calling an empty std::function throws.
        if (stop && stop())
            return;
        const QString path = entry.absoluteFilePath();
        if (path.contains(QStringLiteral(".thumbnail.")))
            continue;
        const VqFeatureType type = VqFeaturesController::fileTypeFromPath(path);
        const QString name = entry.fileName();
        const QImage icon = VqFeaturesController::getIcon(path, type, iconSidePx);
        const QUrl url = QUrl::fromLocalFile(path);
        sink(VqFeature(virtualPath + QLatin1Char('/') + name, icon, name, url, type), false);
        // The copy lies directly under /root/Favorites, however deep the original is, and keeps
        // the original's URL, which ties the two entries together.
        if (favorites.contains(url))
            sink(VqFeature(QStringLiteral("/root/Favorites/") + name, icon, name, url, type), true);
        if (type == VqFeatureType::Folder)
            scanDirectory(url, virtualPath + QLatin1Char('/') + name, favorites, iconSidePx, sink, stop);
    }
}
