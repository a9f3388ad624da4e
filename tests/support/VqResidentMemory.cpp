/*
 * Reads this process's memory counts from /proc/self/status and restarts the peak through
 * /proc/self/clear_refs.
 */
#include "support/VqResidentMemory.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <malloc.h>

namespace {
// A field of /proc/self/status in kB, as MB.
double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // From "VmRSS:   20480 kB" the part after the field simplifies to "20480 kB"; its first
        // word gives 20480 / 1024 = 20.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).simplified().split(' ').constFirst().toDouble() / 1024;
    }
    return -1;
}
} // namespace

bool VqResidentMemory::restartPeak()
{
    // Freed heap pages still held by the allocator would otherwise count in the new peak.
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

double VqResidentMemory::peakMb()
{
    return statusMb("VmHWM:");
}

double VqResidentMemory::currentMb()
{
    return statusMb("VmRSS:");
}

double VqResidentMemory::freedHeldMb()
{
#if defined(__SANITIZE_ADDRESS__)
    return 256; // the quarantine's default size on 64-bit machines
#else
    return 0;
#endif
}
