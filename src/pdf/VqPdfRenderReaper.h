#pragma once
#include <QtGlobal>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <sys/types.h>

/// Holds the render processes (VqPdfRenderProcess) that wait idle for their
/// next rendering, and watches their channels from a thread of its own: a
/// process whose channel hangs up meanwhile, as it died, is ended and reaped
/// at once instead of staying a zombie until its next rendering; the memory
/// kept for its next rendering is let go once it rested restMs. Any thread.
class VqPdfRenderReaper final
{
    Q_DISABLE_COPY_MOVE(VqPdfRenderReaper)
public:
    /// A render process: its id, not reaped yet, and the program's end of its channel.
    struct Process
    {
        pid_t pid = 0;
        int channel = -1;
        std::shared_ptr<void> spare; ///< kept for the process's next rendering; may be null
    };

    /// The reaper the render processes share: it and its thread live while someone holds it.
    static std::shared_ptr<VqPdfRenderReaper> shared();
    ~VqPdfRenderReaper();

    /// Takes the idle process, which is no one else's until reclaim(); the key to reclaim it.
    quint64 hold(const Process &process);
    /// The process held under key, handed back; none when it was ended meanwhile.
    std::optional<Process> reclaim(quint64 key);

    /// Ends the process pid at once, reaps it and closes channel; nothing for what is 0 or -1.
    static void end(pid_t pid, int channel);

    /// How long a process rests before the memory kept for it goes.
    static constexpr std::chrono::milliseconds restMs{1000};

private:
    struct Held
    {
        Process process;
        std::chrono::steady_clock::time_point restsUntil; // when its spare goes
    };

    VqPdfRenderReaper();
    /// The thread: waits for a hang-up on the channels held, and lets the
    /// spares of the processes rested go, until quit.
    void watch();
    void wake();
    /// Lets the spares of the processes rested go; the time until the next one does. Under m_mutex.
    std::chrono::milliseconds letRestedSparesGo();

    std::mutex m_mutex;
    std::map<quint64, Held> m_held; // under m_mutex
    quint64 m_nextKey = 1;              // under m_mutex
    bool m_quit = false;                // under m_mutex
    const int m_wake;                   // an event file that turns the thread's wait
    std::thread m_thread;
};
