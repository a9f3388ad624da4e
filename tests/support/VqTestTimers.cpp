/*
 * Reads an object's timers from the current thread's event dispatcher and delivers ticks
 * synchronously, so the handler has run when fire() returns.
 */
#include "support/VqTestTimers.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

namespace VqTestTimers {
QList<QAbstractEventDispatcher::TimerInfo> running(QObject *object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(object);
}

void fire(QObject *object, int timerId, int count)
{
    for (int i = 0; i < count; ++i) {
        QTimerEvent tick(timerId);
        QCoreApplication::sendEvent(object, &tick);
    }
}
} // namespace VqTestTimers
