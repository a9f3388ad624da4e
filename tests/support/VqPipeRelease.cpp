/*
 * Runs a thread that waits out the timeout on a condition variable and then, about every 100 ms
 * until finish(), tries to open the pipe for writing. Both flags are changed under m_mutex.
 */
#include "support/VqPipeRelease.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <unistd.h>

// m_watcher is declared last, so the mutex and flags exist before the thread uses them.
VqPipeRelease::VqPipeRelease(const QString &path, int timeoutMs)
    : m_watcher([this, path, timeoutMs] { watch(path, timeoutMs); })
{
}

VqPipeRelease::~VqPipeRelease()
{
    finish();
}

bool VqPipeRelease::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_finishing.notify_all();
    // The destructor may come after an explicit finish(); the thread is then already joined.
    if (m_watcher.joinable())
        m_watcher.join();
    return m_released;
}

void VqPipeRelease::watch(const QString &path, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_finishing.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; }))
        return;
    // Opening for writing without waiting succeeds only while a reader has the pipe open.
    const QByteArray name = QFile::encodeName(path);
    while (!m_finished) {
        const int descriptor = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            ::close(descriptor);
            m_released = true;
        }
        m_finishing.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_finished; });
    }
}
