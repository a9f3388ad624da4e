#include "pdf/VqPdfRenderDeadline.h"

#include <ctime>

namespace {
// A few seconds: longer than any ordinary page takes, short enough that a
// page costing poppler minutes does not hold up the pages after it.
constexpr int defaultTimeLimitMs = 5000;

std::atomic<int> timeLimit{defaultTimeLimitMs};
} // namespace

VqPdfRenderDeadline::VqPdfRenderDeadline(const std::atomic<bool> *stop)
    : m_limitMs(timeLimit.load())
    , m_startProcessorMs(processorMs())
    , m_stop(stop)
{
    m_clock.start();
}

bool VqPdfRenderDeadline::abortCheck(void *data)
{
    return static_cast<VqPdfRenderDeadline *>(data)->shouldAbort();
}

bool VqPdfRenderDeadline::shouldAbort()
{
    if (m_stop && m_stop->load())
        return true;
    // poppler asks again for the annotations after stopping the page's content.
    if (!m_expired) {
        m_expired = processorMs() - m_startProcessorMs >= m_limitMs
                 || m_clock.elapsed() >= m_limitMs * clockSpread;
    }
    return m_expired;
}

bool VqPdfRenderDeadline::hasExpired() const
{
    return m_expired;
}

int VqPdfRenderDeadline::timeLimitMs()
{
    return timeLimit.load();
}

void VqPdfRenderDeadline::setTimeLimitMs(int limitMs)
{
    timeLimit = limitMs;
}

qint64 VqPdfRenderDeadline::processorMs()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1000 + used.tv_nsec / 1000000;
}
