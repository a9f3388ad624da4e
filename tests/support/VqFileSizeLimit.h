#pragma once
#include <QtGlobal>

#include <sys/resource.h>

/// Lowers the process's file-size limit while it lives: a write past the limit
/// then fails part-way (EFBIG), as on a full disk. Verify nothing while it
/// lives: the test log may be a file too.
class VqFileSizeLimit final
{
public:
    explicit VqFileSizeLimit(rlim_t bytes);
    ~VqFileSizeLimit();
    Q_DISABLE_COPY_MOVE(VqFileSizeLimit)

private:
    rlimit m_previousLimit{};
    void (*m_previousHandler)(int) = nullptr;
};
