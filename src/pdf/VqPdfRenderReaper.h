#pragma once
#include <QtGlobal>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/types.h>

/// Holds the render processes (VqPdfRenderProcess) that wait idle for their
/// next rendering, and watches their channels from a thread of its own: a
/// process whose channel hangs up meanwhile, as it died, is ended and reaped
/// at once instead of staying a zombie until its next rendering. Any thread.
class VqPdfRenderReaper final
{
    Q_DISABLE_COPY_MOVE(VqPdfRenderReaper)
public:
    /// A render process: its id, not reaped yet, and the program's end of its channel.
    struct Process
    {
        pid_t pid = 0;
        int channel = -1;
    };

    /// The reaper the render processes share: it and its thread live while someone holds it.
    static std::shared_ptr<VqPdfRenderReaper> shared();
    ~VqPdfRenderReaper();

    /// Takes the idle process, which is no one else's until reclaim(); the key to reclaim it.
    quint64 hold(const Process &process);
    /// The process held under key, handed back; none when it was ended meanwhile.
    std::optional<Process> reclaim(quint64 key);

    /// Ends the process at once, reaps it and closes its channel.
    static void end(const Process &process);

private:
    VqPdfRenderReaper();
    /// The thread: waits for a hang-up on the channels held, until quit.
    void watch();
    void wake();

    std::mutex m_mutex;
    std::map<quint64, Process> m_held; // under m_mutex
    quint64 m_nextKey = 1;              // under m_mutex
    bool m_quit = false;                // under m_mutex
    const int m_wake;                   // an event file that turns the thread's wait
    std::thread m_thread;
};
