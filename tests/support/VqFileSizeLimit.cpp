#include "support/VqFileSizeLimit.h"

#include <csignal>

VqFileSizeLimit::VqFileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &m_previousLimit);
    // Without this, a write past the limit would end the process (SIGXFSZ).
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = m_previousLimit;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
}

VqFileSizeLimit::~VqFileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previousLimit);
    std::signal(SIGXFSZ, m_previousHandler);
}
