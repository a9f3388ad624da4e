#include "foundation/VqWorkerGuard.h"

#include "foundation/VqLog.h"

#include <QLatin1String>

#include <new>

QString VqWorkerGuard::reported(const char *worker, const std::exception_ptr &error) noexcept
{
    // Memory may be short: the literals need none, and a warning that cannot
    // be made is left out rather than thrown again.
    QString why = QStringLiteral("not enough memory");
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
    } catch (const std::exception &exception) {
        try {
            why = QString::fromLocal8Bit(exception.what());
        } catch (...) {
        }
    } catch (...) {
        why = QStringLiteral("unknown error");
    }
    try {
        qCWarning(lcFoundation).noquote() << QLatin1String(worker) + QStringLiteral(" failed: ") + why;
    } catch (...) {
    }
    return why;
}
