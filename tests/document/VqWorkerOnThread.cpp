#include "document/VqWorkerOnThread.h"

#include <QDeadlineTimer>

namespace {
constexpr int generousWaitMs = 60000;
} // namespace

VqWorkerOnThread::VqWorkerOnThread()
{
    m_worker.moveToThread(&m_thread);
    // Queued, as the repository starts it: inside the thread's event loop.
    QObject::connect(&m_thread, &QThread::started, &m_worker, &VqPersistenceWorker::process,
                     Qt::QueuedConnection);
    // Direct: the test thread blocks in wait(), so a queued quit() would never run.
    QObject::connect(&m_worker, &VqPersistenceWorker::finished, &m_thread, &QThread::quit, Qt::DirectConnection);
}

VqWorkerOnThread::~VqWorkerOnThread()
{
    stopAndWait();
}

VqPersistenceWorker &VqWorkerOnThread::worker()
{
    return m_worker;
}

void VqWorkerOnThread::start()
{
    m_started = true;
    m_thread.start();
}

bool VqWorkerOnThread::stopAndWait()
{
    if (m_thread.isFinished())
        return true;
    m_worker.applicationWillClose();
    if (!m_started)
        start();
    return m_thread.wait(QDeadlineTimer(generousWaitMs));
}
