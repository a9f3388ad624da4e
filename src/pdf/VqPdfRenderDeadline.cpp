#include "pdf/VqPdfRenderDeadline.h"

#include <ctime>

namespace {
// A few seconds: longer than any ordinary page takes, short enough that a
// page costing poppler minutes does not hold up the pages after it.
constexpr int defaultTimeLimitMs = 5000;

std::atomic<int> timeLimit{defaultTimeLimitMs};
} // namespace

VqPdfRenderDeadline::VqPdfRenderDeadline(const std::atomic<bool> *stop)
    : m_limit(CLOCK_THREAD_CPUTIME_ID, timeLimit.load())
    , m_stop(stop)
{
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
    m_expired = m_limit.isSpent();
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
