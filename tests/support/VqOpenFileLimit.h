#pragma once
#include <QtGlobal>

#include <sys/resource.h>

/// Sets this process's soft limit on open descriptors (never above the hard
/// limit) while it lives, as `ulimit -n` does. Verify nothing while a low limit
/// lives: the test log may need a descriptor.
class VqOpenFileLimit final
{
public:
    explicit VqOpenFileLimit(rlim_t descriptors);
    ~VqOpenFileLimit();
    Q_DISABLE_COPY_MOVE(VqOpenFileLimit)

    /// Sets the soft limit for good. Async-signal-safe: a child process may call
    /// it between fork and exec.
    static void setSoftLimit(rlim_t descriptors);
    /// The lowest descriptor number not in use: as a limit, it leaves no descriptor free.
    static rlim_t lowestFreeDescriptor();

private:
    rlimit m_previousLimit{};
};
