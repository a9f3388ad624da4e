/*
 * Each look at the processor clock puts off the next by the processor time left; once spent, the
 * allowance stays spent.
 */
#include "pdf/VqProcessorTimeAllowance.h"

#include <algorithm>
#include <limits>

VqProcessorTimeAllowance::VqProcessorTimeAllowance(clockid_t processorClock, qint64 allowanceMs)
    : m_processorClock(processorClock)
    , m_allowanceMs(allowanceMs)
    , m_startMs(processorMs())
    , m_nextLookMs(allowanceMs)
{
    m_clock.start();
}

bool VqProcessorTimeAllowance::isSpent()
{
    const qint64 elapsedMs = m_clock.elapsed();
    if (m_spent || elapsedMs < m_nextLookMs)
        return m_spent;
    const qint64 nowMs = processorMs();
    constexpr qint64 unread = std::numeric_limits<qint64>::max();
    // A clock that cannot be read leaves nothing, which ends the allowance at this look.
    const qint64 leftMs = nowMs == unread || m_startMs == unread ? 0 : m_allowanceMs - (nowMs - m_startMs);
    m_spent = leftMs <= 0 || elapsedMs >= m_allowanceMs * clockSpread;
    // Of 1000 ms, 300 used at 1000 on the wall clock: looks again at 1700, never later than 10000.
    m_nextLookMs = std::min(elapsedMs + leftMs, m_allowanceMs * clockSpread);
    return m_spent;
}

qint64 VqProcessorTimeAllowance::processorMs() const
{
    timespec used{};
    if (clock_gettime(m_processorClock, &used) != 0)
        return std::numeric_limits<qint64>::max();
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}
