#pragma once
#include <QElapsedTimer>

#include <atomic>

/// Bounds one rendering of a PDF page through poppler's abort callback: the
/// rendering stops once it took timeLimitMs() of the process's processor time
/// since construction, or clockSpread times as long on the clock, or once stop
/// (when given) is set. On a busy machine a page thus gets the work it needs
/// however long the machine makes it wait. A page the limit cut short is to be
/// shown plain, paper-coloured at its size. Used on the thread that renders.
class VqPdfRenderDeadline final
{
    Q_DISABLE_COPY_MOVE(VqPdfRenderDeadline)
public:
    /// stop is not owned and outlives the rendering.
    explicit VqPdfRenderDeadline(const std::atomic<bool> *stop = nullptr);

    /// poppler's abortCheckCbk; data is the deadline.
    static bool abortCheck(void *data);
    /// Whether the time limit stopped the rendering.
    bool hasExpired() const;

    /// The longest a page's rendering may take, in processor time, 5000 ms
    /// until set. Any thread.
    static int timeLimitMs();
    static void setTimeLimitMs(int limitMs);
    /// How many times its processor time a rendering, and a render process's
    /// start or grace, may take on the clock: the bound for a process the
    /// machine gives little or no processor.
    static constexpr int clockSpread = 10;

private:
    /// The processor time this process took so far.
    static qint64 processorMs();
    bool shouldAbort();

    const qint64 m_limitMs;
    const qint64 m_startProcessorMs;
    QElapsedTimer m_clock;
    const std::atomic<bool> *m_stop;
    bool m_expired = false;
};
