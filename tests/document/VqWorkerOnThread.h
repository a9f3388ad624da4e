#pragma once
#include "document/VqPersistenceWorker.h"

#include <QThread>

/// The background writer on a thread of its own, wired as the repository runs
/// it; stopped and waited for when it goes.
class VqWorkerOnThread final
{
public:
    VqWorkerOnThread();
    ~VqWorkerOnThread();
    Q_DISABLE_COPY_MOVE(VqWorkerOnThread)

    VqPersistenceWorker &worker();
    void start();
    /// Asks the worker to stop, starts it when it never ran, and waits until
    /// its thread has ended; false when it did not end in time.
    bool stopAndWait();

private:
    QThread m_thread;
    VqPersistenceWorker m_worker;
    bool m_started = false;
};
