#include "pdf/VqPdfRenderDeadline.h"

#include "foundation/VqLog.h"

#include <QString>

namespace {
// A few seconds: longer than any ordinary page takes, short enough that a
// page costing poppler minutes does not hold up the pages after it.
constexpr int defaultTimeLimitMs = 5000;

std::atomic<int> timeLimit{defaultTimeLimitMs};
} // namespace

VqPdfRenderDeadline::VqPdfRenderDeadline(int pageNumber, const std::atomic<bool> *stop)
    : m_deadline(timeLimit.load())
    , m_stop(stop)
    , m_pageNumber(pageNumber)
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
    // poppler asks again for the annotations after stopping the page's content: warn once.
    if (!m_expired && m_deadline.hasExpired()) {
        m_expired = true;
        qCWarning(lcPdf).noquote() << QStringLiteral("PDF page %1 took longer than %2 ms to render; it is shown plain")
                                          .arg(m_pageNumber)
                                          .arg(timeLimitMs());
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
