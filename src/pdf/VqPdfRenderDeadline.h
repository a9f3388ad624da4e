#pragma once
#include "pdf/VqProcessorTimeAllowance.h"

#include <atomic>

/// Bounds one rendering of a PDF page through poppler's abort callback: the
/// rendering stops once it took timeLimitMs() of the processor time of the
/// thread that renders since construction (VqProcessorTimeAllowance, so also
/// once it took its clockSpread times as long on the clock), or once stop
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

private:
    bool shouldAbort();

    VqProcessorTimeAllowance m_limit;
    const std::atomic<bool> *m_stop;
    bool m_expired = false;
};
