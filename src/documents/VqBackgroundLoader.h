#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <utility>

class QObject;

/// Reads files on a thread of its own, oldest path first, and keeps their
/// bytes until taken; a file that cannot be opened gives empty bytes. Serves
/// one pass of loading: started once, aborted or destroyed, never restarted.
/// Destruction aborts and waits for the file in hand.
class VqBackgroundLoader final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VqBackgroundLoader)
public:
    /// (page index, file path) pairs, read in list order once started.
    using Paths = QList<std::pair<int, QString>>;

    VqBackgroundLoader(const Paths &paths, QObject *parent);
    ~VqBackgroundLoader() override;

    /// Whether nothing is queued, being read or waiting to be taken. Any thread.
    bool isIdle() const;
    bool hasResult() const;
    /// The oldest result, removed; (0, empty bytes) when there is none.
    std::pair<int, QByteArray> takeResult();

public Q_SLOTS:
    void start();
    void addPaths(const Paths &paths);
    /// Ends the thread after the file in hand, waking it when it waits.
    void abort();

Q_SIGNALS:
    /// From the loader's thread, after each file.
    void resultAvailable(int index, const QByteArray &data);

protected:
    void run() override;

private:
    bool keepsRunning() const;

    std::deque<std::pair<int, QString>> m_paths;
    std::deque<std::pair<int, QByteArray>> m_results;
    mutable QMutex m_lock; // guards both queues and m_reading
    QSemaphore m_permits;
    std::atomic<bool> m_running{false};
    bool m_reading = false; // a path taken off the queue whose result is not queued yet
};
