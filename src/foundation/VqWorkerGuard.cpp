#include "foundation/VqWorkerGuard.h"

#include "foundation/VqLog.h"

#include <QLatin1String>

#include <new>

QString VqWorkerGuard::reported(const char *worker, const std::exception_ptr &error) noexcept
{
    // Memory may be short: what cannot be said is left unsaid rather than thrown again.
    try {
        QString why;
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc &) {
            why = QStringLiteral("not enough memory");
        } catch (const std::exception &exception) {
            why = QString::fromLocal8Bit(exception.what());
        } catch (...) {
            why = QStringLiteral("unknown error");
        }
        qCWarning(lcFoundation).noquote() << QLatin1String(worker) + QStringLiteral(" failed: ") + why;
        return why;
    } catch (...) {
        return QString();
    }
}
