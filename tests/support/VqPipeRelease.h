#pragma once
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

/// Ends a reader's wait on the pipe at path, should one still wait when a
/// generous time has passed: a test of a reader that must never wait on a
/// pipe then fails instead of hanging. The pipe is opened for writing and
/// closed at once, which the reader takes as the end of its content.
class VqPipeRelease final
{
public:
    explicit VqPipeRelease(const QString &path, int timeoutMs = 30000);
    ~VqPipeRelease();
    VqPipeRelease(const VqPipeRelease &) = delete;
    VqPipeRelease &operator=(const VqPipeRelease &) = delete;

    /// Stops watching; true when a reader had to be released.
    bool finish();

private:
    void watch(const QString &path, int timeoutMs);

    std::mutex m_mutex;
    std::condition_variable m_finishing;
    bool m_finished = false;
    bool m_released = false;
    std::thread m_watcher;
};
