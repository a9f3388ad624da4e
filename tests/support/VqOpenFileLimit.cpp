/*
 * Changes the process's soft descriptor limit for a time: the constructor saves the limits before
 * it sets the new one, and the destructor puts them back.
 */
#include "support/VqOpenFileLimit.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

VqOpenFileLimit::VqOpenFileLimit(rlim_t descriptors)
{
    getrlimit(RLIMIT_NOFILE, &m_previousLimit);
    setSoftLimit(descriptors);
}

VqOpenFileLimit::~VqOpenFileLimit()
{
    setrlimit(RLIMIT_NOFILE, &m_previousLimit);
}

void VqOpenFileLimit::setSoftLimit(rlim_t descriptors)
{
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A request above the hard limit is cut to it: with a hard limit of 4096, 10000 becomes 4096.
    limit.rlim_cur = std::min(descriptors, limit.rlim_max);
    setrlimit(RLIMIT_NOFILE, &limit);
}

rlim_t VqOpenFileLimit::lowestFreeDescriptor()
{
    // A new descriptor always takes the lowest free number.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0)
        ::close(probe);
    return rlim_t(std::max(probe, 0));
}
